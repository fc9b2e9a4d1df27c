// Nested initialisation, boards, leaks and misuse reports of zorv.dll.
#include "sim_fixture.h"

#include <functional>

using namespace simtest;

namespace {

// Compares whole lines, so the text must be the complete trace line. A prefix or a fragment is not
// found, and an empty list gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

// Adds nothing to SimTest and only gives the cases their suite name. Each case calls Settings
// before its first initialisation, drives the library through nested pairs, then judges it by
// returned statuses and by the lines of the trace.
class Lifecycle : public SimTest {};

TEST_F(Lifecycle, InnerTerminateLeavesChannelsWorking) {
    Settings({{"VIDEO", "64x48@200"}});
    Init();
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    // The board handle goes away before the channel is used, so everything below also relies on a
    // channel outliving the board it was made from.
    ASSERT_EQ(ZorvDeleteBoard(board), 0);
    VideoSink sink;
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    Term();  // inner
    // With two initialises and one terminate the library is still held once. The channel is
    // started only now, so the pictures awaited next all come after the inner terminate.
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    EXPECT_TRUE(WaitFor([&] { return sink.Count() >= 3; })) << "no pictures after the inner terminate";
    EXPECT_EQ(ZorvStopVideoChannel(channel), 0);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    Term();  // outer
    // Read after the outer terminate, because leaks are reported by the last one and an earlier
    // copy would miss them.
    const std::vector<std::string> trace = TraceLines();
    for (const std::string& line : trace) {
        // rfind with position 0 can match only at the start of the line, so it returns 0 exactly
        // when the line begins with the prefix.
        EXPECT_NE(line.rfind("LEAK: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("MISUSE: ", 0), 0u) << line;
    }
}

TEST_F(Lifecycle, OperationsFailWhenNotInitialized) {
    Settings({});
    // Made-up handles that are not null. The calls must answer "not initialized" rather than
    // "invalid handle", so the state has to be checked before the handle is looked up.
    ZORV_BOARD board = reinterpret_cast<ZORV_BOARD>(uintptr_t(1));
    ZORV_CHANNEL channel = reinterpret_cast<ZORV_CHANNEL>(uintptr_t(1));
    int32_t type = 0;
    ZORV_RESOLUTION resolution;
    ZORV_COMPRESSION_PARAMETERS parameters = {};
    ZORV_SURFACE surface = {};
    struct Case {
        const char* id;
        // The lambdas capture by reference and run while the locals are alive. Later entries
        // therefore pass whatever the creating calls before them left in board and channel, not
        // necessarily the value 1 set above. The null callbacks in the register entries must not
        // change the status either.
        std::function<ZORV_STATUS()> call;
    } cases[] = {
        {"CreateBoard", [&] { return ZorvCreateBoard(0, &board); }},
        {"GetBoardType", [&] { return ZorvGetBoardType(board, &type); }},
        {"DeleteBoard", [&] { return ZorvDeleteBoard(board); }},
        {"CreateVideoChannel", [&] { return ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel); }},
        {"CreateSdVideoChannel", [&] { return ZorvCreateSdVideoChannel(board, 5, 0, 0, 0, -1, &channel); }},
        {"SetCompression", [&] { return ZorvSetVideoChannelCompressionParameters(channel, &parameters); }},
        {"GetResolution", [&] { return ZorvGetVideoChannelResolution(channel, &resolution); }},
        {"RegisterVideo", [&] { return ZorvRegisterVideoChannelCallback(channel, nullptr, nullptr); }},
        {"StartVideo", [&] { return ZorvStartVideoChannel(channel); }},
        {"StopVideo", [&] { return ZorvStopVideoChannel(channel); }},
        {"DeleteVideo", [&] { return ZorvDeleteVideoChannel(channel); }},
        {"CreateAudio", [&] { return ZorvCreateAudioChannel(board, 1, 32000, &channel); }},
        {"RegisterAudio", [&] { return ZorvRegisterAudioChannelCallback(channel, nullptr, nullptr); }},
        {"StartAudio", [&] { return ZorvStartAudioChannel(channel); }},
        {"StopAudio", [&] { return ZorvStopAudioChannel(channel); }},
        {"DeleteAudio", [&] { return ZorvDeleteAudioChannel(channel); }},
        {"SaveJpeg", [&] { return ZorvSaveSurfaceToJpegFile("x.jpg", &surface, 75); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), ZORV_STATUS_NOT_INITIALIZED) << c.id;
    // Before and after a complete pair alike.
    Init();
    Term();
    // The count went from 1 back to 0, so the library must refuse again just as it did before the
    // pair.
    EXPECT_EQ(ZorvCreateBoard(0, &board), ZORV_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(board, nullptr) << "a failed creation leaves its out handle 0";
    // The trace line holds the argument 0, the returned status 1 and, after the arrow, the handle
    // written, which is 0.
    EXPECT_TRUE(Contains(TraceLines(), "ZorvCreateBoard(0) = 1 -> 0"));
}

TEST_F(Lifecycle, TerminateWithoutInitializeIsReported) {
    Settings({});
    Init();
    Term();
    // Called directly because the failing status is itself the result under test.
    EXPECT_EQ(ZorvTerminate(), ZORV_STATUS_NOT_INITIALIZED);
    const std::vector<std::string> trace = TraceLines();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
    // unsigned value.
    ASSERT_GE(trace.size(), 2u);
    // The misuse line is written before the call's own result line, so it is the last but one.
    EXPECT_EQ(trace[trace.size() - 2], "MISUSE: ZorvTerminate without ZorvInitialize");
    EXPECT_EQ(trace.back(), "ZorvTerminate() = 1");
    // The count stays at 0: a following pair still works.
    Init();
    ZORV_BOARD board = OpenBoard();
    EXPECT_EQ(ZorvDeleteBoard(board), 0);
    Term();
}

TEST_F(Lifecycle, TerminateAfterAFailedInitializeClosesItsPair) {
    // The setting names the function, the number of the call and the status to return: the second
    // ZorvInitialize gives 77, while the first is left alone.
    Settings({{"FAIL", "ZorvInitialize#2=77"}});
    Init();                                           // 1st: succeeds, count 1
    EXPECT_EQ(ZorvInitialize(), 77);                  // 2nd: injected failure, a pair of its own
    EXPECT_EQ(ZorvTerminate(), ZORV_STATUS_SUCCESS);  // closes the failed pair
    ZORV_BOARD board = OpenBoard();                   // the first pair still holds the library
    EXPECT_EQ(ZorvDeleteBoard(board), 0);
    Term();
    // The trace is read before the extra terminate below, which is a real misuse and would add a
    // MISUSE line of its own.
    for (const std::string& line : TraceLines())
        EXPECT_EQ(line.rfind("MISUSE", 0), std::string::npos) << line;
    EXPECT_EQ(ZorvTerminate(), ZORV_STATUS_NOT_INITIALIZED);  // nothing left open
}

// The context is the first element of an array of three atomics: all calls, a flag set by the
// test, and calls seen while that flag is set. They are atomic because the test reads and writes
// them while the channel delivers.
void ZORV_CALL CountAfterFlag(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* flags = static_cast<std::atomic<int>*>(info->context);
    flags[0].fetch_add(1);
    if (flags[1].load()) flags[2].fetch_add(1);
}

TEST_F(Lifecycle, LastTerminateReportsAndClosesLeaks) {
    Settings({{"VIDEO", "32x32@500"}});
    Init();
    Init();
    ZORV_BOARD board = OpenBoard();
    // Names are taken right after each creation, since the leak reports below refer to handles by
    // these names.
    const std::string boardName = LastOutputOf("ZorvCreateBoard");
    ZORV_CHANNEL video = nullptr, audio = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &video), 0);
    const std::string videoName = LastOutputOf("ZorvCreateVideoChannel");
    ASSERT_EQ(ZorvCreateAudioChannel(board, 1, 32000, &audio), 0);
    const std::string audioName = LastOutputOf("ZorvCreateAudioChannel");
    std::atomic<int> flags[3] = {{0}, {0}, {0}};  // calls, terminated, calls after terminate
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(video, CountAfterFlag, flags), 0);
    ASSERT_EQ(ZorvStartVideoChannel(video), 0);
    // Makes sure pictures are flowing before the first terminate, so the last one has to stop a
    // running channel and not an idle one.
    ASSERT_TRUE(WaitFor([&] { return flags[0].load() > 2; }));
    Term();
    EXPECT_GT(flags[0].load(), 0);
    // Marks the end of the trace so far, so that the tail compared below holds only what the last
    // terminate writes.
    const size_t before = TraceLines().size();
    Term();  // last: reports and stops the leaked channel
    // Set only after the terminate has returned, so a callback that ended earlier is not counted.
    // The 50 ms wait covers about 25 pictures at 500 a second, enough for a surviving thread to
    // show itself.
    flags[1] = 1;
    Sleep(50);
    EXPECT_EQ(flags[2].load(), 0) << "callback after the last ZorvTerminate returned";
    const std::vector<std::string> tail = TraceLinesFrom(before);
    // Leaks come in the order board, video, audio, which is the order of creation here, and before
    // the result line. The lists are compared whole, so an extra line fails too.
    const std::vector<std::string> expected = {
        "LEAK: " + boardName + " open at last ZorvTerminate",
        "LEAK: " + videoName + " open at last ZorvTerminate",
        "LEAK: " + audioName + " open at last ZorvTerminate",
        "ZorvTerminate() = 0",
    };
    EXPECT_EQ(tail, expected);
    // The leaked handles are closed now.
    Init();
    // Needs the new initialise above: without it the answer would be "not initialized" and would
    // say nothing about the handle.
    EXPECT_EQ(ZorvStartVideoChannel(video), ZORV_STATUS_INVALID_HANDLE);
    EXPECT_EQ(ZorvDeleteBoard(board), ZORV_STATUS_INVALID_HANDLE);
    Term();
}

// The last terminate from a leaked channel's own callback cannot join that
// thread: it asks the thread to end, which then delivers nothing more once
// the callback has returned, and the library goes on working.
struct TerminatingCallback {
    std::atomic<int> calls{0};
    // -100 stands for "not returned yet". The test waits for it to change, so it must differ from
    // any status ZorvTerminate can give.
    std::atomic<ZORV_STATUS> terminate{-100};
};

// fetch_add returns the old value, so only the first call sees 0 and terminates. The status is
// stored after ZorvTerminate has returned, which means a waiter that sees it knows the terminate
// is over.
void ZORV_CALL TerminateOnFirstCall(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* s = static_cast<TerminatingCallback*>(info->context);
    if (s->calls.fetch_add(1) == 0) s->terminate = ZorvTerminate();
}

TEST_F(Lifecycle, LastTerminateFromALeakedChannelsOwnCallback) {
    Settings({{"VIDEO", "16x16@500"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    const std::string name = LastOutputOf("ZorvCreateVideoChannel");
    // Leaves the channel as the only open handle, so exactly one LEAK line is expected.
    ASSERT_EQ(ZorvDeleteBoard(board), 0);
    TerminatingCallback s;
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, TerminateOnFirstCall, &s), 0);
    const size_t before = TraceLines().size();
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    ASSERT_TRUE(WaitFor([&] { return s.terminate.load() != -100; }));
    --initDepth_;  // the callback closed this case's pair
    EXPECT_EQ(s.terminate.load(), ZORV_STATUS_SUCCESS);
    Sleep(50);  // 25 slots at 500 frames a second
    EXPECT_EQ(s.calls.load(), 1) << "callback after the last ZorvTerminate returned";
    // The misuse is reported after the leak, yet the terminate still returns 0: the report does
    // not turn the call into a failure.
    const std::vector<std::string> expected = {
        "ZorvStartVideoChannel(" + name + ") = 0",
        "LEAK: " + name + " open at last ZorvTerminate",
        "MISUSE: ZorvTerminate: last terminate called from a callback of " + name,
        "ZorvTerminate() = 0",
    };
    EXPECT_EQ(TraceLinesFrom(before), expected);

    // The handle is closed; new channels are made and run as before.
    Init();
    EXPECT_EQ(ZorvStartVideoChannel(channel), ZORV_STATUS_INVALID_HANDLE);
    board = OpenBoard();
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    VideoSink sink;
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    EXPECT_TRUE(WaitFor([&] { return sink.Count() >= 3; })) << "no pictures from the next channel";
    // Deleted while still started, with no stop before it, and this must succeed.
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    EXPECT_EQ(ZorvDeleteBoard(board), 0);
    Term();
}

// ---- boards

struct BoardCase {
    // Becomes part of the test name, so it must be unique and use only letters, digits and
    // underscores, as GoogleTest requires.
    const char* id;
    const char* setting;  // nullptr: unset
    // Expected type by board index. Its size is also the expected number of boards, so an empty
    // list means that even index 0 fails.
    std::vector<int32_t> types;
};

// ctest names the case by its id.
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.id; }

class Boards : public SimTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(Boards, EnumerateTypes) {
    const BoardCase& c = GetParam();
    if (c.setting)
        Settings({{"BOARDS", c.setting}});
    else
        Settings({});
    Init();
    for (size_t i = 0; i < c.types.size(); ++i) {
        ZORV_BOARD board = nullptr;
        ASSERT_EQ(ZorvCreateBoard(int32_t(i), &board), 0) << c.id << " board " << i;
        // A value found in no case, so the comparison passes only if the call really wrote the
        // type.
        int32_t type = 12345;
        EXPECT_EQ(ZorvGetBoardType(board, &type), 0) << c.id;
        EXPECT_EQ(type, c.types[i]) << c.id << " board " << i;
        EXPECT_EQ(ZorvGetBoardType(board, nullptr), ZORV_STATUS_NULL_POINTER) << c.id;
        EXPECT_EQ(ZorvDeleteBoard(board), 0) << c.id;
    }
    // The first index past the end, the one after it, and two negatives. For four boards these are
    // 4, 5, -1 and INT32_MIN.
    for (int32_t index : {int32_t(c.types.size()), int32_t(c.types.size()) + 1, -1, INT32_MIN}) {
        // Starts as a non-null value so that the null expected below proves the failed call
        // cleared it.
        ZORV_BOARD board = reinterpret_cast<ZORV_BOARD>(uintptr_t(0xDEAD));
        EXPECT_EQ(ZorvCreateBoard(index, &board), ZORV_STATUS_NO_BOARD) << c.id << " index " << index;
        EXPECT_EQ(board, nullptr) << c.id;
    }
    // In the case without boards index 0 is invalid as well, yet the null pointer is what must be
    // reported, so that check comes first.
    EXPECT_EQ(ZorvCreateBoard(0, nullptr), ZORV_STATUS_NULL_POINTER) << c.id;
    Term();
}

// Types are kept as 32 bits: 4294967295 is accepted and reads back as -1, while 4294967296 does
// not fit. One bad entry drops the whole list, so "1,x" gives the default single board of type 0
// and not a board of type 1.
INSTANTIATE_TEST_SUITE_P(Settings, Boards,
                         ::testing::Values(BoardCase{"unset", nullptr, {0}}, BoardCase{"one_gamma", "2", {2}},
                                           BoardCase{"four_models", "0,1,2,3", {0, 1, 2, 3}},
                                           BoardCase{"unnamed_and_negative",
                                                     "7, -1,2147483647,4294967295,-2147483648",
                                                     {7, -1, 2147483647, -1, INT32_MIN}},
                                           BoardCase{"none", "none", {}},
                                           BoardCase{"malformed_falls_back", "1,x", {0}},
                                           BoardCase{"too_large_falls_back", "4294967296", {0}}),
                         [](const ::testing::TestParamInfo<BoardCase>& info) {
                             return std::string(info.param.id);
                         });

TEST_F(Lifecycle, BoardHandlesAreDistinctAndOpaque) {
    Settings({{"BOARDS", "1,2"}});
    Init();
    ZORV_BOARD a = OpenBoard(0);
    const std::string first = LastOutputOf("ZorvCreateBoard");
    // Opens index 0 a second time while the first handle is still open. Both must work and differ.
    ZORV_BOARD b = OpenBoard(0);
    const std::string second = LastOutputOf("ZorvCreateBoard");
    ZORV_BOARD c = OpenBoard(1);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Numbered in order of creation: Bn, Bn+1.
    ASSERT_EQ(first[0], 'B');
    // Drops the leading B and adds one to the number, so B7 must be followed by B8.
    EXPECT_EQ(second, "B" + std::to_string(std::stoi(first.substr(1)) + 1));
    int32_t type = 0;
    EXPECT_EQ(ZorvGetBoardType(b, &type), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(ZorvDeleteBoard(a), 0);
    EXPECT_EQ(ZorvDeleteBoard(b), 0);
    EXPECT_EQ(ZorvDeleteBoard(c), 0);
    Term();
}

}  // namespace

namespace {

TEST_F(Lifecycle, MalformedSettingIsReportedOnce) {
    // Both settings are malformed, to show that each gets its own line, BOARDS before AUDIO.
    Settings({{"BOARDS", "1,x"}, {"AUDIO", "big"}});
    ::testing::internal::CaptureStderr();
    Init();
    Term();
    Init();  // the same text again: no second report
    Term();
    // Ends the capture that began before the first initialise. The text is compared exactly, so a
    // repeat from the second pair would fail.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        err,
        "zorv: ZORV_SIM_BOARDS=\"1,x\" ignored: board type \"x\" is not a 32-bit number; using the default\n"
        "zorv: ZORV_SIM_AUDIO=\"big\" ignored: \"big\" is not a byte count 0..16777216; using the default\n");
}

}  // namespace
