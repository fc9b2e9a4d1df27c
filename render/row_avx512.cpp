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
#include "row_steps.h"

namespace zorv::render {
namespace {

using namespace vector_rows;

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
    __m512i opaque = _mm512_set1_epi8(-1);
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

struct Colours {
    __m512i b, g, r;
};

inline Colours ColoursOf(__m512i luma, const Chroma& ch) {
    Colours k;
    k.g = _mm512_srai_epi16(_mm512_adds_epi16(luma, ch.green), 7);
    k.b = _mm512_srai_epi16(_mm512_adds_epi16(_mm512_add_epi16(luma, ch.blue), ch.u), 7);
    k.r = _mm512_srai_epi16(_mm512_adds_epi16(_mm512_add_epi16(luma, ch.red), ch.v), 7);
    return k;
}

// The BG and RA words of 32 pixels to memory in pixel order.
template <bool kStream>
inline void StoreWords(__m512i bg, __m512i ra, uint32_t* dst, const Constants& c) {
    Store<kStream>(dst, _mm512_permutex2var_epi16(bg, c.firstHalf, ra));
    Store<kStream>(dst + 16, _mm512_permutex2var_epi16(bg, c.secondHalf, ra));
}

// Two steps' colours share the packs, as in the AVX2 rows.
template <bool kStream>
inline void StorePixels(const Colours& first, const Colours& second, uint32_t* dst0, uint32_t* dst1,
                        const Constants& c) {
    const __m512i b = _mm512_xor_si512(_mm512_packs_epi16(first.b, second.b), c.flip);
    const __m512i g = _mm512_xor_si512(_mm512_packs_epi16(first.g, second.g), c.flip);
    const __m512i r = _mm512_xor_si512(_mm512_packs_epi16(first.r, second.r), c.flip);
    StoreWords<kStream>(_mm512_unpacklo_epi8(b, g), _mm512_unpacklo_epi8(r, c.opaque), dst0, c);
    StoreWords<kStream>(_mm512_unpackhi_epi8(b, g), _mm512_unpackhi_epi8(r, c.opaque), dst1, c);
}

template <bool kStream>
inline void StorePixels(const Colours& k, uint32_t* dst, const Constants& c) {
    const __m512i br = _mm512_xor_si512(_mm512_packs_epi16(k.b, k.r), c.flip);
    const __m512i ga = _mm512_xor_si512(_mm512_packs_epi16(k.g, c.alpha), c.flip);
    StoreWords<kStream>(_mm512_unpacklo_epi8(br, ga), _mm512_unpackhi_epi8(br, ga), dst, c);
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

inline Colours YuyvColours(__m512i x, const YuyvConstants& c) {
    const __m512i luma = _mm512_add_epi16(_mm512_maddubs_epi16(c.lumaStep, x), c.windowBias);
    return ColoursOf(luma, ChromaOf(_mm512_shuffle_epi8(x, c.uHigh), _mm512_shuffle_epi8(x, c.vHigh),
                                    _mm512_and_si512(x, c.highBytes), c));
}

// Steps go in pairs, which share the packs, the loads of the next pair ahead
// of this one's arithmetic (row_steps.h).
template <bool kStream>
void YuyvRows(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const YuyvConstants c;
    const auto in = [&](int step) { return LoadYuyv(yuyv + 64 * ptrdiff_t(step), c); };
    const auto out = [&](int step) { return dst + 32 * ptrdiff_t(step); };
    TakeStepPairs(
        pixels / kAvx512Pixels, in,
        [&](__m512i first, __m512i second, int s) {
            StorePixels<kStream>(YuyvColours(first, c), YuyvColours(second, c), out(s), out(s + 1), c);
        },
        [&](__m512i last, int s) { StorePixels<kStream>(YuyvColours(last, c), out(s), c); });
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

// With the 64-bit build's 32 vector registers the two lines share each
// step's chroma words, and the next step's are made while the current one is
// finished, which hides their longer chain of dependent operations (loads,
// interleave, widening, shuffles, products).  The i686 build's 8 cannot hold
// even the shared chroma words beside two lines' colours: there each line
// goes on its own.
constexpr bool kLinesTogether = sizeof(void*) == 8;

template <bool kStream>
void Yv12LineRows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width,
                  const Yv12Constants& c) {
    for (int i = 0; i < width; i += kAvx512Pixels)
        StorePixels<kStream>(ColoursOf(Yv12Luma(y + i, c), Yv12Chroma(u + i / 2, v + i / 2, c)), dst + i, c);
}

template <bool kStream>
void Yv12PairRows(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* dst0,
                  uint32_t* dst1, int width) {
    const Yv12Constants c;
    int i = 0;
    if (!kLinesTogether) {
        Yv12LineRows<kStream>(y0, u, v, dst0, width, c);
        Yv12LineRows<kStream>(y1, u, v, dst1, width, c);
        i = width;
    } else if (width > kAvx512Pixels) {
        Chroma ch = Yv12Chroma(u, v, c);
        for (; i + kAvx512Pixels < width; i += kAvx512Pixels) {
            const int n = i + kAvx512Pixels;
            const Chroma next = Yv12Chroma(u + n / 2, v + n / 2, c);
            StorePixels<kStream>(ColoursOf(Yv12Luma(y0 + i, c), ch), ColoursOf(Yv12Luma(y1 + i, c), ch),
                                 dst0 + i, dst1 + i, c);
            ch = next;
        }
        StorePixels<kStream>(ColoursOf(Yv12Luma(y0 + i, c), ch), ColoursOf(Yv12Luma(y1 + i, c), ch), dst0 + i,
                             dst1 + i, c);
        i += kAvx512Pixels;
    }
    for (; i < width; i += kAvx512Pixels) {
        const Chroma ch = Yv12Chroma(u + i / 2, v + i / 2, c);
        StorePixels<kStream>(ColoursOf(Yv12Luma(y0 + i, c), ch), ColoursOf(Yv12Luma(y1 + i, c), ch), dst0 + i,
                             dst1 + i, c);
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
    Yv12LineRows<false>(y, u, v, dst, width, Yv12Constants());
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
