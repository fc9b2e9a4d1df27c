// The record sizes and offsets are checked at compile time in zorv.h.  These
// cases read each field back through its byte offset, as a program and the
// library see a record in memory: a field moved, widened or reordered reads
// back wrong here even where the compiler's checks would still pass (a
// field of the same size swapped with its neighbour, the byte order).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "zorv.h"

namespace {

// The 32-bit little-endian word at `offset` bytes into the record.
template <typename T>
uint32_t WordAt(const T& record, size_t offset) {
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof word);
    return word;
}

template <typename T>
T Zeroed() {
    T record;
    std::memset(&record, 0, sizeof record);
    return record;
}

TEST(RecordLayout, SurfaceFieldsReadBackAtTheirOffsets) {
    static char plane0, plane1, plane2;
    ZORV_SURFACE s = Zeroed<ZORV_SURFACE>();
    s.planes[0] = &plane0;
    s.planes[1] = &plane1;
    s.planes[2] = &plane2;
    s.sizes[0] = 921600;
    s.sizes[1] = 230400;
    s.sizes[2] = 230401;
    s.width = 1280;
    s.height = 720;
    s.pitches[0] = 1280;
    s.pitches[1] = 640;
    s.pitches[2] = 641;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&plane0), WordAt(s, 0));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&plane1), WordAt(s, 4));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&plane2), WordAt(s, 8));
    EXPECT_EQ(921600u, WordAt(s, 12));
    EXPECT_EQ(230400u, WordAt(s, 16));
    EXPECT_EQ(230401u, WordAt(s, 20));
    EXPECT_EQ(1280u, WordAt(s, 24));
    EXPECT_EQ(720u, WordAt(s, 28));
    EXPECT_EQ(1280u, WordAt(s, 32));
    EXPECT_EQ(640u, WordAt(s, 36));
    EXPECT_EQ(641u, WordAt(s, 40));
}

TEST(RecordLayout, SurfaceTimestampIsLittleEndianAt48) {
    ZORV_SURFACE s = Zeroed<ZORV_SURFACE>();
    s.timestamp = 0x1122334455667788ull;
    s.format = ZORV_FORMAT_YV12;
    EXPECT_EQ(0x55667788u, WordAt(s, 48));
    EXPECT_EQ(0x11223344u, WordAt(s, 52));
    EXPECT_EQ(1u, WordAt(s, 56));
}

TEST(RecordLayout, CallbackInfosStartWithContextAndChannel) {
    static char context;
    ZORV_VIDEO_CALLBACK_INFO video = Zeroed<ZORV_VIDEO_CALLBACK_INFO>();
    video.context = &context;
    video.channel = reinterpret_cast<ZORV_CHANNEL>(0x1234);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&context), WordAt(video, 0));
    EXPECT_EQ(0x1234u, WordAt(video, 4));
    ZORV_AUDIO_CALLBACK_INFO audio = Zeroed<ZORV_AUDIO_CALLBACK_INFO>();
    audio.context = &context;
    audio.channel = reinterpret_cast<ZORV_CHANNEL>(0x5678);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&context), WordAt(audio, 0));
    EXPECT_EQ(0x5678u, WordAt(audio, 4));
}

TEST(RecordLayout, VideoInfoHoldsTheSurfaceByValueAt8) {
    ZORV_VIDEO_CALLBACK_INFO info = Zeroed<ZORV_VIDEO_CALLBACK_INFO>();
    info.surface.width = 720;
    info.surface.pitches[2] = 368;
    EXPECT_EQ(720u, WordAt(info, 8 + 24));
    EXPECT_EQ(368u, WordAt(info, 8 + 40));
}

TEST(RecordLayout, ResolutionIsWidthThenHeight) {
    ZORV_RESOLUTION r = Zeroed<ZORV_RESOLUTION>();
    r.width = 1920;
    r.height = 1080;
    EXPECT_EQ(1920u, WordAt(r, 0));
    EXPECT_EQ(1080u, WordAt(r, 4));
}

TEST(RecordLayout, AudioFrameAndCompressionWords) {
    ZORV_AUDIO_CALLBACK_INFO info = Zeroed<ZORV_AUDIO_CALLBACK_INFO>();
    info.frame.size = 4096;
    info.frame.timestamp = 1ull << 63;
    EXPECT_EQ(4096u, WordAt(info, 8 + 4));
    EXPECT_EQ(0x80000000u, WordAt(info, 8 + 12));

    ZORV_COMPRESSION_PARAMETERS p = Zeroed<ZORV_COMPRESSION_PARAMETERS>();
    p.profile = 1;
    p.bitrate = 6000;
    p.idrInterval = 50;
    EXPECT_EQ(0u, WordAt(p, 0));
    EXPECT_EQ(1u, WordAt(p, 4));
    EXPECT_EQ(0u, WordAt(p, 8));
    EXPECT_EQ(6000u, WordAt(p, 12));
    EXPECT_EQ(50u, WordAt(p, 16));
}

}  // namespace
