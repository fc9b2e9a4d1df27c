// Native benchmark of the colour conversion: our scalar reference and each
// vector variant, libyuv's YUY2ToARGB and I420ToARGB (a speed reference
// only: its arithmetic differs from ours) and a memcpy of the same output
// bytes (the memory floor), at four picture sizes, all in one run.  After
// Google Benchmark's own report a table gives every median and the ratios.
//
//   render_convert_bench [--benchmark_repetitions=5 ...]
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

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
            times[key] = run.GetAdjustedRealTime();  // microseconds (the unit of every benchmark)
        }
    }
    std::map<std::string, double> times;
};

// Medians in microseconds of every variant, and the ratios the rows are
// judged by: each vector kernel against libyuv, the fastest against the copy.
void PrintRatios(const std::map<std::string, double>& t) {
    const std::vector<KernelChoice> kernels = AvailableKernelChoices();
    printf("\nMedian microseconds and time ratios (lower is faster; best = fastest of our kernels)\n");
    printf("%-6s %-10s", "format", "size");
    for (auto k = kernels.rbegin(); k != kernels.rend(); ++k) printf(" %9s", k->name);
    printf(" %9s %9s", "libyuv", "memcpy");
    for (auto k = kernels.rbegin(); k != kernels.rend(); ++k)
        if (k->mask != 0) printf(" %13s", (std::string(k->name) + "/libyuv").c_str());
    printf(" %12s %12s\n", "best/memcpy", "scalar/best");
    for (const char* format : {"yuyv", "yv12"})
        for (const BenchSize& size : kBenchSizes) {
            auto at = [&](const std::string& name) {
                auto it = t.find(name);
                return it == t.end() ? 0.0 : it->second;
            };
            const double yuv = at(Name(format, "libyuv", size)), copy = at(Name("copy", "memcpy", size));
            double best = 0;
            printf("%-6s %-10s", format, size.name);
            for (auto k = kernels.rbegin(); k != kernels.rend(); ++k) {
                const double us = at(Name(format, k->name, size));
                if (us > 0 && (best == 0 || us < best)) best = us;
                printf(" %9.1f", us);
            }
            printf(" %9.1f %9.1f", yuv, copy);
            for (auto k = kernels.rbegin(); k != kernels.rend(); ++k)
                if (k->mask != 0) printf(" %13.2f", at(Name(format, k->name, size)) / yuv);
            printf(" %12.2f %12.1f\n", best / copy, at(Name(format, "scalar", size)) / best);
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
