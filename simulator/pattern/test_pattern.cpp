#include "test_pattern.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
    if (sq.size > 0 && x >= sq.x0 && x < sq.x0 + sq.size && y >= sq.y0 && y < sq.y0 + sq.size) return kSquare;
    return BarAt(width, x);
}

// One line of per-pixel colours, composed by ranges instead of per pixel:
// bars first, then the square over them, then the frame-number cells over
// both, which is the precedence Compose gives them.
void ComposeLine(Yuv* line, int width, int height, int y, uint32_t frame, const Square& sq) {
    for (int b = 0; b < 8; ++b) {
        // BarAt(x) == b exactly for ceil(b*W/8) <= x < ceil((b+1)*W/8).
        const int x0 = static_cast<int>((int64_t(b) * width + 7) / 8);
        const int x1 = static_cast<int>((int64_t(b + 1) * width + 7) / 8);
        std::fill(line + x0, line + x1, kBars[b]);
    }
    if (sq.size > 0 && y >= sq.y0 && y < sq.y0 + sq.size) {
        const int x0 = std::max(sq.x0, 0), x1 = std::min(sq.x0 + sq.size, width);
        if (x0 < x1) std::fill(line + x0, line + x1, kSquare);
    }
    const int band = BandHeight(height);
    if (band > 0 && (y < band || y >= height - band)) {
        const int cell = CellWidth(width);
        for (int bit = 0; bit < kFrameBits; ++bit) {
            const int x0 = bit * cell;
            if (x0 >= width) break;
            const int x1 = std::min(x0 + cell, width);
            const bool one = (frame >> (kFrameBits - 1 - bit)) & 1;
            std::fill(line + x0, line + x1, one ? kCellOne : kCellZero);
        }
    }
}

// Lines of one frame differ only by whether they lie in a band and whether
// they cross the square: at most four kinds, each composed once per frame.
class LineKinds {
public:
    LineKinds(int width, int height, uint32_t frame)
        : width_(width),
          height_(height),
          frame_(frame),
          square_(SquareOf(width, height, frame)),
          band_(BandHeight(height)),
          lines_(size_t(width) * 4) {}

    int KindOf(int y) const {
        const bool band = band_ > 0 && (y < band_ || y >= height_ - band_);
        const bool square = square_.size > 0 && y >= square_.y0 && y < square_.y0 + square_.size;
        return (band ? 1 : 0) | (square ? 2 : 0);
    }

    // The composed line of kind `kind`, `y` being any line of that kind.
    const Yuv* Line(int kind, int y) {
        Yuv* line = lines_.data() + size_t(kind) * width_;
        if (!composed_[kind]) {
            ComposeLine(line, width_, height_, y, frame_, square_);
            composed_[kind] = true;
        }
        return line;
    }
    const Yuv* LineAt(int y) { return Line(KindOf(y), y); }

private:
    int width_, height_;
    uint32_t frame_;
    Square square_;
    int band_;
    std::vector<Yuv> lines_;
    bool composed_[4] = {false, false, false, false};
};

// Packs one line of an even-width picture (pairs never cross lines).
void PackYuyvLine(const Yuv* line, int width, uint8_t* out) {
    for (int x = 0; x < width; x += 2) {
        out[2 * x] = line[x].y;
        out[2 * x + 1] = line[x].u;
        out[2 * x + 2] = line[x + 1].y;
        out[2 * x + 3] = line[x].v;
    }
}

}  // namespace

int BandHeight(int height) { return height < 4 ? 0 : std::min(kBandHeight, height / 4); }

int CellWidth(int width) { return std::max(1, width / kFrameBits); }

Yuv Pixel(int width, int height, int x, int y, uint32_t frame) {
    return Compose(width, height, x, y, frame, SquareOf(width, height, frame));
}

void FillYuyv(uint8_t* dst, int width, int height, uint32_t frame) {
    FillYuyvRows(dst, width, height, frame, 0, height);
}

void FillPlanar420(uint8_t* yPlane, int yPitch, uint8_t* uPlane, uint8_t* vPlane, int chromaPitch, int width,
                   int height, uint32_t frame) {
    FillPlanar420Rows(yPlane, yPitch, uPlane, vPlane, chromaPitch, width, height, frame, 0, height);
}

