// The ZORV_SIM_* parsers: accepted forms, rejected forms (whole setting
// falls back to its default), and the default signal of every input.
#include <gtest/gtest.h>

#include <functional>

#include "settings.h"
#include "surface_layout.h"
#include "zorv.h"

namespace {

using namespace zorv::sim;

// The expected list is written as input, then width, height, rate numerator, rate denominator and
// format, and input -1 marks an entry without an "N:" prefix. Rates come back as reduced
// fractions: 59.94 is 5994/100, reduced to 2997/50, while 29.97 stays 2997/100. A rejected text
// expects an empty list, because one bad entry discards the whole setting: "64x48@30," fails on
// the empty part after its comma although the first entry is well formed.
TEST(Settings, Video) {
    struct Case {
        // Added to each failure message, since all cases run through the same expectations.
        const char* id;
        const char* text;
        bool ok;
        std::vector<VideoOverride> expected;
    } cases[] = {
        {"empty", "", true, {}},
        {"all_inputs", "640x480@30", true, {{-1, {640, 480, 30, 1, 0}}}},
        {"input_and_format", "4:1280x720@59.94/yv12", true, {{4, {1280, 720, 2997, 50, 1}}}},
        {"ntsc_rate", "5:720x480@29.97", true, {{5, {720, 480, 2997, 100, 0}}}},
        {"film_rate", "23.976x", false, {}},
        {"numeric_format", "0:64x48@25/7", true, {{0, {64, 48, 25, 1, 7}}}},
        {"negative_format", "64x48@25/-3", true, {{-1, {64, 48, 25, 1, -3}}}},
        {"h264_name", "64x48@25/h264", true, {{-1, {64, 48, 25, 1, 2}}}},
        {"zero", "0x0@60", true, {{-1, {0, 0, 60, 1, 0}}}},
        {"list",
         "100x50@50, 6:720x576@25/yv12",
         true,
         {{-1, {100, 50, 50, 1, 0}}, {6, {720, 576, 25, 1, 1}}}},
        {"half_zero", "0x480@30", false, {}},
        {"input_7", "7:64x48@30", false, {}},
        {"no_rate", "640x480", false, {}},
        {"rate_zero", "640x480@0", false, {}},
        {"rate_too_high", "640x480@1000.5", false, {}},
        {"rate_1000", "640x480@1000", true, {{-1, {640, 480, 1000, 1, 0}}}},
        {"rate_four_decimals", "640x480@29.9700", false, {}},
        {"too_wide", "8193x8@30", false, {}},
        {"bad_format", "64x48@30/rgb", false, {}},
        {"trailing_garbage", "64x48@30x", false, {}},
        {"empty_entry", "64x48@30,", false, {}},
    };
    for (const Case& c : cases) {
        // The output starts with a stale entry, so a parser that appends, or that leaves its
        // output alone on failure, is caught by the size check below.
        std::vector<VideoOverride> got = {{3, {1, 1, 1, 1, 1}}};
        std::string error;
        EXPECT_EQ(ParseVideo(c.text, &got, &error), c.ok) << c.id;
        // The error string is new for each case, so this holds only if a message is written on
        // failure and none on success.
        EXPECT_EQ(error.empty(), c.ok) << c.id << ": " << error;
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i
        // and would read past the end of the shorter one.
        ASSERT_EQ(got.size(), c.expected.size()) << c.id;
        for (size_t i = 0; i < got.size(); ++i) {
            const VideoSignal& g = got[i].signal;
            const VideoSignal& e = c.expected[i].signal;
            EXPECT_EQ(got[i].input, c.expected[i].input) << c.id;
            EXPECT_EQ(g.width, e.width) << c.id;
            EXPECT_EQ(g.height, e.height) << c.id;
            EXPECT_EQ(g.fpsNum, e.fpsNum) << c.id;
            EXPECT_EQ(g.fpsDen, e.fpsDen) << c.id;
            EXPECT_EQ(g.format, e.format) << c.id;
        }
    }
}

// With no overrides, the signal depends on the input and the standard alone. The standard is
// varied for inputs 5 and 6: 0, 0x10 and 0x400 give 720x576 at 25/1, while 1, 2 and 0x200 give
// 720x480 at 2997/100. Inputs 0 to 4 are checked with standard 0.
TEST(Settings, DefaultSignals) {
    struct Case {
        int input;
        int32_t standard;
        int width, height, fpsNum, fpsDen;
        int32_t format;
    } cases[] = {
        {0, 0, 1920, 1080, 60, 1, 0},   {1, 0, 1280, 720, 60, 1, 1},        {2, 0, 1280, 720, 60, 1, 0},
        {3, 0, 1024, 768, 60, 1, 0},    {4, 0, 1920, 1080, 60, 1, 0},       {5, 0, 720, 576, 25, 1, 0},
        {5, 0x10, 720, 576, 25, 1, 0},  {6, 0x400, 720, 576, 25, 1, 0},     {5, 1, 720, 480, 2997, 100, 0},
        {6, 2, 720, 480, 2997, 100, 0}, {5, 0x200, 720, 480, 2997, 100, 0},
    };
    for (const Case& c : cases) {
        const VideoSignal s = SignalFor(c.input, c.standard, {});
        // The standard is printed in decimal, so the row for input 6 with 0x400 reports itself as
        // "6/1024".
        const std::string id = std::to_string(c.input) + "/" + std::to_string(c.standard);
        EXPECT_EQ(s.width, c.width) << id;
        EXPECT_EQ(s.height, c.height) << id;
        EXPECT_EQ(s.fpsNum, c.fpsNum) << id;
        EXPECT_EQ(s.fpsDen, c.fpsDen) << id;
        EXPECT_EQ(s.format, c.format) << id;
    }
}

// Every number of a setting is decimal (a leading zero included) or 0x-hex,
// the whole text, read by one grammar: read as far as it goes, "0720" would
// be octal 464 and "640x 480" would pass.  Each case runs through every
// setting that holds a number; a well-formed number is accepted exactly where
// it is in the setting's range.
TEST(Settings, NumbersAreDecimalOr0xHex) {
    struct Case {
        const char* id;
        const char* text;
        // False also for digit strings too long for 64 bits: no setting can hold them, so they are
        // refused everywhere, like a syntax error.
        bool wellFormed;
        // Wider than 32 bits so that values just outside the 32-bit ranges can be written:
        // 4294967296 is refused as a board but accepted as a timestamp.
        long long value;
    } cases[] = {
        {"decimal", "3", true, 3},
        {"zero", "0", true, 0},
        {"leading zero is decimal", "010", true, 10},
        {"leading zeros", "0720", true, 720},
        {"eight after zero", "08", true, 8},
        {"hex", "0x10", true, 16},
        {"hex upper digits", "0xFFFFFFFF", true, 4294967295},
        {"hex leading zeros", "0x0001000", true, 4096},
        {"negative", "-3", true, -3},
        {"negative leading zero", "-010", true, -10},
        {"lowest", "-2147483648", true, INT32_MIN},
        {"highest unsigned", "4294967295", true, 4294967295},
        {"above 32 bits", "4294967296", true, 4294967296},
        {"below 32 bits", "-2147483649", true, -2147483649},
        {"hex above 32 bits", "0x100000000", true, 4294967296},
        {"many digits", "99999999999999999999999999", false, 0},
        {"many hex digits", "0x10000000000000000000", false, 0},
        {"plus", "+640", false, 0},
        {"minus zero", "-0", false, 0},
        {"negative hex", "-0x3", false, 0},
        {"upper 0X", "0X10", false, 0},
        {"bare 0x", "0x", false, 0},
        {"inner blank", "6 40", false, 0},
        {"binary", "0b1", false, 0},
        {"hex digit in decimal", "12a", false, 0},
        {"bare minus", "-", false, 0},
        {"exponent", "1e9", false, 0},
    };
    // Each setting's number: its range and how it reads the text back.
    struct Setting {
        const char* name;
        // Both ends are inclusive.
        long long lo, hi;
        // Returns whether the text was accepted and stores the number read back. Where a setting
        // has a default, the function also checks that a refused text produced it.
        std::function<bool(const std::string&, long long*)> parse;
    };
    // Each function puts the number into otherwise valid text, so only the number under test can
    // decide the result. The timestamp row stops at INT64_MAX because the value is compared as a
    // signed long long; the upper half of its range is tested in BoardsAudioTimestamp.
    const Setting settings[] = {
        {"ZORV_SIM_BOARDS", INT32_MIN, UINT32_MAX,
         [](const std::string& text, long long* v) {
             std::vector<int32_t> boards;
             std::string error;
             const bool ok = ParseBoards(text, &boards, &error);
             EXPECT_EQ(error.empty(), ok);
             // A refused list must leave exactly one board, the default, and not the entries read
             // before the bad one.
             if (!ok) EXPECT_EQ(boards, std::vector<int32_t>{ZORV_BOARD_ALPHA}) << "not the default";
             *v = ok ? boards.at(0) : 0;
             return ok;
         }},
        {"ZORV_SIM_AUDIO", 0, kMaxAudioFrameBytes,
         [](const std::string& text, long long* v) {
             int bytes = 1;
             std::string error;
             const bool ok = ParseAudioFrameBytes(text, &bytes, &error);
             EXPECT_EQ(error.empty(), ok);
             if (!ok) EXPECT_EQ(bytes, kDefaultAudioFrameBytes) << "not the default";
             *v = bytes;
             return ok;
         }},
        {"ZORV_SIM_TIMESTAMP", 0, INT64_MAX,
         [](const std::string& text, long long* v) {
             // Starts at 1 because the default is 0: a parser that never wrote its output would
             // otherwise pass.
             uint64_t ts = 1;
             std::string error;
             const bool ok = ParseTimestamp(text, &ts, &error);
             EXPECT_EQ(error.empty(), ok);
             if (!ok) EXPECT_EQ(ts, 0u) << "not the default";
             *v = (long long)ts;
             return ok;
         }},
        {"ZORV_SIM_FAIL status", INT32_MIN, UINT32_MAX,
         [](const std::string& text, long long* v) {
             std::vector<FaultRule> rules;
             std::string error;
             const bool ok = ParseFaults("ZorvCreateBoard=" + text, &rules, &error);
             *v = ok ? rules.at(0).status : 0;
             return ok;
         }},
        {"ZORV_SIM_FAIL call number", 1, UINT32_MAX,
         [](const std::string& text, long long* v) {
             std::vector<FaultRule> rules;
             std::string error;
             // The status is a fixed non-zero 4, so a refusal can come only from the call number.
             // Call numbers start at 1, so "0" is refused here.
             const bool ok = ParseFaults("ZorvCreateBoard#" + text + "=4", &rules, &error);
             *v = ok ? (long long)rules.at(0).nth : 0;
             return ok;
         }},
        {"ZORV_SIM_VIDEO input", 0, 6,
         [](const std::string& text, long long* v) {
             std::vector<VideoOverride> video;
             std::string error;
             // Size and rate are fixed and valid. A written input must be 0 to 6, so a negative
             // one is refused even though -1 is what an entry without a prefix yields.
             const bool ok = ParseVideo(text + ":64x48@30", &video, &error);
             *v = ok ? video.at(0).input : 0;
             return ok;
         }},
    };
    // Runs every text through every setting, so a parser that read numbers by a different grammar
    // would fail under its own name.
    for (const Setting& setting : settings) {
        for (const Case& c : cases) {
            // A status of 0 is no failure, so ZORV_SIM_FAIL refuses it.
            const bool zeroStatus = std::string(setting.name) == "ZORV_SIM_FAIL status" && c.value == 0;
            // For example "010" is 10: accepted as a board or a call number, but refused as a
            // video input, whose highest value is 6.
            const bool ok = c.wellFormed && c.value >= setting.lo && c.value <= setting.hi && !zeroStatus;
            long long got = 0;
            EXPECT_EQ(setting.parse(c.text, &got), ok) << setting.name << ", " << c.id;
            // 32-bit settings keep the low 32 bits: 0xFFFFFFFF is the code -1.
            const long long expected =
                setting.hi == UINT32_MAX && setting.lo < 0 ? int32_t(uint32_t(c.value)) : c.value;
            // A refused text has no number to compare; its function has already checked the
            // default where there is one.
            if (ok) EXPECT_EQ(got, expected) << setting.name << ", " << c.id;
        }
    }

    // The same grammar in the other settings; each bad text gives the default.
    std::string error;
    std::vector<VideoOverride> video;
    ASSERT_TRUE(ParseVideo("0720x0576@25", &video, &error)) << error;
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].signal.width, 720);
    EXPECT_EQ(video[0].signal.height, 576);
    // The list still holds the entry parsed above when the first bad text runs, so that text shows
    // that a failure clears earlier results.
    for (const char* bad :
         {"640x 480@30", "+640x480@30", "640x+480@30", "-0x480@30", "64x48@+30", " 1:64x48@30x"}) {
        EXPECT_FALSE(ParseVideo(bad, &video, &error)) << bad;
        EXPECT_TRUE(video.empty()) << bad;
    }
}

