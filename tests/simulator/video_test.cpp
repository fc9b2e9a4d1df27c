// Video channels: default signals, ZORV_SIM_VIDEO, surface layout and
// content against the test pattern, timestamps, pacing and H.264 surfaces.
#include "sim_fixture.h"

#include <cstring>

#include "test_pattern.h"

using namespace simtest;

namespace {

// Runs video channels on simulated signals and checks the delivered surfaces: size, pitches,
// pixels, timestamps, pacing and H.264 units. Capture is the common path: it opens a channel,
// registers a VideoSink, starts, waits, stops, deletes and hands back the copies. Tests that
// restart a channel, time it or set compression make these calls themselves, in the same order.
// CompareWithPattern recomputes the expected picture from the frame number, so it checks the
// sequence of frames as well as the layout. Settings come before Init, and a sink must outlive the
// run that delivers to it.
class Video : public SimTest {
protected:
    // Opens a channel on board 0, runs it until `count` surfaces were copied.
    std::vector<SurfaceCopy> Capture(bool sd, int32_t input, int32_t standard, int32_t format, size_t count,
                                     ZORV_RESOLUTION* resolution = nullptr, ZORV_STATUS* created = nullptr) {
        // Needs Settings and Init to have been called. If the channel cannot be created, the
        // result is empty and the status goes to `created` when given; the caller's own check of
        // the number of copies then fails.
        ZORV_BOARD board = OpenBoard();
        ZORV_CHANNEL channel = nullptr;
        const ZORV_STATUS status =
            sd ? ZorvCreateSdVideoChannel(board, input, standard, 0, 0, format, &channel)
               : ZorvCreateVideoChannel(board, input, 0, 0, format, &channel);
        // Closed before the status is looked at, so the early return leaves no board open. An open
        // channel goes on working without it.
        ZorvDeleteBoard(board);
        if (created) *created = status;
        if (status != 0) return {};
        if (resolution) {
            EXPECT_EQ(ZorvGetVideoChannelResolution(channel, resolution), 0);
        }
        // `count` is also the number of copies the sink is asked for; callers that pass 2 expect
        // exactly 2 back, even if more surfaces came before the stop.
        VideoSink sink(count);
        EXPECT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
        EXPECT_EQ(ZorvStartVideoChannel(channel), 0);
        EXPECT_TRUE(WaitFor([&] { return sink.Count() >= int(count); }, 20000));
        // Stopping comes before the copies are read and before the sink goes out of scope, as the
        // callbacks write to it from another thread.
        EXPECT_EQ(ZorvStopVideoChannel(channel), 0);
        EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
        for (const SurfaceCopy& copy : sink.Copies()) {
            EXPECT_EQ(copy.context, &sink);
            // The channel is already deleted; its handle is only compared as a value here, not
            // used.
            EXPECT_EQ(copy.channel, channel);
        }
        EXPECT_NE(sink.ThreadId(), GetCurrentThreadId()) << "callbacks come on a library thread";
        return sink.Copies();
    }
};

// Every pixel of a YUYV or YV12 surface against pattern::Pixel.  Returns the
// first mismatch as text, "" when the surface is the pattern's frame `frame`.
std::string CompareWithPattern(const SurfaceCopy& copy, uint32_t frame) {
    // Works on the copied planes, not on the pointers in `surface`. The caller must make sure the
    // planes are as large as pitches and height imply, because the indexes are not checked.
    const ZORV_SURFACE& s = copy.surface;
    const int w = s.width, h = s.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const zorv::pattern::Yuv p = zorv::pattern::Pixel(w, h, x, y, frame);
            // U and V are compared only at pixels that carry such a sample; the flags stay false
            // elsewhere.
            uint8_t Y, U = 0, V = 0;
            bool checkU = false, checkV = false;
            if (s.format == ZORV_FORMAT_YV12) {
                Y = copy.planes[0][size_t(y) * s.pitches[0] + x];
                // One chroma sample serves a 2x2 block and must equal the pattern's value at the
                // block's top left pixel, not an average of the four.
                if (x % 2 == 0 && y % 2 == 0) {
                    V = copy.planes[1][size_t(y / 2) * s.pitches[1] + x / 2];
                    U = copy.planes[2][size_t(y / 2) * s.pitches[2] + x / 2];
                    checkU = checkV = true;
                }
            } else {
                // Any format but YV12 is read as YUYV, including the unknown code 7. `i` numbers
                // the pixels through the whole picture, which works because these lines have no
                // padding.
                const size_t i = size_t(y) * w + x;
                Y = copy.planes[0][2 * i];
                if (i % 2 == 0) {
                    U = copy.planes[0][2 * i + 1];
                    checkU = true;
                }
                // V of a pair belongs to the pair's first pixel.
                if (i % 2 == 1) {
                    // In a picture of odd width a pair can span two lines. At width 33, pixel 33
                    // is (0,1) and its pair began with pixel 32, which is (32,0); the division and
                    // remainder of i - 1 find that place.
                    const zorv::pattern::Yuv first =
                        zorv::pattern::Pixel(w, h, int((i - 1) % w), int((i - 1) / w), frame);
                    if (copy.planes[0][2 * i + 1] != first.v)
                        return "V at " + std::to_string(x) + "," + std::to_string(y);
                }
            }
            if (Y != p.y) return "Y at " + std::to_string(x) + "," + std::to_string(y);
            if (checkU && U != p.u) return "U at " + std::to_string(x) + "," + std::to_string(y);
            if (checkV && V != p.v) return "V at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

// One signal with the channel asked for and the surface expected from it. The members up to
// `format` are input, those after it the expected result.
struct LayoutCase {
    // Also becomes part of the gtest name, so it must be unique and made of letters, digits and
    // underscores.
    const char* id;
    const char* video;  // ZORV_SIM_VIDEO, nullptr for the defaults
    bool sd;
    // `standard` is used only when `sd` is set. A `format` of -1 takes the signal's own, which
    // `surfaceFormat` then names.
    int32_t input, standard, format;
    int width, height;
    int32_t surfaceFormat;
    // Bytes per line of each plane, 0 for a plane the format does not use.
    int pitches[3];
    int sizes[3];
};

// ctest names the case by its id.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.id; }

// Adds the case parameter to Video, so that the test body can use Capture.
class Layout : public Video, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, SurfacesHaveTheLayoutAndThePattern) {
    const LayoutCase& c = GetParam();
    if (c.video)
        Settings({{"VIDEO", c.video}});
    else
        Settings({});
    Init();
    // Starts at -1 so that a call that writes nothing cannot pass for the 0x0 cases.
    ZORV_RESOLUTION resolution = {-1, -1};
    const std::vector<SurfaceCopy> copies = Capture(c.sd, c.input, c.standard, c.format, 3, &resolution);
    EXPECT_EQ(resolution.width, c.width) << c.id;
    EXPECT_EQ(resolution.height, c.height) << c.id;
    // The loop runs over the copies it finds, so without this an empty result would pass
    // unnoticed.
    ASSERT_GE(copies.size(), 3u) << c.id;
    // `n` is also the frame number expected in the picture, since a new channel begins at frame 0.
    for (size_t n = 0; n < copies.size(); ++n) {
        const ZORV_SURFACE& s = copies[n].surface;
        EXPECT_EQ(s.width, c.width) << c.id;
        EXPECT_EQ(s.height, c.height) << c.id;
        EXPECT_EQ(s.format, c.surfaceFormat) << c.id;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.pitches[i], c.pitches[i]) << c.id << " plane " << i;
            EXPECT_EQ(s.sizes[i], c.sizes[i]) << c.id << " plane " << i;
            // For an empty plane the pointer is left open, except for plane 0, which is checked
            // below in every case.
            if (c.sizes[i] > 0) {
                EXPECT_NE(s.planes[i], nullptr) << c.id;
            }
        }
        EXPECT_NE(s.planes[0], nullptr) << c.id << ": plane 0 points somewhere even when empty";
        if (c.width > 0) {
            EXPECT_EQ(CompareWithPattern(copies[n], uint32_t(n)), "") << c.id << " frame " << n;
        }
    }
    Term();
}

