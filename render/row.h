// row.h - row kernels of the colour conversion (internal to render/).
//
// One scalar row per format defines the result; the SSE2, AVX2 and AVX-512 rows
// compute exactly the same integer results on a fixed number of pixels per
// step and require the pixel count to be a multiple of it.  The _Any_ forms
// accept any count: the vector row takes the aligned part, the rest goes
// through a small temporary, so that no kernel reads or writes past the
// caller's pixels.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zorv::render {

// `pixels` pixels of packed Y0 U Y1 V groups, starting at a group.  An odd
// count ends with a half group (Y, U): that pixel gets V = 128.
void YuyvToArgbRow_C(const uint8_t* yuyv, uint32_t* dst, int pixels);
// One line of planar 4:2:0: width luma samples, (width + 1) / 2 chroma.
void Yv12ToArgbRow_C(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
// Two lines that share one line of chroma (lines 2k and 2k + 1).
void Yv12ToArgbRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                      uint32_t* dst0, uint32_t* dst1, int width);

using YuyvRowFn = void (*)(const uint8_t*, uint32_t*, int);
using Yv12RowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint32_t*, int);
using Yv12RowsFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint32_t*,
                            uint32_t*, int);

#if defined(__i386__) || defined(__x86_64__)
#define ZORV_ROW_X86 1
constexpr int kSse2Pixels = 8;
constexpr int kAvx2Pixels = 16;
constexpr int kAvx512Pixels = 32;

void YuyvToArgbRow_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);

// The AVX2 and AVX-512 rows come in two forms: stores through the cache, and
// streaming stores past it (dst aligned to the vector size, fenced at the
// end) for pictures whose result cannot stay cached anyway.
void YuyvToArgbRow_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void YuyvToArgbRow_Stream_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void Yv12ToArgbRows_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                         uint32_t* dst0, uint32_t* dst1, int width);
void Yv12ToArgbRows_Stream_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                uint32_t* dst0, uint32_t* dst1, int width);

void YuyvToArgbRow_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels);
void YuyvToArgbRow_Stream_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void Yv12ToArgbRows_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint32_t* dst0, uint32_t* dst1, int width);
void Yv12ToArgbRows_Stream_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                  uint32_t* dst0, uint32_t* dst1, int width);

void YuyvToArgbRow_Any_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_Any_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void Yv12ToArgbRows_Any_SSE2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                             uint32_t* dst0, uint32_t* dst1, int width);
void YuyvToArgbRow_Any_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void YuyvToArgbRow_AnyStream_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_Any_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void Yv12ToArgbRows_Any_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                             uint32_t* dst0, uint32_t* dst1, int width);
void Yv12ToArgbRows_AnyStream_AVX2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                   uint32_t* dst0, uint32_t* dst1, int width);
void YuyvToArgbRow_Any_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels);
void YuyvToArgbRow_AnyStream_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_Any_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void Yv12ToArgbRows_Any_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                               uint32_t* dst0, uint32_t* dst1, int width);
void Yv12ToArgbRows_AnyStream_AVX512(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                                     uint32_t* dst0, uint32_t* dst1, int width);
#endif

// Whether a picture of `bytes` (source and result together) is larger than
// the last-level cache (StreamingThresholdBytes), so that its result is
// better written past the cache.
bool StreamsPastCache(int64_t bytes);

// The rows for the instruction sets in force (ActiveCpuFeatures), for a
// picture of `bytes` (source and result together): its size decides between
// the cached and the streaming forms.
struct Yv12Rows {
    Yv12RowFn line;  // a last line without a partner
    Yv12RowsFn pair;
};
YuyvRowFn SelectYuyvRow(int64_t bytes);
Yv12Rows SelectYv12Rows(int64_t bytes);

}  // namespace zorv::render
