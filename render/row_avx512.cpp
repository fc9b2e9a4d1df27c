// AVX-512 rows (F and BW): 32 pixels a step (compiled with -mavx512f
// -mavx512bw, run only when the processor and the operating system support
// them).  The arithmetic is the 16-bit sums of the AVX2 rows (row_constants.h)
// on 512-bit vectors; each 128-bit lane carries 8 consecutive pixels, and one
// two-source word permute per 16 pixels puts the finished colour words in
// pixel order across the lanes.
#include "row.h"

#if defined(ZORV_ROW_X86)
// GCC 12's intrinsics start some operations (the lane broadcast among them)
// from a deliberately undefined vector, which -Wuninitialized and
// -Wmaybe-uninitialized report at every use.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "row_constants.h"

namespace zorv::render {
namespace {

using namespace rowk;

// A 64-byte constant made of one 16-byte pattern in every lane.
inline __m512i Lanes(__m128i pattern) { return _mm512_broadcast_i32x4(pattern); }

// Word indices of _mm512_permutex2var_epi16 over (BG words, RA words), both
// holding pixels 8k..8k+7 in lane k: pixel p's two words for the pixels
// 16 h .. 16 h + 15.
inline __m512i PixelWords(int h) {
    alignas(64) uint16_t index[32];
    for (int p = 0; p < 16; ++p) {
        index[2 * p] = uint16_t(16 * h + p);
        index[2 * p + 1] = uint16_t(32 + 16 * h + p);
    }
    return _mm512_load_si512(index);
}

struct Constants {
    __m512i flip = _mm512_set1_epi8(-128);
    __m512i lumaStep = _mm512_set1_epi16(kLumaStep);  // for pmaddubsw: the byte pair (149, 0)
    __m512i windowBias = _mm512_set1_epi16(kWindowBias);
    __m512i plainBias = _mm512_set1_epi16(int16_t(-kLumaPlainOffset));
    __m512i greenPair = _mm512_set1_epi32(kGreenPair);
    __m512i blueRest = _mm512_set1_epi16(kBlueRest);
    __m512i redRest = _mm512_set1_epi16(kRedRest);
    __m512i alpha = _mm512_set1_epi16(kAlphaWord);
    __m512i highWordTwice = Lanes(_mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
    __m512i firstHalf = PixelWords(0), secondHalf = PixelWords(1);
};

struct Chroma {
    __m512i u, v, blue, red, green;
};

inline Chroma ChromaOf(__m512i u, __m512i v, __m512i pairs, const Constants& c) {
    Chroma ch;
    ch.u = u;
    ch.v = v;
    ch.blue = _mm512_mulhi_epi16(u, c.blueRest);
    ch.red = _mm512_mulhi_epi16(v, c.redRest);
    ch.green = _mm512_shuffle_epi8(_mm512_madd_epi16(pairs, c.greenPair), c.highWordTwice);
    return ch;
}

template <bool kStream>
inline void Store(uint32_t* dst, __m512i v) {
    if (kStream)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(dst), v);
    else
        _mm512_storeu_si512(dst, v);
}

template <bool kStream>
inline void StorePixels(__m512i luma, const Chroma& ch, uint32_t* dst, const Constants& c) {
    const __m512i g = _mm512_srai_epi16(_mm512_adds_epi16(luma, ch.green), 7);
    const __m512i b = _mm512_srai_epi16(_mm512_adds_epi16(_mm512_add_epi16(luma, ch.blue), ch.u), 7);
    const __m512i r = _mm512_srai_epi16(_mm512_adds_epi16(_mm512_add_epi16(luma, ch.red), ch.v), 7);
    const __m512i br = _mm512_xor_si512(_mm512_packs_epi16(b, r), c.flip);
    const __m512i ga = _mm512_xor_si512(_mm512_packs_epi16(g, c.alpha), c.flip);
    const __m512i bg = _mm512_unpacklo_epi8(br, ga), ra = _mm512_unpackhi_epi8(br, ga);
    Store<kStream>(dst, _mm512_permutex2var_epi16(bg, c.firstHalf, ra));
    Store<kStream>(dst + 16, _mm512_permutex2var_epi16(bg, c.secondHalf, ra));
}

// ---- YUYV ------------------------------------------------------------------
// As the AVX2 row, without the lane permute.
struct YuyvConstants : Constants {
    __m512i uHigh = Lanes(_mm_setr_epi8(-1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13));
    __m512i vHigh = Lanes(_mm_setr_epi8(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15));
    __m512i highBytes = _mm512_set1_epi16(-256);
};

inline __m512i LoadYuyv(const uint8_t* yuyv, const YuyvConstants& c) {
    return _mm512_xor_si512(_mm512_loadu_si512(yuyv), c.flip);
}

template <bool kStream>
inline void YuyvStep(__m512i x, uint32_t* dst, const YuyvConstants& c) {
    const __m512i luma = _mm512_add_epi16(_mm512_maddubs_epi16(c.lumaStep, x), c.windowBias);
    const Chroma ch = ChromaOf(_mm512_shuffle_epi8(x, c.uHigh), _mm512_shuffle_epi8(x, c.vHigh),
                               _mm512_and_si512(x, c.highBytes), c);
    StorePixels<kStream>(luma, ch, dst, c);
}

// The loads run kAhead steps ahead of the arithmetic (see the AVX2 row).
constexpr int kAhead = sizeof(void*) == 8 ? 2 : 0;

template <bool kStream>
void YuyvRows(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const YuyvConstants c;
    const int steps = pixels / kAvx512Pixels;
    int s = 0;
    if constexpr (kAhead > 0) {
        if (steps > kAhead) {
            __m512i next[kAhead];
            for (int k = 0; k < kAhead; ++k) next[k] = LoadYuyv(yuyv + 64 * k, c);
            for (; s + kAhead < steps; ++s) {
                const __m512i x = next[0];
                for (int k = 0; k + 1 < kAhead; ++k) next[k] = next[k + 1];
                next[kAhead - 1] = LoadYuyv(yuyv + 64 * ptrdiff_t(s + kAhead), c);
                YuyvStep<kStream>(x, dst + 32 * ptrdiff_t(s), c);
            }
            for (int k = 0; k < kAhead; ++k, ++s) YuyvStep<kStream>(next[k], dst + 32 * ptrdiff_t(s), c);
        }
    }
    for (; s < steps; ++s)
        YuyvStep<kStream>(LoadYuyv(yuyv + 64 * ptrdiff_t(s), c), dst + 32 * ptrdiff_t(s), c);
    if (kStream) _mm_sfence();
    _mm256_zeroupper();
}

// ---- YV12 ------------------------------------------------------------------
// 32 luma samples of each of two lines and their 16 chroma pairs.  The
// interleaved, flipped chroma bytes widen to words (u0, v0, u1, v1, ...),
// pair 4k..4k+3 in lane k, beside the luma words of pixels 8k..8k+7.
struct Yv12Constants : Constants {
    __m512i lumaStepWords = _mm512_set1_epi16(kLumaStep);
    __m512i uHigh = Lanes(_mm_setr_epi8(-1, 0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12));
    __m512i vHigh = Lanes(_mm_setr_epi8(-1, 2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14));
};

inline Chroma Yv12Chroma(const uint8_t* u, const uint8_t* v, const Yv12Constants& c) {
    const __m128i u16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
    const __m128i v16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    const __m256i uv = _mm256_set_m128i(_mm_unpackhi_epi8(u16, v16), _mm_unpacklo_epi8(u16, v16));
    const __m512i w = _mm512_cvtepu8_epi16(_mm256_xor_si256(uv, _mm512_castsi512_si256(c.flip)));
    return ChromaOf(_mm512_shuffle_epi8(w, c.uHigh), _mm512_shuffle_epi8(w, c.vHigh), _mm512_slli_epi16(w, 8),
                    c);
}

inline __m512i Yv12Luma(const uint8_t* y, const Yv12Constants& c) {
    const __m512i words = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y)));
    return _mm512_add_epi16(_mm512_mullo_epi16(words, c.lumaStepWords), c.plainBias);
}

