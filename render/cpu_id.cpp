// Which instruction sets the rows may use: detected once, narrowed by the
// environment (ZORV_CPU_SCALAR=1) and by SetCpuMask; and the cache size that
// decides between cached and streaming stores.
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
// Decides which row kernel a conversion runs. Probe combines cpuid with the register state the
// system saves; the result is masked by the environment once and by SetCpuMask on every query. The
// two Select functions test the widest set first and return function pointers, and for AVX2 and
// AVX-512 the picture's byte count, held against the cache size or a threshold set by the caller,
// also picks streaming variants. Without ZORV_ROW_X86 the scalar rows remain.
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
    // xgetbv is an invalid instruction unless OSXSAVE is set, so this test must come before Xcr0.
    if (!(c & bit_AVX) || !(c & bit_OSXSAVE)) return found;
    const uint32_t xcr0 = Xcr0();
    unsigned a7, b7, c7, d7;
    if ((xcr0 & kXcr0Ymm) != kXcr0Ymm || !__get_cpuid_count(7, 0, &a7, &b7, &c7, &d7)) return found;
    if (b7 & bit_AVX2) found |= kCpuAvx2;
    const bool avx512 = (b7 & bit_AVX512F) && (b7 & bit_AVX512BW);
    // All bits of the mask must be set: an XCR0 of 0x07 passes the YMM test but gives 0x06 against
    // 0xE6, so AVX-512 stays off.
    if ((found & kCpuAvx2) && avx512 && (xcr0 & kXcr0Zmm) == kXcr0Zmm) found |= kCpuAvx512;
    return found;
}

// Bytes of the largest cache a core uses: AMD's cache topology leaf, Intel's
// deterministic cache leaf, or AMD's older L3 leaf (which may describe the
// whole package); 8 MiB when none says.
int64_t ProbeLastLevelCache() {
    constexpr int64_t kUnknown = int64_t(8) << 20;
    unsigned a, b, c, d;
    int64_t largest = 0;
    const auto scan = [&](unsigned leaf) {
        // The low five bits of eax hold the cache type, and 0 ends the list.
        for (unsigned sub = 0; sub < 16 && __get_cpuid_count(leaf, sub, &a, &b, &c, &d) && (a & 31); ++sub) {
            // Ways, partitions, line size and sets are each stored less one: 15, 0, 63 and 8191
            // give 16 x 1 x 64 x 8192 bytes, or 8 MiB.
            const int64_t bytes =
                int64_t((b >> 22) + 1) * (((b >> 12) & 0x3FF) + 1) * ((b & 0xFFF) + 1) * (int64_t(c) + 1);
            if (bytes > largest) largest = bytes;
        }
    };
    if (!__get_cpuid(0, &a, &b, &c, &d)) return kUnknown;
    const bool intel = b == 0x756E6547;  // "Genu"
    const unsigned maxLeaf = a;
    __get_cpuid(0x80000000, &a, &b, &c, &d);
    const unsigned maxExtended = a;
    if (intel && maxLeaf >= 4) scan(4);
    if (!intel && maxExtended >= 0x8000001D) scan(0x8000001D);
    // This field counts units of 512 KiB, so 16 means 8 MiB.
    if (largest == 0 && maxExtended >= 0x80000006 && __get_cpuid(0x80000006, &a, &b, &c, &d))
        largest = int64_t((d >> 18) & 0x3FFF) * 512 * 1024;
    return largest > 0 ? largest : kUnknown;
}
#else
uint32_t Probe() { return 0; }
int64_t ProbeLastLevelCache() { return int64_t(8) << 20; }
#endif

uint32_t EnvironmentMask() {
    const char* scalar = getenv("ZORV_CPU_SCALAR");
    return (scalar && strcmp(scalar, "1") == 0) ? 0u : uint32_t(kCpuAll);
}

// Relaxed order is enough for both atomics, as neither value guards other data.
std::atomic<uint32_t> g_mask{kCpuAll};
std::atomic<int64_t> g_streamingThreshold{0};  // 0: the detected cache size

}  // namespace

uint32_t DetectedCpuFeatures() {
    // Fixed at the first call; changing the environment variable later has no effect.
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

int64_t StreamingThresholdBytes() {
    static const int64_t detected = ProbeLastLevelCache();
    const int64_t set = g_streamingThreshold.load(std::memory_order_relaxed);
    return set > 0 ? set : detected;
}

void SetStreamingThresholdBytes(int64_t bytes) {
    g_streamingThreshold.store(bytes > 0 ? bytes : 0, std::memory_order_relaxed);
}

// A picture exactly as large as the threshold still goes through the cache.
bool StreamsPastCache(int64_t bytes) { return bytes > StreamingThresholdBytes(); }

std::vector<KernelChoice> AvailableKernelChoices() {
    std::vector<KernelChoice> found;
    // Tests the detected set, not the active one, so SetCpuMask does not shorten the list. The
    // scalar mask of 0 passes on any processor.
    for (const KernelChoice& choice : KnownKernelChoices())
        if ((DetectedCpuFeatures() & choice.mask) == choice.mask) found.push_back(choice);
    return found;
}

}  // namespace zorv::render
