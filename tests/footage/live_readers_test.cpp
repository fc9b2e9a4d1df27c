// The live readers on scripted producers (live_stream.h): whatever pieces the
// bytes come in, with the producer late between any of them, every picture,
// access unit and sample comes whole and in order; H.264 from the first IDR
// with its sets in force, after Resync from the next IDR; the end and bytes
// that are no footage as the readers report them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "h264_encoder.h"
#include "live_sound_reader.h"
#include "live_video_reader.h"

namespace {

using namespace zorv::footage;
using Next = LiveVideoReader::Next;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// `bytes` in pieces of `size`, the producer late after every `waitEvery`th piece (0: never),
// the first `quiet` bytes (a header) without a wait.
std::unique_ptr<ScriptedStream> Pieces(const std::vector<uint8_t>& bytes, size_t size, int waitEvery,
                                       size_t quiet = 0) {
    std::unique_ptr<ScriptedStream> stream(new ScriptedStream());
    int count = 0;
    for (size_t at = 0; at < bytes.size(); at += size) {
        stream->Add(
            std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + size)));
        if (waitEvery && ++count % waitEvery == 0 && at + size > quiet) stream->AddWait();
    }
    return stream;
}

const Deadline kNow(0);

// 4x2 4:2:0 frames, frame k's samples all k.
std::vector<uint8_t> Y4m(int frames, size_t cutLast = 0) {
    std::vector<uint8_t> file = Bytes("YUV4MPEG2 W4 H2 F25:1 C420jpeg\n");
    for (int k = 0; k < frames; ++k) {
        const std::vector<uint8_t> line = Bytes(k % 2 ? "FRAME Ixyz\n" : "FRAME\n");
        file.insert(file.end(), line.begin(), line.end());
        file.insert(file.end(), 12, uint8_t(k));
    }
    file.resize(file.size() - cutLast);
    return file;
}

struct PieceCase {
    size_t size;
    int waitEvery;
};

class LivePieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(LivePieces, Y4mPicturesComeWholeAndInOrder) {
    const std::vector<uint8_t> bytes = Y4m(5);
    LiveVideoReader reader(Pieces(bytes, GetParam().size, GetParam().waitEvery, 31));
    VideoFootage format;
    std::string why;
    ASSERT_TRUE(reader.Open("Z:\\p", kNow, &format, &why)) << why;
    EXPECT_EQ(format.width, 4);
    EXPECT_EQ(format.fpsNum, 25);
    EXPECT_EQ(format.pictureBytes, 12u);
    std::vector<uint8_t> picture;
    int frames = 0, late = 0;  // the producer late: the next picture is not yet whole
    for (int calls = 0; calls < 1000; ++calls) {
        const Next next = reader.NextPicture(&picture, kNow, &why);
        if (next == Next::kEnded) break;
        ASSERT_NE(next, Next::kRefused) << why;
        if (next == Next::kNotYet) {
            ++late;
            continue;
        }
        EXPECT_EQ(picture, std::vector<uint8_t>(12, uint8_t(frames))) << frames;
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(why.empty()) << why;
    (void)late;
    EXPECT_EQ(reader.NextPicture(&picture, kNow, &why), Next::kEnded);
}

// Access units of the simulator's encoder: 10 pictures, an IDR (with its
// SPS and PPS) every 4th; withAud false drops the delimiters, so only
// first_mb_in_slice tells where a picture begins.
std::vector<std::vector<uint8_t>> EncodedUnits(bool withAud) {
    zorv::h264::EncoderConfig config;
    config.width = 32;
    config.height = 16;
    config.fpsNum = 25;
    config.idrInterval = 4;
    zorv::h264::Encoder encoder(config);
    std::vector<uint8_t> y(32 * 16), c(16 * 8, 128);
    std::vector<std::vector<uint8_t>> units;
    for (int k = 0; k < 10; ++k) {
        for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(16 + (i * 7 + size_t(k) * 13) % 200);
        std::vector<uint8_t> unit;
        encoder.Encode(y.data(), 32, c.data(), c.data(), 16, &unit);
        if (!withAud) unit.erase(unit.begin(), unit.begin() + 6);  // 00 00 00 01 09 xx
        units.push_back(unit);
    }
    return units;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& units, size_t first) {
    std::vector<uint8_t> bytes;
    for (size_t i = first; i < units.size(); ++i) bytes.insert(bytes.end(), units[i].begin(), units[i].end());
    return bytes;
}

// Takes access units until the end: each given one is the next source unit.
void ExpectUnits(LiveVideoReader& reader, const std::vector<std::vector<uint8_t>>& units, size_t first,
                 size_t last) {
    std::vector<uint8_t> unit;
    std::string why;
    size_t next = first;
    for (int calls = 0; calls < 100000; ++calls) {
        const Next got = reader.NextAccessUnit(&unit, kNow, &why);
        ASSERT_NE(got, Next::kRefused) << why;
        if (got == Next::kEnded) break;
        if (got == Next::kNotYet) continue;
        ASSERT_LT(next, units.size());
        EXPECT_EQ(unit, units[next]) << "unit " << next;
        ++next;
    }
    EXPECT_EQ(next, last);
}

// Takes the SPS and PPS out of an IDR unit of the encoder (after its
// delimiter, before its IDR slice) and gives them.
std::vector<uint8_t> TakeSets(std::vector<uint8_t>* unit, size_t aud) {
    std::vector<uint8_t>& u = *unit;
    for (size_t i = aud; i + 4 < u.size(); ++i) {
        if (u[i] == 0 && u[i + 1] == 0 && u[i + 2] == 0 && u[i + 3] == 1 && (u[i + 4] & 0x1F) == 5) {
            std::vector<uint8_t> sets(u.begin() + std::ptrdiff_t(aud), u.begin() + std::ptrdiff_t(i));
            u.erase(u.begin() + std::ptrdiff_t(aud), u.begin() + std::ptrdiff_t(i));
            return sets;
        }
    }
    return std::vector<uint8_t>();
}

TEST_P(LivePieces, H264FromTheFirstIdrWithItsSets) {
    for (bool aud : {true, false}) {
        SCOPED_TRACE(aud ? "with delimiters" : "without delimiters");
        const std::vector<std::vector<uint8_t>> units = EncodedUnits(aud);
        // The producer joined at unit 1 after sending the sets: units 1..3 have no IDR before them.
        std::vector<uint8_t> first = units[0];
        std::vector<uint8_t> bytes = TakeSets(&first, aud ? 6 : 0);
        ASSERT_FALSE(bytes.empty());
        const std::vector<uint8_t> rest = Join(units, 1);
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        LiveVideoReader reader(Pieces(bytes, GetParam().size, GetParam().waitEvery, 1 << 30));
        VideoFootage format;
        std::string why;
        ASSERT_TRUE(reader.Open("tcp://127.0.0.1:1", kNow, &format, &why)) << why;
        EXPECT_EQ(format.container, Container::kH264);
        EXPECT_EQ(format.width, 32);
        EXPECT_EQ(format.height, 16);
        EXPECT_EQ(format.fpsNum, 25);
        ExpectUnits(reader, units, 4, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, LivePieces,
                         ::testing::Values(PieceCase{1, 0}, PieceCase{1, 7}, PieceCase{5, 3},
                                           PieceCase{13, 1}, PieceCase{4096, 1}, PieceCase{1 << 20, 0}),
                         [](const ::testing::TestParamInfo<PieceCase>& info) {
                             return "size" + std::to_string(info.param.size) + "_wait" +
                                    std::to_string(info.param.waitEvery);
                         });

TEST(LiveReaders, H264ResyncGoesOnAtTheNextIdrWithTheSetsInFront) {
    // Sets only at the start: the IDR at 4 lacks them, so after Resync it gets them in
    // front, after its delimiter.
    std::vector<std::vector<uint8_t>> units = EncodedUnits(true);
    const size_t aud = 6;
    const size_t spsPps =
        units[0].size() - units[1].size();  // a rough split is not enough: find the IDR slice
    (void)spsPps;
    std::vector<uint8_t> sets;  // unit 4's SPS and PPS: from after its delimiter to its IDR slice
    for (size_t i = 4; i + 4 < units[4].size(); ++i) {
        if (units[4][i] == 0 && units[4][i + 1] == 0 && units[4][i + 2] == 0 && units[4][i + 3] == 1 &&
            (units[4][i + 4] & 0x1F) == 5) {
            sets.assign(units[4].begin() + aud, units[4].begin() + std::ptrdiff_t(i));
            units[4].erase(units[4].begin() + aud, units[4].begin() + std::ptrdiff_t(i));
            break;
        }
    }
    ASSERT_FALSE(sets.empty());
    LiveVideoReader reader(Pieces(Join(units, 0), 100, 2, 1 << 30));
    VideoFootage format;
    std::string why;
    ASSERT_TRUE(reader.Open("Z:\\p", kNow, &format, &why)) << why;
    std::vector<uint8_t> unit;
    for (size_t want = 0; want < 2;) {
        const Next got = reader.NextAccessUnit(&unit, kNow, &why);
        ASSERT_TRUE(got == Next::kFrame || got == Next::kNotYet) << why;
        if (got == Next::kFrame) {
            EXPECT_EQ(unit, units[want++]);
        }
    }
    reader.Resync();
    std::vector<uint8_t> withSets = units[4];
    withSets.insert(withSets.begin() + aud, sets.begin(), sets.end());
    units[4] = withSets;
    ExpectUnits(reader, units, 4, 10);
}

TEST(LiveReaders, EndsAndRefusals) {
    VideoFootage format;
    std::string why;
    std::vector<uint8_t> picture;
    {
        // A cut-off last frame: the end, with a note.
        LiveVideoReader reader(Pieces(Y4m(2, 5), 1 << 20, 0));
        ASSERT_TRUE(reader.Open("Z:\\p", kNow, &format, &why)) << why;
        EXPECT_EQ(reader.NextPicture(&picture, kNow, &why), Next::kFrame);
        EXPECT_EQ(reader.NextPicture(&picture, kNow, &why), Next::kEnded);
        EXPECT_EQ(why, "the last frame is cut off (7 of 12 bytes); it is dropped");
    }
    {
        // Bytes that are no FRAME line: refused, and refused from then on.
        std::vector<uint8_t> bytes = Y4m(1);
        const std::vector<uint8_t> garbage = Bytes("FRAMES\n0123456789ab");
        bytes.insert(bytes.end(), garbage.begin(), garbage.end());
        LiveVideoReader reader(Pieces(bytes, 3, 0));
        ASSERT_TRUE(reader.Open("Z:\\p", kNow, &format, &why)) << why;
        EXPECT_EQ(reader.NextPicture(&picture, kNow, &why), Next::kFrame);
        EXPECT_EQ(reader.NextPicture(&picture, kNow, &why), Next::kRefused);
        EXPECT_NE(why.find("no FRAME line"), std::string::npos) << why;
        EXPECT_EQ(reader.NextPicture(&picture, kNow, &why), Next::kRefused);
    }
    struct Refusal {
        std::vector<uint8_t> bytes;
        bool wait;
        const char* why;
    };
    const Refusal refusals[] = {
        {{}, true, "no producer sent anything in time (wait=SECONDS waits longer)"},
        {Bytes("YUV4MP"), true, "the producer sent no header in time"},
        {Bytes("YUV4"), false, "the producer ended before it sent a header"},
        {std::vector<uint8_t>{0, 0}, true, "the producer sent no header in time"},
        {Bytes(std::string("RIFF\x24\0\0\0WAVE", 12)), false,
         "the producer sends neither YUV4MPEG2 nor an H.264 stream; the producer's ffmpeg needs the output "
         "options "
         "-f yuv4mpegpipe -pix_fmt yuv420p or -c:v libx264 -pix_fmt yuv420p -f h264"},
        {Bytes("YUV4MPEG2 W4 H2 F2000:1\n"), false,
         "frame rate 2000/1 is over 1000; the producer's ffmpeg needs the output options -f yuv4mpegpipe "
         "-pix_fmt "
         "yuv420p"},
        {Bytes("YUV4MPEG2 W4 H2"), false, "the producer ended within the YUV4MPEG2 header line"},
        {std::vector<uint8_t>{0, 0, 0, 1, 0x65, 0x88, 0, 0, 1, 0x41}, false,
         "the producer ended before it sent an SPS"},
        {std::vector<uint8_t>{0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 1}, false,
         "the producer sends H.265, not H.264; the producer's ffmpeg needs the output options -c:v libx264 "
         "-pix_fmt "
         "yuv420p -f h264"},
    };
    for (const Refusal& r : refusals) {
        std::unique_ptr<ScriptedStream> stream(new ScriptedStream());
        if (!r.bytes.empty()) stream->Add(r.bytes);
        if (r.wait) stream->AddWait();
        LiveVideoReader reader(std::move(stream));
        EXPECT_FALSE(reader.Open("Z:\\p", kNow, &format, &why)) << r.why;
        EXPECT_EQ(why, r.why);
    }
}

std::vector<uint8_t> Le(uint32_t v, int bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

TEST(LiveReaders, WavFromAPipeInAnyPieces) {
    // What ffmpeg writes to a pipe: sizes 0xFFFFFFFF; a LIST chunk of odd size before the
    // data; 16-bit stereo, mixed as (L + R + 1) >> 1.
    std::vector<uint8_t> wav = Bytes("RIFF");
    auto add = [&](const std::vector<uint8_t>& b) { wav.insert(wav.end(), b.begin(), b.end()); };
    add(Le(0xFFFFFFFF, 4));
    add(Bytes("WAVEfmt "));
    add(Le(16, 4));
    for (auto f : {Le(1, 2), Le(2, 2), Le(32000, 4), Le(128000, 4), Le(4, 2), Le(16, 2)}) add(f);
    add(Bytes("LIST"));
    add(Le(3, 4));
    add(Bytes(std::string("abc\0data", 8)));
    add(Le(0xFFFFFFFF, 4));
    std::vector<int16_t> expected;
    for (int k = 0; k < 300; ++k) {
        const int16_t l = int16_t(k * 97 - 9000), r = int16_t(3000 - k * 31);
        add(Le(uint16_t(l), 2));
        add(Le(uint16_t(r), 2));
        expected.push_back(int16_t((l + r + 1) >> 1));
    }
    wav.resize(wav.size() - 1);  // a cut-off last sample frame
    expected.pop_back();
    for (size_t size : {size_t(1), size_t(3), size_t(1000)}) {
        SCOPED_TRACE(size);
        LiveSoundReader reader(Pieces(wav, size, 4, 60));
        SoundEntry entry;
        SoundFootage sound;
        std::string why;
        ASSERT_TRUE(reader.Open(entry, kNow, &sound, &why)) << why;
        EXPECT_EQ(sound.rate, 32000);
        EXPECT_EQ(sound.channels, 2);
        std::vector<int16_t> got;
        bool ended = false;
        for (int calls = 0; calls < 100000 && !ended; ++calls) {
            int16_t out[37];
            const size_t n = reader.Samples(out, 37, kNow, &ended);
            got.insert(got.end(), out, out + n);
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(got, expected);
    }
}

TEST(LiveReaders, SoundRefusals) {
    SoundEntry entry;
    SoundFootage sound;
    std::string why;
    const std::pair<std::string, const char*> cases[] = {
        {std::string("RIFX\0\0\0\0WAVE", 12),
         "the producer sends no WAV (headerless samples need the raw= option); the producer's "
         "ffmpeg needs the output options -c:a pcm_s16le -f wav"},
        {std::string("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20),
         "the data chunk comes before any fmt chunk; the producer's ffmpeg needs the output options -c:a "
         "pcm_s16le "
         "-f wav"},
        {std::string("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x55\0\x01\0\x80\x3e\0\0\0\0\0\0\x02\0\x10\0", 36),
         "the codec (format 0x0055, 16 bits) is not PCM or float; the producer's ffmpeg needs the output "
         "options "
         "-c:a pcm_s16le -f wav"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ScriptedStream> stream(new ScriptedStream());
        stream->Add(Bytes(c.first));
        LiveSoundReader reader(std::move(stream));
        EXPECT_FALSE(reader.Open(entry, kNow, &sound, &why));
        EXPECT_EQ(why, c.second);
    }
}

}  // namespace
