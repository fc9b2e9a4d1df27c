// AVX2 rows: 16 pixels a step (compiled with -mavx2, run only when the
// processor and the operating system support it).
#include "row.h"

#if defined(ZORV_ROW_X86)
#include <immintrin.h>

#include "row_constants.h"

namespace zorv::render {
namespace {

using namespace rowk;

inline __m256i Channel(__m256i lumaEven, __m256i lumaOdd, __m256i uv, int32_t chroma,
                       int32_t offset) {
    const __m256i t = _mm256_add_epi32(_mm256_madd_epi16(uv, _mm256_set1_epi32(chroma)),
                                       _mm256_set1_epi32(offset));
    const __m256i even = _mm256_srai_epi32(_mm256_add_epi32(lumaEven, t), 10);
    const __m256i odd = _mm256_srai_epi32(_mm256_add_epi32(lumaOdd, t), 10);
    return _mm256_packs_epi32(even, odd);
}

// Eight pixel pairs, pairs 0-3 in the low 128-bit lane and 4-7 in the high
// one (every step below stays inside its lane until the last).
inline void ConvertPairs(__m256i yy, __m256i uv, uint32_t* dst) {
    const __m256i lumaEven = _mm256_madd_epi16(yy, _mm256_set1_epi32(kLumaEven));
    const __m256i lumaOdd = _mm256_madd_epi16(yy, _mm256_set1_epi32(kLumaOdd));
    const __m256i b = Channel(lumaEven, lumaOdd, uv, kChromaB, kOffsetB);
    const __m256i g = Channel(lumaEven, lumaOdd, uv, kChromaG, kOffsetG);
    const __m256i r = Channel(lumaEven, lumaOdd, uv, kChromaR, kOffsetR);
    const __m256i br = _mm256_packus_epi16(b, r);
    const __m256i ga = _mm256_packus_epi16(g, _mm256_set1_epi16(255));
    const __m256i bg = _mm256_unpacklo_epi8(br, ga);
    const __m256i ra = _mm256_unpackhi_epi8(br, ga);
    const __m256i even = _mm256_unpacklo_epi16(bg, ra);
    const __m256i odd = _mm256_unpackhi_epi16(bg, ra);
    const __m256i p0 = _mm256_unpacklo_epi32(even, odd);  // pixels 0-3 | 8-11
    const __m256i p1 = _mm256_unpackhi_epi32(even, odd);  // pixels 4-7 | 12-15
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 8),
                        _mm256_permute2x128_si256(p0, p1, 0x31));
}

}  // namespace

void YuyvToArgbRow_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    for (int i = 0; i < pixels; i += kAvx2Pixels) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yuyv + 2 * i));
        const __m256i yy = _mm256_and_si256(in, lowBytes);
        const __m256i uv = _mm256_and_si256(_mm256_srli_epi32(in, 8), lowBytes);
        ConvertPairs(yy, uv, dst + i);
    }
    _mm256_zeroupper();
}

void Yv12ToArgbRow_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst,
                        int width) {
    for (int c = 0; c < width; c += kAvx2Pixels) {
        const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + c));
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + c / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + c / 2));
        ConvertPairs(_mm256_cvtepu8_epi16(y16), _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, v8)),
                     dst + c);
    }
    _mm256_zeroupper();
}

}  // namespace zorv::render
#endif
