// bench_frames.h - pictures for the conversion benchmarks: one YUYV and one
// YV12 surface of a size, filled with varied bytes, and the output buffer.
#pragma once

#include <stdint.h>

#include <vector>

#include "convert.h"
#include "zorv.h"

struct BenchSize {
    const char* name;
    int width, height;
};

constexpr BenchSize kBenchSizes[] = {
    {"720x576", 720, 576}, {"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

struct BenchFrames {
    explicit BenchFrames(int width, int height);
    int width, height;
    int lumaPitch, chromaPitch;
    std::vector<uint8_t> yuyv, y, u, v;
    ZORV_SURFACE yuyvSurface{}, yv12Surface{};
    std::vector<uint32_t> out, copySource;
};

// Kernel choices for our converters (masks of zorv::render::SetCpuMask).
using zorv::render::AvailableKernelChoices;
using zorv::render::KernelChoice;