// The YV12 cases follow two rounding rules: pitches go up to a multiple of 16, for chroma after
// halving the width, and an odd height rounds up for chroma. At 34x19, luma has a pitch of 48, and
// chroma has 17 rounded up to 32, with 10 lines. At width 720 the chroma pitch is 368, not 360.
constexpr int kY12 = ZORV_FORMAT_YV12;
// A VIDEO entry without an input number applies to every input, and one such as "1:70x40@200"
// overrides it for its own input. A setting that does not parse, like "1920x1080" without a rate,
// is ignored, and the input keeps its default signal. Asking for a format converts the signal:
// dvid_as_yuyv gets YUYV from an input whose default is YV12.
INSTANTIATE_TEST_SUITE_P(
    Signals, Layout,
    ::testing::Values(
        LayoutCase{
            "hdmi_default", nullptr, false, 0, 0, -1, 1920, 1080, 0, {3840, 0, 0}, {3840 * 1080, 0, 0}},
        LayoutCase{"dvid_default",
                   nullptr,
                   false,
                   1,
                   0,
                   -1,
                   1280,
                   720,
                   kY12,
                   {1280, 640, 640},
                   {1280 * 720, 640 * 360, 640 * 360}},
        LayoutCase{"ypbpr_default", nullptr, false, 2, 0, -1, 1280, 720, 0, {2560, 0, 0}, {2560 * 720, 0, 0}},
        LayoutCase{"dvia_default", nullptr, false, 3, 0, -1, 1024, 768, 0, {2048, 0, 0}, {2048 * 768, 0, 0}},
        LayoutCase{
            "hdsdi_default", nullptr, false, 4, 0, -1, 1920, 1080, 0, {3840, 0, 0}, {3840 * 1080, 0, 0}},
        LayoutCase{
            "composite_pal", nullptr, true, 5, 0x10, -1, 720, 576, 0, {1440, 0, 0}, {1440 * 576, 0, 0}},
        LayoutCase{"svideo_none", nullptr, true, 6, 0, -1, 720, 576, 0, {1440, 0, 0}, {1440 * 576, 0, 0}},
        LayoutCase{"composite_ntsc", nullptr, true, 5, 1, -1, 720, 480, 0, {1440, 0, 0}, {1440 * 480, 0, 0}},
        LayoutCase{"svideo_ntsc_j_as_yv12",
                   nullptr,
                   true,
                   6,
                   2,
                   kY12,
                   720,
                   480,
                   kY12,
                   {720, 368, 368},
                   {720 * 480, 368 * 240, 368 * 240}},
        LayoutCase{"hdmi_as_yv12",
                   nullptr,
                   false,
                   0,
                   0,
                   kY12,
                   1920,
                   1080,
                   kY12,
                   {1920, 960, 960},
                   {1920 * 1080, 960 * 540, 960 * 540}},
        LayoutCase{"dvid_as_yuyv", nullptr, false, 1, 0, 0, 1280, 720, 0, {2560, 0, 0}, {2560 * 720, 0, 0}},
        LayoutCase{"odd_yuyv", "33x17@200", false, 0, 0, -1, 33, 17, 0, {66, 0, 0}, {66 * 17, 0, 0}},
        LayoutCase{"padded_yv12",
                   "34x19@200/yv12",
                   false,
                   3,
                   0,
                   -1,
                   34,
                   19,
                   kY12,
                   {48, 32, 32},
                   {48 * 19, 32 * 10, 32 * 10}},
        LayoutCase{"yv12_chroma_exact_16",
                   "32x8@200/yv12",
                   false,
                   3,
                   0,
                   -1,
                   32,
                   8,
                   kY12,
                   {32, 16, 16},
                   {256, 64, 64}},
        LayoutCase{"tiny", "2x2@200/yv12", false, 0, 0, -1, 2, 2, kY12, {16, 16, 16}, {32, 16, 16}},
        LayoutCase{"zero_sized", "0x0@200", false, 0, 0, -1, 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
        LayoutCase{"zero_sized_yv12", "0x0@200/yv12", false, 0, 0, -1, 0, 0, kY12, {0, 0, 0}, {0, 0, 0}},
        LayoutCase{
            "unknown_format_code", "64x48@200/7", false, 2, 0, -1, 64, 48, 7, {128, 0, 0}, {128 * 48, 0, 0}},
        LayoutCase{"unknown_code_asked_yuyv",
                   "64x48@200/7",
                   false,
                   2,
                   0,
                   0,
                   64,
                   48,
                   0,
                   {128, 0, 0},
                   {128 * 48, 0, 0}},
        LayoutCase{"per_input_wins",
                   "100x50@200/yv12,1:70x40@200",
                   false,
                   1,
                   0,
                   -1,
                   70,
                   40,
                   0,
                   {140, 0, 0},
                   {140 * 40, 0, 0}},
        LayoutCase{"every_input",
                   "100x50@200/yv12,1:70x40@200",
                   false,
                   4,
                   0,
                   -1,
                   100,
                   50,
                   kY12,
                   {112, 64, 64},
                   {112 * 50, 64 * 25, 64 * 25}},
        LayoutCase{"sd_override", "5:64x32@200", true, 5, 1, -1, 64, 32, 0, {128, 0, 0}, {128 * 32, 0, 0}},
        LayoutCase{"bad_setting_falls_back",
                   "1920x1080",
                   false,
                   1,
                   0,
                   -1,
                   1280,
                   720,
                   kY12,
                   {1280, 640, 640},
                   {1280 * 720, 640 * 360, 640 * 360}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.id); });

TEST_F(Video, OddWidthYv12IsRefused) {
    // A 4:2:0 picture of odd width would need ceil(w/2) chroma samples per
    // line, which the (w/2+15)&~15 pitch cannot always hold.
    Settings({{"VIDEO", "33x16@30/yv12,1:33x16@30"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    // At width 33 the pitch formula gives 16, while a line would need 17 chroma samples. Input 0
    // is refused for its own YV12 signal, input 1 only once YV12 is asked for.
    EXPECT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), ZORV_STATUS_INVALID_SIZE);
    EXPECT_EQ(ZorvCreateVideoChannel(board, 1, 0, 0, ZORV_FORMAT_YV12, &channel), ZORV_STATUS_INVALID_SIZE);
    // The same signal opens as YUYV, so the refusal comes from the pair of width and format. This
    // is also the only channel here to delete.
    EXPECT_EQ(ZorvCreateVideoChannel(board, 1, 0, 0, ZORV_FORMAT_YUYV, &channel), 0);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    EXPECT_EQ(ZorvDeleteBoard(board), 0);
    Term();
}

TEST_F(Video, TimestampsAndFrameNumbersRunOnAcrossStopAndStart) {
    // 2^63 - 1: the second surface is at 2^63 + 199999, above the signed range.
    Settings({{"VIDEO", "64x48@50"}, {"TIMESTAMP", "9223372036854775807"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    // One sink for each run keeps the two sets of copies apart.
    VideoSink first(3), second(3);
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &first), 0);
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    ASSERT_TRUE(WaitFor([&] { return first.Count() >= 3; }));
    ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
    // Read after the stop. More than 3 surfaces may have come by then, and the second run must
    // continue from the true number.
    const int delivered = first.Count();
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &second), 0);
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    ASSERT_TRUE(WaitFor([&] { return second.Count() >= 3; }));
    ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
    ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
    ZorvDeleteBoard(board);
    // Timestamps count 10^7 a second, so at 50 frames a second the step is 200000. If the first
    // run delivered 4 surfaces, the second begins at base + 800000.
    const uint64_t base = 9223372036854775807ull;
    std::vector<SurfaceCopy> a = first.Copies(), b = second.Copies();
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(a[n].surface.timestamp, base + 200000ull * n) << "first run, surface " << n;
        EXPECT_EQ(b[n].surface.timestamp, base + 200000ull * (delivered + n)) << "second run, surface " << n;
    }
    // Holds only if the value is kept as unsigned all the way; base itself is the largest signed
    // value.
    EXPECT_GE(a[1].surface.timestamp, 1ull << 63);
    // The frame number in the picture continues too.
    EXPECT_EQ(CompareWithPattern(b[0], uint32_t(delivered)), "");
    Term();
}

