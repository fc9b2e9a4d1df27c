// Ragged widths: the vector row on the aligned part, the remainder through
// a temporary of one vector step, so no kernel touches bytes outside the
// caller's pixels.  And the streaming forms, which need aligned outputs.
#include <string.h>

#include "row.h"

#if defined(ZORV_ROW_X86)
namespace zorv::render {
namespace {

template <int kStep, YuyvRowFn kRow>
void YuyvAny(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const int aligned = pixels & ~(kStep - 1);
    if (aligned > 0) kRow(yuyv, dst, aligned);
    const int rest = pixels - aligned;
    if (rest == 0) return;
    uint8_t in[2 * kStep] = {};
    uint32_t out[kStep];
    memcpy(in, yuyv + 2 * ptrdiff_t(aligned), 2 * rest);
    // An odd count ends with (Y, U) only; the scalar row gives it V = 128.
    if (rest & 1) in[2 * rest + 1] = 128;
    kRow(in, out, kStep);
    memcpy(dst + aligned, out, 4 * rest);
}

template <int kStep, Yv12RowFn kRow>
void Yv12Any(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    const int aligned = width & ~(kStep - 1);
    if (aligned > 0) kRow(y, u, v, dst, aligned);
    const int rest = width - aligned;
    if (rest == 0) return;
    uint8_t ly[kStep] = {}, lu[kStep / 2] = {}, lv[kStep / 2] = {};
    uint32_t out[kStep];
    memcpy(ly, y + aligned, rest);
    memcpy(lu, u + aligned / 2, (rest + 1) / 2);
    memcpy(lv, v + aligned / 2, (rest + 1) / 2);
    kRow(ly, lu, lv, out, kStep);
    memcpy(dst + aligned, out, 4 * rest);
}

// Fewer than kStep pixels of two lines through temporaries.
template <int kStep, Yv12RowsFn kRows>
void Yv12PairRest(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* dst0,
                  uint32_t* dst1, int rest) {
    if (rest == 0) return;
    uint8_t l0[kStep] = {}, l1[kStep] = {}, lu[kStep / 2] = {}, lv[kStep / 2] = {};
    uint32_t out0[kStep], out1[kStep];
    memcpy(l0, y0, rest);
    memcpy(l1, y1, rest);
    memcpy(lu, u, (rest + 1) / 2);
    memcpy(lv, v, (rest + 1) / 2);
    kRows(l0, l1, lu, lv, out0, out1, kStep);
    memcpy(dst0, out0, 4 * rest);
    memcpy(dst1, out1, 4 * rest);
}

template <int kStep, Yv12RowsFn kRows>
void Yv12PairAny(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* dst0,
                 uint32_t* dst1, int width) {
    const int aligned = width & ~(kStep - 1), c = aligned / 2;
    if (aligned > 0) kRows(y0, y1, u, v, dst0, dst1, aligned);
    Yv12PairRest<kStep, kRows>(y0 + aligned, y1 + aligned, u + c, v + c, dst0 + aligned, dst1 + aligned,
                               width - aligned);
}

// Pixels before the first output address aligned to kAlign bytes, a cache
// line.  The streamed part starts there and covers whole lines, so that no
// cache line takes both cached and streaming stores (the cached head of one
// YV12 line and the cached tail of the line before share theirs).  It must
// start at a chroma pair, so an odd head (an output 4 bytes off an 8-byte
// boundary) keeps the cached stores.
template <int kAlign>
int StreamHead(const uint32_t* dst) {
    return int((kAlign - (reinterpret_cast<uintptr_t>(dst) & (kAlign - 1))) & (kAlign - 1)) / 4;
}

template <int kStep, int kAlign, YuyvRowFn kRow, YuyvRowFn kStreamRow>
void YuyvStreamAny(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const int head = StreamHead<kAlign>(dst);
    if ((head & 1) || pixels < head + kStep) {
        YuyvAny<kStep, kRow>(yuyv, dst, pixels);
        return;
    }
    YuyvAny<kStep, kRow>(yuyv, dst, head);
    const int streamed = (pixels - head) & ~(kStep - 1);
    kStreamRow(yuyv + 2 * ptrdiff_t(head), dst + head, streamed);
    const int done = head + streamed;
    YuyvAny<kStep, kRow>(yuyv + 2 * ptrdiff_t(done), dst + done, pixels - done);
}

template <int kStep, int kAlign, Yv12RowsFn kRows, Yv12RowsFn kStreamRows>
void Yv12PairStreamAny(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint32_t* dst0, uint32_t* dst1, int width) {
    const int head = StreamHead<kAlign>(dst0);
    if ((head & 1) || head != StreamHead<kAlign>(dst1) || width < head + kStep) {
        Yv12PairAny<kStep, kRows>(y0, y1, u, v, dst0, dst1, width);
        return;
    }
    Yv12PairRest<kStep, kRows>(y0, y1, u, v, dst0, dst1, head);
    const int streamed = (width - head) & ~(kStep - 1), h = head / 2;
    kStreamRows(y0 + head, y1 + head, u + h, v + h, dst0 + head, dst1 + head, streamed);
    const int done = head + streamed, d = done / 2;
    Yv12PairRest<kStep, kRows>(y0 + done, y1 + done, u + d, v + d, dst0 + done, dst1 + done, width - done);
}

// Two lines through a row of one line.
template <Yv12RowFn kRow>
void Yv12TwoLines(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint32_t* dst0,
                  uint32_t* dst1, int width) {
    kRow(y0, u, v, dst0, width);
    kRow(y1, u, v, dst1, width);
}

}  // namespace

void YuyvToArgbRow_Any_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvAny<kSse2Pixels, YuyvToArgbRow_SSE2>(yuyv, dst, pixels);
}
void Yv12ToArgbRow_Any_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    Yv12Any<kSse2Pixels, Yv12ToArgbRow_SSE2>(y, u, v, dst, width);
}
void Yv12ToArgbRows_Any_SSE2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                             uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12TwoLines<Yv12ToArgbRow_Any_SSE2>(y0, y1, u, v, dst0, dst1, width);
}

