// cpu_variants.h - run a test body once for every row kernel this
// processor can run (scalar, SSE2, AVX2, AVX-512), restoring the default after;
// the scoped settings of the kernel choice and of the streaming threshold.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "convert.h"

using zorv::render::AvailableKernelChoices;
using zorv::render::KernelChoice;

class ScopedCpuMask {
public:
    explicit ScopedCpuMask(uint32_t mask) { zorv::render::SetCpuMask(mask); }
    ~ScopedCpuMask() { zorv::render::SetCpuMask(zorv::render::kCpuAll); }
};

class ScopedStreamingThreshold {
public:
    explicit ScopedStreamingThreshold(int64_t bytes) { zorv::render::SetStreamingThresholdBytes(bytes); }
    ~ScopedStreamingThreshold() { zorv::render::SetStreamingThresholdBytes(0); }
};

template <class Body>
void ForEachVariant(Body body) {
    for (const KernelChoice& v : AvailableKernelChoices()) {
        SCOPED_TRACE(v.name);
        ScopedCpuMask mask(v.mask);
        body(v);
    }
}