TEST_F(Video, TimestampsWrapModulo2To64) {
    Settings({{"VIDEO", "16x16@100"}, {"TIMESTAMP", "18446744073709551615"}});
    Init();
    const std::vector<SurfaceCopy> copies = Capture(false, 0, 0, -1, 2);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].surface.timestamp, 18446744073709551615ull);
    // The start is 2^64 - 1 and the step at 100 frames a second is 100000, so the sum wraps to
    // 99999.
    EXPECT_EQ(copies[1].surface.timestamp, 99999ull);
    Term();
}

TEST_F(Video, FractionalRateTimestamps) {
    // 29.97 frames a second: surface n at n * 10^7 / 29.97 (rounded down).
    Settings({{"VIDEO", "5:32x32@29.97"}});
    Init();
    const std::vector<SurfaceCopy> copies = Capture(true, 5, 1, -1, 4);
    ASSERT_EQ(copies.size(), 4u);
    // 10^7 / 29.97 written as 10^9 / 2997 keeps the sum in integers: surfaces 1, 2 and 3 are at
    // 333667, 667334 and 1001001. Working from `n` instead of adding a rounded step keeps the
    // error from growing.
    for (size_t n = 0; n < 4; ++n) EXPECT_EQ(copies[n].surface.timestamp, n * 1000000000ull / 2997ull) << n;
    Term();
}

