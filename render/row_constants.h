// row_constants.h - the pixel formula of zorv_surface.h regrouped for the
// vector rows.
//
// With y = Y - 16, u = U - 128 and v = V - 128, each colour is the clamped
// floor(S / 1024) of
//   S = 1192 y + ku u + kv v.
#pragma once

#include <stdint.h>

#include "zorv_surface.h"

namespace zorv::render::vector_rows {

// ---- 32-bit sums (SSE2) -------------------------------------------------
//
// The rows hold 64 y, 64 u and 64 v in 16-bit words (64 x 239 = 15296 and
// 64 x -128 = -8192 fit) and let pmaddwd multiply word pairs, (y0, y1) or
// (u, v), by 16-bit coefficient pairs, adding each pair into one 32-bit lane:
// no product is ever cut to 16 bits (2065 x 127 would not fit), and the lane
// holds 64 S exactly (|64 S| < 2^26).  The high word of 64 S is
// floor(64 S / 65536) = floor(S / 1024), the shifted value itself, in
// [-278, 535]; packuswb then performs the clamp to 0..255.
constexpr int kScaleShift = 6;  // samples are held times 64 = 2^(16 - 10)

// A 32-bit lane holding the word pair (low, high), as pmaddwd reads it.
constexpr int32_t WordPair(int32_t low, int32_t high) {
    return int32_t((uint32_t(uint16_t(int16_t(high))) << 16) | uint16_t(int16_t(low)));
}
constexpr int32_t kLumaEven = WordPair(kBt601Luma, 0);      // 1192 y0 of a (y0, y1) pair
constexpr int32_t kLumaOdd = WordPair(0, kBt601Luma);       // 1192 y1
constexpr int32_t kChromaB = WordPair(kBt601Bu, kBt601Bv);  // over a (u, v) pair
constexpr int32_t kChromaG = WordPair(kBt601Gu, kBt601Gv);
constexpr int32_t kChromaR = WordPair(kBt601Ru, kBt601Rv);

// ---- 16-bit sums (AVX2, AVX-512) ------------------------------------------
//
// 1192 = 8 x 149, and 149 y is a whole number, so
//   floor(S / 1024) = floor((149 y + floor(c / 8)) / 128),  c = ku u + kv v:
// the chroma term may be floored on its own.  The rows add, per pixel, the
// 16-bit words
//   T = 149 (Y - 128) + kWindowBias + floor(c / 8)  =  128 x colour - 16384 + fraction,
// with 149 (Y - 128) from pmaddubsw of the flipped luma byte (or pmullw of the
// plain one less kLumaPlainOffset), so that floor(T / 128) = colour - 128 and
// packsswb's clamp to -128..127 is the clamp of the colour to 0..255 (a flip
// of the top bit turns the byte into the colour).  Adds that may leave 16 bits
// saturate: a saturated T lies beyond -16384..16383 on the side of the true T,
// so it clamps to the same byte.
constexpr int kLumaStep = kBt601Luma / 8;  // 149
static_assert(kBt601Luma % 8 == 0, "the 16-bit sums need the luma weight a multiple of 8");
constexpr int16_t kWindowBias = kLumaStep * (kBt601ChromaOffset - kBt601LumaOffset) - 128 * 128;  // 304
constexpr int16_t kLumaPlainOffset = kLumaStep * kBt601ChromaOffset - kWindowBias;                // 18768
constexpr int16_t kAlphaWord = 127;  // a word that packs to the byte 0xFF once flipped

// The chroma words hold 256 u and 256 v: the flipped sample as a high byte.
// floor(c / 8) then comes as the high word of a product:
//  - green, from pmaddwd of the pair (256 u, 256 v) by 32 times the green
//    weights, whose 32-bit sum is 65536 x c / 8 (in -19590..19744, one 16-bit
//    word);
//  - blue, floor(2065 u / 8) = 256 u + floor(17 u / 8), where pmulhw of 256 u
//    by 32 x 17 gives the second part, and 256 u is added with saturation last
//    (the whole, up to 33040 in size, does not fit 16 bits);
//  - red alike, floor(1634 v / 8) = 256 v + floor(-414 v / 8).
constexpr int32_t kChromaWholeStep = 2048;  // 256 u x 8: the 256 u part of ku u
constexpr int16_t kBlueRest = int16_t((kBt601Bu - kChromaWholeStep) * 32);  // 544
constexpr int16_t kRedRest = int16_t((kBt601Rv - kChromaWholeStep) * 32);   // -13248
constexpr int32_t kGreenPair = WordPair(kBt601Gu * 32, kBt601Gv * 32);
static_assert(kBt601Bv == 0 && kBt601Ru == 0, "blue and red each read one chroma sample");
static_assert(kBt601Gu * 32 >= -32768 && kBt601Gv * 32 >= -32768, "the green pair fits 16-bit words");

}  // namespace zorv::render::vector_rows
