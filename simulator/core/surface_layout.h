// surface_layout.h - plane pitches and sizes of the uncompressed surfaces.
//
//   YUYV (and any format code the library does not know, which it delivers
//   in the YUYV layout): one plane, lines packed, pitch 2*width, size
//   2*width*height; planes 1 and 2 empty.
//   YV12: plane 0 Y with pitch (width+15)&~15, planes 1 (V) and 2 (U) with
//   pitch (width/2+15)&~15 and (height+1)/2 lines; the width must be even,
//   because an odd width's last chroma column would not fit in that pitch.
// A 0x0 picture has all sizes and pitches 0.
#pragma once

#include <cstdint>

namespace zorv::sim {

struct PlaneLayout {
    int32_t pitches[3] = {0, 0, 0};
    int32_t sizes[3] = {0, 0, 0};
};

// False for sizes the format cannot carry (odd YV12 width, negative sides).
bool RawLayout(int32_t format, int width, int height, PlaneLayout* layout);

// count * num / den in integers without overflow while den * num < 2^64
// (frame and sample clocks: a count of frames or samples to 100 ns or 1 ns).
inline uint64_t ScaleCount(uint64_t count, uint64_t num, uint64_t den) {
    return (count / den) * num + ((count % den) * num) / den;
}

}  // namespace zorv::sim
