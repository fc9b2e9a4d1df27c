// pattern_surface.h - a surface laid out as the library delivers it
// (zorv_surface.h), filled with the board's test pattern and owning its
// planes; and the picture the rule's colour formula makes of it.
#pragma once

#include <stdint.h>

#include <vector>

#include "zorv.h"

struct PatternSurface {
    // YUYV or YV12, frame `frame` of the pattern, stamped at 40 ms a frame.
    // A YV12 chroma plane of an odd width is longer than the layout's lines
    // by what its last column needs (zorv::Yv12PlaneNeeds).
    PatternSurface(int32_t format, int width, int height, uint32_t frame);
    // Moves keep the planes where they are; a copy would point into the original.
    PatternSurface(PatternSurface&&) = default;
    PatternSurface& operator=(PatternSurface&&) = default;
    PatternSurface(const PatternSurface&) = delete;
    PatternSurface& operator=(const PatternSurface&) = delete;

    // The planes, and the surface pointing at them with their sizes.
    std::vector<uint8_t> bytes[3];
    ZORV_SURFACE surface{};

    // R, G, B bytes per pixel, top line first, each sample fetched by the
    // layout's index formula.
    std::vector<uint8_t> ExpectedRgb() const;
};
