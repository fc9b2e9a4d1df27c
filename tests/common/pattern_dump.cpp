// pattern_dump WIDTH HEIGHT FRAME: writes the board's test pattern to the
// standard output, for comparing tests/common/zorvtest.py's mirror with the
// definition: width*height Pixel() values (Y, U, V bytes), then the YUYV
// plane (2*width*height bytes), then the 4:2:0 planes Y, U, V unpadded
// (chroma ceil(width/2) x ceil(height/2)).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "test_pattern.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pattern_dump WIDTH HEIGHT FRAME\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const uint32_t frame = uint32_t(std::strtoul(argv[3], nullptr, 10));
    const size_t pixels = size_t(width) * size_t(height);
    std::vector<uint8_t> yuv(3 * pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const zorv::pattern::Yuv p = zorv::pattern::Pixel(width, height, x, y, frame);
            uint8_t* out = &yuv[3 * (size_t(y) * width + x)];
            out[0] = p.y;
            out[1] = p.u;
            out[2] = p.v;
        }
    }
    std::vector<uint8_t> yuyv(2 * pixels + 2);
    zorv::pattern::FillYuyv(yuyv.data(), width, height, frame);
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    std::vector<uint8_t> luma(pixels + 1), u(size_t(cw) * ch + 1), v(size_t(cw) * ch + 1);
    zorv::pattern::FillPlanar420(luma.data(), width, u.data(), v.data(), cw, width, height, frame);
    std::fwrite(yuv.data(), 1, 3 * pixels, stdout);
    std::fwrite(yuyv.data(), 1, 2 * pixels, stdout);
    std::fwrite(luma.data(), 1, pixels, stdout);
    std::fwrite(u.data(), 1, size_t(cw) * ch, stdout);
    std::fwrite(v.data(), 1, size_t(cw) * ch, stdout);
    return 0;
}
