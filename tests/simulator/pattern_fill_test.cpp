// The fast pattern fills against pattern::Pixel, the definition, for every
// pixel of pictures of awkward sizes and frames.
#include <gtest/gtest.h>

#include <vector>

#include "test_pattern.h"

namespace {

using zorv::pattern::Pixel;
using zorv::pattern::Yuv;

// One picture to fill and check. The frame uses the full unsigned 32-bit range, so values with the
// top bit set are valid.
struct FillCase {
    int width, height;
    uint32_t frame;
};

std::string Id(const FillCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " frame " + std::to_string(c.frame);
}

// Sizes cover a single pixel, odd widths and heights, and both sides of 32 and 64, where a fill
// working in blocks has a remainder to handle. The frames include 0xFFFFFFFF and others with the
// top bit set.
const FillCase kCases[] = {
    {1, 1, 0},
    {2, 2, 1},
    {3, 5, 7},
    {4, 4, 0xFFFFFFFF},
    {7, 3, 2},
    {16, 16, 3},
    {31, 9, 100},
    {32, 32, 5},
    {33, 17, 9},
    {63, 64, 12},
    {64, 63, 0x80000001u},
    {65, 129, 40},
    {100, 21, 77},
    {128, 128, 31},
    {720, 576, 250},
    {721, 577, 251},
    {1920, 1080, 1000},
    {1920, 1080, 0xDEADBEEF},
};

TEST(PatternFill, YuyvEqualsPixel) {
    for (const FillCase& c : kCases) {
        const size_t bytes = size_t(c.width) * c.height * 2;
        // Eight extra bytes of 0xA5 follow the picture as a guard. For 3x5 the picture takes bytes
        // 0 to 29 and the guard 30 to 37.
        std::vector<uint8_t> out(bytes + 8, 0xA5);
        zorv::pattern::FillYuyv(out.data(), c.width, c.height, c.frame);
        // Stops the scan at the first wrong pixel, so a broken fill gives one message per case and
        // not one per pixel.
        bool ok = true;
        for (int64_t i = 0; i < int64_t(c.width) * c.height && ok; ++i) {
            const int x = int(i % c.width), y = int(i / c.width);
            const Yuv p = Pixel(c.width, c.height, x, y, c.frame);
            // Chroma pairs run through the picture as one sequence and do not restart on each row.
            // At width 3, index 3 is pixel 0,1 but its pair starts at index 2, pixel 2,0, so its V
            // comes from the row above.
            const int64_t first = i & ~int64_t(1);
            const Yuv pair = Pixel(c.width, c.height, int(first % c.width), int(first / c.width), c.frame);
            // Each pixel has its luma byte first. The second byte is U at even indexes and V at
            // odd ones, both from the first pixel of the pair.
            const uint8_t chroma = (i & 1) ? pair.v : pair.u;
            if (out[2 * i] != p.y || out[2 * i + 1] != chroma) {
                ADD_FAILURE() << Id(c) << ": pixel " << x << "," << y;
                ok = false;
            }
        }
        for (size_t i = bytes; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xA5) << Id(c) << ": wrote past the plane";
    }
}

TEST(PatternFill, Planar420EqualsPixel) {
    for (const FillCase& c : kCases) {
        // Both pitches are wider than the rows, and chroma sizes round up. A 7x3 picture gives
        // pitches of 12 and 7, with 4 chroma samples in each of 2 lines.
        const int yPitch = c.width + 5, cPitch = (c.width + 1) / 2 + 3;
        const int cLines = (c.height + 1) / 2;
        std::vector<uint8_t> y(size_t(yPitch) * c.height, 0xA5), u(size_t(cPitch) * cLines, 0xA5),
            v(size_t(cPitch) * cLines, 0xA5);
        zorv::pattern::FillPlanar420(y.data(), yPitch, u.data(), v.data(), cPitch, c.width, c.height,
                                     c.frame);
        bool ok = true;
        for (int row = 0; row < c.height && ok; ++row) {
            for (int x = 0; x < yPitch && ok; ++x) {
                const uint8_t got = y[size_t(row) * yPitch + x];
                // Columns beyond the width are padding and must keep 0xA5, which catches a fill
                // that writes past the end of a row.
                const uint8_t want = x < c.width ? Pixel(c.width, c.height, x, row, c.frame).y : 0xA5;
                if (got != want) {
                    ADD_FAILURE() << Id(c) << ": luma " << x << "," << row;
                    ok = false;
                }
            }
        }
        for (int row = 0; row < cLines && ok; ++row) {
            for (int x = 0; x < cPitch && ok; ++x) {
                const bool inside = x < (c.width + 1) / 2;
                // Chroma is that of the top left pixel of each 2x2 block, not an average. Rounding
                // up keeps 2 * x inside the picture: at width 7 the last sample, 3, reads column
                // 6.
                const Yuv p = inside ? Pixel(c.width, c.height, 2 * x, 2 * row, c.frame) : Yuv{0, 0xA5, 0xA5};
                if (u[size_t(row) * cPitch + x] != p.u || v[size_t(row) * cPitch + x] != p.v) {
                    ADD_FAILURE() << Id(c) << ": chroma " << x << "," << row;
                    ok = false;
                }
            }
        }
    }
}

TEST(PatternFill, FrameNumberReadsBack) {
    for (const FillCase& c : kCases) {
        // Pictures narrower than kFrameBits or with a band height of 0 are skipped, as no frame
        // number is expected from them.
        if (c.width < zorv::pattern::kFrameBits || zorv::pattern::BandHeight(c.height) == 0) continue;
        // The chroma planes are larger than 4:2:0 needs, which lets one pitch serve all three
        // planes. Only the luma is read back.
        std::vector<uint8_t> y(size_t(c.width) * c.height), u(size_t(c.width) * c.height), v(u.size());
        zorv::pattern::FillPlanar420(y.data(), c.width, u.data(), v.data(), c.width, c.width, c.height,
                                     c.frame);
        uint32_t top = 0, bottom = 0;
        // The flag selects which of the two copies is read. Each must be found and give the full
        // frame number by itself.
        ASSERT_TRUE(zorv::pattern::ReadFrameNumber(y.data(), c.width, c.width, c.height, false, &top))
            << Id(c);
        ASSERT_TRUE(zorv::pattern::ReadFrameNumber(y.data(), c.width, c.width, c.height, true, &bottom))
            << Id(c);
        EXPECT_EQ(top, c.frame) << Id(c);
        EXPECT_EQ(bottom, c.frame) << Id(c);
    }
}

}  // namespace

