// Native benchmark of the colour conversion: our scalar reference and each
// vector variant, libyuv's YUY2ToARGB and I420ToARGB (a speed reference
// only: its arithmetic differs from ours) and a memcpy of the same output
// bytes (the memory floor), at four picture sizes, all in one run.  After
// Google Benchmark's own report a table gives the time ratios.
//
//   render_convert_bench [--benchmark_repetitions=5 ...]
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

#include "bench_frames.h"
#include "convert.h"
#include "libyuv/convert_argb.h"

namespace {

std::string Name(const char* format, const char* who, const BenchSize& size) {
    return std::string(format) + "/" + who + "/" + size.name;
}

void SetBytes(benchmark::State& state, const BenchFrames& f) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.out.size()) * 4);
}

void RegisterSize(const BenchSize& size) {
    auto* f = new BenchFrames(size.width, size.height);  // lives for the whole run
    for (const KernelChoice& variant : AvailableKernelChoices()) {
        const uint32_t mask = variant.mask;
        benchmark::RegisterBenchmark(Name("yuyv", variant.name, size).c_str(), [f, mask](
                                                                                   benchmark::State& state) {
            zorv::render::SetCpuMask(mask);
            for (auto _ : state) {
                ConvertYUYVToRGB32(f->width, f->height, f->yuyv.data(), f->out.data());
                benchmark::DoNotOptimize(f->out.data());
            }
            SetBytes(state, *f);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Name("yv12", variant.name, size).c_str(), [f, mask](
                                                                                   benchmark::State& state) {
            zorv::render::SetCpuMask(mask);
            for (auto _ : state) {
                ConvertYV12ToRGB32(f->width, f->height, &f->yv12Surface, f->out.data());
                benchmark::DoNotOptimize(f->out.data());
            }
            SetBytes(state, *f);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(Name("yuyv", "libyuv", size).c_str(), [f](benchmark::State& state) {
        for (auto _ : state) {
            libyuv::YUY2ToARGB(f->yuyv.data(), 2 * f->width, reinterpret_cast<uint8_t*>(f->out.data()),
                               4 * f->width, f->width, f->height);
            benchmark::DoNotOptimize(f->out.data());
        }
        SetBytes(state, *f);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("yv12", "libyuv", size).c_str(), [f](benchmark::State& state) {
        for (auto _ : state) {
            // libyuv's I420 takes Y, U, V; YV12 holds its planes Y, V, U.
            libyuv::I420ToARGB(f->y.data(), f->lumaPitch, f->u.data(), f->chromaPitch, f->v.data(),
                               f->chromaPitch, reinterpret_cast<uint8_t*>(f->out.data()), 4 * f->width,
                               f->width, f->height);
            benchmark::DoNotOptimize(f->out.data());
        }
        SetBytes(state, *f);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("copy", "memcpy", size).c_str(), [f](benchmark::State& state) {
        for (auto _ : state) {
            memcpy(f->out.data(), f->copySource.data(), f->out.size() * 4);
            benchmark::DoNotOptimize(f->out.data());
        }
        SetBytes(state, *f);
    })->Unit(benchmark::kMicrosecond);
}

// Keeps Google Benchmark's console output and remembers each mean time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            // With repetitions keep the median aggregate, else the only run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string key = name.substr(0, name.find("_median"));
            times[key] = run.GetAdjustedRealTime() / 1000.0;  // microseconds to ms
        }
    }
    std::map<std::string, double> times;
};

void PrintRatios(const std::map<std::string, double>& t) {
    printf("\nTime ratios (lower is faster; best = fastest of our variants)\n");
    printf("%-6s %-10s %9s %9s %9s %9s %12s %12s %12s\n", "format", "size", "best", "best ms", "libyuv ms",
           "memcpy ms", "best/libyuv", "scalar/best", "best/memcpy");
    for (const char* format : {"yuyv", "yv12"})
        for (const BenchSize& size : kBenchSizes) {
            auto at = [&](const char* who) {
                auto it = t.find(Name(format, who, size));
                return it == t.end() ? 0.0 : it->second;
            };
            const char* best = "scalar";
            for (const KernelChoice& v : AvailableKernelChoices())
                if (at(v.name) > 0 && at(v.name) < at(best)) best = v.name;
            const double ours = at(best), yuv = at("libyuv"), scalar = at("scalar");
            auto copyIt = t.find(Name("copy", "memcpy", size));
            const double copy = copyIt == t.end() ? 0.0 : copyIt->second;
            printf("%-6s %-10s %9s %9.3f %9.3f %9.3f %12.2f %12.1f %12.2f\n", format, size.name, best, ours,
                   yuv, copy, ours / yuv, scalar / ours, ours / copy);
        }
}

}  // namespace

int main(int argc, char** argv) {
    for (const BenchSize& size : kBenchSizes) RegisterSize(size);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.times);
    benchmark::Shutdown();
    return 0;
}