void YuyvToArgbRow_Any_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvAny<kAvx2Pixels, YuyvToArgbRow_AVX2>(yuyv, dst, pixels);
}
void YuyvToArgbRow_AnyStream_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvStreamAny<kAvx2Pixels, 64, YuyvToArgbRow_AVX2, YuyvToArgbRow_Stream_AVX2>(yuyv, dst, pixels);
}
void Yv12ToArgbRow_Any_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    Yv12Any<kAvx2Pixels, Yv12ToArgbRow_AVX2>(y, u, v, dst, width);
}
void Yv12ToArgbRows_Any_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                             uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairAny<kAvx2Pixels, Yv12ToArgbRows_AVX2>(y0, y1, u, v, dst0, dst1, width);
}
void Yv12ToArgbRows_AnyStream_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                   uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairStreamAny<kAvx2Pixels, 64, Yv12ToArgbRows_AVX2, Yv12ToArgbRows_Stream_AVX2>(y0, y1, u, v, dst0,
                                                                                        dst1, width);
}

void YuyvToArgbRow_Any_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvAny<kAvx512Pixels, YuyvToArgbRow_AVX512>(yuyv, dst, pixels);
}
void YuyvToArgbRow_AnyStream_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvStreamAny<kAvx512Pixels, 64, YuyvToArgbRow_AVX512, YuyvToArgbRow_Stream_AVX512>(yuyv, dst, pixels);
}
void Yv12ToArgbRow_Any_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst,
                              int width) {
    Yv12Any<kAvx512Pixels, Yv12ToArgbRow_AVX512>(y, u, v, dst, width);
}
void Yv12ToArgbRows_Any_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                               uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairAny<kAvx512Pixels, Yv12ToArgbRows_AVX512>(y0, y1, u, v, dst0, dst1, width);
}
void Yv12ToArgbRows_AnyStream_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                     uint32_t* dst0, uint32_t* dst1, int width) {
    Yv12PairStreamAny<kAvx512Pixels, 64, Yv12ToArgbRows_AVX512, Yv12ToArgbRows_Stream_AVX512>(
        y0, y1, u, v, dst0, dst1, width);
}

}  // namespace zorv::render
#endif
