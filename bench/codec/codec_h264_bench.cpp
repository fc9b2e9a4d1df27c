// codec_h264_bench: the encoder's cost at 1080p, as a ratio to copying
// the picture's bytes (memcpy of the 4:2:0 planes), measured in the same run.
//
//   codec_h264_bench [WIDTH HEIGHT]
//
// Prints the median time per picture of: the copy, an IDR picture, a P
// picture of the moving test pattern, and a P picture equal to the previous.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "h264_encoder.h"
#include "test_pattern.h"
#include "zorv_surface.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Picture {
    std::vector<uint8_t> y, u, v;
};

// Runs the cases in rounds, one picture of each per round, so that load
// from other processes affects every case alike; returns the median time
// of each case in microseconds.
std::vector<double> InterleavedMedians(int rounds, const std::vector<std::function<void(int)>>& cases) {
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round <= rounds; ++round) {
        for (size_t c = 0; c < cases.size(); ++c) {
            const auto start = Clock::now();
            cases[c](round);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (round > 0) times[c].push_back(us);  // round 0 warms caches and buffers
        }
    }
    std::vector<double> medians;
    for (auto& t : times) {
        std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int yPitch = zorv::Yv12LumaPitch(width), cPitch = zorv::Yv12ChromaPitch(width);
    const size_t lumaBytes = size_t(yPitch) * height, chromaBytes = size_t(cPitch) * height / 2;
    constexpr int kFrames = 32, kRuns = 200;

    std::vector<Picture> frames(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        Picture& p = frames[size_t(i)];
        p.y.resize(lumaBytes);
        p.u.resize(chromaBytes);
        p.v.resize(chromaBytes);
        zorv::pattern::FillPlanar420(p.y.data(), yPitch, p.u.data(), p.v.data(), cPitch, width, height,
                                     uint32_t(i));
    }
    Picture copy = frames[0];
    std::vector<uint8_t> au;
    auto encode = [&](zorv::h264::Encoder& encoder, const Picture& p) {
        encoder.Encode(p.y.data(), yPitch, p.u.data(), p.v.data(), cPitch, &au);
    };

    zorv::h264::EncoderConfig config;
    config.width = width;
    config.height = height;
    config.idrInterval = 1;
    zorv::h264::Encoder idrEncoder(config);
    config.idrInterval = 1 << 30;
    zorv::h264::Encoder pEncoder(config), stillEncoder(config);
    size_t idrBytes = 0, pBytes = 0;

    const std::vector<double> t = InterleavedMedians(
        kRuns, {
                   [&](int i) {
                       const Picture& p = frames[size_t(i % kFrames)];
                       std::memcpy(copy.y.data(), p.y.data(), lumaBytes);
                       std::memcpy(copy.u.data(), p.u.data(), chromaBytes);
                       std::memcpy(copy.v.data(), p.v.data(), chromaBytes);
                   },
                   [&](int i) {
                       encode(idrEncoder, frames[size_t(i % kFrames)]);
                       idrBytes = au.size();
                   },
                   [&](int i) {
                       encode(pEncoder, frames[size_t(i % kFrames)]);  // consecutive pattern frames
                       pBytes = au.size();
                   },
                   [&](int) { encode(stillEncoder, frames[0]); },
               });
    const double copyTime = t[0], idrTime = t[1], pTime = t[2], stillTime = t[3];

    std::printf("%dx%d, median of %d pictures\n", width, height, kRuns);
    std::printf("  copy of the picture bytes (%zu B): %8.1f us  1.00\n", lumaBytes + 2 * chromaBytes,
                copyTime);
    std::printf("  IDR picture (%zu B access unit):    %8.1f us  %.2f\n", idrBytes, idrTime,
                idrTime / copyTime);
    std::printf("  P picture, moving pattern (%zu B):  %8.1f us  %.2f\n", pBytes, pTime, pTime / copyTime);
    std::printf("  P picture, unchanged:               %8.1f us  %.2f\n", stillTime, stillTime / copyTime);
    return 0;
}