TEST_F(Video, PacedAtTheFrameRate) {
    // Wide bounds: this checks that pacing exists and is of the right order
    // (neither free-running nor stalled), not its precision.
    Settings({{"VIDEO", "64x48@50"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    // Only the number of callbacks matters here, so no copies are asked for.
    VideoSink sink(0);
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    const DWORD start = GetTickCount();
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    Sleep(2000);
    ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
    // Measured and not taken as 2000, because Sleep and the stop can take longer on a busy machine
    // and the expected count has to grow with them.
    const DWORD elapsed = GetTickCount() - start;
    // One surface every 20 ms: 2000 ms give 100, and the bounds below then accept 50 to 152.
    const int expected = int(elapsed / 20);
    EXPECT_GE(sink.Count(), expected / 2) << "in " << elapsed << " ms";
    EXPECT_LE(sink.Count(), expected * 3 / 2 + 2) << "in " << elapsed << " ms";
    // Marks the end of the trace so that only the line of the delete call is looked at below.
    const size_t before = TraceLines().size();
    ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
    const std::vector<std::string> lines = TraceLinesFrom(before);
    ASSERT_EQ(lines.size(), 1u);
    // The library's own count must match the sink's exactly, which also means that no surface came
    // after the stop returned.
    EXPECT_NE(lines[0].find(" = 0 [delivered " + std::to_string(sink.Count()) + "]"), std::string::npos)
        << lines[0];
    ZorvDeleteBoard(board);
    Term();
}

// ---- H.264

ZORV_COMPRESSION_PARAMETERS ToolParameters() {
    // A record the library accepts, used as the starting point for the cases below.
    ZORV_COMPRESSION_PARAMETERS p;
    // Clears the level, where 0 is accepted, and the reserved bytes, which must be 0 or the record
    // is refused.
    std::memset(&p, 0, sizeof p);
    p.rateControl = 0;
    p.profile = 1;
    p.bitrate = 6000;
    p.idrInterval = 50;
    return p;
}

TEST_F(Video, CompressionParametersAreValidated) {
    Settings({{"VIDEO", "64x48@100"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    // The channel stays stopped through all the cases, because parameters are refused while it
    // runs.
    ASSERT_EQ(ZorvCreateVideoChannel(board, 4, 0, 0, ZORV_FORMAT_H264, &channel), 0);
    struct Case {
        const char* id;
        // Changes a fresh valid record, so a refusal can only come from the members it sets. The
        // lambdas capture nothing and therefore fit a plain function pointer.
        void (*edit)(ZORV_COMPRESSION_PARAMETERS*);
        ZORV_STATUS expected;
    } cases[] = {
        {"tool_record", [](ZORV_COMPRESSION_PARAMETERS*) {}, 0},
        {"vbr_baseline_level_40",
         [](ZORV_COMPRESSION_PARAMETERS* p) {
             p->rateControl = 1;
             p->profile = 0;
             p->level = 40;
         },
         0},
        {"limits",
         [](ZORV_COMPRESSION_PARAMETERS* p) {
             // These are the highest accepted values: 240001, 3601 and 53 are refused below.
             // Levels are not a plain range, though, as 14 is refused too.
             p->bitrate = 240000;
             p->idrInterval = 3600;
             p->level = 52;
         },
         0},
        {"low_limits",
         [](ZORV_COMPRESSION_PARAMETERS* p) {
             // The lowest accepted values: a bitrate or interval of 0 and level 9 are refused
             // below.
             p->bitrate = 1;
             p->idrInterval = 1;
             p->level = 10;
         },
         0},
        {"rate_control_2", [](ZORV_COMPRESSION_PARAMETERS* p) { p->rateControl = 2; },
         ZORV_STATUS_INVALID_PARAMETER},
        {"profile_2", [](ZORV_COMPRESSION_PARAMETERS* p) { p->profile = 2; }, ZORV_STATUS_INVALID_PARAMETER},
        {"profile_negative", [](ZORV_COMPRESSION_PARAMETERS* p) { p->profile = -1; },
         ZORV_STATUS_INVALID_PARAMETER},
        {"level_9", [](ZORV_COMPRESSION_PARAMETERS* p) { p->level = 9; }, ZORV_STATUS_INVALID_PARAMETER},
        {"level_14", [](ZORV_COMPRESSION_PARAMETERS* p) { p->level = 14; }, ZORV_STATUS_INVALID_PARAMETER},
        {"level_53", [](ZORV_COMPRESSION_PARAMETERS* p) { p->level = 53; }, ZORV_STATUS_INVALID_PARAMETER},
        {"bitrate_0", [](ZORV_COMPRESSION_PARAMETERS* p) { p->bitrate = 0; }, ZORV_STATUS_INVALID_PARAMETER},
        {"bitrate_240001", [](ZORV_COMPRESSION_PARAMETERS* p) { p->bitrate = 240001; },
         ZORV_STATUS_INVALID_PARAMETER},
        {"idr_0", [](ZORV_COMPRESSION_PARAMETERS* p) { p->idrInterval = 0; }, ZORV_STATUS_INVALID_PARAMETER},
        {"idr_3601", [](ZORV_COMPRESSION_PARAMETERS* p) { p->idrInterval = 3601; },
         ZORV_STATUS_INVALID_PARAMETER},
        {"reserved_first", [](ZORV_COMPRESSION_PARAMETERS* p) { p->reserved[0] = 1; },
         ZORV_STATUS_INVALID_PARAMETER},
        {"reserved_last", [](ZORV_COMPRESSION_PARAMETERS* p) { p->reserved[43] = 0x80; },
         ZORV_STATUS_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        ZORV_COMPRESSION_PARAMETERS p = ToolParameters();
        c.edit(&p);
        EXPECT_EQ(ZorvSetVideoChannelCompressionParameters(channel, &p), c.expected) << c.id;
    }
    // The same valid record is tried while running and after the stop, so only the channel's state
    // can change the answer.
    ZORV_COMPRESSION_PARAMETERS p = ToolParameters();
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    EXPECT_EQ(ZorvSetVideoChannelCompressionParameters(channel, &p), ZORV_STATUS_WRONG_STATE)
        << "while running";
    ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
    EXPECT_EQ(ZorvSetVideoChannelCompressionParameters(channel, &p), 0) << "after stop";
    const std::vector<std::string> lines = TraceLines();
    // The last line is that of the call after the stop. Cutting it at the first parenthesis leaves
    // the arguments and the status to compare.
    EXPECT_EQ(lines.back().substr(lines.back().find('(')),
              "(" + LastOutputOf("ZorvCreateVideoChannel") + ", 0, 1, 0, 6000, 50) = 0");
    ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
    ZorvDeleteBoard(board);
    Term();
}

// Counts the units of one type by looking for the start code 00 00 01 and taking the low five bits
// of the byte after it: 0x67 gives 7. A four-byte start code matches once, from its second zero. A
// match inside a unit's payload is ruled out, since H.264 escapes that sequence there.
size_t CountNals(const std::vector<uint8_t>& au, int type) {
    size_t n = 0;
    // Written as i + 4 < size so that a buffer under four bytes cannot wrap the unsigned bound; a
    // unit needs at least one byte after its header to count.
    for (size_t i = 0; i + 4 < au.size(); ++i)
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1 && (au[i + 3] & 0x1F) == type) ++n;
    return n;
}

TEST_F(Video, H264SurfacesCarryOneAccessUnit) {
    Settings({{"VIDEO", "4:96x64@100"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 4, 0, 0, ZORV_FORMAT_H264, &channel), 0);
    ZORV_COMPRESSION_PARAMETERS p = ToolParameters();
    // With 7 surfaces, numbers 0, 3 and 6 are IDR pictures, so two full intervals are seen. It
    // must be set before the start.
    p.idrInterval = 3;
    ASSERT_EQ(ZorvSetVideoChannelCompressionParameters(channel, &p), 0);
    VideoSink sink(7);
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() >= 7; }));
    ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
    ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
    ZorvDeleteBoard(board);
    const std::vector<SurfaceCopy> copies = sink.Copies();
    ASSERT_EQ(copies.size(), 7u);
    for (size_t n = 0; n < copies.size(); ++n) {
        const ZORV_SURFACE& s = copies[n].surface;
        const std::vector<uint8_t>& au = copies[n].planes[0];
        EXPECT_EQ(s.format, ZORV_FORMAT_H264);
        EXPECT_EQ(s.width, 96);
        EXPECT_EQ(s.height, 64);
        // A bitstream has no lines, so its pitch is 0 although width and height still give the
        // picture size.
        EXPECT_EQ(s.pitches[0], 0);
        EXPECT_EQ(s.sizes[1], 0);
        EXPECT_EQ(s.sizes[2], 0);
        // Must end the test when it fails, as the next check reads the first three bytes.
        ASSERT_GT(au.size(), 4u) << n;
        // The OR is 0 only if all three bytes are, so the unit has to open with the four-byte form
        // of the start code.
        EXPECT_EQ(au[0] | au[1] | au[2], 0) << "Annex-B start code, surface " << n;
        // An IDR picture (with SPS and PPS) every 3 pictures.
        const bool idr = n % 3 == 0;
        EXPECT_EQ(CountNals(au, 7), idr ? 1u : 0u) << "SPS, surface " << n;
        EXPECT_EQ(CountNals(au, 8), idr ? 1u : 0u) << "PPS, surface " << n;
        EXPECT_EQ(CountNals(au, 5), idr ? 1u : 0u) << "IDR slice, surface " << n;
        // Exactly one slice unit a picture: a second one would mean a split picture or two
        // pictures in one surface.
        EXPECT_EQ(CountNals(au, 1), idr ? 0u : 1u) << "non-IDR slice, surface " << n;
    }
    Term();
}

TEST_F(Video, H264SizesAndZeroSizedSignal) {
    Settings({{"VIDEO", "0:33x16@100,1:34x18@100,2:0x0@200"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    // An odd width is refused for H.264 as it is for YV12. The 34x18 signal opens, so the sides
    // need not be multiples of 16.
    EXPECT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, ZORV_FORMAT_H264, &channel), ZORV_STATUS_INVALID_SIZE);
    ASSERT_EQ(ZorvCreateVideoChannel(board, 1, 0, 0, ZORV_FORMAT_H264, &channel), 0);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    ZorvDeleteBoard(board);
    // Capture opens a board of its own, so the one above is closed first. A 0x0 signal still
    // delivers surfaces at its rate, with no bytes in them.
    const std::vector<SurfaceCopy> copies = Capture(false, 2, 0, ZORV_FORMAT_H264, 2);
    ASSERT_EQ(copies.size(), 2u);
    for (const SurfaceCopy& c : copies) {
        EXPECT_EQ(c.surface.sizes[0], 0);
        EXPECT_EQ(c.surface.format, ZORV_FORMAT_H264);
        // Even an empty surface must have a non-null plane 0, as in the zero-sized YUYV and YV12
        // cases.
        EXPECT_NE(c.surface.planes[0], nullptr);
    }
    Term();
}

}  // namespace
