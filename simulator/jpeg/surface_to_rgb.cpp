/*
 * Turns a video surface into packed RGB in two steps. RequiredPlaneSizes rejects other formats and
 * empty dimensions and reports the bytes each plane must hold; SurfaceToRgb then walks the planes
 * with no bounds checks of its own, relying on that result. Both layouts share one per-pixel
 * colour conversion and differ only in how they find Y, U and V.
 */
#include "surface_to_rgb.h"

#include "zorv_surface.h"

namespace zorv::jpeg {
namespace {

void YuvToRgb(int y, int u, int v, uint8_t* rgb) {
    const Rgb8 colour = Bt601Rgb(y, u, v);
    rgb[0] = colour.r;
    rgb[1] = colour.g;
    rgb[2] = colour.b;
}

// Pixels follow each other in pairs, Y0 U Y1 V, across line ends.
void YuyvToRgb(const uint8_t* yuyv, int64_t pixels, uint8_t* rgb) {
    int64_t i = 0;
    for (; i + 1 < pixels; i += 2, yuyv += 4, rgb += 6) {
        YuvToRgb(yuyv[0], yuyv[1], yuyv[3], rgb);
        YuvToRgb(yuyv[2], yuyv[1], yuyv[3], rgb + 3);
    }
    // In a 3x1 picture the last pixel has only bytes 4 and 5; yuyv[3] would be byte 7, past the 6
    // bytes held.
    if (i < pixels) YuvToRgb(yuyv[0], yuyv[1], 128, rgb);
}

void Yv12ToRgb(const ZORV_SURFACE& surface, uint8_t* rgb) {
    const auto* luma = static_cast<const uint8_t*>(surface.planes[0]);
    const auto* v = static_cast<const uint8_t*>(surface.planes[1]);
    const auto* u = static_cast<const uint8_t*>(surface.planes[2]);
    const size_t lumaPitch = size_t(Yv12LumaPitch(surface.width));
    const size_t chromaPitch = size_t(Yv12ChromaPitch(surface.width));
    for (int row = 0; row < surface.height; ++row) {
        const uint8_t* lumaLine = luma + size_t(row) * lumaPitch;
        const size_t chromaLine = size_t(row / 2) * chromaPitch;
        for (int column = 0; column < surface.width; ++column, rgb += 3)
            YuvToRgb(lumaLine[column], u[chromaLine + column / 2], v[chromaLine + column / 2], rgb);
    }
}

}  // namespace

bool RequiredPlaneSizes(const ZORV_SURFACE& surface, int64_t sizes[3]) {
    const int32_t width = surface.width, height = surface.height;
    if (width <= 0 || height <= 0) return false;
    PlaneNeeds needs{};
    switch (surface.format) {
        case ZORV_FORMAT_YUYV:
            needs = YuyvPlaneNeeds(width, height);
            break;
        case ZORV_FORMAT_YV12:
            needs = Yv12PlaneNeeds(width, height);
            break;
        default:
            return false;
    }
    // Reached only on success, so a false return leaves sizes untouched.
    for (int i = 0; i < 3; ++i) sizes[i] = needs.bytes[i];
    return true;
}

void SurfaceToRgb(const ZORV_SURFACE& surface, uint8_t* rgb) {
    if (surface.format == ZORV_FORMAT_YUYV) {
        // Widened before multiplying, so the product is not computed in 32 bits.
        YuyvToRgb(static_cast<const uint8_t*>(surface.planes[0]), int64_t(surface.width) * surface.height,
                  rgb);
    } else {
        Yv12ToRgb(surface, rgb);
    }
}

}  // namespace zorv::jpeg
