// Every (Y, U, V) combination: the pixel function against the formula, and
// every row kernel, through both picture converters, against the pixel
// function.  Between them they prove the vector arithmetic exact.
#include <gtest/gtest.h>

#include <vector>

#include "conversion_oracle.h"
#include "convert.h"
#include "cpu_variants.h"

namespace {

constexpr int kCombinations = 1 << 24;

// Reports the first few mismatches with their inputs; returns their count.
template <class InputsOf>
int CountMismatches(const std::vector<uint32_t>& out, InputsOf inputsOf) {
    int bad = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        int y, u, v;
        inputsOf(i, &y, &u, &v);
        const uint32_t want = oracle::Pixel(y, u, v);
        if (out[i] != want && ++bad <= 5)
            ADD_FAILURE() << "pixel " << i << " Y " << y << " U " << u << " V " << v << ": got 0x" << std::hex
                          << out[i] << " want 0x" << want << std::dec;
    }
    return bad;
}

TEST(ConvertExhaustive, PixelFunctionMatchesFormulaForAllInputs) {
    int bad = 0;
    for (int yuv = 0; yuv < kCombinations; ++yuv) {
        const int y = yuv >> 16, u = (yuv >> 8) & 255, v = yuv & 255;
        const uint32_t got = ConvertYUVPixelToRGB32(uint8_t(y), uint8_t(u), uint8_t(v));
        const uint32_t want = oracle::Pixel(y, u, v);
        if (got != want && ++bad <= 5)
            ADD_FAILURE() << "Y " << y << " U " << u << " V " << v << ": got 0x" << std::hex << got
                          << " want 0x" << want;
    }
    EXPECT_EQ(bad, 0);
}

// Group k of a 4096 x 2048 YUYV picture carries U, V = k mod 65536 and the
// two luma values 2 (k / 65536) and 2 (k / 65536) + 1: all 2^24 inputs.
TEST(ConvertExhaustive, YuyvRowsMatchFormulaForAllInputs) {
    const int width = 4096, height = kCombinations / 4096;
    std::vector<uint8_t> yuyv(2 * size_t(kCombinations));
    for (int k = 0; k < kCombinations / 2; ++k) {
        const int uv = k & 0xFFFF, y = 2 * (k >> 16);
        uint8_t* g = &yuyv[4 * size_t(k)];
        g[0] = uint8_t(y), g[1] = uint8_t(uv >> 8), g[2] = uint8_t(y + 1), g[3] = uint8_t(uv);
    }
    std::vector<uint32_t> out(kCombinations);
    ForEachVariant([&](const KernelChoice&) {
        std::fill(out.begin(), out.end(), 0u);
        ConvertYUYVToRGB32(width, height, yuyv.data(), out.data());
        EXPECT_EQ(0, CountMismatches(out, [](size_t i, int* y, int* u, int* v) {
                      const size_t k = i / 2;
                      *y = int(2 * (k >> 16) + (i & 1)), *u = int((k >> 8) & 255), *v = int(k & 255);
                  }));
    });
}

// A 2048 x 8192 YV12 picture: chroma sample s (of 1024 x 4096) carries
// U, V = s mod 65536; its 2 x 2 pixels carry luma 4 (s / 65536) + 0..3.
TEST(ConvertExhaustive, Yv12RowsMatchFormulaForAllInputs) {
    const int width = 2048, height = 8192, cw = width / 2;
    std::vector<uint8_t> y(size_t(width) * height), u(size_t(cw) * height / 2), v(u.size());
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const int s = (r / 2) * cw + c / 2;
            y[size_t(r) * width + c] = uint8_t(4 * (s >> 16) + 2 * (r & 1) + (c & 1));
            u[s] = uint8_t(s >> 8), v[s] = uint8_t(s);
        }
    ZORV_SURFACE surface{};
    surface.planes[0] = y.data(), surface.planes[1] = v.data(), surface.planes[2] = u.data();
    std::vector<uint32_t> out(size_t(width) * height);
    ForEachVariant([&](const KernelChoice&) {
        std::fill(out.begin(), out.end(), 0u);
        ConvertYV12ToRGB32(width, height, &surface, out.data());
        EXPECT_EQ(0, CountMismatches(out, [&](size_t i, int* py, int* pu, int* pv) {
                      *py = y[i];
                      const int r = int(i / width), c = int(i % width), s = (r / 2) * cw + c / 2;
                      *pu = u[s], *pv = v[s];
                  }));
    });
}

}  // namespace
