// Whole-picture conversion: derive the layout, pick a row, walk the lines.
#include "convert.h"

#include "row.h"

namespace zorv::render {
namespace {

// width x height as the signed 32-bit product of the layout (wrapping as
// 32-bit arithmetic does, without undefined behaviour).
int32_t PixelCount(int32_t width, int32_t height) { return int32_t(uint32_t(width) * uint32_t(height)); }

int32_t RoundUp16(int32_t v) { return int32_t((uint32_t(v) + 15u) & ~15u); }

}  // namespace

int32_t Yv12LumaPitch(int32_t width) { return RoundUp16(width); }
int32_t Yv12ChromaPitch(int32_t width) { return RoundUp16(width / 2); }

PlaneNeeds YuyvPlaneNeeds(int32_t width, int32_t height) {
    const int32_t n = PixelCount(width, height);
    return {{n > 0 ? 2 * int64_t(n) : 0, 0, 0}};
}

PlaneNeeds Yv12PlaneNeeds(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return {{0, 0, 0}};
    const int64_t luma = int64_t(height - 1) * Yv12LumaPitch(width) + width;
    const int64_t chroma = int64_t((height - 1) / 2) * Yv12ChromaPitch(width) + (width - 1) / 2 + 1;
    return {{luma, chroma, chroma}};
}

}  // namespace zorv::render

void ConvertYUYVToRGB32(int32_t width, int32_t height, const void* yuyv, uint32_t* out) {
    const int32_t n = zorv::render::PixelCount(width, height);
    if (n <= 0) return;
    // Line boundaries play no part: the picture is one run of pixels.
    const int64_t bytes = 6 * int64_t(n);  // 2 source and 4 result bytes a pixel
    zorv::render::SelectYuyvRow(bytes)(static_cast<const uint8_t*>(yuyv), out, n);
}

void ConvertYV12ToRGB32(int32_t width, int32_t height, const ZORV_SURFACE* surface, uint32_t* out) {
    if (width <= 0 || height <= 0) return;
    const ptrdiff_t lumaPitch = zorv::render::Yv12LumaPitch(width);
    const ptrdiff_t chromaPitch = zorv::render::Yv12ChromaPitch(width);
    const auto* y = static_cast<const uint8_t*>(surface->planes[0]);
    const auto* v = static_cast<const uint8_t*>(surface->planes[1]);
    const auto* u = static_cast<const uint8_t*>(surface->planes[2]);
    const int64_t pixels = int64_t(width) * height;
    const int64_t bytes = pixels + pixels / 2 + 4 * pixels;  // luma, chroma and result
    const zorv::render::Yv12Rows rows = zorv::render::SelectYv12Rows(bytes);
    // Lines 2k and 2k + 1 share chroma line k; a last odd line goes alone.
    int32_t r = 0;
    for (; r + 1 < height; r += 2) {
        const ptrdiff_t chromaLine = ptrdiff_t(r / 2) * chromaPitch;
        uint32_t* line = out + ptrdiff_t(r) * width;
        rows.pair(y + r * lumaPitch, y + (r + 1) * lumaPitch, u + chromaLine, v + chromaLine, line,
                  line + width, width);
    }
    if (r < height) {
        const ptrdiff_t chromaLine = ptrdiff_t(r / 2) * chromaPitch;
        rows.line(y + r * lumaPitch, u + chromaLine, v + chromaLine, out + ptrdiff_t(r) * width, width);
    }
}
