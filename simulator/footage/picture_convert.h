// picture_convert.h - a footage picture in the format a channel delivers.
//
// The rule, so that a test can compute every byte:
//   - Each pixel (x, y) has the chroma of the sample that covers it: Cb/Cr
//     plane sample (x >> sx, y >> sy), with sx = 1 for 4:2:0 and 4:2:2 and
//     sy = 1 for 4:2:0 (raw YUYV: the pair's U and V); mono pictures have 128.
//   - YUYV carries, for each pixel pair (pairs run through the picture in
//     raster order, across line ends when the width is odd), the chroma of
//     the pair's first pixel: 4:2:0 repeats each chroma line on two lines,
//     4:4:4 takes the left sample.
//   - Planar 4:2:0 (YV12, and the H.264 encoder's input) carries at chroma
//     sample (i, j) the chroma of pixel (2i, 2j), the top-left of its block:
//     4:2:2 takes the upper line, 4:4:4 the top-left sample.
//   - Full-range footage (Y4M XCOLORRANGE=FULL) is then put in studio
//     range: Y' = 16 + (219 Y + 127) / 255, C' = 16 + (224 C + 127) / 255 in
//     integers.
// This is how the test pattern subsamples its per-pixel colours too.
#pragma once

#include <cstdint>
#include <vector>

#include "video_footage.h"

namespace zorv::footage {

// The planes of one picture as read from the file.
struct SourcePicture {
    int width = 0, height = 0;
    Chroma chroma = Chroma::k420;
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};  // Y, Cb, Cr (kYuyv: the YUYV bytes)
    int pitches[3] = {0, 0, 0};
};

// The planes of `bytes`, one picture of `footage` as its file holds it;
// `neutral` keeps the 128 line that stands in for a mono picture's chroma.
SourcePicture ViewPicture(const VideoFootage& footage, const uint8_t* bytes, std::vector<uint8_t>* neutral);

// Packed YUYV, lines packed (2 * width bytes each).
void ToYuyv(const SourcePicture& picture, uint8_t* dst);
// Planar 4:2:0 with the given pitches (u is Cb, v is Cr).
void ToPlanar420(const SourcePicture& picture, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch);

// Full range to studio range, in place (YUYV: even bytes luma, odd chroma).
void YuyvToStudioRange(uint8_t* dst, int width, int height);
void PlanarToStudioRange(uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch, int width, int height);

// A black picture (Y 16, Cb and Cr 128).
void FillBlackYuyv(uint8_t* dst, int width, int height);
void FillBlackPlanar(uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch, int width, int height);

uint8_t StudioLuma(uint8_t full);
uint8_t StudioChroma(uint8_t full);

}  // namespace zorv::footage
