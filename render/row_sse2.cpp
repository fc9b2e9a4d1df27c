// SSE2 rows: 8 pixels a step (compiled with -msse2).
#include "row.h"

#if defined(ZORV_ROW_X86)
#include <emmintrin.h>

#include "row_constants.h"

namespace zorv::render {
namespace {

using namespace vector_rows;

// One colour of four pixel pairs as 16-bit words in pixel order: the high
// word of the even pixel's 64 S moved down, the odd pixel's left in place.
inline __m128i Channel(__m128i lumaEven, __m128i lumaOdd, __m128i uv, int32_t chroma) {
    const __m128i t = _mm_madd_epi16(uv, _mm_set1_epi32(chroma));
    const __m128i even = _mm_srli_epi32(_mm_add_epi32(lumaEven, t), 16);
    const __m128i odd = _mm_and_si128(_mm_add_epi32(lumaOdd, t), _mm_set1_epi32(int32_t(0xFFFF0000u)));
    return _mm_or_si128(even, odd);
}

// Four pixel pairs: yy holds (Y0, Y1) and uv holds (U, V) word pairs, one
// pair per 32-bit lane, as plain samples 0..255.  Writes 8 pixels in order.
inline void ConvertPairs(__m128i yy, __m128i uv, uint32_t* dst) {
    yy = _mm_slli_epi16(_mm_sub_epi16(yy, _mm_set1_epi16(kBt601LumaOffset)), kScaleShift);
    uv = _mm_slli_epi16(_mm_sub_epi16(uv, _mm_set1_epi16(kBt601ChromaOffset)), kScaleShift);
    const __m128i lumaEven = _mm_madd_epi16(yy, _mm_set1_epi32(kLumaEven));
    const __m128i lumaOdd = _mm_madd_epi16(yy, _mm_set1_epi32(kLumaOdd));
    const __m128i b = Channel(lumaEven, lumaOdd, uv, kChromaB);
    const __m128i g = Channel(lumaEven, lumaOdd, uv, kChromaG);
    const __m128i r = Channel(lumaEven, lumaOdd, uv, kChromaR);
    const __m128i br = _mm_packus_epi16(b, r);  // clamps: B0..7 R0..7
    const __m128i ga = _mm_packus_epi16(g, _mm_set1_epi16(255));
    const __m128i bg = _mm_unpacklo_epi8(br, ga);  // B G per pixel
    const __m128i ra = _mm_unpackhi_epi8(br, ga);  // R A per pixel
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi16(bg, ra));
}

}  // namespace

void YuyvToArgbRow_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    // Words Y0 | U << 8, Y1 | V << 8: the low bytes are (Y0, Y1), the high
    // bytes (U, V).
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    for (int i = 0; i < pixels; i += kSse2Pixels) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yuyv + 2 * ptrdiff_t(i)));
        ConvertPairs(_mm_and_si128(in, lowBytes), _mm_srli_epi16(in, 8), dst + i);
    }
}

void Yv12ToArgbRow_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    const __m128i zero = _mm_setzero_si128();
    for (int c = 0; c < width; c += kSse2Pixels) {
        const __m128i y8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + c));
        int32_t u4, v4;  // 4 chroma samples each, loaded without alignment
        __builtin_memcpy(&u4, u + c / 2, 4);
        __builtin_memcpy(&v4, v + c / 2, 4);
        const __m128i uvBytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(u4), _mm_cvtsi32_si128(v4));
        ConvertPairs(_mm_unpacklo_epi8(y8, zero), _mm_unpacklo_epi8(uvBytes, zero), dst + c);
    }
}

}  // namespace zorv::render
#endif
