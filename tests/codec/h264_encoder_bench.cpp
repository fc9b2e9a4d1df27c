// h264_encoder_bench: the encoder's cost at 1080p, as a ratio to copying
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

namespace {

using Clock = std::chrono::steady_clock;

struct Picture {
    std::vector<uint8_t> y, u, v;
};

// Index 0 is the untimed warm-up and indexes 1 to runs are timed, so work sees runs + 1 calls.
// runs must be at least 1.
double MedianMicroseconds(int runs, const std::function<void(int)>& work) {
    std::vector<double> times;
    work(0);  // warm caches and buffers
    for (int i = 1; i <= runs; ++i) {
        const auto start = Clock::now();
        work(i);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Only the middle element has to be in its sorted place. With 200 runs that is index 100, the
    // upper of the two middle values.
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

}  // namespace

int main(int argc, char** argv) {
    // Both sizes must be given; a single argument is ignored and the defaults stay.
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int yPitch = (width + 15) & ~15, cPitch = (width / 2 + 15) & ~15;
    // At 1920x1080 this is 2073600 luma bytes and 518400 for each chroma plane, 3110400 in all.
    const size_t lumaBytes = size_t(yPitch) * height, chromaBytes = size_t(cPitch) * height / 2;
    constexpr int kFrames = 32, kRuns = 200;

    // The pictures are drawn beforehand so that the cost of the pattern stays out of the timings.
    std::vector<Picture> frames(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        Picture& p = frames[size_t(i)];
        p.y.resize(lumaBytes);
        p.u.resize(chromaBytes);
        p.v.resize(chromaBytes);
        zorv::pattern::FillPlanar420(p.y.data(), yPitch, p.u.data(), p.v.data(), cPitch, width,
                                     height, uint32_t(i));
    }
    // Copying a picture gives the target its full size, so the timed memcpy calls allocate
    // nothing.
    Picture copy = frames[0];
    std::vector<uint8_t> au;
    // All three encoders write into the same au, so a size has to be read right after its own
    // encode call.
    auto encode = [&](zorv::h264::Encoder& encoder, const Picture& p) {
        encoder.Encode(p.y.data(), yPitch, p.u.data(), p.v.data(), cPitch, &au);
    };

    const double copyTime = MedianMicroseconds(kRuns, [&](int i) {
        const Picture& p = frames[size_t(i % kFrames)];
        std::memcpy(copy.y.data(), p.y.data(), lumaBytes);
        std::memcpy(copy.u.data(), p.u.data(), chromaBytes);
        std::memcpy(copy.v.data(), p.v.data(), chromaBytes);
    });

    zorv::h264::EncoderConfig config;
    config.width = width;
    config.height = height;
    // An interval of 1 makes each picture an IDR picture.
    config.idrInterval = 1;
    zorv::h264::Encoder idrEncoder(config);
    // Keeps the size from the last run only: run 200 encodes frame 200 % 32 = 8.
    size_t idrBytes = 0;
    const double idrTime = MedianMicroseconds(kRuns, [&](int i) {
        encode(idrEncoder, frames[size_t(i % kFrames)]);
        idrBytes = au.size();
    });

    // The interval is far above the 201 pictures encoded, so only the first one is IDR. That one
    // falls in the untimed warm-up call, which leaves P pictures alone in the median.
    config.idrInterval = 1 << 30;
    zorv::h264::Encoder pEncoder(config);
    size_t pBytes = 0;
    const double pTime = MedianMicroseconds(kRuns, [&](int i) {
        encode(pEncoder, frames[size_t(i % kFrames)]);  // consecutive pattern frames
        pBytes = au.size();
    });

    // A new encoder starts with its own IDR picture of frame 0 in the warm-up; each timed call
    // then repeats that same picture.
    zorv::h264::Encoder stillEncoder(config);
    const double stillTime = MedianMicroseconds(kRuns, [&](int) { encode(stillEncoder, frames[0]); });

    std::printf("%dx%d, median of %d pictures\n", width, height, kRuns);
    std::printf("  copy of the picture bytes (%zu B): %8.1f us  1.00\n",
                lumaBytes + 2 * chromaBytes, copyTime);
    std::printf("  IDR picture (%zu B access unit):    %8.1f us  %.2f\n", idrBytes, idrTime,
                idrTime / copyTime);
    std::printf("  P picture, moving pattern (%zu B):  %8.1f us  %.2f\n", pBytes, pTime,
                pTime / copyTime);
    std::printf("  P picture, unchanged:               %8.1f us  %.2f\n", stillTime,
                stillTime / copyTime);
    return 0;
}
