// conversion_oracle.h - the conversion written out a second time, plainly,
// as the expected result: 64-bit sums, floor division instead of shifts,
// every sample fetched by the index formula of its layout.
#pragma once

#include <stdint.h>

#include <vector>

#include "convert.h"

namespace oracle {

inline int64_t FloorDiv1024(int64_t s) { return s >= 0 ? s / 1024 : -((-s + 1023) / 1024); }

inline uint32_t Channel(int64_t sum) {
    const int64_t v = FloorDiv1024(sum);
    return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline uint32_t Pixel(int y, int u, int v) {
    const int64_t c = 1192 * int64_t(y - 16);
    const uint32_t r = Channel(c + 1634 * int64_t(v - 128));
    const uint32_t g = Channel(c - 401 * int64_t(u - 128) - 833 * int64_t(v - 128));
    const uint32_t b = Channel(c + 2065 * int64_t(u - 128));
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Pixel i uses Y at byte 2i and the U and V of its group; an unpaired last
// pixel has no V in the plane and gets 128.
inline std::vector<uint32_t> Yuyv(const uint8_t* bytes, int width, int height) {
    const int64_t n = int64_t(width) * height;
    std::vector<uint32_t> out;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t group = 4 * (i / 2);
        const int v = group + 3 < 2 * n ? bytes[group + 3] : 128;
        out.push_back(Pixel(bytes[2 * i], bytes[group + 1], v));
    }
    return out;
}

inline std::vector<uint32_t> Yv12(const uint8_t* y, const uint8_t* v, const uint8_t* u, int width,
                                  int height) {
    const int64_t lumaPitch = (width + 15) / 16 * 16;
    const int64_t chromaPitch = (width / 2 + 15) / 16 * 16;
    std::vector<uint32_t> out;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const int64_t k = (r / 2) * chromaPitch + c / 2;
            out.push_back(Pixel(y[r * lumaPitch + c], u[k], v[k]));
        }
    return out;
}

}  // namespace oracle