int FrameDependentRows(int width, int height, int ranges[3][2]) {
    if (width <= 0 || height <= 0) return 0;
    const int band = BandHeight(height);
    const Square sq = SquareOf(width, height, 0);  // its rows do not move
    // With an odd width a row's first chroma byte comes from the end of the
    // row above, so the row after each range may change too.
    const int extra = width % 2;
    int found[3][2] = {{0, band + extra}, {sq.y0, sq.y0 + sq.size + extra}, {height - band, height}};
    if (found[1][0] < found[0][0]) std::swap(found[0], found[1]);  // keep them in row order
    int n = 0;
    for (auto& r : found) {
        const int first = std::max(r[0], 0), end = std::min(r[1], height);
        if (first >= end) continue;
        if (n > 0 && first <= ranges[n - 1][1]) {
            ranges[n - 1][1] = std::max(ranges[n - 1][1], end);  // overlaps in small pictures
        } else {
            ranges[n][0] = first;
            ranges[n][1] = end;
            ++n;
        }
    }
    return n;
}

void FillYuyvRows(uint8_t* dst, int width, int height, uint32_t frame, int firstRow, int endRow) {
    if (width <= 0 || height <= 0) return;
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    LineKinds kinds(width, height, frame);
    const size_t lineBytes = size_t(width) * 2;
    if (width % 2 == 0) {
        // Every line of a kind packs to the same bytes: pack each kind once.
        std::vector<uint8_t> packed(lineBytes * 4);
        bool done[4] = {false, false, false, false};
        for (int y = firstRow; y < endRow; ++y) {
            const int kind = kinds.KindOf(y);
            uint8_t* source = packed.data() + size_t(kind) * lineBytes;
            if (!done[kind]) {
                PackYuyvLine(kinds.Line(kind, y), width, source);
                done[kind] = true;
            }
            std::memcpy(dst + size_t(y) * lineBytes, source, lineBytes);
        }
        return;
    }
    // Odd width: pixel i of the picture is at byte 2i; chroma of its pair
    // comes from the pair's first pixel, which may lie on the previous line.
    for (int y = firstRow; y < endRow; ++y) {
        const Yuv* line = kinds.LineAt(y);
        for (int x = 0; x < width; ++x) {
            const int64_t i = int64_t(y) * width + x;
            uint8_t* p = dst + 2 * i;
            p[0] = line[x].y;
            if ((i & 1) == 0)
                p[1] = line[x].u;
            else
                p[1] = x > 0 ? line[x - 1].v : kinds.LineAt(y - 1)[width - 1].v;
        }
    }
}

void FillPlanar420Rows(uint8_t* yPlane, int yPitch, uint8_t* uPlane, uint8_t* vPlane, int chromaPitch,
                       int width, int height, uint32_t frame, int firstRow, int endRow) {
    if (width <= 0 || height <= 0) return;
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, height);
    LineKinds kinds(width, height, frame);
    const int chromaWidth = (width + 1) / 2;
    // Per kind: width luma samples, then chromaWidth U and chromaWidth V.
    const size_t stride = size_t(width) + 2 * size_t(chromaWidth);
    std::vector<uint8_t> packed(stride * 4);
    bool done[4] = {false, false, false, false};
    for (int y = firstRow; y < endRow; ++y) {
        const int kind = kinds.KindOf(y);
        uint8_t* source = packed.data() + size_t(kind) * stride;
        if (!done[kind]) {
            const Yuv* line = kinds.Line(kind, y);
            for (int x = 0; x < width; ++x) source[x] = line[x].y;
            for (int c = 0; c < chromaWidth; ++c) {
                source[width + c] = line[2 * c].u;
                source[width + chromaWidth + c] = line[2 * c].v;
            }
            done[kind] = true;
        }
        std::memcpy(yPlane + int64_t(y) * yPitch, source, size_t(width));
        if ((y & 1) == 0) {
            std::memcpy(uPlane + int64_t(y / 2) * chromaPitch, source + width, size_t(chromaWidth));
            std::memcpy(vPlane + int64_t(y / 2) * chromaPitch, source + width + chromaWidth,
                        size_t(chromaWidth));
        }
    }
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
