// The pure part of surface display: buffer size and the arguments of the
// copy to the window, for the callers' option sets and the sizes that must
// never wrap.
#include <gtest/gtest.h>

#include <stdint.h>

#include "surface_display.h"

namespace {

using zorv::render::PixelBufferBytes;
using zorv::render::PlanSurfaceDisplay;

// Leaves the planes null and the sizes zero; that is enough for the tests that look only at values
// computed from the dimensions.
ZORV_SURFACE Surface(int32_t width, int32_t height) {
    ZORV_SURFACE s{};
    s.width = width, s.height = height, s.format = ZORV_FORMAT_YUYV;
    return s;
}

// One call and the copy it must give. A drawWidth or drawHeight of 0 stands for the surface's own,
// each independently: 800 by 0 on a 720x576 surface copies 800 wide and 576 high.
struct CopyCase {
    const char* id;
    int32_t width, height;
    uint32_t drawWidth, drawHeight;
    int32_t destX, destY;
    // expected copy
    int wantX, wantY;
    DWORD wantWidth, wantHeight;
    // Surface height minus drawn height, so it turns negative when the drawn area is taller: 576 -
    // 733 = -157, against 1080 - 360 = 720 when it is shorter.
    int wantSrcY;
    // The full surface height even when fewer lines are drawn: 1080 for a drawn height of 360.
    UINT wantScans;
};

const CopyCase kCopyCases[] = {
    {"whole surface at the corner", 720, 576, 0, 0, 0, 0, 0, 0, 720, 576, 0, 576},
    {"scrolled view", 720, 576, 0, 0, -100, -40, -100, -40, 720, 576, 0, 576},
    {"positive offset", 720, 576, 0, 0, 25, 7, 25, 7, 720, 576, 0, 576},
    {"dialog picture larger than surface", 720, 576, 1078, 733, 0, 0, 0, 0, 1078, 733, -157, 576},
    {"picture smaller than surface", 1920, 1080, 640, 360, 0, 0, 0, 0, 640, 360, 720, 1080},
    {"only the width given", 720, 576, 800, 0, 0, 0, 0, 0, 800, 576, 0, 576},
    {"only the height given", 720, 576, 0, 600, 0, 0, 0, 0, 720, 600, -24, 576},
    {"empty surface", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

TEST(DisplayPlan, CopyArgumentsForEachCaller) {
    for (const CopyCase& c : kCopyCases) {
        const auto plan = PlanSurfaceDisplay(Surface(c.width, c.height), false, c.drawWidth, c.drawHeight,
                                             c.destX, c.destY);
        const zorv::render::DibCopyArgs& a = plan.copy;
        EXPECT_EQ(a.destX, c.wantX) << c.id;
        EXPECT_EQ(a.destY, c.wantY) << c.id;
        EXPECT_EQ(a.width, c.wantWidth) << c.id;
        EXPECT_EQ(a.height, c.wantHeight) << c.id;
        EXPECT_EQ(a.srcX, 0) << c.id;
        EXPECT_EQ(a.srcY, c.wantSrcY) << c.id;
        EXPECT_EQ(a.startScan, 0u) << c.id;
        EXPECT_EQ(a.scanLines, c.wantScans) << c.id;
        EXPECT_EQ(a.colorUse, UINT(DIB_RGB_COLORS)) << c.id;
        // The cast comes first so that the product is taken in size_t. The drawn size plays no
        // part: 720x576 drawn at 1078x733 still needs 720 * 576 * 4 = 1658880 bytes.
        EXPECT_EQ(plan.bufferBytes, size_t(c.width) * c.height * 4) << c.id;
    }
}

TEST(DisplayPlan, HeaderDescribesTopDown32BitPicture) {
    // The drawn size and the offset must leave no trace in the header, which describes the 720x576
    // buffer itself.
    const BITMAPINFOHEADER h = PlanSurfaceDisplay(Surface(720, 576), true, 1078, 733, 3, 4).header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 720);
    // A negative height marks a DIB as top-down, first row first in memory; a positive one would
    // show the picture upside down.
    EXPECT_EQ(h.biHeight, -576);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
}

// At four bytes a pixel, 0x40000000 pixels need 2^32 bytes, one more than the largest 32-bit
// size_t, so from there on the answer is SIZE_MAX. 32767x32768 is 0x3FFF8000 pixels and still
// fits, with 0xFFFE0000 bytes. 65536x65537 would wrap to a plausible 65536 pixels in 32 bits. A
// negative side gives SIZE_MAX even when the other is 0, so a product of 0 alone does not mean an
// empty picture.
TEST(DisplayPlan, BufferSizeNeverWraps) {
    struct {
        const char* id;
        int32_t w, h;
        size_t want;
    } cases[] = {
        {"1080p", 1920, 1080, 1920u * 1080u * 4u},
        {"largest that fits", 32767, 32768, size_t(32767) * 32768 * 4},
        {"0x40000000 pixels", 32768, 32768, SIZE_MAX},
        {"0x40000000 pixels, long line", 0x40000000, 1, SIZE_MAX},
        {"product wraps past 32 bits", 65536, 65537, SIZE_MAX},
        {"product wraps to 0", 65536, 65536, SIZE_MAX},
        {"zero width", 0, 576, 0},
        {"zero height", 720, 0, 0},
        {"negative width", -1, 5, SIZE_MAX},
        {"negative height", 5, -1, SIZE_MAX},
        {"most negative width", INT32_MIN, 2, SIZE_MAX},
        {"most negative height", 2, INT32_MIN, SIZE_MAX},
        {"most negative height, zero width", 0, INT32_MIN, SIZE_MAX},
        {"negative height, zero width", 0, -5, SIZE_MAX},
        {"most negative width, zero height", INT32_MIN, 0, SIZE_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(PixelBufferBytes(c.w, c.h), c.want) << c.id;
}

// A surface of height INT32_MIN has no negated height in 32 bits: the
// header wraps to INT32_MIN instead of overflowing, and the buffer request
// is the impossible one, so the header is never used.
TEST(DisplayPlan, MostNegativeHeightIsPlannedWithoutOverflow) {
    for (int32_t width : {0, 1, 720, INT32_MIN}) {
        const auto plan = PlanSurfaceDisplay(Surface(width, INT32_MIN), false, 0, 0, 0, 0);
        EXPECT_EQ(plan.header.biHeight, INT32_MIN) << width;
        EXPECT_EQ(plan.bufferBytes, SIZE_MAX) << width;
        EXPECT_EQ(plan.copy.scanLines, 0x80000000u) << width;
    }
}

// A surface whose planes do not hold the layout the converter reads.
TEST(DisplayPlan, PlanesMustCoverTheLayout) {
    // One byte is enough to have a non-null address, as long as the plan looks only at pointers
    // and sizes; reading the claimed 6144 bytes would run past it.
    static uint8_t bytes[1];
    auto yuyv = [](int32_t size0, bool plane) {
        ZORV_SURFACE s = Surface(64, 48);
        s.planes[0] = plane ? bytes : nullptr;
        s.sizes[0] = size0;
        return PlanSurfaceDisplay(s, false, 0, 0, 0, 0).planesCover;
    };
    EXPECT_TRUE(yuyv(2 * 64 * 48, true)) << "exact YUYV plane";
    EXPECT_FALSE(yuyv(2 * 64 * 48 - 1, true)) << "YUYV plane one byte short";
    EXPECT_FALSE(yuyv(2 * 64 * 48, false)) << "null YUYV plane";

    // YV12 64x48: luma 47 * 64 + 64 bytes, chroma 23 * 32 + 31 + 1 bytes.
    auto yv12 = [](int32_t l, int32_t v, int32_t u, int nullPlane) {
        ZORV_SURFACE s = Surface(64, 48);
        for (int i = 0; i < 3; ++i) s.planes[i] = i == nullPlane ? nullptr : bytes;
        s.sizes[0] = l, s.sizes[1] = v, s.sizes[2] = u;
        return PlanSurfaceDisplay(s, true, 0, 0, 0, 0).planesCover;
    };
    const int32_t luma = 47 * 64 + 64, chroma = 23 * 32 + 32;
    EXPECT_TRUE(yv12(luma, chroma, chroma, -1)) << "exact YV12 planes";
    EXPECT_FALSE(yv12(luma - 1, chroma, chroma, -1)) << "luma short";
    EXPECT_FALSE(yv12(luma, chroma - 1, chroma, -1)) << "V short";
    EXPECT_FALSE(yv12(luma, chroma, chroma - 1, -1)) << "U short";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(yv12(luma, chroma, chroma, i)) << "null plane " << i;

    // Planes are null and sizes 0 here, yet the layout counts as covered: a null plane matters
    // only when bytes are needed from it.
    ZORV_SURFACE empty = Surface(0, 0);
    EXPECT_TRUE(PlanSurfaceDisplay(empty, true, 0, 0, 0, 0).planesCover) << "nothing to read";
}

}  // namespace
