// zorv_surface.h - how an uncompressed surface of zorv.h is laid out and
// what colour its pixels are: the one rule for the library that delivers
// surfaces and for the code that reads them (the viewers' conversion, the
// snapshot writer, the tests).
//
//   YUYV: one plane of 4-byte groups Y0 U Y1 V, lines without gaps, pitch
//         2 x width; a picture of n pixels is one run of n / 2 groups (and
//         a half group Y, U for an odd n).  Planes 1 and 2 empty.
//   YV12: plane 0 Y with pitch Yv12LumaPitch(width), plane 1 V and plane 2
//         U with pitch Yv12ChromaPitch(width) and Yv12ChromaLines(height)
//         lines; lines 2k, 2k + 1 and columns 2k, 2k + 1 share chroma sample k.
//
//   Colour: integer BT.601 studio range, 10 fractional bits,
//     C = 1192 (Y - 16)
//     R = (C + 1634 (V - 128)) >> 10
//     G = (C - 401 (U - 128) - 833 (V - 128)) >> 10
//     B = (C + 2065 (U - 128)) >> 10
//   each clamped to 0..255 (arithmetic shift, nothing added before it).
#pragma once

#include <stdint.h>

namespace zorv {

// ---- Layout -----------------------------------------------------------------

// The width (luma) or width / 2 (chroma, truncated) raised to the next
// multiple of 16, in unsigned arithmetic so that no width overflows.
constexpr int32_t RoundUpTo16(int32_t value) { return int32_t((uint32_t(value) + 15u) & ~15u); }
constexpr int32_t Yv12LumaPitch(int32_t width) { return RoundUpTo16(width); }
constexpr int32_t Yv12ChromaPitch(int32_t width) { return RoundUpTo16(width / 2); }
// A last odd line has a chroma line of its own.
constexpr int32_t Yv12ChromaLines(int32_t height) { return (height + 1) / 2; }

// Pitch and size of each plane as the library delivers a surface, for sides
// whose planes fit the 32-bit sizes of ZORV_SURFACE.  A 0x0 picture has all
// pitches and sizes 0.
struct PlaneLayout {
    int32_t pitches[3] = {0, 0, 0};
    int32_t sizes[3] = {0, 0, 0};
};

constexpr PlaneLayout YuyvLayout(int32_t width, int32_t height) {
    PlaneLayout layout;
    layout.pitches[0] = 2 * width;
    layout.sizes[0] = int32_t(int64_t(layout.pitches[0]) * height);
    return layout;
}

// An odd width's last chroma column lies past the chroma pitch when width / 2
// is a multiple of 16; the library therefore delivers even widths only.
constexpr PlaneLayout Yv12Layout(int32_t width, int32_t height) {
    PlaneLayout layout;
    layout.pitches[0] = Yv12LumaPitch(width);
    layout.pitches[1] = layout.pitches[2] = Yv12ChromaPitch(width);
    layout.sizes[0] = int32_t(int64_t(layout.pitches[0]) * height);
    layout.sizes[1] = layout.sizes[2] = int32_t(int64_t(layout.pitches[1]) * Yv12ChromaLines(height));
    return layout;
}

// Bytes each plane must hold for a reader of the whole picture to stay
// inside it; 0 for a plane that is not read (or when nothing is read).  In
// 64 bits, so that no size wraps.
struct PlaneNeeds {
    int64_t bytes[3];
};

// width x height as the signed 32-bit product (wrapping as 32-bit arithmetic
// does, without undefined behaviour): the pixels of a YUYV picture, none
// when it is <= 0.
constexpr int32_t YuyvPixelCount(int32_t width, int32_t height) {
    return int32_t(uint32_t(width) * uint32_t(height));
}

constexpr PlaneNeeds YuyvPlaneNeeds(int32_t width, int32_t height) {
    const int32_t n = YuyvPixelCount(width, height);
    return {{n > 0 ? 2 * int64_t(n) : 0, 0, 0}};
}

// Up to the last pixel of the last line, and to the chroma sample of the
// last column on the last chroma line; nothing for a side <= 0.
constexpr PlaneNeeds Yv12PlaneNeeds(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return {{0, 0, 0}};
    const int64_t luma = int64_t(height - 1) * Yv12LumaPitch(width) + width;
    const int64_t chroma = int64_t((height - 1) / 2) * Yv12ChromaPitch(width) + (width - 1) / 2 + 1;
    return {{luma, chroma, chroma}};
}

// ---- Colour -----------------------------------------------------------------

// The formula's weights and offsets, in the terms of y = Y - 16, u = U - 128
// and v = V - 128: each colour is floor((1192 y + kXu u + kXv v) / 1024).
constexpr int32_t kBt601LumaOffset = 16, kBt601ChromaOffset = 128;
constexpr int32_t kBt601Luma = 1192;
constexpr int32_t kBt601Bu = 2065, kBt601Bv = 0;
constexpr int32_t kBt601Gu = -401, kBt601Gv = -833;
constexpr int32_t kBt601Ru = 0, kBt601Rv = 1634;

struct Rgb8 {
    uint8_t r, g, b;
};

constexpr uint8_t ClampToByte(int32_t value) { return uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value)); }

constexpr Rgb8 Bt601Rgb(int32_t Y, int32_t U, int32_t V) {
    const int32_t c = kBt601Luma * (Y - kBt601LumaOffset);
    const int32_t u = U - kBt601ChromaOffset, v = V - kBt601ChromaOffset;
    return {ClampToByte((c + kBt601Ru * u + kBt601Rv * v) >> 10),
            ClampToByte((c + kBt601Gu * u + kBt601Gv * v) >> 10),
            ClampToByte((c + kBt601Bu * u + kBt601Bv * v) >> 10)};
}

}  // namespace zorv
