// cpu_variants.h - run a test body once for every row kernel this
// processor can run (scalar, SSE2, AVX2), restoring the default after.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "convert.h"

struct CpuVariant {
    const char* name;
    uint32_t mask;
};

inline std::vector<CpuVariant> AvailableVariants() {
    using namespace zorv::render;
    std::vector<CpuVariant> all = {{"scalar", 0}, {"sse2", kCpuSse2}, {"avx2", kCpuSse2 | kCpuAvx2}};
    std::vector<CpuVariant> found;
    for (const CpuVariant& v : all)
        if ((DetectedCpuFeatures() & v.mask) == v.mask) found.push_back(v);
    return found;
}

class ScopedCpuMask {
public:
    explicit ScopedCpuMask(uint32_t mask) { zorv::render::SetCpuMask(mask); }
    ~ScopedCpuMask() { zorv::render::SetCpuMask(zorv::render::kCpuAll); }
};

template <class Body>
void ForEachVariant(Body body) {
    for (const CpuVariant& v : AvailableVariants()) {
        SCOPED_TRACE(v.name);
        ScopedCpuMask mask(v.mask);
        body(v);
    }
}