TEST(Settings, BoardsAudioTimestamp) {
    std::vector<int32_t> boards;
    std::string error;
    // Hex and negative decimal may be mixed in one list, and the order of the text is kept.
    EXPECT_TRUE(ParseBoards("0x10,-3", &boards, &error));
    EXPECT_EQ(boards, (std::vector<int32_t>{16, -3}));
    // An empty entry between commas refuses the whole list: the result is the default board 0, not
    // board 1 from the valid start.
    EXPECT_FALSE(ParseBoards("1,,2", &boards, &error));
    EXPECT_EQ(boards, (std::vector<int32_t>{0}));
    EXPECT_FALSE(ParseBoards("None", &boards, &error)) << "only the lower-case word";

    int bytes = 0;
    // Zero is an accepted size, not a failure, and must not be replaced by the default.
    EXPECT_TRUE(ParseAudioFrameBytes("0", &bytes, &error));
    EXPECT_EQ(bytes, 0);
    EXPECT_FALSE(ParseAudioFrameBytes("4k", &bytes, &error));
    EXPECT_EQ(bytes, kDefaultAudioFrameBytes);
    EXPECT_FALSE(ParseAudioFrameBytes("16777217", &bytes, &error));

    uint64_t ts = 1;
    // This is 2^64 - 1, the largest value a uint64_t holds. The next number up must be refused;
    // since wrapping round would also give 0, the return value is what tells a refusal from an
    // overflow.
    EXPECT_TRUE(ParseTimestamp("18446744073709551615", &ts, &error));
    EXPECT_EQ(ts, 18446744073709551615ull);
    EXPECT_FALSE(ParseTimestamp("18446744073709551616", &ts, &error));
    EXPECT_EQ(ts, 0u);
    EXPECT_TRUE(ParseTimestamp("0xFFFFFFFFFFFFFFFF", &ts, &error));
    EXPECT_EQ(ts, 18446744073709551615ull);
    EXPECT_FALSE(ParseTimestamp("0x10000000000000000", &ts, &error));
    EXPECT_EQ(ts, 0u);
    // Empty text counts as success with timestamp 0, so an unset variable reports no error.
    EXPECT_TRUE(ParseTimestamp("", &ts, &error)) << "unset";
    EXPECT_EQ(ts, 0u);
}

