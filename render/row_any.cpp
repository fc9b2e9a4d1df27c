// Ragged widths: the vector row on the aligned part, the remainder through
// a temporary of one vector step, so no kernel touches bytes outside the
// caller's pixels.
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

}  // namespace

void YuyvToArgbRow_Any_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvAny<kSse2Pixels, YuyvToArgbRow_SSE2>(yuyv, dst, pixels);
}
void Yv12ToArgbRow_Any_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    Yv12Any<kSse2Pixels, Yv12ToArgbRow_SSE2>(y, u, v, dst, width);
}
// A picture larger than the cache is written with streaming stores: its
// result cannot stay cached anyway, and they save reading each line of it
// in before it is overwritten.  They need 16-byte aligned addresses, which an
// even number of leading pixels reaches when dst is 8-byte aligned; other
// outputs take the cached stores.
void YuyvToArgbRow_Any_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    const int head = int((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15) / 4;
    if (!StreamsPastCache(6 * int64_t(pixels)) || (head & 1) || pixels < head + kAvx2Pixels) {
        YuyvAny<kAvx2Pixels, YuyvToArgbRow_AVX2>(yuyv, dst, pixels);
        return;
    }
    if (head > 0) YuyvAny<kAvx2Pixels, YuyvToArgbRow_AVX2>(yuyv, dst, head);
    const int streamed = (pixels - head) & ~(kAvx2Pixels - 1);
    YuyvToArgbRow_Stream_AVX2(yuyv + 2 * ptrdiff_t(head), dst + head, streamed);
    const int done = head + streamed;
    YuyvAny<kAvx2Pixels, YuyvToArgbRow_AVX2>(yuyv + 2 * ptrdiff_t(done), dst + done, pixels - done);
}
void Yv12ToArgbRow_Any_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    Yv12Any<kAvx2Pixels, Yv12ToArgbRow_AVX2>(y, u, v, dst, width);
}

void YuyvToArgbRow_Any_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    YuyvAny<kAvx512Pixels, YuyvToArgbRow_AVX512>(yuyv, dst, pixels);
}
void Yv12ToArgbRow_Any_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst,
                              int width) {
    Yv12Any<kAvx512Pixels, Yv12ToArgbRow_AVX512>(y, u, v, dst, width);
}

}  // namespace zorv::render
#endif
