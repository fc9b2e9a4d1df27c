// Which instruction sets the rows may use: detected once, narrowed by the
// environment (ZORV_CPU_SCALAR=1) and by SetCpuMask.
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "convert.h"
#include "row.h"

#if defined(ZORV_ROW_X86)
#include <cpuid.h>
#endif

namespace zorv::render {
namespace {

#if defined(ZORV_ROW_X86)
uint32_t Xcr0() {
    uint32_t eax, edx;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return eax;
}

// XCR0 bits the operating system sets when it saves the registers: XMM and
// YMM (1, 2); for AVX-512 also the mask registers and both ZMM halves (5-7).
constexpr uint32_t kXcr0Ymm = 0x06, kXcr0Zmm = 0xE6;

uint32_t Probe() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
    uint32_t found = 0;
    if (d & bit_SSE2) found |= kCpuSse2;
    if (!(c & bit_AVX) || !(c & bit_OSXSAVE)) return found;
    const uint32_t xcr0 = Xcr0();
    unsigned a7, b7, c7, d7;
    if ((xcr0 & kXcr0Ymm) != kXcr0Ymm || !__get_cpuid_count(7, 0, &a7, &b7, &c7, &d7)) return found;
    if (b7 & bit_AVX2) found |= kCpuAvx2;
    const bool avx512 = (b7 & bit_AVX512F) && (b7 & bit_AVX512BW) && (c7 & bit_AVX512VNNI);
    if ((found & kCpuAvx2) && avx512 && (xcr0 & kXcr0Zmm) == kXcr0Zmm) found |= kCpuAvx512;
    return found;
}
#else
uint32_t Probe() { return 0; }
#endif

uint32_t EnvironmentMask() {
    const char* scalar = getenv("ZORV_CPU_SCALAR");
    return (scalar && strcmp(scalar, "1") == 0) ? 0u : uint32_t(kCpuAll);
}

std::atomic<uint32_t> g_mask{kCpuAll};

}  // namespace

uint32_t DetectedCpuFeatures() {
    static const uint32_t features = Probe() & EnvironmentMask();
    return features;
}

uint32_t ActiveCpuFeatures() { return DetectedCpuFeatures() & g_mask.load(std::memory_order_relaxed); }

void SetCpuMask(uint32_t mask) { g_mask.store(mask, std::memory_order_relaxed); }

std::vector<KernelChoice> KnownKernelChoices() {
    return {{"scalar", 0u},
            {"sse2", kCpuSse2},
            {"avx2", kCpuSse2 | kCpuAvx2},
            {"avx512", kCpuSse2 | kCpuAvx2 | kCpuAvx512}};
}

std::vector<KernelChoice> AvailableKernelChoices() {
    std::vector<KernelChoice> found;
    for (const KernelChoice& choice : KnownKernelChoices())
        if ((DetectedCpuFeatures() & choice.mask) == choice.mask) found.push_back(choice);
    return found;
}

YuyvRowFn SelectYuyvRow() {
#if defined(ZORV_ROW_X86)
    const uint32_t cpu = ActiveCpuFeatures();
    if (cpu & kCpuAvx512) return YuyvToArgbRow_Any_AVX512;
    if (cpu & kCpuAvx2) return YuyvToArgbRow_Any_AVX2;
    if (cpu & kCpuSse2) return YuyvToArgbRow_Any_SSE2;
#endif
    return YuyvToArgbRow_C;
}

Yv12RowFn SelectYv12Row() {
#if defined(ZORV_ROW_X86)
    const uint32_t cpu = ActiveCpuFeatures();
    if (cpu & kCpuAvx512) return Yv12ToArgbRow_Any_AVX512;
    if (cpu & kCpuAvx2) return Yv12ToArgbRow_Any_AVX2;
    if (cpu & kCpuSse2) return Yv12ToArgbRow_Any_SSE2;
#endif
    return Yv12ToArgbRow_C;
}

}  // namespace zorv::render
