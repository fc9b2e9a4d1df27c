// Surface display for real: paint into a window under Wine, read the pixels
// back and compare them with the converter's output, at the corner, shifted
// off the top-left, shifted into the window and with a drawn area larger
// than the picture; and the cases that must draw nothing.
#include <gtest/gtest.h>

#include <stdint.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>

#include "convert.h"
#include "surface_display.h"
#include "pattern_surface.h"
#include "test_window.h"

namespace {

constexpr uint32_t kBackground = 0x00C01080;  // a colour the pattern never has
constexpr int kW = 320, kH = 240;

// Counts client pixels that differ from what is expected: the picture's
// pixel (x - dx, y - dy) inside the picture's rectangle, else the background.
int CountWrongPixels(const std::vector<uint32_t>& screen, int screenW, int screenH,
                     const std::vector<uint32_t>& picture, int picW, int picH, int dx, int dy,
                     std::string* first) {
    int wrong = 0;
    for (int y = 0; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x) {
            const int px = x - dx, py = y - dy;
            const bool inside = px >= 0 && py >= 0 && px < picW && py < picH;
            const uint32_t want = inside ? (picture[size_t(py) * picW + px] & 0x00FFFFFFu) : kBackground;
            const uint32_t got = screen[size_t(y) * screenW + x];
            if (got != want && wrong++ == 0)
                *first = "(" + std::to_string(x) + "," + std::to_string(y) + ") got " + std::to_string(got) +
                         " want " + std::to_string(want);
        }
    return wrong;
}

// The converter's output for a surface.
std::vector<uint32_t> Converted(const PatternSurface& s) {
    const ZORV_SURFACE& surface = s.surface;
    std::vector<uint32_t> out(size_t(surface.width) * surface.height);
    if (surface.format == ZORV_FORMAT_YV12)
        ConvertYV12ToRGB32(surface.width, surface.height, &surface, out.data());
    else
        ConvertYUYVToRGB32(surface.width, surface.height, surface.planes[0], out.data());
    return out;
}

class DisplayWindow : public ::testing::Test {
protected:
    DisplayWindow() : m_window(kW, kH) {}
    void ExpectScreen(const PatternSurface& s, int dx, int dy, const char* id) {
        std::string first;
        EXPECT_EQ(0, CountWrongPixels(m_window.Read(), kW, kH, Converted(s), s.surface.width,
                                      s.surface.height, dx, dy, &first))
            << id << ": first " << first;
    }
    void ExpectUntouched(const char* id) {
        const std::vector<uint32_t> screen = m_window.Read();
        int wrong = 0;
        for (uint32_t p : screen) wrong += p != kBackground;
        EXPECT_EQ(wrong, 0) << id;
    }
    TestWindow m_window;
};

struct PlacementCase {
    const char* id;
    int format;  // ZORV_FORMAT_YUYV or ZORV_FORMAT_YV12
    int picW, picH;
    uint32_t drawW, drawH;
    int destX, destY;
};

const PlacementCase kPlacements[] = {
    {"yuyv at the corner", ZORV_FORMAT_YUYV, kW, kH, 0, 0, 0, 0},
    {"yv12 at the corner", ZORV_FORMAT_YV12, kW, kH, 0, 0, 0, 0},
    {"yuyv scrolled (-100,-40)", ZORV_FORMAT_YUYV, kW, kH, 0, 0, -100, -40},
    {"yv12 scrolled (-100,-40)", ZORV_FORMAT_YV12, kW, kH, 0, 0, -100, -40},
    {"yuyv at (30,20)", ZORV_FORMAT_YUYV, kW, kH, 0, 0, 30, 20},
    {"yv12 at (30,20)", ZORV_FORMAT_YV12, kW, kH, 0, 0, 30, 20},
    // A drawn area larger than the picture (source y negative): the whole
    // picture, unscaled, at the area's top-left; the rest stays.
    {"yuyv 160x120 drawn 240x183", ZORV_FORMAT_YUYV, 160, 120, 240, 183, 0, 0},
    {"yv12 160x120 drawn 240x183", ZORV_FORMAT_YV12, 160, 120, 240, 183, 0, 0},
    {"odd-sized yuyv", ZORV_FORMAT_YUYV, 101, 77, 0, 0, 5, 3},
};

TEST_F(DisplayWindow, DrawnPixelsAreTheConvertersOutput) {
    for (const PlacementCase& c : kPlacements) {
        m_window.Fill(kBackground);
        const PatternSurface s(c.format, c.picW, c.picH, 5);
        DrawSurface(m_window.hwnd(), &s.surface, c.drawW, c.drawH, c.destX, c.destY);
        ExpectScreen(s, c.destX, c.destY, c.id);
    }
}

TEST_F(DisplayWindow, FixedFormatFormsDrawAtTheCorner) {
    m_window.Fill(kBackground);
    const PatternSurface yuyv(ZORV_FORMAT_YUYV, kW, kH, 9);
    DisplayYUYVSurface(m_window.hwnd(), &yuyv.surface);
    ExpectScreen(yuyv, 0, 0, "DisplayYUYVSurface");

    m_window.Fill(kBackground);
    const PatternSurface yv12(ZORV_FORMAT_YV12, kW, kH, 9);
    DisplayYV12Surface(m_window.hwnd(), &yv12.surface);
    ExpectScreen(yv12, 0, 0, "DisplayYV12Surface");
}

TEST_F(DisplayWindow, OtherFormatsDrawNothing) {
    for (int32_t format : {int32_t(ZORV_FORMAT_H264), 3, -1, 0x7FFFFFFF}) {
        m_window.Fill(kBackground);
        PatternSurface s(ZORV_FORMAT_YUYV, kW, kH, 1);
        s.surface.format = format;
        DrawSurface(m_window.hwnd(), &s.surface);
        // Not even an allocation is attempted: an impossible size passes.
        s.surface.width = 32768, s.surface.height = 32768;
        EXPECT_NO_THROW(DrawSurface(m_window.hwnd(), &s.surface)) << format;
        ExpectUntouched(("format " + std::to_string(format)).c_str());
    }
}

TEST_F(DisplayWindow, PlanesSmallerThanTheLayoutDrawNothing) {
    struct {
        const char* id;
        bool yv12;
        int plane;
        bool nullIt;
    } cases[] = {
        {"yuyv plane one byte short", false, 0, false},
        {"yuyv plane null", false, 0, true},
        {"yv12 luma short", true, 0, false},
        {"yv12 V null", true, 1, true},
        {"yv12 U short", true, 2, false},
        {"yv12 U null", true, 2, true},
    };
    for (const auto& c : cases) {
        m_window.Fill(kBackground);
        PatternSurface s(c.yv12 ? ZORV_FORMAT_YV12 : ZORV_FORMAT_YUYV, kW, kH, 2);
        const zorv::PlaneNeeds needs = c.yv12 ? zorv::Yv12PlaneNeeds(kW, kH) : zorv::YuyvPlaneNeeds(kW, kH);
        if (c.nullIt)
            s.surface.planes[c.plane] = nullptr;
        else
            s.surface.sizes[c.plane] = int32_t(needs.bytes[c.plane] - 1);
        EXPECT_NO_THROW(DrawSurface(m_window.hwnd(), &s.surface)) << c.id;
        ExpectUntouched(c.id);
    }
}

TEST_F(DisplayWindow, EmptySurfaceDrawsNothing) {
    m_window.Fill(kBackground);
    ZORV_SURFACE s{};
    s.format = ZORV_FORMAT_YUYV;
    EXPECT_NO_THROW(DrawSurface(m_window.hwnd(), &s));
    s.format = ZORV_FORMAT_YV12;
    EXPECT_NO_THROW(DrawSurface(m_window.hwnd(), &s, 100, 100, 0, 0));
    ExpectUntouched("0x0");
}

// The buffer request for 0x40000000 pixels or more fails as out of memory
// before anything is read (the planes here are far too small to be read).
TEST_F(DisplayWindow, ImpossibleSizesFailAsOutOfMemory) {
    struct {
        const char* id;
        int32_t w, h;
        bool yv12;
    } cases[] = {{"32768x32768 yuyv", 32768, 32768, false},        {"32768x32768 yv12", 32768, 32768, true},
                 {"65536x65537 yv12 (wraps)", 65536, 65537, true}, {"-1x5", -1, 5, false},
                 {"0 x INT32_MIN yuyv", 0, INT32_MIN, false},      {"0 x INT32_MIN yv12", 0, INT32_MIN, true},
                 {"720 x INT32_MIN", 720, INT32_MIN, false}};
    for (const auto& c : cases) {
        m_window.Fill(kBackground);
        PatternSurface s(ZORV_FORMAT_YUYV, 8, 8, 0);
        s.surface.width = c.w, s.surface.height = c.h;
        EXPECT_THROW(DisplaySurface(m_window.hwnd(), &s.surface, c.yv12), std::bad_alloc) << c.id;
        ExpectUntouched(c.id);
    }
}

// The YUV tool paints from the capture library's threads into a window of
// the main thread; two threads painting at once each get a pixel buffer of
// their own, so both windows end with their own picture.  The pictures are
// large and converted by the scalar rows so that the two conversions of
// each round, started together, overlap.
TEST_F(DisplayWindow, ThreadsPaintingAtOnceKeepTheirOwnPictures) {
    TestWindow second(kW, kH);
    m_window.Fill(kBackground);
    second.Fill(kBackground);
    const PatternSurface yuyv(ZORV_FORMAT_YUYV, 1280, 720, 11);
    PatternSurface yv12(ZORV_FORMAT_YV12, 1280, 720, 12);
    for (uint8_t& y : yv12.bytes[0]) y = uint8_t(255 - y);  // unlike the first everywhere
    zorv::render::SetCpuMask(0);
    std::atomic<int> arrived{0};
    auto paint = [&arrived](HWND window, const ZORV_SURFACE* s) {
        for (int round = 1; round <= 8; ++round) {
            ++arrived;
            while (arrived < 2 * round) std::this_thread::yield();  // start together
            DrawSurface(window, s);
        }
    };
    std::thread a(paint, m_window.hwnd(), &yuyv.surface), b(paint, second.hwnd(), &yv12.surface);
    a.join();
    b.join();
    zorv::render::SetCpuMask(zorv::render::kCpuAll);
    ExpectScreen(yuyv, 0, 0, "first window");
    std::string first;
    EXPECT_EQ(0, CountWrongPixels(second.Read(), kW, kH, Converted(yv12), 1280, 720, 0, 0, &first))
        << "second window: first " << first;
}

// No window: nothing is allocated, converted or drawn (null planes and an
// impossible size would show either).
TEST(DisplayNoWindow, NullWindowDoesNothing) {
    ZORV_SURFACE s{};
    s.width = 32768, s.height = 32768;
    for (int32_t format : {int32_t(ZORV_FORMAT_YUYV), int32_t(ZORV_FORMAT_YV12)}) {
        s.format = format;
        EXPECT_NO_THROW(DrawSurface(nullptr, &s)) << format;
        EXPECT_NO_THROW(DisplaySurface(nullptr, &s, format == ZORV_FORMAT_YV12, 10, 10, 1, 1));
    }
    EXPECT_NO_THROW(DisplayYUYVSurface(nullptr, &s));
    EXPECT_NO_THROW(DisplayYV12Surface(nullptr, &s));
}

}  // namespace
