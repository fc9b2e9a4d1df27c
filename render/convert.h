// convert.h - YUYV and YV12 surfaces to 32-bit pixels.
//
// Output: width x height words, top line first, each line exactly width
// words; blue in bits 0-7, green 8-15, red 16-23, 0xFF in bits 24-31 (a
// top-down 32-bit DIB).  Integer BT.601 studio range, 10 fractional bits:
//   C = 1192 (Y - 16)
//   R = (C + 1634 (V - 128)) >> 10
//   G = (C - 401 (U - 128) - 833 (V - 128)) >> 10
//   B = (C + 2065 (U - 128)) >> 10
// each clamped to 0..255 (arithmetic shift, nothing added before it).
//
// ConvertYUVPixelToRGB32 is the definition; the picture converters produce
// exactly its result for every pixel, whichever row kernel (scalar, SSE2,
// AVX2, AVX-512) the processor selects.
//
// Layouts (line lengths derived from the width, never from pitches/sizes):
//   YUYV: one run of 4-byte groups Y0 U Y1 V, 2 x width bytes a line, lines
//         without gaps; n = width x height pixels (signed 32-bit product),
//         nothing written when n <= 0.  With an odd n the last pixel has no
//         partner: it is converted from its own Y and the U of its group with
//         a neutral V of 128, because its V would lie past the plane's 2 x n
//         bytes.  Nothing is read past byte 2n - 1.
//   YV12: planes[0] Y with pitch Yv12LumaPitch(width), planes[1] V and
//         planes[2] U with pitch Yv12ChromaPitch(width); lines 2k, 2k+1 and
//         columns 2k, 2k+1 share chroma sample k.  Nothing written when
//         width <= 0 or height <= 0.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "zorv.h"

uint32_t ConvertYUVPixelToRGB32(uint8_t Y, uint8_t U, uint8_t V);
void ConvertYUYVToRGB32(int32_t width, int32_t height, const void* yuyv, uint32_t* out);
void ConvertYV12ToRGB32(int32_t width, int32_t height, const ZORV_SURFACE* surface, uint32_t* out);

namespace zorv::render {

// Line pitches of a YV12 surface: the width (luma) or width / 2 (chroma,
// truncated) raised to the next multiple of 16.
int32_t Yv12LumaPitch(int32_t width);
int32_t Yv12ChromaPitch(int32_t width);

// Bytes each plane must hold for the converters to read only inside it;
// 0 for a plane that is not read (or when nothing is converted).  Computed
// in 64 bits so that no size wraps.
struct PlaneNeeds {
    int64_t bytes[3];
};
PlaneNeeds YuyvPlaneNeeds(int32_t width, int32_t height);
PlaneNeeds Yv12PlaneNeeds(int32_t width, int32_t height);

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
