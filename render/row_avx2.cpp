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

// ---- YUYV ------------------------------------------------------------------
//
// 16 pixels (32 bytes, 8 groups Y0 U Y1 V) per vector; 128-bit lane j holds
// pixels 8j..8j+7.  With the top bit of every byte flipped each byte reads as
// the signed sample - 128, and the words come straight from those bytes:
//   yy = pshufb(x)                    256 (Y0 - 128), 256 (Y1 - 128): the bytes as high halves
//   uv = pmaddubsw((0, 64), x)        64 (U - 128), 64 (V - 128), or (x & 0xFF00) >> 2
//   lumaEven = pmaddwd(yy, (298, 0)) + 64 x 1192 x 112 = 64 x 1192 (Y0 - 16), odd alike
//   packus(lumaEven + t, lumaOdd + t) per colour, t = pmaddwd(uv, k)
// packuswb reads each 64 S dword as the words (fraction, floor(S / 1024)) and
// clamps both to bytes: the odd bytes hold the colours (1, 3, 5, 7 the even
// pixels, 9 .. 15 the odd ones).  A pshufb per colour puts them in pixel order
// as the low or the high byte of a word, an OR joins blue with green and red
// with alpha, and two word unpacks give the pixels.
//
// The choice of operations follows Zen-class cores, which run 256-bit
// operations as two halves, integer multiplies on one pipe, shifts on one and
// shuffles on two, and take at most four halves a cycle: luma through pshufb,
// chroma through the multiplier in one group and the shift in the next, and
// the colours joined by OR cost 5.5 multiplies, 9 shuffles and half a shift
// per 16 pixels, against 7 multiplies and 10 shuffles with luma from
// pmaddubsw and byte unpacks (0.92 of the time of that form at 720x576).
struct YuyvConstants {
    __m256i flip = _mm256_set1_epi8(-128);
    __m256i lumaHigh = _mm256_setr_epi8(-1, 0, -1, 2, -1, 4, -1, 6, -1, 8, -1, 10, -1, 12, -1, 14,  //
                                        -1, 0, -1, 2, -1, 4, -1, 6, -1, 8, -1, 10, -1, 12, -1, 14);
    __m256i chromaScale = _mm256_set1_epi16(64 << 8);  // unsigned byte pair (0, 64)
    __m256i lumaEven = _mm256_set1_epi32(kLumaHighEven);
    __m256i lumaOdd = _mm256_set1_epi32(kLumaHighOdd);
    __m256i lumaOffset = _mm256_set1_epi32(kLumaHighOffset);
    __m256i chroma[3] = {_mm256_set1_epi32(kChromaB), _mm256_set1_epi32(kChromaG),
                         _mm256_set1_epi32(kChromaR)};
    // The colour bytes of a packed sum pair in pixel order, as low or high bytes.
    __m256i lowBytes = _mm256_setr_epi8(1, -1, 9, -1, 3, -1, 11, -1, 5, -1, 13, -1, 7, -1, 15, -1,  //
                                        1, -1, 9, -1, 3, -1, 11, -1, 5, -1, 13, -1, 7, -1, 15, -1);
    __m256i highBytes = _mm256_setr_epi8(-1, 1, -1, 9, -1, 3, -1, 11, -1, 5, -1, 13, -1, 7, -1, 15,  //
                                         -1, 1, -1, 9, -1, 3, -1, 11, -1, 5, -1, 13, -1, 7, -1, 15);
    __m256i highByte = _mm256_set1_epi16(-256);  // alpha, and the mask of the chroma bytes
};

// Stores 128 bits, through the cache or past it (aligned to 16 bytes).
template <bool kStream>
inline void Store128(uint32_t* dst, __m128i v) {
    if (kStream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst), v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
}

// The chroma words from the flipped bytes, through the multiplier or through
// a mask and an arithmetic shift (256 (U - 128) / 4): the same words.
template <bool kByShift>
inline __m256i ChromaWords(__m256i x, const YuyvConstants& c) {
    if (kByShift) return _mm256_srai_epi16(_mm256_and_si256(x, c.highByte), 2);
    return _mm256_maddubs_epi16(c.chromaScale, x);
}

// kGroups independent groups of 16 pixels, converted stage by stage so that
// the multiplies of one overlap the additions and shuffles of the other;
// every second group takes its chroma words through the shift.
template <int kGroups, bool kStream>
inline void YuyvGroups(const uint8_t* yuyv, uint32_t* dst, const YuyvConstants& c) {
    __m256i uv[kGroups], even[kGroups], odd[kGroups], colour[3][kGroups];
    for (int k = 0; k < kGroups; ++k) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yuyv + 32 * k));
        const __m256i x = _mm256_xor_si256(in, c.flip);
        uv[k] = k % 2 ? ChromaWords<true>(x, c) : ChromaWords<false>(x, c);
        const __m256i yy = _mm256_shuffle_epi8(x, c.lumaHigh);
        even[k] = _mm256_add_epi32(_mm256_madd_epi16(yy, c.lumaEven), c.lumaOffset);
        odd[k] = _mm256_add_epi32(_mm256_madd_epi16(yy, c.lumaOdd), c.lumaOffset);
    }
    for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < kGroups; ++k) {
            const __m256i t = _mm256_madd_epi16(uv[k], c.chroma[ch]);
            colour[ch][k] = _mm256_packus_epi16(_mm256_add_epi32(even[k], t), _mm256_add_epi32(odd[k], t));
        }
    for (int k = 0; k < kGroups; ++k) {
        const __m256i bg = _mm256_or_si256(_mm256_shuffle_epi8(colour[0][k], c.lowBytes),
                                           _mm256_shuffle_epi8(colour[1][k], c.highBytes));
        const __m256i ra = _mm256_or_si256(_mm256_shuffle_epi8(colour[2][k], c.lowBytes), c.highByte);
        // Pixels 0-3 | 8-11 and 4-7 | 12-15 of the group.
        const __m256i low = _mm256_unpacklo_epi16(bg, ra), high = _mm256_unpackhi_epi16(bg, ra);
        uint32_t* d = dst + 16 * k;
        Store128<kStream>(d, _mm256_castsi256_si128(low));
        Store128<kStream>(d + 4, _mm256_castsi256_si128(high));
        Store128<kStream>(d + 8, _mm256_extracti128_si256(low, 1));
        Store128<kStream>(d + 12, _mm256_extracti128_si256(high, 1));
    }
}

template <bool kStream>
void YuyvRows(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const YuyvConstants c;
    int i = 0;
    for (; i + 2 * kAvx2Pixels <= pixels; i += 2 * kAvx2Pixels)
        YuyvGroups<2, kStream>(yuyv + 2 * ptrdiff_t(i), dst + i, c);
    if (i < pixels) YuyvGroups<1, kStream>(yuyv + 2 * ptrdiff_t(i), dst + i, c);
    if (kStream) _mm_sfence();  // the streamed stores are complete before the caller reads
    _mm256_zeroupper();
}

}  // namespace

void YuyvToArgbRow_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvRows<false>(yuyv, dst, pixels);
}

void YuyvToArgbRow_Stream_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvRows<true>(yuyv, dst, pixels);
}

void Yv12ToArgbRow_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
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
