// surface_display.h - paints a YUYV or YV12 surface into a window.
//
//   DrawSurface          picks the converter from the surface's format;
//                        any other format draws nothing.
//   DisplaySurface       converts the whole surface into a buffer of its own
//                        and copies it to the window with SetDIBitsToDevice
//                        through GetDC/ReleaseDC (client coordinates).
//   DisplayYUYVSurface,
//   DisplayYV12Surface   DisplaySurface with all options 0.
//   PlanSurfaceDisplay   the pure part: buffer size, bitmap header and the
//                        copy's arguments, checked by tests without a window.
//
// Drawing width/height 0 stand for the surface's own size.  A null window
// does nothing.  The pixel buffer holds width x height words; a product of
// 0x40000000 or more (or one that does not fit 32 bits) requests SIZE_MAX
// bytes, so the allocation fails: std::bad_alloc escapes from these calls
// and the caller decides (skip the picture, draw nothing).  A surface whose
// planes are null or smaller (sizes[]) than the layout the converter reads
// is not converted or drawn (see zorv::YuyvPlaneNeeds).  A negative
// width or height describes no picture and also requests SIZE_MAX bytes.
//
// The window handle is an HWND on Windows; the few Win32 calls go through
// render_platform.h, so this code also builds natively (fuzz targets).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "render_platform.h"
#include "zorv.h"

void DrawSurface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface, uint32_t drawWidth = 0,
                 uint32_t drawHeight = 0, int32_t destX = 0, int32_t destY = 0);
void DisplaySurface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface, bool yv12,
                    uint32_t drawWidth = 0, uint32_t drawHeight = 0, int32_t destX = 0, int32_t destY = 0);
void DisplayYUYVSurface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface);
void DisplayYV12Surface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface);

namespace zorv::render {

struct SurfaceDisplayPlan {
    size_t bufferBytes;  // SIZE_MAX when the picture cannot be held
    DibHeader header;    // top-down 32-bit, no colour table
    DibCopyArgs copy;
    bool planesCover;  // planes non-null and sizes[] large enough
};

SurfaceDisplayPlan PlanSurfaceDisplay(const ZORV_SURFACE& surface, bool yv12, uint32_t drawWidth,
                                      uint32_t drawHeight, int32_t destX, int32_t destY);

// Byte count of the pixel buffer for a width x height picture (see above).
size_t PixelBufferBytes(int32_t width, int32_t height);

}  // namespace zorv::render