// A rule is an operation name, an optional "#" with a call number, then "=" and a status. Blanks
// after a comma are accepted, as in the second rule.
TEST(Settings, Faults) {
    std::vector<FaultRule> rules;
    std::string error;
    ASSERT_TRUE(ParseFaults("ZorvCreateBoard=4, ZorvStartVideoChannel#3=-7,ZorvTerminate=0x80000000", &rules,
                            &error));
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].operation, "ZorvCreateBoard");
    // 0 means that no call number was given. It cannot clash with a written one, because "#0" is
    // refused.
    EXPECT_EQ(rules[0].nth, 0u);
    EXPECT_EQ(rules[0].status, 4);
    EXPECT_EQ(rules[1].nth, 3u);
    EXPECT_EQ(rules[1].status, -7);
    // 0x80000000 is above INT32_MAX; its 32 bits are kept and read as a signed status.
    EXPECT_EQ(rules[2].status, INT32_MIN);
    // Operation names are case-sensitive, and a name, a non-zero status and, after "#", a positive
    // number are all required.
    for (const char* bad : {"ZorvCreateBoard=0", "ZorvCreateBoard#x=1", "zorvcreateboard=1", "=1",
                            "ZorvCreateBoard=", "ZorvCreateBoard#-1=1"}) {
        EXPECT_FALSE(ParseFaults(bad, &rules, &error)) << bad;
        EXPECT_TRUE(rules.empty()) << bad;
    }
}