namespace {

// A picture holding frame f becomes frame g by refilling FrameDependentRows.
TEST(PatternFill, RefillingFrameDependentRowsGivesTheNextFrame) {
    for (const FillCase& c : kCases) {
        // The sum is unsigned and wraps, so 0xFFFFFFFF is followed by frame 0. The complement
        // changes every bit of the number at once.
        for (uint32_t next : {c.frame + 1, c.frame + 37, ~c.frame}) {
            int ranges[3][2];
            // Fills in at most three row ranges, the room there is in the array, and returns how
            // many are used. They depend on the size alone, so one set serves every frame and both
            // layouts.
            const int n = zorv::pattern::FrameDependentRows(c.width, c.height, ranges);
            const size_t bytes = size_t(c.width) * c.height * 2;
            std::vector<uint8_t> refilled(bytes), fresh(bytes);
            zorv::pattern::FillYuyv(refilled.data(), c.width, c.height, c.frame);
            // Rows outside the ranges keep the old frame's bytes. Equality with the fresh picture
            // therefore proves that no row depending on the frame was left out.
            for (int r = 0; r < n; ++r)
                zorv::pattern::FillYuyvRows(refilled.data(), c.width, c.height, next, ranges[r][0],
                                            ranges[r][1]);
            zorv::pattern::FillYuyv(fresh.data(), c.width, c.height, next);
            EXPECT_TRUE(refilled == fresh) << Id(c) << " YUYV to frame " << next;

            const int cw = (c.width + 1) / 2, ch = (c.height + 1) / 2;
            std::vector<uint8_t> y1(size_t(c.width) * c.height), u1(size_t(cw) * ch), v1(u1.size());
            std::vector<uint8_t> y2(y1.size()), u2(u1.size()), v2(u1.size());
            zorv::pattern::FillPlanar420(y1.data(), c.width, u1.data(), v1.data(), cw, c.width, c.height,
                                         c.frame);
            // The ranges are the same ones used for YUYV, so the fill has to work out the
            // half-height chroma lines from them.
            for (int r = 0; r < n; ++r)
                zorv::pattern::FillPlanar420Rows(y1.data(), c.width, u1.data(), v1.data(), cw, c.width,
                                                 c.height, next, ranges[r][0], ranges[r][1]);
            zorv::pattern::FillPlanar420(y2.data(), c.width, u2.data(), v2.data(), cw, c.width, c.height,
                                         next);
            EXPECT_TRUE(y1 == y2 && u1 == u2 && v1 == v2) << Id(c) << " 4:2:0 to frame " << next;
        }
    }
}

}  // namespace
