// surface_to_rgb.h - YUYV and YV12 surfaces to packed 8-bit RGB (R, G, B
// bytes per pixel), with the layout and the colour of zorv_surface.h, as the
// viewers paint them (the library does not depend on the programs' render
// code).
#pragma once

#include <cstddef>
#include <cstdint>

#include "zorv.h"

namespace zorv::jpeg {

// Bytes each plane must hold for the surface's format, width and height
// (zorv_surface.h; for a pixel count below 2^31, which the writer checks
// before it reads); false for a format other than YUYV or YV12 or a size <= 0.
bool RequiredPlaneSizes(const ZORV_SURFACE& surface, int64_t sizes[3]);

// Writes width * height * 3 bytes to rgb.  The surface must have passed
// RequiredPlaneSizes against its sizes[].  An unpaired last YUYV pixel (odd
// pixel count) has no V byte and takes neutral red-difference chroma.
void SurfaceToRgb(const ZORV_SURFACE& surface, uint8_t* rgb);

}  // namespace zorv::jpeg
