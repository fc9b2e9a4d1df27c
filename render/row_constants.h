// row_constants.h - the pixel formula regrouped for the vector rows.
//
// With unsigned samples Y, U, V the formula's sums are
//   S = 1192 Y + ku U + kv V + K,   K = -1192 * 16 - 128 (ku + kv),
// computed exactly in 32-bit lanes: pmaddwd multiplies 16-bit (Y0, Y1) or
// (U, V) word pairs by 16-bit coefficient pairs and adds each pair into one
// 32-bit lane, so no product is ever cut to 16 bits (2065 x 255 would not
// fit).  S >> 10 lies in [-278, 535] and survives packssdw unchanged;
// packuswb then performs the clamp to 0..255.
#pragma once

#include <stdint.h>

namespace zorv::render::rowk {

constexpr int32_t kLuma = 1192;
constexpr int32_t kBu = 2065, kBv = 0;
constexpr int32_t kGu = -401, kGv = -833;
constexpr int32_t kRu = 0, kRv = 1634;

constexpr int32_t Offset(int32_t ku, int32_t kv) { return -kLuma * 16 - 128 * (ku + kv); }
constexpr int32_t kOffsetB = Offset(kBu, kBv);  // -283392
constexpr int32_t kOffsetG = Offset(kGu, kGv);  //  138880
constexpr int32_t kOffsetR = Offset(kRu, kRv);  // -228224
static_assert(kOffsetB == -283392 && kOffsetG == 138880 && kOffsetR == -228224);

// A 32-bit lane holding the word pair (low, high), as pmaddwd reads it.
constexpr int32_t WordPair(int32_t low, int32_t high) {
    return int32_t((uint32_t(uint16_t(int16_t(high))) << 16) | uint16_t(int16_t(low)));
}
constexpr int32_t kLumaEven = WordPair(kLuma, 0);  // 1192 x Y0 of a (Y0, Y1) pair
constexpr int32_t kLumaOdd = WordPair(0, kLuma);   // 1192 x Y1
constexpr int32_t kChromaB = WordPair(kBu, kBv);   // over a (U, V) pair
constexpr int32_t kChromaG = WordPair(kGu, kGv);
constexpr int32_t kChromaR = WordPair(kRu, kRv);

}  // namespace zorv::render::rowk
