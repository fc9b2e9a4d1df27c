// test_pattern.h - the simulated board's picture.
//
// One definition of the test pattern for every format, used by the
// simulated library to fill surfaces and by the tests as the oracle:
//   - eight vertical 75% colour bars (white, yellow, cyan, green, magenta,
//     red, blue, black), bar b covering columns [b*W/8, (b+1)*W/8);
//   - a grey square that moves 4 pixels to the right per frame;
//   - the frame number as 32 black/white cells, most significant bit first,
//     in a band at the top and again in a band at the bottom, so that a
//     picture mixed from two frames (a torn copy) shows two numbers.
// Chroma is defined per pixel; subsampled formats take the chroma of the
// top-left pixel of each chroma block.
#pragma once

#include <cstdint>

namespace zorv::pattern {

struct Yuv {
    uint8_t y, u, v;
};

// Bands carrying the frame number: kBandHeight lines (fewer in short
// pictures, none below 4 lines), 32 cells of width/32 pixels each.
constexpr int kBandHeight = 16;
constexpr int kFrameBits = 32;

int BandHeight(int height);
int CellWidth(int width);

// The colour of pixel (x, y) of frame `frame` of a width x height picture.
Yuv Pixel(int width, int height, int x, int y, uint32_t frame);

// Packed 4:2:2, Y0 U Y1 V, lines packed (2*width bytes each).  Pixel i of
// the picture is at byte 2i; an odd last pixel gets its Y and U only.
void FillYuyv(uint8_t* dst, int width, int height, uint32_t frame);

// Planar 4:2:0 with separate pitches; writes width x height luma and
// ceil(width/2) x ceil(height/2) chroma samples per plane.
void FillPlanar420(uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int chromaPitch, int width, int height,
                   uint32_t frame);

// The same, for rows [firstRow, endRow) only (YV12 chroma: the rows of even
// luma rows in the range); the planes are those of the whole picture.
void FillYuyvRows(uint8_t* dst, int width, int height, uint32_t frame, int firstRow, int endRow);
void FillPlanar420Rows(uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int chromaPitch, int width, int height,
                       uint32_t frame, int firstRow, int endRow);

// The rows whose content depends on the frame number (the two bands and
// the square's rows) as up to three [first, end) ranges; every other row is
// the same in every frame of that size, so a picture that already holds one
// frame becomes another by refilling these rows.  Returns the range count.
int FrameDependentRows(int width, int height, int ranges[3][2]);

// Reads the frame number back from luma (threshold at mid grey); `bottom`
// picks the bottom band.  Returns false when the picture has no band.
bool ReadFrameNumber(const uint8_t* luma, int pitch, int width, int height, bool bottom, uint32_t* frame);

}  // namespace zorv::pattern
