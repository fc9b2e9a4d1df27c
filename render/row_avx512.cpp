// AVX-512 rows (F, BW and VNNI): 32 pixels a step (compiled with
// -mavx512f -mavx512bw -mavx512vnni, run only when the processor and the
// operating system support them).  The arithmetic is that of the AVX2 rows;
// vpdpwssd fuses each chroma product with its luma sum, and a masked word
// move replaces the even/odd merge.
#include "row.h"

#if defined(ZORV_ROW_X86)
// GCC 12's intrinsics start masked operations from a deliberately undefined
// vector, which -Wmaybe-uninitialized reports at every use.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "row_constants.h"

namespace zorv::render {
namespace {

using namespace rowk;

constexpr __mmask32 kOddWords = 0xAAAAAAAAu;

// One colour of sixteen pixel pairs as 16-bit words in pixel order.
inline __m512i Channel(__m512i lumaEven, __m512i lumaOdd, __m512i uv, int32_t chroma) {
    const __m512i k = _mm512_set1_epi32(chroma);
    const __m512i even = _mm512_srli_epi32(_mm512_dpwssd_epi32(lumaEven, uv, k), 16);
    return _mm512_mask_mov_epi16(even, kOddWords, _mm512_dpwssd_epi32(lumaOdd, uv, k));
}

// Sixteen pixel pairs as (Y0, Y1) and (U, V) word pairs of plain samples.
// 128-bit lane j carries pixels 4j..4j+3 and 16+4j..16+4j+3, so that the
// in-lane unpacking below ends with pixels 0-15 and 16-31.
inline void ConvertPairs(__m512i yy, __m512i uv, uint32_t* dst) {
    yy = _mm512_slli_epi16(_mm512_sub_epi16(yy, _mm512_set1_epi16(kLumaBias)), kScaleShift);
    uv = _mm512_slli_epi16(_mm512_sub_epi16(uv, _mm512_set1_epi16(kChromaBias)), kScaleShift);
    const __m512i lumaEven = _mm512_madd_epi16(yy, _mm512_set1_epi32(kLumaEven));
    const __m512i lumaOdd = _mm512_madd_epi16(yy, _mm512_set1_epi32(kLumaOdd));
    const __m512i b = Channel(lumaEven, lumaOdd, uv, kChromaB);
    const __m512i g = Channel(lumaEven, lumaOdd, uv, kChromaG);
    const __m512i r = Channel(lumaEven, lumaOdd, uv, kChromaR);
    const __m512i br = _mm512_packus_epi16(b, r);  // clamps to 0..255
    const __m512i ga = _mm512_packus_epi16(g, _mm512_set1_epi16(255));
    const __m512i bg = _mm512_unpacklo_epi8(br, ga);
    const __m512i ra = _mm512_unpackhi_epi8(br, ga);
    _mm512_storeu_si512(dst, _mm512_unpacklo_epi16(bg, ra));
    _mm512_storeu_si512(dst + 16, _mm512_unpackhi_epi16(bg, ra));
}

// 64-bit groups (4 pixels each) in the order 0 4 1 5 2 6 3 7.
inline __m512i SplitQuads(__m512i v) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7), v);
}

}  // namespace

void YuyvToArgbRow_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const __m512i lowBytes = _mm512_set1_epi16(0x00FF);
    for (int i = 0; i < pixels; i += kAvx512Pixels) {
        const __m512i in = SplitQuads(_mm512_loadu_si512(yuyv + 2 * ptrdiff_t(i)));
        ConvertPairs(_mm512_and_si512(in, lowBytes), _mm512_srli_epi16(in, 8), dst + i);
    }
    _mm256_zeroupper();
}

void Yv12ToArgbRow_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    for (int c = 0; c < width; c += kAvx512Pixels) {
        const __m256i y32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + c));
        const __m128i u16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + c / 2));
        const __m128i v16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + c / 2));
        // uv pairs 0-7 then 8-15: four pairs (4 pixels) per 64-bit group.
        const __m256i uv16 = _mm256_set_m128i(_mm_unpackhi_epi8(u16, v16), _mm_unpacklo_epi8(u16, v16));
        const __m512i yw = SplitQuads(_mm512_cvtepu8_epi16(y32));
        const __m512i uvw = SplitQuads(_mm512_cvtepu8_epi16(uv16));
        ConvertPairs(yw, uvw, dst + c);
    }
    _mm256_zeroupper();
}

}  // namespace zorv::render
#endif
