// AVX2 rows: 16 pixels a step (compiled with -mavx2, run only when the
// processor and the operating system support it), in the 16-bit sums of
// row_constants.h.
//
// Each 128-bit lane of a step carries 8 pixels, the low lane pixels 0-3 and
// 8-11, the high lane 4-7 and 12-15, so that the in-lane unpacking at the end
// yields pixels 0-7 and 8-15 as whole vectors.  Per 16 pixels a step costs
// four multiplies (pmaddubsw or pmullw for luma, pmaddwd for green's chroma,
// pmulhw for blue's and red's), three pshufb for the chroma words and one and
// a half packs, against some twenty additions, shifts and unpacks: neither a
// core with one multiply pipe nor one with two shuffle pipes is held up by
// one kind of operation.
#include "row.h"

#if defined(ZORV_ROW_X86)
#include <immintrin.h>
#include <string.h>

#include "row_constants.h"
#include "row_steps.h"

namespace zorv::render {
namespace {

using namespace vector_rows;

// A 32-byte constant made of one 16-byte pattern in both lanes.
#define ZORV_LANES(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

struct Constants {
    __m256i flip = _mm256_set1_epi8(-128);
    __m256i lumaStep = _mm256_set1_epi16(kLumaStep);  // for pmaddubsw: the byte pair (149, 0)
    __m256i windowBias = _mm256_set1_epi16(kWindowBias);
    __m256i plainBias = _mm256_set1_epi16(int16_t(-kLumaPlainOffset));
    __m256i greenPair = _mm256_set1_epi32(kGreenPair);
    __m256i blueRest = _mm256_set1_epi16(kBlueRest);
    __m256i redRest = _mm256_set1_epi16(kRedRest);
    __m256i alpha = _mm256_set1_epi16(kAlphaWord);
    __m256i opaque = _mm256_set1_epi8(-1);
    // The high word of each 32-bit lane into both of its words.
    __m256i highWordTwice = ZORV_LANES(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15);
};

// The chroma words of 16 pixels, each holding its pair's value: 256 u and
// 256 v, the blue and red rests and floor(c / 8) of green.
struct Chroma {
    __m256i u, v, blue, red, green;
};

// From the words 256 u and 256 v of each pixel and the pair (256 u, 256 v) of
// each 32-bit lane holding a pixel pair.
inline Chroma ChromaOf(__m256i u, __m256i v, __m256i pairs, const Constants& c) {
    Chroma ch;
    ch.u = u;
    ch.v = v;
    ch.blue = _mm256_mulhi_epi16(u, c.blueRest);
    ch.red = _mm256_mulhi_epi16(v, c.redRest);
    ch.green = _mm256_shuffle_epi8(_mm256_madd_epi16(pairs, c.greenPair), c.highWordTwice);
    return ch;
}

template <bool kStream>
inline void Store(uint32_t* dst, __m256i v) {
    if (kStream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v);
}

// The colours of 16 pixels, as words colour - 128 before the clamp: from
// their luma words 149 (Y - 128) + kWindowBias and their chroma.
struct Colours {
    __m256i b, g, r;
};

inline Colours ColoursOf(__m256i luma, const Chroma& ch) {
    Colours k;
    k.g = _mm256_srai_epi16(_mm256_adds_epi16(luma, ch.green), 7);
    k.b = _mm256_srai_epi16(_mm256_adds_epi16(_mm256_add_epi16(luma, ch.blue), ch.u), 7);
    k.r = _mm256_srai_epi16(_mm256_adds_epi16(_mm256_add_epi16(luma, ch.red), ch.v), 7);
    return k;
}

// Two steps' colours, clamped by packsswb into one byte vector per colour,
// flipped to colour bytes, and interleaved with alpha into pixels.
template <bool kStream>
inline void StorePixels(const Colours& first, const Colours& second, uint32_t* dst0, uint32_t* dst1,
                        const Constants& c) {
    const __m256i b = _mm256_xor_si256(_mm256_packs_epi16(first.b, second.b), c.flip);
    const __m256i g = _mm256_xor_si256(_mm256_packs_epi16(first.g, second.g), c.flip);
    const __m256i r = _mm256_xor_si256(_mm256_packs_epi16(first.r, second.r), c.flip);
    const __m256i bg0 = _mm256_unpacklo_epi8(b, g), bg1 = _mm256_unpackhi_epi8(b, g);
    const __m256i ra0 = _mm256_unpacklo_epi8(r, c.opaque), ra1 = _mm256_unpackhi_epi8(r, c.opaque);
    Store<kStream>(dst0, _mm256_unpacklo_epi16(bg0, ra0));
    Store<kStream>(dst0 + 8, _mm256_unpackhi_epi16(bg0, ra0));
    Store<kStream>(dst1, _mm256_unpacklo_epi16(bg1, ra1));
    Store<kStream>(dst1 + 8, _mm256_unpackhi_epi16(bg1, ra1));
}

// One step alone: blue with red and green with alpha share the packs.
template <bool kStream>
inline void StorePixels(const Colours& k, uint32_t* dst, const Constants& c) {
    const __m256i br = _mm256_xor_si256(_mm256_packs_epi16(k.b, k.r), c.flip);  // blue 0-7 | red 0-7
    const __m256i ga = _mm256_xor_si256(_mm256_packs_epi16(k.g, c.alpha), c.flip);
    const __m256i bg = _mm256_unpacklo_epi8(br, ga), ra = _mm256_unpackhi_epi8(br, ga);
    Store<kStream>(dst, _mm256_unpacklo_epi16(bg, ra));
    Store<kStream>(dst + 8, _mm256_unpackhi_epi16(bg, ra));
}

// ---- YUYV ------------------------------------------------------------------
//
// 16 pixels are 32 bytes of 8 groups Y0 U Y1 V; their 8-byte quarters are
// put in the lane order 0 2 | 1 3 and the top bit of every byte flipped, so
// that each reads as the signed sample - 128.  The words of a group are
// (Y0, U) and (Y1, V): pmaddubsw by (149, 0) gives each pixel's luma term,
// and the group's chroma bytes are its pixels' chroma words.
struct YuyvConstants : Constants {
    __m256i uHigh = ZORV_LANES(-1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1, 13, -1, 13);
    __m256i vHigh = ZORV_LANES(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15);
    __m256i highBytes = _mm256_set1_epi16(-256);
};

// 16 pixels in the step's lane order, flipped.
inline __m256i LoadYuyv(const uint8_t* yuyv, const YuyvConstants& c) {
    const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(yuyv));
    return _mm256_xor_si256(_mm256_permute4x64_epi64(in, _MM_SHUFFLE(3, 1, 2, 0)), c.flip);
}

inline Colours YuyvColours(__m256i x, const YuyvConstants& c) {
    const __m256i luma = _mm256_add_epi16(_mm256_maddubs_epi16(c.lumaStep, x), c.windowBias);
    return ColoursOf(luma, ChromaOf(_mm256_shuffle_epi8(x, c.uHigh), _mm256_shuffle_epi8(x, c.vHigh),
                                    _mm256_and_si256(x, c.highBytes), c));
}

// Steps go in pairs, which share the packs, the loads of the next pair ahead
// of this one's arithmetic (row_steps.h).
template <bool kStream>
void YuyvRows(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const YuyvConstants c;
    const auto in = [&](int step) { return LoadYuyv(yuyv + 32 * ptrdiff_t(step), c); };
    const auto out = [&](int step) { return dst + 16 * ptrdiff_t(step); };
    TakeStepPairs(
        pixels / kAvx2Pixels, in,
        [&](__m256i first, __m256i second, int s) {
            StorePixels<kStream>(YuyvColours(first, c), YuyvColours(second, c), out(s), out(s + 1), c);
        },
        [&](__m256i last, int s) { StorePixels<kStream>(YuyvColours(last, c), out(s), c); });
    if (kStream) _mm_sfence();  // the streamed stores are complete before the caller reads
    _mm256_zeroupper();
}

// ---- YV12 ------------------------------------------------------------------
//
// A step reads 16 luma samples of each of two lines and the 8 chroma pairs
// they share: the chroma words are made once for both lines.  The luma bytes
// go to words in the step's lane order and pmullw by 149 less
// kLumaPlainOffset gives 149 (Y - 128) + kWindowBias.  The chroma bytes,
// interleaved u0 v0 u1 v1 ... and flipped, sit in both lanes; pixel pairs
// 0, 1, 4, 5 in the low lane and 2, 3, 6, 7 in the high one.
struct Yv12Constants : Constants {
    __m256i lumaStepWords = _mm256_set1_epi16(kLumaStep);
    __m256i lumaWords = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1,  //
                                         4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
    __m256i uHigh = _mm256_setr_epi8(-1, 0, -1, 0, -1, 2, -1, 2, -1, 8, -1, 8, -1, 10, -1, 10,  //
                                     -1, 4, -1, 4, -1, 6, -1, 6, -1, 12, -1, 12, -1, 14, -1, 14);
    __m256i vHigh = _mm256_setr_epi8(-1, 1, -1, 1, -1, 3, -1, 3, -1, 9, -1, 9, -1, 11, -1, 11,  //
                                     -1, 5, -1, 5, -1, 7, -1, 7, -1, 13, -1, 13, -1, 15, -1, 15);
    __m256i pairs = _mm256_setr_epi8(-1, 0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11,  //
                                     -1, 4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15);
};

inline __m256i Broadcast8(const uint8_t* p) {
    int64_t v;
    memcpy(&v, p, 8);
    return _mm256_set1_epi64x(v);
}

inline Chroma Yv12Chroma(const uint8_t* u, const uint8_t* v, const Yv12Constants& c) {
    const __m256i uv = _mm256_xor_si256(_mm256_unpacklo_epi8(Broadcast8(u), Broadcast8(v)), c.flip);
    return ChromaOf(_mm256_shuffle_epi8(uv, c.uHigh), _mm256_shuffle_epi8(uv, c.vHigh),
                    _mm256_shuffle_epi8(uv, c.pairs), c);
}

inline __m256i Yv12Luma(const uint8_t* y, const Yv12Constants& c) {
    const __m256i bytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const __m256i words = _mm256_shuffle_epi8(bytes, c.lumaWords);
    return _mm256_add_epi16(_mm256_mullo_epi16(words, c.lumaStepWords), c.plainBias);
}

template <bool kStream>
void Yv12PairRows(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* dst0,
                  uint32_t* dst1, int width) {
    const Yv12Constants c;
    for (int i = 0; i < width; i += kAvx2Pixels) {
        const Chroma ch = Yv12Chroma(u + i / 2, v + i / 2, c);
        StorePixels<kStream>(ColoursOf(Yv12Luma(y0 + i, c), ch), ColoursOf(Yv12Luma(y1 + i, c), ch), dst0 + i,
                             dst1 + i, c);
    }
    if (kStream) _mm_sfence();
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
    const Yv12Constants c;
    for (int i = 0; i < width; i += kAvx2Pixels)
        StorePixels<false>(ColoursOf(Yv12Luma(y + i, c), Yv12Chroma(u + i / 2, v + i / 2, c)), dst + i, c);
    _mm256_zeroupper();
}

void Yv12ToArgbRows_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                         uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairRows<false>(y0, y1, u, v, dst0, dst1, width);
}

void Yv12ToArgbRows_Stream_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairRows<true>(y0, y1, u, v, dst0, dst1, width);
}

}  // namespace zorv::render
#endif
