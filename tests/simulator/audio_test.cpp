// Audio channels: frame sizes, the 1 kHz tone, continuity across frames,
// timestamps and pacing.
#include "sim_fixture.h"

#include <cmath>

using namespace simtest;

namespace {

// Runs simulated audio channels through the C API and checks the captured stream as numbers.
// Capture takes one channel from creation to deletion and returns the frames its sink copied;
// Samples joins them into 16-bit samples, and Magnitude measures one frequency in them. Each test
// applies Settings before Init and ends with Term, and the odd-frame test repeats that cycle for
// its second frame size.
class Audio : public SimTest {
protected:
    std::vector<AudioCopy> Capture(int rate, int frames) {
        ZORV_BOARD board = OpenBoard();
        ZORV_CHANNEL channel = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(ZorvCreateAudioChannel(board, 1, rate, &channel), 0);
        // The channel has to go on working after its board handle is deleted.
        ZorvDeleteBoard(board);
        AudioSink sink;
        EXPECT_EQ(ZorvRegisterAudioChannelCallback(channel, AudioSink::Callback, &sink), 0);
        EXPECT_EQ(ZorvStartAudioChannel(channel), 0);
        EXPECT_TRUE(WaitFor([&] { return sink.Count() >= frames; }, 20000));
        // The callback holds the address of the local sink, so the channel must stop before this
        // function returns. More frames than asked for may arrive until then.
        EXPECT_EQ(ZorvStopAudioChannel(channel), 0);
        EXPECT_EQ(ZorvDeleteAudioChannel(channel), 0);
        return sink.Copies();
    }
};

// Bytes are joined before they are paired, so a sample split between frames survives: with
// 1001-byte frames, sample 500 takes its low byte from the first frame and its high byte from the
// second. A lone last byte is dropped.
std::vector<int16_t> Samples(const std::vector<AudioCopy>& frames) {
    std::vector<uint8_t> bytes;
    for (const AudioCopy& f : frames) bytes.insert(bytes.end(), f.data.begin(), f.data.end());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

// Magnitude of the DFT of `s` at `hz`, normalised to the amplitude of a sine.
double Magnitude(const std::vector<int16_t>& s, double hz, int rate) {
    double re = 0, im = 0;
    for (size_t n = 0; n < s.size(); ++n) {
        const double phase = 2 * 3.14159265358979 * hz * double(n) / rate;
        re += s[n] * std::cos(phase);
        im += s[n] * std::sin(phase);
    }
    // A sine of amplitude A sums to A * N / 2 over N samples, so 2 / N gives A back, whatever the
    // phase. The input must not be empty.
    return 2 * std::sqrt(re * re + im * im) / double(s.size());
}

struct ToneCase {
    const char* id;
    const char* frameBytes;  // ZORV_SIM_AUDIO, nullptr: default
    int rate;
    int expectedSize;
};

// ctest names the case by its id.
void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.id; }

class Tone : public Audio, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(Tone, SteadyOneKilohertzInFixedFrames) {
    const ToneCase& c = GetParam();
    if (c.frameBytes)
        Settings({{"AUDIO", c.frameBytes}});
    else
        Settings({});
    Init();
    // For 32000 Hz and 4096 bytes this is 12800 / 4096 + 1 = 4 frames. Size 0 is handled apart to
    // avoid dividing by it.
    const int frames =
        c.expectedSize == 0 ? 3 : std::max(3, 2 * 2 * c.rate / 10 / c.expectedSize + 1);  // >= 0.2 s
    const std::vector<AudioCopy> copies = Capture(c.rate, frames);
    ASSERT_GE(copies.size(), size_t(frames)) << c.id;
    uint64_t bytes = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].size, c.expectedSize) << c.id << " frame " << i;
        // Counted from the total of whole samples so far, so rounding does not add up. With
        // 1001-byte frames the second starts at sample 500, giving 156250.
        EXPECT_EQ(copies[i].timestamp, (bytes / 2) * 10000000ull / uint64_t(c.rate))
            << c.id << " frame " << i;
        bytes += uint64_t(copies[i].size);
    }
    const std::vector<int16_t> s = Samples(copies);
    if (c.expectedSize == 0) {
        EXPECT_TRUE(s.empty());
        Term();
        return;
    }
    // The tone and nothing else: 1 kHz at about half of full scale, and
    // no step anywhere (frame joins included) steeper than the sine allows.
    const double tone = Magnitude(s, 1000, c.rate);
    EXPECT_NEAR(tone, 16384, 300) << c.id;
    for (double other : {500.0, 1500.0, 3000.0})
        EXPECT_LT(Magnitude(s, other, c.rate), 300) << c.id << " at " << other;
    // The steepest slope of the sine, about 3217 per sample at 32 kHz, plus 2 for rounding.
    const double maxStep = 16384 * 2 * 3.14159265358979 * 1000 / c.rate + 2;
    for (size_t n = 1; n < s.size(); ++n)
        ASSERT_LE(std::abs(s[n] - s[n - 1]), maxStep) << c.id << " sample " << n;
    Term();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Tone,
    ::testing::Values(ToneCase{"default_4096", nullptr, 32000, 4096},
                      ToneCase{"small_256", "256", 32000, 256}, ToneCase{"odd_1001", "1001", 32000, 1001},
                      ToneCase{"rate_8000", "512", 8000, 512}, ToneCase{"rate_96000", "2048", 96000, 2048},
                      ToneCase{"rate_44100", "882", 44100, 882}, ToneCase{"empty_frames", "0", 32000, 0},
                      ToneCase{"malformed_falls_back", "-4", 32000, 4096}),
    [](const ::testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.id); });

