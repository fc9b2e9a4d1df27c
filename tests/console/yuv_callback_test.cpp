// zorvYuvAcquisition's callback called directly with records the simulated
// board never delivers: formats it does not paint, and a surface too large
// for the display's pixel buffer (std::bad_alloc must not leave the callback).
#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "callback_capture.h"
#include "zorvYuvAcquisition.h"

namespace {

using namespace callbacktest;

// Supplies a real window for g_hDisplayWindow. Each test sets the global itself, and TearDown
// clears it before the window is destroyed, so it does not keep a dead handle.
class YuvToolCallback : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExA(0, "STATIC", "callback test", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, window_);
    }
    void TearDown() override {
        g_hDisplayWindow = nullptr;
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

// A surface whose pixel buffer cannot exist (width x height >= 0x40000000):
// the display's allocation fails, the callback skips the picture and returns.
TEST_F(YuvToolCallback, PixelBufferFailureStaysInsideTheCallback) {
    // Far smaller than the picture it is said to hold, so the callback must give up before it
    // reads pixels by width and height.
    static uint8_t plane[64];
    for (int32_t format : {int32_t(ZORV_FORMAT_YUYV), int32_t(ZORV_FORMAT_YV12)}) {
        g_hDisplayWindow = window_;
        ZORV_VIDEO_CALLBACK_INFO info = {};
        info.channel = Handle(0x40000006);
        for (int i = 0; i < 3; ++i) {
            // All three planes share one address, so the YV12 log must show the same pointer three
            // times.
            info.surface.planes[i] = plane;
            info.surface.sizes[i] = sizeof plane;
            info.surface.pitches[i] = 16;
        }
        // 32768 x 32768 is 2^30, or 0x40000000, exactly the lowest pixel count named above.
        info.surface.width = 32768;
        info.surface.height = 32768;
        info.surface.timestamp = 0x8000000000000001ull;
        info.surface.format = format;
        StdoutCapture capture;
        bool escaped = false;
        // Catching here turns an escaped exception into a failure that names the format, and lets
        // the loop go on to the next one.
        try {
            VideoCallback(&info);
        } catch (...) {
            escaped = true;
        }
        const std::string log = capture.Finish();
        EXPECT_FALSE(escaped) << "format " << format;
        const std::string p = Hex(plane);
        // YUYV is logged with its first plane only, under "size" and "pitch"; YV12 lists three
        // values under "sizes" and "pitches". The timestamp 0x8000000000000001 must print
        // unsigned, as 9223372036854775809.
        const std::string expected =
            format == ZORV_FORMAT_YUYV
                ? "Callback for Video channel 40000006\n  Surface data @ " + p +
                      "\n          size = 64\n"
                      "          resolution = 32768x32768\n          pitch = 16\n"
                      "          timestamp = 9223372036854775809\n          format = YUYV\n\n"
                : "Callback for Video channel 40000006\n  Surface data @ " + p + ", " + p + ", " + p +
                      "\n"
                      "          sizes = 64, 64, 64\n          resolution = 32768x32768\n"
                      "          pitches = 16, 16, 16\n          timestamp = 9223372036854775809\n"
                      "          format = YV12\n\n";
        EXPECT_EQ(expected, log) << "format " << format;
    }
}

TEST_F(YuvToolCallback, OtherFormatsLogOneLineAndPaintNothing) {
    // Covers a format the library defines but this tool does not paint, then other codes,
    // including a negative one and the largest int32_t.
    for (int32_t format : {int32_t(ZORV_FORMAT_H264), 3, -1, 0x7FFFFFFF}) {
        // With a window set, the format is the only reason left for the callback to stop early.
        g_hDisplayWindow = window_;
        ZORV_VIDEO_CALLBACK_INFO info = {};
        info.channel = Handle(0x40000006);
        info.surface.width = 64;
        info.surface.height = 64;
        info.surface.format = format;
        StdoutCapture capture;
        VideoCallback(&info);
        // The comparison is exact, so the channel and surface lines logged for the painted formats
        // must be absent here.
        EXPECT_EQ("          format = Unknown\n\n", capture.Finish()) << "format " << format;
    }
}

}  // namespace