template <bool kStream>
void Yv12PairRows(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* dst0,
                  uint32_t* dst1, int width) {
    const Yv12Constants c;
    for (int i = 0; i < width; i += kAvx512Pixels) {
        const Chroma ch = Yv12Chroma(u + i / 2, v + i / 2, c);
        StorePixels<kStream>(Yv12Luma(y0 + i, c), ch, dst0 + i, c);
        StorePixels<kStream>(Yv12Luma(y1 + i, c), ch, dst1 + i, c);
    }
    if (kStream) _mm_sfence();
    _mm256_zeroupper();
}

}  // namespace

void YuyvToArgbRow_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvRows<false>(yuyv, dst, pixels);
}

void YuyvToArgbRow_Stream_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvRows<true>(yuyv, dst, pixels);
}

void Yv12ToArgbRow_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    const Yv12Constants c;
    for (int i = 0; i < width; i += kAvx512Pixels)
        StorePixels<false>(Yv12Luma(y + i, c), Yv12Chroma(u + i / 2, v + i / 2, c), dst + i, c);
    _mm256_zeroupper();
}

void Yv12ToArgbRows_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairRows<false>(y0, y1, u, v, dst0, dst1, width);
}

void Yv12ToArgbRows_Stream_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                  uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairRows<true>(y0, y1, u, v, dst0, dst1, width);
}

}  // namespace zorv::render
#endif
