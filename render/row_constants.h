// row_constants.h - the pixel formula regrouped for the vector rows.
//
// With y = Y - 16, u = U - 128 and v = V - 128, each colour is the clamped
// floor(S / 1024) of
//   S = 1192 y + ku u + kv v.
// The rows hold 64 y, 64 u and 64 v in 16-bit words (64 x 239 = 15296 and
// 64 x -128 = -8192 fit) and let pmaddwd multiply word pairs, (y0, y1) or
// (u, v), by 16-bit coefficient pairs, adding each pair into one 32-bit lane:
// no product is ever cut to 16 bits (2065 x 127 would not fit), and the lane
// holds 64 S exactly (|64 S| < 2^26).  The high word of 64 S is
// floor(64 S / 65536) = floor(S / 1024), the shifted value itself, in
// [-278, 535]; packuswb then performs the clamp to 0..255.
#pragma once

#include <stdint.h>

namespace zorv::render::rowk {

constexpr int16_t kLumaBias = 16, kChromaBias = 128;
constexpr int kScaleShift = 6;  // samples are held times 64 = 2^(16 - 10)
constexpr int32_t kLuma = 1192;
constexpr int32_t kBu = 2065, kBv = 0;
constexpr int32_t kGu = -401, kGv = -833;
constexpr int32_t kRu = 0, kRv = 1634;

// A 32-bit lane holding the word pair (low, high), as pmaddwd reads it.
constexpr int32_t WordPair(int32_t low, int32_t high) {
    return int32_t((uint32_t(uint16_t(int16_t(high))) << 16) | uint16_t(int16_t(low)));
}
constexpr int32_t kLumaEven = WordPair(kLuma, 0);  // 1192 y0 of a (y0, y1) pair
constexpr int32_t kLumaOdd = WordPair(0, kLuma);   // 1192 y1
constexpr int32_t kChromaB = WordPair(kBu, kBv);   // over a (u, v) pair
constexpr int32_t kChromaG = WordPair(kGu, kGv);
constexpr int32_t kChromaR = WordPair(kRu, kRv);

// Luma held as 256 (Y - 128), a sample with its top bit flipped placed as the
// high byte of a word: 256 x 298 = 64 x 1192, so pmaddwd by 298 gives the
// 64 S share of Y - 128; kLumaHighOffset adds the 112 samples between that
// and Y - 16.
static_assert(kLuma % 4 == 0, "the high-byte luma scale needs 1192 / 4 whole");
constexpr int32_t kLumaHighEven = WordPair(kLuma / 4, 0);
constexpr int32_t kLumaHighOdd = WordPair(0, kLuma / 4);
constexpr int32_t kLumaHighOffset = (kLuma << kScaleShift) * (128 - kLumaBias);

}  // namespace zorv::render::rowk
