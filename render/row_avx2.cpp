// AVX2 rows: 16 pixels a step (compiled with -mavx2, run only when the
// processor and the operating system support it).
#include "row.h"

#if defined(ZORV_ROW_X86)
#include <immintrin.h>

#include "row_constants.h"

namespace zorv::render {
namespace {

using namespace rowk;

// One colour of eight pixel pairs as 16-bit words in pixel order: the high
// word of the even pixel's 64 S moved down, the odd pixel's left in place.
inline __m256i Channel(__m256i lumaEven, __m256i lumaOdd, __m256i uv, int32_t chroma) {
    const __m256i t = _mm256_madd_epi16(uv, _mm256_set1_epi32(chroma));
    const __m256i even = _mm256_srli_epi32(_mm256_add_epi32(lumaEven, t), 16);
    const __m256i odd = _mm256_add_epi32(lumaOdd, t);
    return _mm256_blend_epi16(even, odd, 0xAA);
}

// Eight pixel pairs: yy holds (Y0, Y1) and uv holds (U, V) word pairs as
// plain samples 0..255.  The low 128-bit lane carries pixels 0-3 and 8-11,
// the high lane 4-7 and 12-15, so that the in-lane unpacking below ends
// with pixels 0-7 and 8-15.
inline void ConvertPairs(__m256i yy, __m256i uv, uint32_t* dst) {
    yy = _mm256_slli_epi16(_mm256_sub_epi16(yy, _mm256_set1_epi16(kLumaBias)), kScaleShift);
    uv = _mm256_slli_epi16(_mm256_sub_epi16(uv, _mm256_set1_epi16(kChromaBias)), kScaleShift);
    const __m256i lumaEven = _mm256_madd_epi16(yy, _mm256_set1_epi32(kLumaEven));
    const __m256i lumaOdd = _mm256_madd_epi16(yy, _mm256_set1_epi32(kLumaOdd));
    const __m256i b = Channel(lumaEven, lumaOdd, uv, kChromaB);
    const __m256i g = Channel(lumaEven, lumaOdd, uv, kChromaG);
    const __m256i r = Channel(lumaEven, lumaOdd, uv, kChromaR);
    const __m256i br = _mm256_packus_epi16(b, r);  // clamps to 0..255
    const __m256i ga = _mm256_packus_epi16(g, _mm256_set1_epi16(255));
    const __m256i bg = _mm256_unpacklo_epi8(br, ga);
    const __m256i ra = _mm256_unpackhi_epi8(br, ga);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_unpacklo_epi16(bg, ra));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 8), _mm256_unpackhi_epi16(bg, ra));
}

// Quarters (4 pixels each) 0 2 | 1 3: the lane order ConvertPairs expects.
constexpr int kSplitQuarters = _MM_SHUFFLE(3, 1, 2, 0);

}  // namespace

void YuyvToArgbRow_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    // Words Y0 | U << 8, Y1 | V << 8: the low bytes are (Y0, Y1), the high
    // bytes (U, V).
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    for (int i = 0; i < pixels; i += kAvx2Pixels) {
        const __m256i in = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yuyv + 2 * ptrdiff_t(i))), kSplitQuarters);
        ConvertPairs(_mm256_and_si256(in, lowBytes), _mm256_srli_epi16(in, 8), dst + i);
    }
    _mm256_zeroupper();
}

void Yv12ToArgbRow_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst,
                        int width) {
    for (int c = 0; c < width; c += kAvx2Pixels) {
        const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + c));
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + c / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + c / 2));
        // 4-byte groups (4 pixels of luma, 2 chroma pairs) in the order 0 2 1 3.
        const __m128i yq = _mm_shuffle_epi32(y16, kSplitQuarters);
        const __m128i uvq = _mm_shuffle_epi32(_mm_unpacklo_epi8(u8, v8), kSplitQuarters);
        ConvertPairs(_mm256_cvtepu8_epi16(yq), _mm256_cvtepu8_epi16(uvq), dst + c);
    }
    _mm256_zeroupper();
}

}  // namespace zorv::render
#endif
