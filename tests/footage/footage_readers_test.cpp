// The pure footage and sound readers on files built in memory: what they
// index, the conversion rule on a picture small enough to write out, the
// player's order of frames for each end mode, and ffmpeg's sample rules at
// their edges (the end-to-end tests compare whole files against ffmpeg).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_player.h"
#include "picture_convert.h"
#include "sound_footage.h"
#include "video_footage.h"

namespace {

using namespace zorv::footage;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A Y4M file of `frames` frames of a 4x2 picture in `colour`, frame k's
// samples all k (chroma 100 + k).
std::vector<uint8_t> Y4m(const std::string& header, int frames, size_t lumaBytes, size_t chromaBytes,
                         const std::string& frameLine = "FRAME") {
    std::vector<uint8_t> file = Bytes(header + "\n");
    for (int k = 0; k < frames; ++k) {
        const std::vector<uint8_t> line = Bytes(frameLine + "\n");
        file.insert(file.end(), line.begin(), line.end());
        file.insert(file.end(), lumaBytes, uint8_t(k));
        file.insert(file.end(), chromaBytes, uint8_t(100 + k));
    }
    return file;
}

TEST(FootageReaders, Y4mIndexesEveryFrame) {
    // 4x2 4:2:0: 8 luma bytes, 2 + 2 chroma bytes; frame parameters and an
    // interlacing tag are allowed; the rate is reduced.
    std::vector<uint8_t> file =
        Y4m("YUV4MPEG2 W4 H2 F60000:2002 It A0:0 C420mpeg2 XYSCSS=420MPEG2", 3, 8, 4, "FRAME Ixyz");
    MemorySource source(file);
    VideoFootage v;
    std::string why;
    ASSERT_TRUE(ReadFootage(source, FootageEntry(), &v, &why)) << why;
    EXPECT_EQ(v.container, Container::kY4m);
    EXPECT_EQ(v.chroma, Chroma::k420);
    EXPECT_EQ(v.width, 4);
    EXPECT_EQ(v.fpsNum, 30000);
    EXPECT_EQ(v.fpsDen, 1001);
    EXPECT_EQ(v.pictureBytes, 12u);
    ASSERT_EQ(v.FrameCount(), 3u);
    const size_t header =
        std::string("YUV4MPEG2 W4 H2 F30000:1001 It A0:0 C420mpeg2 XYSCSS=420MPEG2\n").size();
    for (uint64_t k = 0; k < 3; ++k) EXPECT_EQ(v.FrameOffset(k), header + 11 + k * (11 + 12)) << k;
    EXPECT_TRUE(v.notes.empty());

    // Cut in the last frame's samples, or in its FRAME line: dropped with a note.
    for (size_t cut : {size_t(5), size_t(12 + 3)}) {
        MemorySource shorter(std::vector<uint8_t>(file.begin(), file.end() - cut));
        ASSERT_TRUE(ReadFootage(shorter, FootageEntry(), &v, &why)) << why;
        EXPECT_EQ(v.FrameCount(), 2u) << cut;
        EXPECT_EQ(v.notes.size(), 1u) << cut;
    }
}

TEST(FootageReaders, ConversionRule) {
    // 4x2 4:4:4: each pixel's chroma distinct, so the sample each format takes shows.
    const uint8_t planes[24] = {1,  2,  3,  4,  5,  6,  7,  8,    // Y
                                10, 11, 12, 13, 14, 15, 16, 17,   // Cb
                                20, 21, 22, 23, 24, 25, 26, 27};  // Cr
    VideoFootage v;
    v.width = 4;
    v.height = 2;
    v.chroma = Chroma::k444;
    std::vector<uint8_t> neutral;
    const SourcePicture p = ViewPicture(v, planes, &neutral);
    uint8_t yuyv[16];
    ToYuyv(p, yuyv);
    const uint8_t wantYuyv[16] = {1, 10, 2, 20, 3, 12, 4, 22, 5, 14, 6, 24, 7, 16, 8, 26};  // left sample
    EXPECT_EQ(0, std::memcmp(yuyv, wantYuyv, 16));
    uint8_t y[8], u[2], cr[2];
    ToPlanar420(p, y, 4, u, cr, 2);
    EXPECT_EQ(0, std::memcmp(y, planes, 8));
    EXPECT_EQ(u[0], 10);  // top-left of each 2x2 block
    EXPECT_EQ(u[1], 12);
    EXPECT_EQ(cr[1], 22);

    // 4:2:0 to YUYV repeats the chroma line; mono has 128; full range maps to studio.
    v.chroma = Chroma::k420;
    const uint8_t small[12] = {1, 2, 3, 4, 5, 6, 7, 8, 30, 31, 40, 41};
    ToYuyv(ViewPicture(v, small, &neutral), yuyv);
    const uint8_t want420[16] = {1, 30, 2, 40, 3, 31, 4, 41, 5, 30, 6, 40, 7, 31, 8, 41};
    EXPECT_EQ(0, std::memcmp(yuyv, want420, 16));
    v.chroma = Chroma::kMono;
    ToYuyv(ViewPicture(v, small, &neutral), yuyv);
    for (int i = 1; i < 16; i += 2) EXPECT_EQ(yuyv[i], 128) << i;
    EXPECT_EQ(StudioLuma(0), 16);
    EXPECT_EQ(StudioLuma(255), 235);
    EXPECT_EQ(StudioChroma(128), 128);
    EXPECT_EQ(StudioChroma(255), 240);
}

TEST(FootageReaders, PlayerOrder) {
    VideoFootage v;
    v.container = Container::kRaw;
    v.rawFrames = 4;
    struct Case {
        const char* id;
        uint64_t start, frames;
        EndMode end;
        std::vector<int> want;  // frame, or -1 hold... as the slot kinds below
    } cases[] = {
        {"loop", 0, 0, EndMode::kLoop, {0, 1, 2, 3, 0, 1}},
        {"start_frames", 1, 2, EndMode::kLoop, {1, 2, 1, 2, 1, 2}},
        {"hold", 2, 0, EndMode::kHold, {2, 3, 103, 103, 103, 103}},
        {"black", 0, 3, EndMode::kBlack, {0, 1, 2, -2, -2, -2}},
        {"stop", 3, 0, EndMode::kStop, {3, -4, -4, -4, -4, -4}},
    };
    for (const Case& c : cases) {
        FootageEntry entry;
        entry.start = c.start;
        entry.frames = c.frames;
        entry.end = c.end;
        FootagePlayer player(v, entry);
        EXPECT_EQ(player.BeginRun(), c.start) << c.id;
        std::vector<int> got;
        for (int i = 0; i < 6; ++i) {
            const Slot s = player.Next();
            got.push_back(s.kind == SlotKind::kFrame   ? int(s.frame)
                          : s.kind == SlotKind::kHold  ? 100 + int(s.frame)
                          : s.kind == SlotKind::kBlack ? -2
                                                       : -4);
        }
        EXPECT_EQ(got, c.want) << c.id;
    }
    // H.264: a run begins at the IDR at or before the position.
    VideoFootage h;
    h.container = Container::kH264;
    for (int i = 0; i < 8; ++i) {
        AccessUnit u;
        u.idr = i % 3 == 0;
        h.units.push_back(u);
    }
    FootageEntry entry;
    entry.start = 4;  // between the IDRs 3 and 6
    FootagePlayer player(h, entry);
    EXPECT_EQ(player.BeginRun(), 3u);
    for (int i = 0; i < 4; ++i) player.Next();  // 3, 4, 5, 6
    EXPECT_EQ(player.BeginRun(), 6u);
    player.Next();                     // 6
    player.Next();                     // 7
    EXPECT_EQ(player.BeginRun(), 3u);  // looped back to the first
}

std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint16_t bits, const std::vector<uint8_t>& samples,
                         bool oddChunk) {
    auto le = [](std::vector<uint8_t>& v, uint32_t x, int n) {
        for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    std::vector<uint8_t> body = Bytes("WAVE");
    if (oddChunk) {
        body.insert(body.end(), {'j', 'u', 'n', 'k'});
        le(body, 3, 4);
        body.insert(body.end(), {1, 2, 3, 0});  // and its pad byte
    }
    body.insert(body.end(), {'f', 'm', 't', ' '});
    le(body, 16, 4);
    le(body, tag, 2);
    le(body, channels, 2);
    le(body, 32000, 4);
    le(body, 32000u * channels * bits / 8, 4);
    le(body, channels * bits / 8, 2);
    le(body, bits, 2);
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    le(body, uint32_t(samples.size()), 4);
    body.insert(body.end(), samples.begin(), samples.end());
    std::vector<uint8_t> file = Bytes("RIFF");
    le(file, uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> Floats(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST(FootageReaders, WavChunksAndSampleRules) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {0.5f / 32768, 1.5f / 32768, 1.0f, -1.0f, 1.2f,
                                       70000.0f,     inf,          nan,  -0.25f};
    MemorySource source(Wav(3, 1, 32, Floats(values), true));
    SoundFootage sound;
    std::string why;
    ASSERT_TRUE(ReadSound(source, SoundEntry(), &sound, &why)) << why;
    EXPECT_EQ(sound.format, SampleFormat::kF32);
    EXPECT_EQ(sound.frames, values.size());
    EXPECT_EQ(sound.dataOffset, 12u + 12 + 24 + 8);
    std::vector<uint8_t> data(values.size() * 4);
    ASSERT_TRUE(source.ReadExactly(sound.dataOffset, data.data(), data.size()));
    std::vector<int16_t> mono(values.size());
    ToMono16(sound, data.data(), values.size(), mono.data());
    // Ties to even; clipped; beyond 32 bits, infinity and NaN give -32768 as x86 does.
    const std::vector<int16_t> want = {0, 2, 32767, -32768, 32767, -32768, -32768, -32768, -8192};
    EXPECT_EQ(mono, want);

    // 16-bit stereo: (L + R + 1) >> 1.
    const std::vector<uint8_t> stereo = {0xFF, 0x7F, 0xFF, 0x7F, 0x01, 0x00,
                                         0x02, 0x00, 0xFF, 0xFF, 0xFE, 0xFF};
    MemorySource s16(Wav(1, 2, 16, stereo, false));
    ASSERT_TRUE(ReadSound(s16, SoundEntry(), &sound, &why)) << why;
    ToMono16(sound, stereo.data(), 3, mono.data());
    EXPECT_EQ(mono[0], 32767);
    EXPECT_EQ(mono[1], 2);
    EXPECT_EQ(mono[2], -1);

    // The block size must match the channels and bits.
    std::vector<uint8_t> bad = Wav(1, 2, 16, stereo, false);
    bad[12 + 8 + 12] = 3;
    MemorySource badSource(bad);
    EXPECT_FALSE(ReadSound(badSource, SoundEntry(), &sound, &why));
    EXPECT_NE(why.find("block size 3"), std::string::npos) << why;
}

TEST(FootageReaders, CommandPaths) {
    EXPECT_EQ(CommandPath("Z:\\clips\\a.y4m"), "/clips/a.y4m");
    EXPECT_EQ(CommandPath("Z:\\my clips\\a.y4m"), "'/my clips/a.y4m'");
    EXPECT_EQ(CommandPath("C:\\a.y4m"), "'C:\\a.y4m'");
    EXPECT_EQ(FixCommand("Z:\\a.b\\c", "-x", "-y.wav"), "ffmpeg -i /a.b/c -x /a.b/c-y.wav");
    // ffmpeg cannot write the file it reads: the fixed file gets a name of its own.
    EXPECT_EQ(FixCommand("Z:\\a\\clip.y4m", "-x", ".y4m"), "ffmpeg -i /a/clip.y4m -x /a/clip-fixed.y4m");
    EXPECT_EQ(FixCommand("Z:\\a\\CLIP.H264", "-x", ".h264"), "ffmpeg -i /a/CLIP.H264 -x /a/CLIP-fixed.h264");
    EXPECT_EQ(FixCommand("Z:\\a\\clip.mp4", "-x", ".h264"), "ffmpeg -i /a/clip.mp4 -x /a/clip.h264");
}

TEST(FootageReaders, PlayerCutToWhatAShrunkFileHolds) {
    VideoFootage v;
    v.container = Container::kRaw;
    v.rawFrames = 10;
    using Cut = FootagePlayer::Cut;
    struct Case {
        const char* id;
        EndMode end;
        uint64_t start;
        int played;  // slots before the file shrinks
        uint64_t held;
        Cut cut;
        uint64_t begins;        // the next run's first frame
        std::vector<int> want;  // its slots: frame, 100 + held frame, -3 no signal
    } cases[] = {
        {"loop_position_kept", EndMode::kLoop, 0, 3, 6, Cut::kShortened, 3, {3, 4, 5, 0, 1}},
        {"loop_position_gone", EndMode::kLoop, 0, 8, 6, Cut::kShortened, 0, {0, 1, 2, 3, 4}},
        {"loop_unchanged", EndMode::kLoop, 0, 3, 10, Cut::kUnchanged, 3, {3, 4, 5, 6, 7}},
        {"loop_nothing_left", EndMode::kLoop, 4, 2, 4, Cut::kNothingLeft, 9, {-3, -3, -3, -3, -3}},
        {"hold_goes_on", EndMode::kHold, 0, 2, 4, Cut::kShortened, 2, {2, 3, 103, 103, 103}},
        {"hold_past_the_end", EndMode::kHold, 0, 7, 4, Cut::kShortened, 3, {103, 103, 103, 103, 103}},
        {"hold_nothing_left", EndMode::kHold, 2, 1, 1, Cut::kNothingLeft, 9, {-3, -3, -3, -3, -3}},
    };
    for (const Case& c : cases) {
        FootageEntry entry;
        entry.start = c.start;
        entry.end = c.end;
        FootagePlayer player(v, entry);
        player.BeginRun();
        for (int i = 0; i < c.played; ++i) player.Next();
        EXPECT_EQ(player.Shorten(c.held), c.cut) << c.id;
        EXPECT_EQ(player.BeginRun(), c.begins) << c.id;
        std::vector<int> got;
        for (int i = 0; i < 5; ++i) {
            const Slot s = player.Next();
            got.push_back(s.kind == SlotKind::kFrame  ? int(s.frame)
                          : s.kind == SlotKind::kHold ? 100 + int(s.frame)
                                                      : -3);
        }
        EXPECT_EQ(got, c.want) << c.id;
    }
}

}  // namespace
