// test_surfaces.h - surfaces laid out as the library delivers them, filled
// with the board's test pattern, owning their planes.
#pragma once

#include <stdint.h>

#include <vector>

#include "convert.h"
#include "test_pattern.h"
#include "zorv.h"

// Builds in-memory video surfaces for render tests. Each pattern function sizes the plane buffers,
// fills them for one frame number, calls Point to aim the ZORV_SURFACE at them and then sets size,
// pitches, timestamp and format. Converted turns such a surface into RGB32 pixels. The plane
// pointers hold only while the vectors keep their storage, so Point must run again after a resize,
// and on a copy.
struct OwnedSurface {
    std::vector<uint8_t> bytes[3];
    ZORV_SURFACE surface{};

    void Point() {
        for (int i = 0; i < 3; ++i) {
            // YUYV fills plane 0 alone, which leaves planes 1 and 2 null with size 0.
            surface.planes[i] = bytes[i].empty() ? nullptr : bytes[i].data();
            surface.sizes[i] = int32_t(bytes[i].size());
        }
    }
    // The converter's output for this surface.
    std::vector<uint32_t> Converted() const {
        std::vector<uint32_t> out(size_t(surface.width) * surface.height);
        if (surface.format == ZORV_FORMAT_YV12)
            ConvertYV12ToRGB32(surface.width, surface.height, &surface, out.data());
        else
            ConvertYUYVToRGB32(surface.width, surface.height, surface.planes[0], out.data());
        return out;
    }
};

inline OwnedSurface PatternYuyv(int width, int height, uint32_t frame) {
    OwnedSurface o;
    o.bytes[0].resize(2 * size_t(width) * height);
    zorv::pattern::FillYuyv(o.bytes[0].data(), width, height, frame);
    o.Point();
    ZORV_SURFACE& s = o.surface;
    s.width = width, s.height = height, s.pitches[0] = 2 * width;
    s.timestamp = 400000ull * frame, s.format = ZORV_FORMAT_YUYV;
    return o;
}

// Even widths keep the pattern's chroma inside the derived chroma pitch.
inline OwnedSurface PatternYv12(int width, int height, uint32_t frame) {
    const int lp = zorv::render::Yv12LumaPitch(width), cp = zorv::render::Yv12ChromaPitch(width);
    OwnedSurface o;
    o.bytes[0].resize(size_t(lp) * height);
    // Rounded up, so an odd height of 5 gets 3 chroma lines.
    o.bytes[1].resize(size_t(cp) * ((height + 1) / 2));
    o.bytes[2].resize(o.bytes[1].size());
    // YV12 keeps Cr in plane 1 and Cb in plane 2, hence plane 2 is passed first.
    zorv::pattern::FillPlanar420(o.bytes[0].data(), lp, o.bytes[2].data(), o.bytes[1].data(), cp, width,
                                 height, frame);
    o.Point();
    ZORV_SURFACE& s = o.surface;
    s.width = width, s.height = height;
    s.pitches[0] = lp, s.pitches[1] = cp, s.pitches[2] = cp;
    s.timestamp = 400000ull * frame, s.format = ZORV_FORMAT_YV12;
    return o;
}
