// zorvAudioAcquisition's callback called directly with records the simulated
// board never delivers: negative sizes, null contexts and data, timestamps at
// 2^63.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "callback_capture.h"
#include "zorvAudioAcquisition.h"

namespace {

using namespace callbacktest;

// One delivered frame and bytesWritten, the number of bytes that must reach the file. That is 0
// wherever the size is not positive or the data or context is null.
struct AudioCase {
    const char* id;
    int32_t size;
    bool nullData;
    bool nullContext;
    uint64_t timestamp;
    size_t bytesWritten;
};

// The last row needs unsigned printing: 0x8000000000000000 must appear as 9223372036854775808,
// where a signed format would show a minus sign.
const AudioCase kAudioCases[] = {
    {"three bytes", 3, false, false, 640000, 3}, {"empty", 0, false, false, 0, 0},
    {"negative size", -3, false, false, 0, 0},   {"null data", 3, true, false, 0, 0},
    {"null context", 3, false, true, 0, 0},      {"2^63", 2, false, false, 0x8000000000000000ull, 2},
};

TEST(AudioToolCallback, LogsEveryFrameAndWritesItsBytes) {
    static const char kBytes[] = "\x01\x02\x03";
    for (const AudioCase& c : kAudioCases) {
        // A new file for each row, so the contents compared below come from this call alone.
        OutputStream stream;
        ASSERT_NE(nullptr, stream.get()) << c.id;
        OutputFile file = {stream.get(), 0, 0};
        ZORV_AUDIO_CALLBACK_INFO info = {};
        info.context = c.nullContext ? nullptr : &file;
        info.channel = Handle(0x0012FF40);
        info.frame.data = c.nullData ? nullptr : const_cast<char*>(kBytes);
        info.frame.size = c.size;
        info.frame.timestamp = c.timestamp;
        StdoutCapture capture;
        AudioCallback(&info);
        // Ends the capture before the checks, so that their failure messages go to the real
        // standard output.
        const std::string log = capture.Finish();

        const std::string data = Hex(info.frame.data);
        // The block is expected in full for every row, since a frame that is not written must
        // still be logged.
        const std::string expected = std::string("Callback for audio channel 0012FF40\n") +
                                     "  Frame data @ " + data + "\n" +
                                     "        size = " + std::to_string(c.size) + "\n" +
                                     "        timestamp = " + std::to_string(c.timestamp) + "\n\n";
        EXPECT_EQ(expected, log) << c.id;
        EXPECT_EQ(std::string(kBytes, c.bytesWritten), stream.Contents()) << c.id;
        // With a null context the callback cannot reach this record, so its counters must still
        // hold their initial zeros.
        EXPECT_EQ(file.bytesWritten, c.bytesWritten) << c.id;
        EXPECT_EQ(file.error, 0) << c.id;
    }
}

// A write that fails is recorded with its reason, the block is still logged,
// and nothing more is written after it.
TEST(AudioToolCallback, FailedWriteIsRecordedAndEndsTheWrites) {
    static const char kBytes[] = "\x01\x02\x03";
    ZORV_AUDIO_CALLBACK_INFO info = {};
    info.frame.data = const_cast<char*>(kBytes);
    info.frame.size = 3;
    // The context stays unset here because the helper points it at its own file record.
    ExpectFailedWriteEndsTheWrites(AudioCallback, info, "size = 3", "the frames were not logged");
}

}  // namespace
