// The record layout is checked at compile time in zorv.h; these cases read
// it back through real byte offsets, as a program and the library would see
// a record in memory, so a padding change cannot hide behind the compiler.
#include <gtest/gtest.h>

#include <cstring>

#include "zorv.h"

namespace {

template <typename T>
const unsigned char* Bytes(const T& record) { return reinterpret_cast<const unsigned char*>(&record); }

TEST(RecordLayout, SurfaceTimestampIsLittleEndianAt48) {
    ZORV_SURFACE s;
    std::memset(&s, 0, sizeof s);
    s.timestamp = 0x1122334455667788ull;
    s.format = ZORV_FORMAT_YV12;
    uint32_t low, high, format;
    std::memcpy(&low, Bytes(s) + 48, 4);
    std::memcpy(&high, Bytes(s) + 52, 4);
    std::memcpy(&format, Bytes(s) + 56, 4);
    EXPECT_EQ(0x55667788u, low);
    EXPECT_EQ(0x11223344u, high);
    EXPECT_EQ(1u, format);
}

TEST(RecordLayout, VideoInfoHoldsTheSurfaceByValueAt8) {
    ZORV_VIDEO_CALLBACK_INFO info;
    std::memset(&info, 0, sizeof info);
    info.surface.width = 720;
    info.surface.pitches[2] = 368;
    int32_t width, pitch2;
    std::memcpy(&width, Bytes(info) + 8 + 24, 4);
    std::memcpy(&pitch2, Bytes(info) + 8 + 40, 4);
    EXPECT_EQ(720, width);
    EXPECT_EQ(368, pitch2);
}

TEST(RecordLayout, AudioFrameAndCompressionWords) {
    ZORV_AUDIO_CALLBACK_INFO info;
    std::memset(&info, 0, sizeof info);
    info.frame.size = 4096;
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
    int32_t words[5];
    std::memcpy(words, Bytes(p), sizeof words);
    EXPECT_EQ(0, words[0]);
    EXPECT_EQ(1, words[1]);
    EXPECT_EQ(0, words[2]);
    EXPECT_EQ(6000, words[3]);
    EXPECT_EQ(50, words[4]);
}

}  // namespace
