// Whole-picture conversion: derive the layout, pick a row for the
// instruction sets in force and the picture's size, walk the lines.
#include "convert.h"

#include "row.h"

namespace zorv::render {

YuyvRowFn SelectYuyvRow(int64_t bytes) {
#if defined(ZORV_ROW_X86)
    const uint32_t cpu = ActiveCpuFeatures();
    const bool stream = StreamsPastCache(bytes);
    if (cpu & kCpuAvx512) return stream ? YuyvToArgbRow_AnyStream_AVX512 : YuyvToArgbRow_Any_AVX512;
    if (cpu & kCpuAvx2) return stream ? YuyvToArgbRow_AnyStream_AVX2 : YuyvToArgbRow_Any_AVX2;
    if (cpu & kCpuSse2) return YuyvToArgbRow_Any_SSE2;
#endif
    (void)bytes;
    return YuyvToArgbRow_C;
}

Yv12Rows SelectYv12Rows(int64_t bytes) {
#if defined(ZORV_ROW_X86)
    const uint32_t cpu = ActiveCpuFeatures();
    const bool stream = StreamsPastCache(bytes);
    if (cpu & kCpuAvx512)
        return {Yv12ToArgbRow_Any_AVX512,
                stream ? Yv12ToArgbRows_AnyStream_AVX512 : Yv12ToArgbRows_Any_AVX512};
    if (cpu & kCpuAvx2)
        return {Yv12ToArgbRow_Any_AVX2, stream ? Yv12ToArgbRows_AnyStream_AVX2 : Yv12ToArgbRows_Any_AVX2};
    if (cpu & kCpuSse2) return {Yv12ToArgbRow_Any_SSE2, Yv12ToArgbRows_Any_SSE2};
#endif
    (void)bytes;
    return {Yv12ToArgbRow_C, Yv12ToArgbRows_C};
}

}  // namespace zorv::render

void ConvertYUYVToRGB32(int32_t width, int32_t height, const void* yuyv, uint32_t* out) {
    const int32_t n = zorv::YuyvPixelCount(width, height);
    if (n <= 0) return;
    // Line boundaries play no part: the picture is one run of pixels.
    const int64_t bytes = 6 * int64_t(n);  // 2 source and 4 result bytes a pixel
    zorv::render::SelectYuyvRow(bytes)(static_cast<const uint8_t*>(yuyv), out, n);
}

void ConvertYV12ToRGB32(int32_t width, int32_t height, const ZORV_SURFACE* surface, uint32_t* out) {
    if (width <= 0 || height <= 0) return;
    const ptrdiff_t lumaPitch = zorv::Yv12LumaPitch(width);
    const ptrdiff_t chromaPitch = zorv::Yv12ChromaPitch(width);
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
