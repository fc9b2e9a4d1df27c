// surface_layout.h - plane pitches and sizes of the uncompressed surfaces the
// library delivers: the layout of zorv_surface.h, and which sizes a format
// can carry.
//
//   YUYV (and any format code the library does not know, which it delivers
//   in the YUYV layout): zorv::YuyvLayout.
//   YV12: zorv::Yv12Layout; the width must be even, because an odd width's
//   last chroma column would not fit in the chroma pitch.
// A 0x0 picture has all sizes and pitches 0.
#pragma once

#include <cstdint>

#include "zorv_surface.h"

namespace zorv::sim {

using zorv::PlaneLayout;

// False for sizes the format cannot carry (odd YV12 width, negative sides).
bool RawLayout(int32_t format, int width, int height, PlaneLayout* layout);

// count * num / den in integers without overflow while den * num < 2^64
// (frame and sample clocks: a count of frames or samples to 100 ns or 1 ns).
inline uint64_t ScaleCount(uint64_t count, uint64_t num, uint64_t den) {
    return (count / den) * num + ((count % den) * num) / den;
}

}  // namespace zorv::sim
