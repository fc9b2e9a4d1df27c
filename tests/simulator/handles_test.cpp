// Every operation against every kind of bad handle and bad argument: the
// status, the MISUSE line, and no crash.
#include "sim_fixture.h"

#include <functional>

using namespace simtest;

namespace {

// Calls the API with null, deleted, unknown and wrong-kind handles and with bad arguments, and
// checks the status, the out handle and the trace. SetUp leaves a live board with a video and an
// audio channel, and keeps the stale handles of a second set that it has already deleted. The two
// operation tests collect closures in a table and pass it to RunCases, which runs them in order
// and inspects the trace lines each one adds. The argument tests call the creation functions
// directly, and the last test checks the wording of the lines.
class Handles : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The signal size matters later: VideoChannelArguments expects 64x48 to be accepted and
        // 640x480 to be refused.
        Settings({{"VIDEO", "64x48@100"}});
        Init();
        board_ = OpenBoard();
        // Must not become an H.264 channel, because the SetCompression/not_h264 case expects this
        // one to be refused for its format.
        ASSERT_EQ(ZorvCreateVideoChannel(board_, 0, 0, 0, -1, &video_), 0);
        ASSERT_EQ(ZorvCreateAudioChannel(board_, 1, 32000, &audio_), 0);
        // This set exists only to be deleted. Its handle values are kept afterwards, so the tests
        // can offer handles that were once valid.
        ZORV_BOARD goneBoard = OpenBoard();
        ZORV_CHANNEL goneVideo = nullptr, goneAudio = nullptr;
        ASSERT_EQ(ZorvCreateVideoChannel(goneBoard, 0, 0, 0, -1, &goneVideo), 0);
        ASSERT_EQ(ZorvCreateAudioChannel(goneBoard, 1, 32000, &goneAudio), 0);
        ASSERT_EQ(ZorvDeleteVideoChannel(goneVideo), 0);
        ASSERT_EQ(ZorvDeleteAudioChannel(goneAudio), 0);
        ASSERT_EQ(ZorvDeleteBoard(goneBoard), 0);
        deletedBoard_ = goneBoard;
        deletedVideo_ = goneVideo;
        deletedAudio_ = goneAudio;
    }
    void TearDown() override {
        // Statuses are not checked here: ChannelOperations has already deleted audio_, and a SetUp
        // that stopped at a failed assertion leaves later handles null, yet TearDown still runs.
        ZorvDeleteVideoChannel(video_);
        ZorvDeleteAudioChannel(audio_);
        ZorvDeleteBoard(board_);
        SimTest::TearDown();
    }

    ZORV_BOARD board_ = nullptr, deletedBoard_ = nullptr;
    ZORV_CHANNEL video_ = nullptr, audio_ = nullptr, deletedVideo_ = nullptr, deletedAudio_ = nullptr;
};

// Whether a call must write a MISUSE line. This is separate from the status: deleting a running
// audio channel returns 0 and is still reported, while a null handle fails without a report.
enum class Report { kNone, kMisuse };

struct HandleCase {
    std::string id;
    // Holds the call back until RunCases reaches it, so cases can depend on the state left by
    // earlier ones.
    std::function<ZORV_STATUS()> call;
    ZORV_STATUS expected;
    Report report;
};

// Runs the cases in table order and reads the trace before and after each call, so only lines
// added in between are judged. Failures are not fatal, which lets the remaining cases run and
// report under their own ids.
void RunCases(SimTest* test, const std::vector<HandleCase>& cases,
              const std::function<std::vector<std::string>()>& trace) {
    (void)test;
    for (const HandleCase& c : cases) {
        const size_t before = trace().size();
        EXPECT_EQ(c.call(), c.expected) << c.id;
        const std::vector<std::string> lines = trace();
        bool misuse = false;
        // rfind with position 0 matches only at the start of the line, so the word further inside
        // a line does not count.
        for (size_t i = before; i < lines.size(); ++i) misuse = misuse || lines[i].rfind("MISUSE: ", 0) == 0;
        EXPECT_EQ(misuse, c.report == Report::kMisuse)
            << c.id << ": MISUSE line expected " << (c.report == Report::kMisuse);
        // Every case must leave at least one trace line, including those where no MISUSE line is
        // allowed.
        EXPECT_GT(lines.size(), before) << c.id << ": no trace line";
    }
}

