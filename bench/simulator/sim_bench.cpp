// sim_bench - what one 1080p surface costs the simulated board, as a ratio
// to copying the same bytes measured in the same run, and the share of one
// core a 1080p60 channel needs.
//
//   YUYV surface: FillYuyv of 1920x1080 (4147200 bytes) vs memcpy of them;
//     whole picture, and as a running channel does it (only the rows that
//     differ between frames, FrameDependentRows).
//   H.264 access unit: the channel's fill + Encode of one picture of a
//     running stream (IDR every 50, the tool's setting) vs memcpy of the
//     4:2:0 picture (3110400 bytes); averaged over many IDR periods.
// Not a test: prints figures, asserts nothing.  Usage: sim_bench [seconds per figure]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "h264_encoder.h"
#include "test_pattern.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `step(i)` until `seconds` have passed; returns seconds per step.
template <class F>
double PerStep(double seconds, F step) {
    step(0);  // warm caches and first-touch pages
    const Clock::time_point start = Clock::now();
    long n = 0;
    double elapsed = 0;
    do {
        for (int k = 0; k < 10; ++k) step(n++);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed / double(n);
}

volatile uint8_t gSink;

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const int w = 1920, h = 1080;
    const size_t yuyvBytes = size_t(w) * h * 2, planarBytes = size_t(w) * h * 3 / 2;
    std::vector<uint8_t> a(yuyvBytes), b(yuyvBytes);
    std::memset(a.data(), 1, a.size());

    const double copyYuyv = PerStep(seconds, [&](long i) {
        a[size_t(i) % 64] = uint8_t(i);
        std::memcpy(b.data(), a.data(), yuyvBytes);
        gSink = b[size_t(i) % 64];
    });
    const double fillYuyv =
        PerStep(seconds, [&](long i) { zorv::pattern::FillYuyv(b.data(), w, h, uint32_t(i)); });
    int ranges[3][2];
    const int rangeCount = zorv::pattern::FrameDependentRows(w, h, ranges);
    const double refillYuyv = PerStep(seconds, [&](long i) {
        for (int r = 0; r < rangeCount; ++r)
            zorv::pattern::FillYuyvRows(b.data(), w, h, uint32_t(i), ranges[r][0], ranges[r][1]);
    });

    const double copyPlanar = PerStep(seconds, [&](long i) {
        a[size_t(i) % 64] = uint8_t(i);
        std::memcpy(b.data(), a.data(), planarBytes);
        gSink = b[size_t(i) % 64];
    });
    zorv::h264::EncoderConfig config;
    config.width = w;
    config.height = h;
    config.fpsNum = 60;
    config.fpsDen = 1;
    config.profile = 1;
    config.idrInterval = 50;
    zorv::h264::Encoder encoder(config);
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size()), au;
    size_t auBytes = 0;
    long pictures = 0;
    zorv::pattern::FillPlanar420(y.data(), w, u.data(), v.data(), w / 2, w, h, 0);
    const double encode = PerStep(seconds, [&](long i) {
        for (int r = 0; r < rangeCount; ++r)
            zorv::pattern::FillPlanar420Rows(y.data(), w, u.data(), v.data(), w / 2, w, h, uint32_t(i),
                                             ranges[r][0], ranges[r][1]);
        encoder.Encode(y.data(), w, u.data(), v.data(), w / 2, &au);
        auBytes += au.size();
        ++pictures;
    });

    std::printf(
        "1080p YUYV surface: whole fill %.3f ms, channel refill %.3f ms, memcpy of %zu bytes %.3f ms, "
        "ratios %.2f and %.3f\n",
        fillYuyv * 1e3, refillYuyv * 1e3, yuyvBytes, copyYuyv * 1e3, fillYuyv / copyYuyv,
        refillYuyv / copyYuyv);
    std::printf(
        "1080p H.264 access unit (fill + encode, mean of %ld, %.0f bytes each): %.3f ms, "
        "memcpy of the %zu-byte picture %.3f ms, ratio %.2f\n",
        pictures, double(auBytes) / double(pictures), encode * 1e3, planarBytes, copyPlanar * 1e3,
        encode / copyPlanar);
    std::printf(
        "1080p60 channel: YUYV %.2f%% of one core (%.1f%% filling whole pictures), H.264 %.1f%% of one core "
        "(limit 10%%)\n",
        refillYuyv * 60 * 100, fillYuyv * 60 * 100, encode * 60 * 100);
    return 0;
}
