#include "test_pattern.h"

#include <algorithm>
#include <cstring>

namespace zorv::pattern {
namespace {

// 75% colour bars in BT.601 studio range.
constexpr Yuv kBars[8] = {
    {180, 128, 128},  // white
    {162, 44, 142},   // yellow
    {131, 156, 44},   // cyan
    {112, 72, 58},    // green
    {84, 184, 198},   // magenta
    {65, 100, 212},   // red
    {35, 212, 114},   // blue
    {16, 128, 128},   // black
};
constexpr Yuv kCellOne = {235, 128, 128};
constexpr Yuv kCellZero = {16, 128, 128};
constexpr Yuv kSquare = {200, 128, 128};

int SquareSize(int width, int height) { return std::min({64, width / 8, height / 8}) & ~1; }

struct Square {
    int x0, y0, size;
};

Square SquareOf(int width, int height, uint32_t frame) {
    const int size = SquareSize(width, height);
    if (size <= 0) return {0, 0, 0};
    const int span = width - size;
    const int x0 = span > 0 ? static_cast<int>((uint64_t(frame) * 4) % uint64_t(span)) & ~1 : 0;
    const int y0 = (height / 2 - size / 2) & ~1;
    return {x0, y0, size};
}

Yuv BarAt(int width, int x) { return kBars[(int64_t(x) * 8) / width]; }

// The colour of pixel x on line y, knowing which lines carry bands.
Yuv Compose(int width, int height, int x, int y, uint32_t frame, const Square& sq) {
    const int band = BandHeight(height);
    if (band > 0 && (y < band || y >= height - band)) {
        const int cell = CellWidth(width);
        const int bit = x / cell;
        if (bit < kFrameBits) return ((frame >> (kFrameBits - 1 - bit)) & 1) ? kCellOne : kCellZero;
    }
    if (sq.size > 0 && x >= sq.x0 && x < sq.x0 + sq.size && y >= sq.y0 && y < sq.y0 + sq.size)
        return kSquare;
    return BarAt(width, x);
}

// One line of per-pixel colours; the fill functions subsample from it.
void ComposeLine(Yuv* line, int width, int height, int y, uint32_t frame, const Square& sq) {
    for (int x = 0; x < width; ++x) line[x] = Compose(width, height, x, y, frame, sq);
}

}  // namespace

int BandHeight(int height) { return height < 4 ? 0 : std::min(kBandHeight, height / 4); }

int CellWidth(int width) { return std::max(1, width / kFrameBits); }

Yuv Pixel(int width, int height, int x, int y, uint32_t frame) {
    return Compose(width, height, x, y, frame, SquareOf(width, height, frame));
}

void FillYuyv(uint8_t* dst, int width, int height, uint32_t frame) {
    if (width <= 0 || height <= 0) return;
    const Square sq = SquareOf(width, height, frame);
    Yuv* line = new Yuv[width];
    for (int y = 0; y < height; ++y) {
        ComposeLine(line, width, height, y, frame, sq);
        // Pixel i of the picture (i = y*width + x) is at byte 2i; chroma of
        // its pair comes from the pair's first pixel, which may lie on the
        // previous line when the width is odd.
        for (int x = 0; x < width; ++x) {
            const int64_t i = int64_t(y) * width + x;
            uint8_t* p = dst + 2 * i;
            p[0] = line[x].y;
            if ((i & 1) == 0) {
                p[1] = line[x].u;
            } else {
                const Yuv first = x > 0 ? line[x - 1] : Compose(width, height, width - 1, y - 1, frame, sq);
                p[1] = first.v;
            }
        }
    }
    delete[] line;
}

void FillPlanar420(uint8_t* yPlane, int yPitch, uint8_t* uPlane, uint8_t* vPlane, int chromaPitch,
                   int width, int height, uint32_t frame) {
    if (width <= 0 || height <= 0) return;
    const Square sq = SquareOf(width, height, frame);
    Yuv* line = new Yuv[width];
    for (int y = 0; y < height; ++y) {
        ComposeLine(line, width, height, y, frame, sq);
        uint8_t* out = yPlane + int64_t(y) * yPitch;
        for (int x = 0; x < width; ++x) out[x] = line[x].y;
        if ((y & 1) == 0) {
            uint8_t* u = uPlane + int64_t(y / 2) * chromaPitch;
            uint8_t* v = vPlane + int64_t(y / 2) * chromaPitch;
            for (int x = 0; x < width; x += 2) {
                u[x / 2] = line[x].u;
                v[x / 2] = line[x].v;
            }
        }
    }
    delete[] line;
}

bool ReadFrameNumber(const uint8_t* luma, int pitch, int width, int height, bool bottom, uint32_t* frame) {
    const int band = BandHeight(height);
    if (band == 0 || width < kFrameBits) return false;
    const int cell = CellWidth(width);
    const int y = bottom ? height - 1 - band / 2 : band / 2;
    uint32_t value = 0;
    for (int bit = 0; bit < kFrameBits; ++bit) {
        const uint8_t sample = luma[int64_t(y) * pitch + bit * cell + cell / 2];
        value = (value << 1) | (sample >= 128 ? 1u : 0u);
    }
    *frame = value;
    return true;
}

}  // namespace zorv::pattern
