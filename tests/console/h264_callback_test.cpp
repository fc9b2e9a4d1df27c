// zorvH264Acquisition's callback called directly with records the simulated
// board never delivers: formats the tool does not write, negative sizes, null
// contexts and planes, timestamps at 2^63 and above.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "callback_capture.h"
#include "zorvH264Acquisition.h"

namespace {

using namespace callbacktest;

// One delivered surface, the format name the log must show and the number of bytes that must reach
// the file.
struct H264Case {
    const char* id;
    int32_t format;
    int32_t size;  // sizes[0]
    bool nullPlane;
    bool nullContext;
    uint64_t timestamp;
    const char* formatLine;
    size_t bytesWritten;
};

// The rows change one condition at a time: size, plane, context, format, then timestamp. The last
// timestamp must print as 18446744073709551615, so a signed conversion, which gives -1, would
// fail.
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
    // The data begins with zero bytes, so the comparison below builds its string with an explicit
    // length; as a C string it would be empty.
    static const char kBytes[] = "\x00\x00\x00\x01\x65";
    for (const H264Case& c : kH264Cases) {
        OutputStream stream;
        ASSERT_NE(nullptr, stream.get()) << c.id;
        // Starts with no bytes written and no error, the state that must remain when the callback
        // skips the write.
        OutputFile file = {stream.get(), 0, 0};
        ZORV_VIDEO_CALLBACK_INFO info = {};
        info.context = c.nullContext ? nullptr : &file;
        info.channel = Handle(0x40000006);
        info.surface.planes[0] = c.nullPlane ? nullptr : const_cast<char*>(kBytes);
        info.surface.sizes[0] = c.size;
        info.surface.width = 1920;
        info.surface.height = 1080;
        info.surface.pitches[0] = 1920;
        info.surface.timestamp = c.timestamp;
        info.surface.format = c.format;
        StdoutCapture capture;
        VideoCallback(&info);
        // Restores standard output before the checks, so a failure message is not captured along
        // with the log.
        const std::string log = capture.Finish();

        const std::string plane = Hex(info.surface.planes[0]);
        // Size, resolution, pitch and timestamp are expected even for an unknown format or a null
        // context. Only the format line follows the row's verdict, and a negative size is logged
        // as it came, for example "size = -5".
        const std::string expected =
            std::string("Callback for Video channel 40000006\n") + "  Surface data @ " + plane + "\n" +
            "          size = " + std::to_string(c.size) + "\n" + "          resolution = 1920x1080\n" +
            "          pitch = 1920\n" + "          timestamp = " + std::to_string(c.timestamp) + "\n" +
            "          format = " + c.formatLine + "\n\n";
        EXPECT_EQ(expected, log) << c.id;
        EXPECT_EQ(std::string(kBytes, c.bytesWritten), stream.Contents()) << c.id;
        // The file's contents and the callback's own count are checked separately, so a wrong
        // count shows even when the bytes are right.
        EXPECT_EQ(file.bytesWritten, c.bytesWritten) << c.id;
        // Skipping a surface is not a failure: error stays 0 for unknown formats and null planes
        // too.
        EXPECT_EQ(file.error, 0) << c.id;
    }
}

// A write that fails is recorded with its reason, the block is still logged,
// and nothing more is written after it.
TEST(H264ToolCallback, FailedWriteIsRecordedAndEndsTheWrites) {
    static const char kBytes[] = "\x00\x00\x00\x01\x65";
    ZORV_VIDEO_CALLBACK_INFO info = {};
    info.surface.planes[0] = const_cast<char*>(kBytes);
    info.surface.sizes[0] = 5;
    // Needed for the test to mean anything: with another format the callback would not try to
    // write, and no error would be recorded.
    info.surface.format = ZORV_FORMAT_H264;
    ExpectFailedWriteEndsTheWrites(VideoCallback, info, "size = 5", "the surfaces were not logged");
}

}  // namespace
