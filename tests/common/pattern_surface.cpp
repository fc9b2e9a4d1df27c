/*
 * Builds a surface over its own buffers and computes the colours expected from it. The constructor
 * sizes the buffers, has the pattern code fill them and only then takes their addresses;
 * ExpectedRgb later reads the same buffers back. A format other than YV12 is treated as YUYV.
 */
#include "pattern_surface.h"

#include <algorithm>

#include "test_pattern.h"
#include "zorv_surface.h"

PatternSurface::PatternSurface(int32_t format, int width, int height, uint32_t frame) {
    ZORV_SURFACE& s = surface;
    s.width = width, s.height = height, s.format = format;
    // The 64-bit factor matters: frame 20000 gives 8000000000, beyond 32 bits.
    s.timestamp = 400000ull * frame;
    if (format == ZORV_FORMAT_YV12) {
        const zorv::PlaneLayout layout = zorv::Yv12Layout(width, height);
        const zorv::PlaneNeeds needs = zorv::Yv12PlaneNeeds(width, height);
        for (int i = 0; i < 3; ++i) {
            bytes[i].resize(size_t(std::max<int64_t>(layout.sizes[i], needs.bytes[i])));
            s.pitches[i] = layout.pitches[i];
        }
        // Planes 1 and 2 of YV12 are V and U.
        zorv::pattern::FillPlanar420(bytes[0].data(), s.pitches[0], bytes[2].data(), bytes[1].data(),
                                     s.pitches[1], width, height, frame);
    } else {
        const zorv::PlaneLayout layout = zorv::YuyvLayout(width, height);
        bytes[0].resize(size_t(layout.sizes[0]));
        s.pitches[0] = layout.pitches[0];
        zorv::pattern::FillYuyv(bytes[0].data(), width, height, frame);
    }
    // Pointers are taken after the last resize, which could move the data. For YUYV, planes 1 and
    // 2 stay empty and get null and size 0.
    for (int i = 0; i < 3; ++i) {
        s.planes[i] = bytes[i].empty() ? nullptr : bytes[i].data();
        s.sizes[i] = int32_t(bytes[i].size());
    }
}

std::vector<uint8_t> PatternSurface::ExpectedRgb() const {
    const int w = surface.width, h = surface.height;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            zorv::Rgb8 colour;
            if (surface.format == ZORV_FORMAT_YV12) {
                // Each 2x2 block shares one chroma sample: row 5, column 7 reads chroma row 2,
                // column 3.
                const size_t chroma = size_t(r / 2) * surface.pitches[1] + c / 2;
                colour = zorv::Bt601Rgb(bytes[0][size_t(r) * surface.pitches[0] + c], bytes[2][chroma],
                                        bytes[1][chroma]);
            } else {
                // Pixel i: Y at byte 2i, the U and V of its group; an unpaired
                // last pixel has no V in the plane and gets 128.
                const size_t i = size_t(r) * w + c, group = i / 2 * 4;
                const std::vector<uint8_t>& p = bytes[0];
                const int v = group + 3 < p.size() ? p[group + 3] : 128;
                colour = zorv::Bt601Rgb(p[2 * i], p[group + 1], v);
            }
            uint8_t* out = &rgb[(size_t(r) * w + c) * 3];
            out[0] = colour.r, out[1] = colour.g, out[2] = colour.b;
        }
    }
    return rgb;
}
