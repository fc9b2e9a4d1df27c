// row.h - row kernels of the colour conversion (internal to render/).
//
// One scalar row per format defines the result; the SSE2, AVX2 and AVX-512 rows
// compute exactly the same integer arithmetic on a fixed number of pixels
// per step and require the pixel count to be a multiple of it.  The _Any_
// forms accept any count: the vector row takes the aligned part, the rest
// goes through a small temporary, so that no kernel reads or writes past
// the caller's pixels.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zorv::render {

// `pixels` pixels of packed Y0 U Y1 V groups, starting at a group.  An odd
// count ends with a half group (Y, U): that pixel gets V = 128.
void YuyvToArgbRow_C(const uint8_t* yuyv, uint32_t* dst, int pixels);
// One line of planar 4:2:0: width luma samples, (width + 1) / 2 chroma.
void Yv12ToArgbRow_C(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);

#if defined(__i386__) || defined(__x86_64__)
#define ZORV_ROW_X86 1
constexpr int kSse2Pixels = 8;
constexpr int kAvx2Pixels = 16;
constexpr int kAvx512Pixels = 32;

void YuyvToArgbRow_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void YuyvToArgbRow_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
// The same with streaming stores (dst aligned to 16 bytes), fenced at the end.
void YuyvToArgbRow_Stream_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);

void YuyvToArgbRow_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);

void YuyvToArgbRow_Any_SSE2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_Any_SSE2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void YuyvToArgbRow_Any_AVX2(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_Any_AVX2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
void YuyvToArgbRow_Any_AVX512(const uint8_t* yuyv, uint32_t* dst, int pixels);
void Yv12ToArgbRow_Any_AVX512(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width);
#endif

using YuyvRowFn = void (*)(const uint8_t*, uint32_t*, int);
using Yv12RowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint32_t*, int);

// Whether a run of `bytes` (source and result together) is larger than the
// last-level cache (StreamingThresholdBytes), so that its result is better
// written past the cache.
bool StreamsPastCache(int64_t bytes);

// The rows for the instruction sets in force (ActiveCpuFeatures).
YuyvRowFn SelectYuyvRow();
Yv12RowFn SelectYv12Row();

}  // namespace zorv::render
