// convert.h - YUYV and YV12 surfaces to 32-bit pixels.
//
// Output: width x height words, top line first, each line exactly width
// words; blue in bits 0-7, green 8-15, red 16-23, 0xFF in bits 24-31 (a
// top-down 32-bit DIB).  The layouts and the colour formula are the rule of
// zorv_surface.h; ConvertYUVPixelToRGB32 is the formula packed into a word,
// and the picture converters produce exactly its result for every pixel,
// whichever row kernel (scalar, SSE2, AVX2, AVX-512) the processor selects.
//
// Line lengths are derived from the width, never from pitches or sizes:
//   YUYV: n = YuyvPixelCount(width, height) pixels, nothing written when
//         n <= 0.  With an odd n the last pixel has no partner: it is
//         converted from its own Y and the U of its group with a neutral V
//         of 128, because its V would lie past the plane's 2 x n bytes.
//         Nothing is read past byte 2n - 1.
//   YV12: nothing written when width <= 0 or height <= 0.
// What each plane must hold: YuyvPlaneNeeds and Yv12PlaneNeeds.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "zorv.h"
#include "zorv_surface.h"

uint32_t ConvertYUVPixelToRGB32(uint8_t Y, uint8_t U, uint8_t V);
void ConvertYUYVToRGB32(int32_t width, int32_t height, const void* yuyv, uint32_t* out);
void ConvertYV12ToRGB32(int32_t width, int32_t height, const ZORV_SURFACE* surface, uint32_t* out);

namespace zorv::render {

// Instruction sets the row kernels may use.  The set in force is chosen once,
// from cpuid (and, for AVX2 and AVX-512, the operating system's support for
// saving the wider registers) masked
// by ZORV_CPU_SCALAR=1 in the environment (scalar only), and can be narrowed
// afterwards by SetCpuMask so that tests run every path.
enum CpuFeature : uint32_t {
    kCpuSse2 = 1u << 0,
    kCpuAvx2 = 1u << 1,
    kCpuAvx512 = 1u << 2,  // AVX-512 F and BW
    kCpuAll = ~0u,
};

uint32_t DetectedCpuFeatures();  // what the processor and OS offer
uint32_t ActiveCpuFeatures();    // detected & mask
void SetCpuMask(uint32_t mask);  // kCpuAll restores the default; 0 = scalar

// A picture whose source and result bytes together exceed this (the
// last-level cache of a core, from cpuid) is written with streaming stores
// past the cache by the AVX2 and AVX-512 rows.  Settable for tests (0
// restores the detected size).
int64_t StreamingThresholdBytes();
void SetStreamingThresholdBytes(int64_t bytes);

// The kernel choices this processor runs, scalar first: a name and the mask
// that selects it, for tests and benchmarks that try each one.
struct KernelChoice {
    const char* name;
    uint32_t mask;
};
std::vector<KernelChoice> AvailableKernelChoices();
std::vector<KernelChoice> KnownKernelChoices();  // every one built, available or not

}  // namespace zorv::render