// Formats 0 and 7 use one plane with two bytes per pixel: width 33 gives pitch 66. Format 1 uses
// three planes with pitches rounded up to 16: width 34 gives 48, its half 17 gives 32, and 19 rows
// become 10 in the half-size planes. Format 1 refuses an odd width but accepts an odd height, and
// a zero size is valid with empty planes.
TEST(SurfaceLayout, PitchesAndSizes) {
    struct Case {
        int32_t format;
        int w, h;
        bool ok;
        PlaneLayout expected;
    } cases[] = {
        {0, 1920, 1080, true, {{3840, 0, 0}, {3840 * 1080, 0, 0}}},
        {0, 33, 17, true, {{66, 0, 0}, {66 * 17, 0, 0}}},
        {7, 4, 4, true, {{8, 0, 0}, {32, 0, 0}}},
        {1, 1280, 720, true, {{1280, 640, 640}, {1280 * 720, 640 * 360, 640 * 360}}},
        {1, 34, 19, true, {{48, 32, 32}, {48 * 19, 32 * 10, 32 * 10}}},
        {1, 2, 1, true, {{16, 16, 16}, {16, 16, 16}}},
        {1, 0, 0, true, {{0, 0, 0}, {0, 0, 0}}},
        {1, 33, 16, false, {}},
        {0, -2, 4, false, {}},
    };
    for (const Case& c : cases) {
        PlaneLayout got;
        const std::string id =
            std::to_string(c.format) + ":" + std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(RawLayout(c.format, c.w, c.h, &got), c.ok) << id;
        // Planes are compared only for accepted sizes; after a refusal the contents of got are not
        // examined.
        for (int i = 0; i < 3 && c.ok; ++i) {
            EXPECT_EQ(got.pitches[i], c.expected.pitches[i]) << id << " plane " << i;
            EXPECT_EQ(got.sizes[i], c.expected.sizes[i]) << id << " plane " << i;
        }
    }
}

// The result is the first argument times the second, divided by the third and rounded down: 3 *
// 1000000000 / 2997 is 1001001.001, so 1001001.
TEST(SurfaceLayout, ScaleCountIsExactWithoutOverflow) {
    EXPECT_EQ(ScaleCount(3, 10000000ull * 100, 2997), 1001001u);  // 3 frames of 29.97
    // The product is about 1.0e21, beyond the 1.8e19 a 64-bit integer holds, so multiplying in 64
    // bits before dividing would give a wrong count.
    EXPECT_EQ(ScaleCount(1000000000ull, 1000000000ull * 1001, 30000), 33366666666666666ull);
    EXPECT_EQ(ScaleCount(0, 5, 7), 0u);
}

}  // namespace