TEST_F(Handles, BoardOperations) {
    // Starts as a non-null filler, so the null expected at the end must have been written by a
    // failed creation.
    ZORV_CHANNEL out = reinterpret_cast<ZORV_CHANNEL>(uintptr_t(0xDEAD));
    int32_t type = 0;
    // Values that do not stand for a board, from small and all-ones numbers to a live handle of
    // the wrong kind. Each must be refused with a status; following 1 as a pointer would crash.
    const ZORV_BOARD strangers[] = {reinterpret_cast<ZORV_BOARD>(uintptr_t(1)),
                                    reinterpret_cast<ZORV_BOARD>(uintptr_t(0xFFFFFFFF)), UnknownBoard(),
                                    reinterpret_cast<ZORV_BOARD>(video_),  // a channel is no board
                                    reinterpret_cast<ZORV_BOARD>(&type)};  // an address is no handle
    std::vector<HandleCase> cases;
    // Adds the five board operations for one handle. The closures run after this lambda has
    // returned, so they copy b; type and out are taken by reference and must live until RunCases
    // is done.
    auto addAll = [&](const std::string& id, ZORV_BOARD b, ZORV_STATUS expected, Report report) {
        cases.push_back(
            {"GetBoardType/" + id, [=, &type] { return ZorvGetBoardType(b, &type); }, expected, report});
        cases.push_back({"CreateVideo/" + id,
                         [=, &out] { return ZorvCreateVideoChannel(b, 0, 0, 0, -1, &out); }, expected,
                         report});
        cases.push_back({"CreateSd/" + id,
                         [=, &out] { return ZorvCreateSdVideoChannel(b, 5, 16, 0, 0, -1, &out); }, expected,
                         report});
        cases.push_back({"CreateAudio/" + id, [=, &out] { return ZorvCreateAudioChannel(b, 1, 32000, &out); },
                         expected, report});
        cases.push_back({"DeleteBoard/" + id, [=] { return ZorvDeleteBoard(b); }, expected, report});
    };
    addAll("null", nullptr, ZORV_STATUS_INVALID_HANDLE, Report::kNone);
    addAll("deleted", deletedBoard_, ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    for (size_t i = 0; i < sizeof strangers / sizeof strangers[0]; ++i)
        addAll("unknown" + std::to_string(i), strangers[i], ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    // With a live board, a missing output pointer gives its own status and no MISUSE line.
    cases.push_back({"GetBoardType/null_out", [&] { return ZorvGetBoardType(board_, nullptr); },
                     ZORV_STATUS_NULL_POINTER, Report::kNone});
    cases.push_back({"CreateVideo/null_out",
                     [&] { return ZorvCreateVideoChannel(board_, 0, 0, 0, -1, nullptr); },
                     ZORV_STATUS_NULL_POINTER, Report::kNone});
    cases.push_back({"CreateSd/null_out",
                     [&] { return ZorvCreateSdVideoChannel(board_, 5, 0, 0, 0, -1, nullptr); },
                     ZORV_STATUS_NULL_POINTER, Report::kNone});
    cases.push_back({"CreateAudio/null_out",
                     [&] { return ZorvCreateAudioChannel(board_, 1, 32000, nullptr); },
                     ZORV_STATUS_NULL_POINTER, Report::kNone});
    RunCases(this, cases, [this] { return TraceLines(); });
    EXPECT_EQ(out, nullptr) << "a failed creation leaves its out handle 0";
}

TEST_F(Handles, ChannelOperations) {
    ZORV_RESOLUTION resolution;
    ZORV_COMPRESSION_PARAMETERS parameters = {};
    parameters.profile = 1;
    parameters.bitrate = 6000;
    parameters.idrInterval = 50;
    std::vector<HandleCase> cases;
    // Adds the six video operations for one handle. As the handles passed in are all bad, the same
    // status is expected from each, deletion included.
    auto addVideo = [&](const std::string& id, ZORV_CHANNEL c, ZORV_STATUS expected, Report report) {
        cases.push_back(
            {"SetCompression/" + id,
             [=, &parameters] { return ZorvSetVideoChannelCompressionParameters(c, &parameters); }, expected,
             report});
        cases.push_back({"GetResolution/" + id,
                         [=, &resolution] { return ZorvGetVideoChannelResolution(c, &resolution); }, expected,
                         report});
        cases.push_back({"RegisterVideo/" + id,
                         [=] { return ZorvRegisterVideoChannelCallback(c, nullptr, nullptr); }, expected,
                         report});
        cases.push_back({"StartVideo/" + id, [=] { return ZorvStartVideoChannel(c); }, expected, report});
        cases.push_back({"StopVideo/" + id, [=] { return ZorvStopVideoChannel(c); }, expected, report});
        cases.push_back({"DeleteVideo/" + id, [=] { return ZorvDeleteVideoChannel(c); }, expected, report});
    };
    // The audio counterpart has four operations, as compression and resolution exist for video
    // channels only.
    auto addAudio = [&](const std::string& id, ZORV_CHANNEL c, ZORV_STATUS expected, Report report) {
        cases.push_back({"RegisterAudio/" + id,
                         [=] { return ZorvRegisterAudioChannelCallback(c, nullptr, nullptr); }, expected,
                         report});
        cases.push_back({"StartAudio/" + id, [=] { return ZorvStartAudioChannel(c); }, expected, report});
        cases.push_back({"StopAudio/" + id, [=] { return ZorvStopAudioChannel(c); }, expected, report});
        cases.push_back({"DeleteAudio/" + id, [=] { return ZorvDeleteAudioChannel(c); }, expected, report});
    };
    const ZORV_CHANNEL strangers[] = {reinterpret_cast<ZORV_CHANNEL>(uintptr_t(1)),
                                      reinterpret_cast<ZORV_CHANNEL>(uintptr_t(0xFFFFFFFF)), UnknownChannel(),
                                      reinterpret_cast<ZORV_CHANNEL>(board_),
                                      reinterpret_cast<ZORV_CHANNEL>(&resolution)};
    addVideo("null", nullptr, ZORV_STATUS_INVALID_HANDLE, Report::kNone);
    addAudio("null", nullptr, ZORV_STATUS_INVALID_HANDLE, Report::kNone);
    addVideo("deleted", deletedVideo_, ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    addAudio("deleted", deletedAudio_, ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    // A live channel of the other kind is refused like an unknown handle. The refused calls
    // include Start and Delete, and they must leave the channel untouched: the later never_started
    // cases need both channels alive and idle.
    addVideo("audio_channel", audio_, ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    addAudio("video_channel", video_, ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    for (size_t i = 0; i < sizeof strangers / sizeof strangers[0]; ++i) {
        addVideo("unknown" + std::to_string(i), strangers[i], ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
        addAudio("unknown" + std::to_string(i), strangers[i], ZORV_STATUS_INVALID_HANDLE, Report::kMisuse);
    }
    cases.push_back({"SetCompression/null_record",
                     [&] { return ZorvSetVideoChannelCompressionParameters(video_, nullptr); },
                     ZORV_STATUS_NULL_POINTER, Report::kNone});
    // The record is filled in and the handle is live, so what remains to refuse is the channel's
    // format.
    cases.push_back({"SetCompression/not_h264",
                     [&] { return ZorvSetVideoChannelCompressionParameters(video_, &parameters); },
                     ZORV_STATUS_INVALID_FORMAT, Report::kNone});
    cases.push_back({"GetResolution/null_out", [&] { return ZorvGetVideoChannelResolution(video_, nullptr); },
                     ZORV_STATUS_NULL_POINTER, Report::kNone});
    // From here on the order of the cases matters, since each one builds on the channel state left
    // by those before it. Stopping a channel that has not been started succeeds.
    cases.push_back(
        {"StopVideo/never_started", [&] { return ZorvStopVideoChannel(video_); }, 0, Report::kNone});
    cases.push_back(
        {"StopAudio/never_started", [&] { return ZorvStopAudioChannel(audio_); }, 0, Report::kNone});
    cases.push_back({"StartVideo/first", [&] { return ZorvStartVideoChannel(video_); }, 0, Report::kNone});
    // A second start is refused and reported as misuse; the channel keeps running, as the next
    // case needs.
    cases.push_back({"StartVideo/running", [&] { return ZorvStartVideoChannel(video_); },
                     ZORV_STATUS_WRONG_STATE, Report::kMisuse});
    // Also refused while running, but without a MISUSE line, unlike the second start.
    cases.push_back({"RegisterVideo/running",
                     [&] { return ZorvRegisterVideoChannelCallback(video_, nullptr, nullptr); },
                     ZORV_STATUS_WRONG_STATE, Report::kNone});
    cases.push_back({"StopVideo/running", [&] { return ZorvStopVideoChannel(video_); }, 0, Report::kNone});
    // Stopping is repeatable: the second stop finds the channel idle and still returns 0.
    cases.push_back({"StopVideo/twice", [&] { return ZorvStopVideoChannel(video_); }, 0, Report::kNone});
    cases.push_back({"StartAudio/first", [&] { return ZorvStartAudioChannel(audio_); }, 0, Report::kNone});
    cases.push_back({"StartAudio/running", [&] { return ZorvStartAudioChannel(audio_); },
                     ZORV_STATUS_WRONG_STATE, Report::kMisuse});
    // Deleting without a stop works and returns 0, but is reported. The handle is stale from then
    // on, so the next case expects the same answer as for the deleted handles above.
    cases.push_back(
        {"DeleteAudio/running", [&] { return ZorvDeleteAudioChannel(audio_); }, 0, Report::kMisuse});
    cases.push_back({"DeleteAudio/again", [&] { return ZorvDeleteAudioChannel(audio_); },
                     ZORV_STATUS_INVALID_HANDLE, Report::kMisuse});
    RunCases(this, cases, [this] { return TraceLines(); });
}

struct ArgumentCase {
    const char* id;
    bool sd;
    // The standard is passed on only when sd is true; the plain creation call has no such
    // parameter.
    int32_t input, standard, width, height, format;
    ZORV_STATUS expected;
};

TEST_F(Handles, VideoChannelArguments) {
    // The two calls split the inputs: the plain one refuses 5 and 6, the SD one refuses 0 and 4. A
    // size has to be 0x0, as in SetUp, or that of the signal; 64x0 is refused, so one zero side is
    // not enough.
    const ArgumentCase cases[] = {
        {"input_negative", false, -1, 0, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"input_7", false, 7, 0, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"input_huge", false, INT32_MAX, 0, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"composite_on_plain_call", false, 5, 0, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"svideo_on_plain_call", false, 6, 0, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"hdmi_on_sd_call", true, 0, 16, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"hdsdi_on_sd_call", true, 4, 16, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"sd_input_7", true, 7, 16, 0, 0, -1, ZORV_STATUS_INVALID_INPUT},
        {"standard_3", true, 5, 3, 0, 0, -1, ZORV_STATUS_INVALID_STANDARD},
        {"standard_0x800", true, 5, 0x800, 0, 0, -1, ZORV_STATUS_INVALID_STANDARD},
        {"standard_negative", true, 6, -1, 0, 0, -1, ZORV_STATUS_INVALID_STANDARD},
        {"format_3", false, 0, 0, 0, 0, 3, ZORV_STATUS_INVALID_FORMAT},
        {"format_minus_2", false, 0, 0, 0, 0, -2, ZORV_STATUS_INVALID_FORMAT},
        {"sd_format_9", true, 5, 16, 0, 0, 9, ZORV_STATUS_INVALID_FORMAT},
        {"size_other_than_signal", false, 0, 0, 640, 480, -1, ZORV_STATUS_INVALID_SIZE},
        {"width_only", false, 0, 0, 64, 0, -1, ZORV_STATUS_INVALID_SIZE},
        {"negative_size", false, 0, 0, -64, -48, -1, ZORV_STATUS_INVALID_SIZE},
        {"size_of_signal", false, 0, 0, 64, 48, -1, ZORV_STATUS_SUCCESS},
        {"sd_ok", true, 6, 0x200, 0, 0, 0, ZORV_STATUS_SUCCESS},
    };
    for (const ArgumentCase& c : cases) {
        // Set anew for each case, so a null after a failure was written by this very call and is
        // not left over from the one before.
        ZORV_CHANNEL channel = reinterpret_cast<ZORV_CHANNEL>(uintptr_t(0xDEAD));
        const ZORV_STATUS status =
            c.sd
                ? ZorvCreateSdVideoChannel(board_, c.input, c.standard, c.width, c.height, c.format, &channel)
                : ZorvCreateVideoChannel(board_, c.input, c.width, c.height, c.format, &channel);
        EXPECT_EQ(status, c.expected) << c.id;
        // Goes by the actual status, so a channel created against expectation is still deleted and
        // does not linger on the board.
        if (status == 0) {
            EXPECT_NE(channel, nullptr) << c.id;
            EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0) << c.id;
        } else {
            EXPECT_EQ(channel, nullptr) << c.id;
        }
    }
}

// Both ends of the rate range are valid: 8000 and 96000 pass, 7999 and 96001 do not. A bad format
// and a bad rate have different statuses.
TEST_F(Handles, AudioChannelArguments) {
    const struct {
        const char* id;
        int32_t format, rate;
        ZORV_STATUS expected;
    } cases[] = {
        {"format_0", 0, 32000, ZORV_STATUS_INVALID_FORMAT},
        {"format_2", 2, 32000, ZORV_STATUS_INVALID_FORMAT},
        {"rate_7999", 1, 7999, ZORV_STATUS_INVALID_PARAMETER},
        {"rate_96001", 1, 96001, ZORV_STATUS_INVALID_PARAMETER},
        {"rate_negative", 1, -32000, ZORV_STATUS_INVALID_PARAMETER},
        {"rate_8000", 1, 8000, 0},
        {"rate_96000", 1, 96000, 0},
    };
    for (const auto& c : cases) {
        ZORV_CHANNEL channel = reinterpret_cast<ZORV_CHANNEL>(uintptr_t(0xDEAD));
        EXPECT_EQ(ZorvCreateAudioChannel(board_, c.format, c.rate, &channel), c.expected) << c.id;
        if (c.expected == 0)
            EXPECT_EQ(ZorvDeleteAudioChannel(channel), 0) << c.id;
        else
            EXPECT_EQ(channel, nullptr) << c.id;
    }
}

TEST_F(Handles, MisuseLinesNameTheHandle) {
    // SetUp has already written trace lines, so the count is taken first and only later lines are
    // compared.
    const size_t before = TraceLines().size();
    ZorvStartVideoChannel(UnknownChannel());
    ZorvStartVideoChannel(deletedVideo_);
    const std::vector<std::string> lines = TraceLinesFrom(before);
    // Two calls with two lines each: the MISUSE line comes first, then the call with its status.
    // Fatal on a mismatch, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "MISUSE: ZorvStartVideoChannel(0x12345678): unknown channel handle");
    EXPECT_EQ(lines[1], "ZorvStartVideoChannel(0x12345678) = 2");
    // The number of the deleted handle is not fixed here, so only the text around it is compared,
    // while the unknown handle has a known value and is matched in full.
    EXPECT_EQ(lines[2].rfind("MISUSE: ZorvStartVideoChannel(C", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("): channel handle already deleted"), std::string::npos) << lines[2];
}

}  // namespace