TEST_F(Audio, OddFramesJoinToTheSameStream) {
    Settings({{"AUDIO", "1001"}});
    Init();
    const std::vector<int16_t> odd = Samples(Capture(32000, 9));
    Term();
    Settings({{"AUDIO", "1000"}});
    Init();
    const std::vector<int16_t> even = Samples(Capture(32000, 9));
    Term();
    // Nine frames give at least 4504 and 4500 samples; only the common length can be compared.
    const size_t n = std::min(odd.size(), even.size());
    ASSERT_GT(n, 4000u);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(odd[i], even[i]) << "sample " << i;
}

TEST_F(Audio, TimestampsAboveTwoToThe63) {
    // The start value is 2^63, the first that a signed 64-bit number cannot hold.
    Settings({{"AUDIO", "4096"}, {"TIMESTAMP", "9223372036854775808"}});
    Init();
    const std::vector<AudioCopy> copies = Capture(32000, 2);
    ASSERT_GE(copies.size(), 2u);
    EXPECT_EQ(copies[0].timestamp, 9223372036854775808ull);
    EXPECT_EQ(copies[1].timestamp, 9223372036854775808ull + 640000ull);  // 2048 samples at 32 kHz
    Term();
}

TEST_F(Audio, PacedInRealTime) {
    // 4096 bytes are 64 ms at 32 kHz; wide bounds, order of magnitude only.
    Settings({});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateAudioChannel(board, 1, 32000, &channel), 0);
    AudioSink sink;
    ASSERT_EQ(ZorvRegisterAudioChannelCallback(channel, AudioSink::Callback, &sink), 0);
    const DWORD start = GetTickCount();
    ASSERT_EQ(ZorvStartAudioChannel(channel), 0);
    Sleep(2000);
    ASSERT_EQ(ZorvStopAudioChannel(channel), 0);
    // Uses the measured time, as Sleep can overrun. At 2000 ms, 31 frames are expected and 15 to
    // 48 accepted.
    const int expected = int((GetTickCount() - start) / 64);
    EXPECT_GE(sink.Count(), expected / 2);
    EXPECT_LE(sink.Count(), expected * 3 / 2 + 2);
    ASSERT_EQ(ZorvDeleteAudioChannel(channel), 0);
    ZorvDeleteBoard(board);
    Term();
}

}  // namespace
