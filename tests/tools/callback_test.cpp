// The callbacks of the three console tools, called directly with records the
// simulated board never delivers: formats the H.264 tool does not write,
// negative sizes, null contexts and planes, timestamps at 2^63 and above, and
// a surface too large for the YUV tool's pixel buffer (std::bad_alloc must
// not leave the callback).  Each tool's source is compiled here in a
// namespace of its own, its main renamed.
//
// stdio.h comes first so that printf is the Microsoft C runtime's, as in the
// tools themselves (see their CMakeLists.txt).
#include <stdio.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surface_display.h"
#include "zorv.h"

// Each tool defines its own main, which would clash with the test program's entry point, so the
// macro turns it into an ordinary function inside the tool's namespace. The shared headers come
// before this point because a header first opened inside a namespace would declare its contents
// there.
#define main ToolMain
namespace h264tool {
#include "zorvH264Acquisition.cpp"
}
namespace audiotool {
#include "zorvAudioAcquisition.cpp"
}
namespace yuvtool {
#include "zorvYuvAcquisition.cpp"
}
#undef main

namespace {

// A fresh file in the temporary folder, removed when done.  (tmpfile() picks
// its names in a way that collides between processes under Wine.)
std::string TemporaryPath() {
    char dir[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // The third argument 0 makes GetTempFileNameA create the empty file as well as name it. The
    // name is therefore taken at once, and the _open and fopen calls below find an existing file.
    GetTempFileNameA(dir, "cbt", 0, name);
    return name;
}

// Sends the C runtime's standard output to a temporary file while alive.
class StdoutCapture {
public:
    StdoutCapture() : path_(TemporaryPath()) {
        // Text still buffered from before the capture has to go to the old destination first;
        // flushed after the swap, it would turn up at the head of the captured log.
        fflush(stdout);
        file_ = _open(path_.c_str(), _O_RDWR | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
        // Keeps a second descriptor for the original output, since _dup2 closes whatever
        // descriptor 1 referred to. Finish needs it to put the output back.
        saved_ = _dup(1);
        _dup2(file_, 1);
    }
    ~StdoutCapture() {
        Finish();
        DeleteFileA(path_.c_str());
    }

    // Everything printed so far, CRLF folded to LF; ends the capture.
    std::string Finish() {
        if (saved_ >= 0) {
            // The order matters: flush while descriptor 1 still leads to the file, then restore
            // it, then rewind and read. Flushing after the restore would send the callback's last
            // lines to the real output and leave them out of the result.
            fflush(stdout);
            _dup2(saved_, 1);
            _close(saved_);
            saved_ = -1;
            _lseek(file_, 0, SEEK_SET);
            char buffer[4096];
            int n;
            while ((n = _read(file_, buffer, sizeof buffer)) > 0) text_.append(buffer, n);
            _close(file_);
            // The search starts again from the beginning after each erase, so even "\r\r\n" ends
            // as "\n", while a CR with no LF after it stays.
            for (size_t at; (at = text_.find("\r\n")) != std::string::npos;) text_.erase(at, 1);
        }
        return text_;
    }

private:
    std::string path_, text_;
    // -1 in saved_ means that no capture is running.
    int file_ = -1, saved_ = -1;
};

// A stream on a temporary file, read back after the callback wrote to it.
class OutputStream {
public:
    OutputStream() : path_(TemporaryPath()), stream_(fopen(path_.c_str(), "wb+")) {}
    ~OutputStream() {
        // The stream is closed before the delete because Windows refuses to delete a file that the
        // C runtime still holds open.
        if (stream_) fclose(stream_);
        DeleteFileA(path_.c_str());
    }
    FILE* get() { return stream_; }
    std::string Contents() {
        fflush(stream_);
        // The position after the last write serves as the size: five bytes written give 5, an
        // untouched stream gives 0. This holds as long as nothing has moved the position back, and
        // the full read below leaves it at the end again.
        long size = ftell(stream_);
        std::string data(size_t(size), '\0');
        rewind(stream_);
        if (size > 0) fread(&data[0], 1, size_t(size), stream_);
        return data;
    }

private:
    // Declared before stream_ so that it is initialised first; the constructor opens the stream
    // from this path.
    std::string path_;
    FILE* stream_;
};

// Makes a channel handle out of a plain number, so that the expected log can spell it out:
// Handle(0x40000006) is logged as 40000006.
ZORV_CHANNEL Handle(uintptr_t value) { return reinterpret_cast<ZORV_CHANNEL>(value); }

// ---- H.264 tool -----------------------------------------------------------

struct H264Case {
    const char* id;
    int32_t format;
    int32_t size;         // sizes[0]
    bool nullPlane;
    bool nullContext;
    uint64_t timestamp;
    const char* formatLine;
    // How many leading bytes of kBytes must reach the stream; 0 means that it must stay empty.
    size_t bytesWritten;
};

// The first row is the plain case, and the rows up to "code -1" each change the size, a pointer or
// the format so that nothing may be written. The last two set the top bit of the timestamp:
// printed as signed, 2^63 would come out as -9223372036854775808 instead of 9223372036854775808.
const H264Case kH264Cases[] = {
    {"h264", ZORV_FORMAT_H264, 5, false, false, 0, "H264", 5},
    {"h264 empty", ZORV_FORMAT_H264, 0, false, false, 1, "H264", 0},
    {"h264 negative size", ZORV_FORMAT_H264, -5, false, false, 2, "H264", 0},
    {"h264 null plane", ZORV_FORMAT_H264, 5, true, false, 3, "H264", 0},
    {"h264 null context", ZORV_FORMAT_H264, 5, false, true, 4, "H264", 0},
    {"yuyv", ZORV_FORMAT_YUYV, 5, false, false, 5, "Unknown", 0},
    {"yv12", ZORV_FORMAT_YV12, 5, false, false, 6, "Unknown", 0},
    {"code 3", 3, 5, false, false, 7, "Unknown", 0},
    {"code -1", -1, 5, false, false, 8, "Unknown", 0},
    {"2^63", ZORV_FORMAT_H264, 1, false, false, 0x8000000000000000ull, "H264", 1},
    {"2^64-1", ZORV_FORMAT_H264, 1, false, false, 0xFFFFFFFFFFFFFFFFull, "H264", 1},
};

TEST(H264ToolCallback, LogsEveryBlockAndWritesOnlyH264) {
    // The data starts with zero bytes, so the comparison below passes an explicit length; built
    // from the pointer alone, the expected string would be empty.
    static const char kBytes[] = "\x00\x00\x00\x01\x65";
    for (const H264Case& c : kH264Cases) {
        OutputStream stream;
        ASSERT_NE(nullptr, stream.get()) << c.id;
        ZORV_VIDEO_CALLBACK_INFO info = {};
        info.context = c.nullContext ? nullptr : stream.get();
        info.channel = Handle(0x40000006);
        info.surface.planes[0] = c.nullPlane ? nullptr : const_cast<char*>(kBytes);
        info.surface.sizes[0] = c.size;
        info.surface.width = 1920;
        info.surface.height = 1080;
        info.surface.pitches[0] = 1920;
        info.surface.timestamp = c.timestamp;
        info.surface.format = c.format;
        StdoutCapture capture;
        h264tool::VideoCallback(&info);
        // Ends the capture before the checks, so that a failure report goes to the real output and
        // not into the temporary file.
        const std::string log = capture.Finish();

        char plane[16];
        snprintf(plane, sizeof plane, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(info.surface.planes[0])));
        // The log shows the record as it was delivered, even where nothing is written: a size of
        // -5 is printed as -5, and a null plane as 00000000.
        const std::string expected = std::string("Callback for Video channel 40000006\n") +
            "  Surface data @ " + plane + "\n" +
            "          size = " + std::to_string(c.size) + "\n" +
            "          resolution = 1920x1080\n" +
            "          pitch = 1920\n" +
            "          timestamp = " + std::to_string(c.timestamp) + "\n" +
            "          format = " + c.formatLine + "\n\n";
        EXPECT_EQ(expected, log) << c.id;
        EXPECT_EQ(std::string(kBytes, c.bytesWritten), stream.Contents()) << c.id;
    }
}

// ---- Audio tool -----------------------------------------------------------

struct AudioCase {
    const char* id;
    int32_t size;
    bool nullData;
    bool nullContext;
    uint64_t timestamp;
    size_t bytesWritten;
};

// The last row passes size 2 although kBytes holds three, which shows that the frame's size
// decides how much is written. As in the H.264 table, its timestamp would turn negative if printed
// as signed.
const AudioCase kAudioCases[] = {
    {"three bytes", 3, false, false, 640000, 3},
    {"empty", 0, false, false, 0, 0},
    {"negative size", -3, false, false, 0, 0},
    {"null data", 3, true, false, 0, 0},
    {"null context", 3, false, true, 0, 0},
    {"2^63", 2, false, false, 0x8000000000000000ull, 2},
};

TEST(AudioToolCallback, LogsEveryFrameAndWritesItsBytes) {
    static const char kBytes[] = "\x01\x02\x03";
    for (const AudioCase& c : kAudioCases) {
        OutputStream stream;
        ASSERT_NE(nullptr, stream.get()) << c.id;
        ZORV_AUDIO_CALLBACK_INFO info = {};
        info.context = c.nullContext ? nullptr : stream.get();
        info.channel = Handle(0x0012FF40);
        info.frame.data = c.nullData ? nullptr : const_cast<char*>(kBytes);
        info.frame.size = c.size;
        info.frame.timestamp = c.timestamp;
        StdoutCapture capture;
        audiotool::AudioCallback(&info);
        const std::string log = capture.Finish();

        char data[16];
        snprintf(data, sizeof data, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(info.frame.data)));
        // There is no format line here, since an audio frame is written whatever it holds,
        // provided that data, context and a positive size are present.
        const std::string expected = std::string("Callback for audio channel 0012FF40\n") +
            "  Frame data @ " + data + "\n" +
            "        size = " + std::to_string(c.size) + "\n" +
            "        timestamp = " + std::to_string(c.timestamp) + "\n\n";
        EXPECT_EQ(expected, log) << c.id;
        EXPECT_EQ(std::string(kBytes, c.bytesWritten), stream.Contents()) << c.id;
    }
}

// ---- YUV tool -------------------------------------------------------------

std::string Hex(const void* p) {
    char text[16];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// Gives each test a real window to hand to the YUV tool through its global g_hDisplayWindow.
// STATIC is a class that Windows registers itself, and without WS_VISIBLE the window stays hidden.
class YuvToolCallback : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExA(0, "STATIC", "callback test", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, window_);
    }
    void TearDown() override {
        // The global outlives the fixture, so it is cleared before the window goes and keeps no
        // handle to a destroyed window.
        yuvtool::g_hDisplayWindow = nullptr;
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

// A surface whose pixel buffer cannot exist (width x height >= 0x40000000):
// the display's allocation fails, the callback skips the picture and returns.
TEST_F(YuvToolCallback, PixelBufferFailureStaysInsideTheCallback) {
    // Far smaller than the picture described below, so the callback has to give up before it reads
    // pixels; converting the picture would run past these 64 bytes.
    static uint8_t plane[64];
    for (int32_t format : {int32_t(ZORV_FORMAT_YUYV), int32_t(ZORV_FORMAT_YV12)}) {
        yuvtool::g_hDisplayWindow = window_;
        ZORV_VIDEO_CALLBACK_INFO info = {};
        info.channel = Handle(0x40000006);
        for (int i = 0; i < 3; ++i) {
            info.surface.planes[i] = plane;
            info.surface.sizes[i] = sizeof plane;
            info.surface.pitches[i] = 16;
        }
        // 32768 x 32768 is exactly 0x40000000, the smallest product that the limit above covers.
        info.surface.width = 32768;
        info.surface.height = 32768;
        info.surface.timestamp = 0x8000000000000001ull;
        info.surface.format = format;
        StdoutCapture capture;
        // Catching here turns an escaping exception into a check that names the format, and lets
        // the log be compared and the second format run.
        bool escaped = false;
        try {
            yuvtool::VideoCallback(&info);
        } catch (...) {
            escaped = true;
        }
        const std::string log = capture.Finish();
        EXPECT_FALSE(escaped) << "format " << format;
        const std::string p = Hex(plane);
        // YUYV is packed into one plane and logged with a single address, size and pitch; YV12 has
        // three planes, so its lines list three values under plural labels. The timestamp is 2^63
        // + 1 in decimal.
        const std::string expected = format == ZORV_FORMAT_YUYV
            ? "Callback for Video channel 40000006\n  Surface data @ " + p + "\n          size = 64\n"
              "          resolution = 32768x32768\n          pitch = 16\n"
              "          timestamp = 9223372036854775809\n          format = YUYV\n\n"
            : "Callback for Video channel 40000006\n  Surface data @ " + p + ", " + p + ", " + p + "\n"
              "          sizes = 64, 64, 64\n          resolution = 32768x32768\n"
              "          pitches = 16, 16, 16\n          timestamp = 9223372036854775809\n"
              "          format = YV12\n\n";
        EXPECT_EQ(expected, log) << "format " << format;
    }
}

// The whole log must equal the format line, so the channel, address and size lines must be absent
// too, unlike in the H.264 tool, which logs them for unknown formats. The planes stay null from
// the zero initialisation.
TEST_F(YuvToolCallback, OtherFormatsLogOneLineAndPaintNothing) {
    for (int32_t format : {int32_t(ZORV_FORMAT_H264), 3, -1, 0x7FFFFFFF}) {
        yuvtool::g_hDisplayWindow = window_;
        ZORV_VIDEO_CALLBACK_INFO info = {};
        info.channel = Handle(0x40000006);
        info.surface.width = 64;
        info.surface.height = 64;
        info.surface.format = format;
        StdoutCapture capture;
        yuvtool::VideoCallback(&info);
        EXPECT_EQ("          format = Unknown\n\n", capture.Finish()) << "format " << format;
    }
}

}  // namespace
