// The record layout is checked at compile time in zorv.h; these cases check
// it again at run time (a header whose checks were dropped or put behind
// another condition still fails here, with the field named) and read it
// back through real byte offsets, as a program and the library would see a
// record in memory, so a padding change cannot hide behind the compiler.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "zorv.h"

namespace {

// The pointer refers to the caller's record and copies nothing, so it is good only while that
// record lives.
template <typename T>
const unsigned char* Bytes(const T& record) {
    return reinterpret_cast<const unsigned char*>(&record);
}

struct LayoutCase {
    // Printed when the row fails, because the two numbers alone would not tell which field moved.
    const char* what;
    // actual is what the compiler laid out, expected is a number typed by hand.
    size_t actual, expected;
};

// The sizes and offsets zorv.h asserts, one row each.
const LayoutCase kLayout[] = {
    {"sizeof(void*)", sizeof(void*), 4},
    {"sizeof(ZORV_BOARD)", sizeof(ZORV_BOARD), 4},
    {"sizeof(ZORV_CHANNEL)", sizeof(ZORV_CHANNEL), 4},
    {"sizeof(ZORV_SURFACE)", sizeof(ZORV_SURFACE), 64},
    {"ZORV_SURFACE.planes", offsetof(ZORV_SURFACE, planes), 0},
    {"ZORV_SURFACE.sizes", offsetof(ZORV_SURFACE, sizes), 12},
    {"ZORV_SURFACE.width", offsetof(ZORV_SURFACE, width), 24},
    {"ZORV_SURFACE.height", offsetof(ZORV_SURFACE, height), 28},
    {"ZORV_SURFACE.pitches", offsetof(ZORV_SURFACE, pitches), 32},
    {"ZORV_SURFACE.reserved0", offsetof(ZORV_SURFACE, reserved0), 44},
    {"ZORV_SURFACE.timestamp", offsetof(ZORV_SURFACE, timestamp), 48},
    {"ZORV_SURFACE.format", offsetof(ZORV_SURFACE, format), 56},
    {"ZORV_SURFACE.reserved1", offsetof(ZORV_SURFACE, reserved1), 60},
    {"sizeof(ZORV_VIDEO_CALLBACK_INFO)", sizeof(ZORV_VIDEO_CALLBACK_INFO), 72},
    {"ZORV_VIDEO_CALLBACK_INFO.context", offsetof(ZORV_VIDEO_CALLBACK_INFO, context), 0},
    {"ZORV_VIDEO_CALLBACK_INFO.channel", offsetof(ZORV_VIDEO_CALLBACK_INFO, channel), 4},
    {"ZORV_VIDEO_CALLBACK_INFO.surface", offsetof(ZORV_VIDEO_CALLBACK_INFO, surface), 8},
    {"sizeof(ZORV_AUDIO_FRAME)", sizeof(ZORV_AUDIO_FRAME), 16},
    {"ZORV_AUDIO_FRAME.data", offsetof(ZORV_AUDIO_FRAME, data), 0},
    {"ZORV_AUDIO_FRAME.size", offsetof(ZORV_AUDIO_FRAME, size), 4},
    {"ZORV_AUDIO_FRAME.timestamp", offsetof(ZORV_AUDIO_FRAME, timestamp), 8},
    {"sizeof(ZORV_AUDIO_CALLBACK_INFO)", sizeof(ZORV_AUDIO_CALLBACK_INFO), 24},
    {"ZORV_AUDIO_CALLBACK_INFO.frame", offsetof(ZORV_AUDIO_CALLBACK_INFO, frame), 8},
    {"sizeof(ZORV_RESOLUTION)", sizeof(ZORV_RESOLUTION), 8},
    {"sizeof(ZORV_COMPRESSION_PARAMETERS)", sizeof(ZORV_COMPRESSION_PARAMETERS), 64},
    {"ZORV_COMPRESSION_PARAMETERS.bitrate", offsetof(ZORV_COMPRESSION_PARAMETERS, bitrate), 12},
    {"ZORV_COMPRESSION_PARAMETERS.idrInterval", offsetof(ZORV_COMPRESSION_PARAMETERS, idrInterval), 16},
    {"ZORV_COMPRESSION_PARAMETERS.reserved", offsetof(ZORV_COMPRESSION_PARAMETERS, reserved), 20},
};

TEST(RecordLayout, SizesAndOffsetsAtRunTime) {
    // EXPECT rather than ASSERT lets one run list each row that is off, which helps when one
    // shifted field moves the ones after it.
    for (const LayoutCase& c : kLayout) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(RecordLayout, SurfaceTimestampIsLittleEndianAt48) {
    ZORV_SURFACE s;
    std::memset(&s, 0, sizeof s);
    // All eight bytes differ, so a swapped or shifted word cannot pass: the low half 0x55667788
    // belongs at 48 and the high half 0x11223344 at 52.
    s.timestamp = 0x1122334455667788ull;
    s.format = ZORV_FORMAT_YV12;
    uint32_t low, high, format;
    std::memcpy(&low, Bytes(s) + 48, 4);
    std::memcpy(&high, Bytes(s) + 52, 4);
    std::memcpy(&format, Bytes(s) + 56, 4);
    EXPECT_EQ(0x55667788u, low);
    EXPECT_EQ(0x11223344u, high);
    // Pins the number behind ZORV_FORMAT_YV12 as well as the field's place.
    EXPECT_EQ(1u, format);
}

TEST(RecordLayout, VideoInfoHoldsTheSurfaceByValueAt8) {
    ZORV_VIDEO_CALLBACK_INFO info;
    std::memset(&info, 0, sizeof info);
    info.surface.width = 720;
    info.surface.pitches[2] = 368;
    int32_t width, pitch2;
    // The surface starts at 8 and width sits 24 into it, so this reads byte 32. pitches starts at
    // 32 in the surface and element 2 is 8 further, hence the 8 + 40 below.
    std::memcpy(&width, Bytes(info) + 8 + 24, 4);
    std::memcpy(&pitch2, Bytes(info) + 8 + 40, 4);
    EXPECT_EQ(720, width);
    EXPECT_EQ(368, pitch2);
}

TEST(RecordLayout, AudioFrameAndCompressionWords) {
    ZORV_AUDIO_CALLBACK_INFO info;
    std::memset(&info, 0, sizeof info);
    info.frame.size = 4096;
    // Only the top bit is set, so the high word must read 0x80000000. It lies at 8 for the frame,
    // plus 8 for the timestamp, plus 4 for the upper half: byte 20.
    info.frame.timestamp = 1ull << 63;
    int32_t size;
    uint32_t high;
    std::memcpy(&size, Bytes(info) + 8 + 4, 4);
    std::memcpy(&high, Bytes(info) + 8 + 12, 4);
    EXPECT_EQ(4096, size);
    EXPECT_EQ(0x80000000u, high);

    ZORV_COMPRESSION_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.profile = 1;
    p.bitrate = 6000;
    p.idrInterval = 50;
    // Five words cover bytes 0 to 19, through idrInterval at 16. Words 0 and 2 are not assigned
    // and must keep the zero from memset, so profile has to land in word 1 alone.
    int32_t words[5];
    std::memcpy(words, Bytes(p), sizeof words);
    EXPECT_EQ(0, words[0]);
    EXPECT_EQ(1, words[1]);
    EXPECT_EQ(0, words[2]);
    EXPECT_EQ(6000, words[3]);
    EXPECT_EQ(50, words[4]);
}

}  // namespace
