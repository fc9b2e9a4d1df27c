// Scalar reference: the pixel formula of zorv_surface.h and the rows built on it.
#include "convert.h"
#include "row.h"

namespace {

// The rule's colour packed into a word: 0xFF, red, green, blue.
inline uint32_t PixelOf(int y, int u, int v) {
    const zorv::Rgb8 rgb = zorv::Bt601Rgb(y, u, v);
    return 0xFF000000u | (uint32_t(rgb.r) << 16) | (uint32_t(rgb.g) << 8) | uint32_t(rgb.b);
}

}  // namespace

uint32_t ConvertYUVPixelToRGB32(uint8_t Y, uint8_t U, uint8_t V) { return PixelOf(Y, U, V); }

namespace zorv::render {

void YuyvToArgbRow_C(const uint8_t* yuyv, uint32_t* dst, int pixels) {
    int i = 0;
    for (; i + 1 < pixels; i += 2, yuyv += 4) {
        dst[i] = PixelOf(yuyv[0], yuyv[1], yuyv[3]);
        dst[i + 1] = PixelOf(yuyv[2], yuyv[1], yuyv[3]);
    }
    // Reads just two bytes, not the V at yuyv[3]; 128 makes e zero, so red gets no chroma term.
    if (i < pixels) dst[i] = PixelOf(yuyv[0], yuyv[1], 128);  // unpaired last pixel
}

void Yv12ToArgbRow_C(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst, int width) {
    // Width 5 reads u[0] to u[2]: an odd width needs (width + 1) / 2 chroma samples.
    for (int c = 0; c < width; ++c) dst[c] = PixelOf(y[c], u[c / 2], v[c / 2]);
}

void Yv12ToArgbRows_C(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                      uint32_t* dst0, uint32_t* dst1, int width) {
    // Both lines reuse one chroma line, as YV12 halves chroma vertically too.
    Yv12ToArgbRow_C(y0, u, v, dst0, width);
    Yv12ToArgbRow_C(y1, u, v, dst1, width);
}

}  // namespace zorv::render
