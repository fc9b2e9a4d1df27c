// ZORV_SIM_FOOTAGE and ZORV_SIM_SOUND: accepted entries with their options,
// and malformed ones (the whole setting is refused, nothing applied).
#include <gtest/gtest.h>

#include "footage_settings.h"

namespace {

using namespace zorv::footage;

// Each text is parsed into a list that already holds one entry, so the count shows both what was
// accepted and that the old content is gone. A refused text must leave the list empty, even where
// its first entry is well formed, as in empty_entry.
TEST(FootageSettings, Entries) {
    struct Case {
        const char* id;
        const char* text;
        // Whether the whole setting is accepted. One bad option is enough to refuse it:
        // start=4294967296 is 2^32, one more than 32 bits hold.
        bool ok;
        // Entries in the list after the call: 0 for a refused text, but also for the empty one,
        // which is accepted.
        size_t count;
    } cases[] = {
        {"empty", "", true, 0},
        {"path_only", "Z:\\clips\\a.y4m", true, 1},
        {"input_and_drive", "4:Z:\\a.h264", true, 1},
        {"two_entries", "Z:\\a.y4m | 1:Z:\\b.yuv?raw=yv12:64x48@25", true, 2},
        {"all_options", "Z:\\a.y4m?start=0x10,frames=20,end=hold,band=on", true, 1},
        {"input_7", "7:Z:\\a.y4m", false, 0},
        {"empty_entry", "Z:\\a.y4m||Z:\\b.y4m", false, 0},
        {"no_path", "?band=on", false, 0},
        {"unknown_option", "Z:\\a.y4m?speed=2", false, 0},
        {"repeated_option", "Z:\\a.y4m?band=on,band=off", false, 0},
        {"option_without_value", "Z:\\a.y4m?band", false, 0},
        {"frames_zero", "Z:\\a.y4m?frames=0", false, 0},
        {"start_negative", "Z:\\a.y4m?start=-1", false, 0},
        {"start_too_large", "Z:\\a.y4m?start=4294967296", false, 0},
        {"end_unknown", "Z:\\a.y4m?end=rewind", false, 0},
        {"band_yes", "Z:\\a.y4m?band=yes", false, 0},
        {"raw_no_size", "Z:\\a.yuv?raw=yuv420p", false, 0},
        {"raw_unknown", "Z:\\a.yuv?raw=nv12:64x48", false, 0},
        {"raw_zero_side", "Z:\\a.yuv?raw=yuv420p:0x48", false, 0},
        {"raw_too_wide", "Z:\\a.yuv?raw=yuv420p:8193x48", false, 0},
        {"raw_bad_rate", "Z:\\a.yuv?raw=yuv420p:64x48@0", false, 0},
        {"raw_rate_too_high", "Z:\\a.yuv?raw=yuv420p:64x48@1001", false, 0},
    };
    for (const Case& c : cases) {
        // The default entry stands for an earlier setting. If the parser appended, path_only would
        // give 2; if a refusal left the list alone, it would give 1 instead of 0.
        std::vector<FootageEntry> entries = {FootageEntry()};
        std::string error;
        EXPECT_EQ(ParseFootage(c.text, &entries, &error), c.ok) << c.id << ": " << error;
        EXPECT_EQ(entries.size(), c.count) << c.id;
        // The error text is set exactly when the text is refused.
        EXPECT_EQ(error.empty(), c.ok) << c.id;
    }
}

// The first entry sets the playing options and the second only an input and a raw format, so each
// also shows the defaults of what it leaves out.
TEST(FootageSettings, Values) {
    std::vector<FootageEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseFootage(
        "Z:\\a.y4m?start=5,frames=0x20,end=nosignal,band=on|3:Z:\\b c.yuv?raw=yuyv422:640x480@29.97",
        &entries, &error))
        << error;
    // Must stop the test on failure, since both entries are indexed below.
    ASSERT_EQ(entries.size(), 2u);
    // -1 means the text names no input; the colon of the drive letter is not taken for an input
    // prefix.
    EXPECT_EQ(entries[0].input, -1);
    EXPECT_EQ(entries[0].path, "Z:\\a.y4m");
    EXPECT_EQ(entries[0].start, 5u);
    // Numbers may be hexadecimal: 0x20 is 32.
    EXPECT_EQ(entries[0].frames, 32u);
    EXPECT_EQ(entries[0].end, EndMode::kNoSignal);
    EXPECT_TRUE(entries[0].band);
    EXPECT_EQ(entries[0].raw.pixels, RawPixels::kNone);
    EXPECT_EQ(entries[1].input, 3);
    EXPECT_EQ(entries[1].path, "Z:\\b c.yuv");
    EXPECT_EQ(entries[1].raw.pixels, RawPixels::kYuyv422);
    EXPECT_EQ(entries[1].raw.width, 640);
    EXPECT_EQ(entries[1].raw.height, 480);
    // The decimal rate is kept as the exact fraction 2997/100, not turned into 30000/1001.
    EXPECT_EQ(entries[1].raw.fpsNum, 2997);
    EXPECT_EQ(entries[1].raw.fpsDen, 100);
    // No end= or band= in this entry: it loops, without the band.
    EXPECT_EQ(entries[1].end, EndMode::kLoop);
    EXPECT_FALSE(entries[1].band);
}

TEST(FootageSettings, Sound) {
    struct Case {
        const char* id;
        const char* text;
        bool ok;
        // The path after the call, empty when the text is unset or refused.
        const char* path;
        int rate, channels;
        uint64_t start;
    } cases[] = {
        {"unset", "", true, "", 0, 0, 0},
        {"wav", "Z:\\s.wav", true, "Z:\\s.wav", 0, 0, 0},
        {"raw_stereo", "Z:\\s.pcm?raw=s16le:32000:2,start=100", true, "Z:\\s.pcm", 32000, 2, 100},
        {"raw_three_channels", "Z:\\s.pcm?raw=s16le:32000:3", false, "", 0, 0, 0},
        {"raw_not_s16", "Z:\\s.pcm?raw=f32le:32000:1", false, "", 0, 0, 0},
        {"raw_no_channels", "Z:\\s.pcm?raw=s16le:32000", false, "", 0, 0, 0},
        {"frames_is_video_only", "Z:\\s.wav?frames=3", false, "", 0, 0, 0},
        {"no_path", "?start=1", false, "", 0, 0, 0},
        {"a_list", "Z:\\a.wav|Z:\\b.wav", false, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SoundEntry entry;
        // A leftover value, so a call that returned without resetting the entry would fail the
        // path check.
        entry.path = "before";
        std::string error;
        EXPECT_EQ(ParseSound(c.text, &entry, &error), c.ok) << c.id << ": " << error;
        EXPECT_EQ(entry.path, c.path) << c.id;
        // Rate and channels come from raw= alone and stay 0 for a plain path.
        EXPECT_EQ(entry.raw.rate, c.rate) << c.id;
        EXPECT_EQ(entry.raw.channels, c.channels) << c.id;
        EXPECT_EQ(entry.start, c.start) << c.id;
    }
    // A list, as ZORV_SIM_FOOTAGE takes one, is named as such.
    SoundEntry entry;
    std::string error;
    EXPECT_FALSE(ParseSound("Z:\\a.wav | Z:\\b.wav", &entry, &error));
    // Compared whole, so a change to the parser's wording has to be made here too.
    EXPECT_EQ(error, "it takes one file, not a list (\"|\" separates the entries of ZORV_SIM_FOOTAGE only)");
}

}  // namespace
