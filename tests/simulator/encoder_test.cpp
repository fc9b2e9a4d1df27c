// The x264 encoder of the H.264 channels inside zorv.dll: its threads live
// only while the channel runs, and an encoder that cannot open keeps the
// channel stopped with a status and one line on stderr.
#include "sim_fixture.h"

#include "process_usage.h"

#include <string>
#include <vector>

namespace {

using namespace simtest;
using zorv_usage::PrivateMb;
using zorv_usage::ProcessThreads;

// What a 3840x2160 channel may hold while it runs (x264's pictures and
// threads, the channel's planes: about 160 MB at 30 or 60 pictures a
// second), and what it keeps once stopped (its planes, 12 MB), so that
// channels fit in a 32-bit process.
constexpr double kRunningMb = 256, kStoppedMb = 24;

class Encoder : public SimTest {};

ZORV_CHANNEL OpenH264(ZORV_BOARD board) {
    ZORV_CHANNEL channel = nullptr;
    EXPECT_EQ(ZorvCreateVideoChannel(board, 4, 0, 0, ZORV_FORMAT_H264, &channel), 0);
    return channel;
}

enum class End { kStop, kDeleteRunning, kLastTerminate };

class EncoderThreads : public Encoder, public ::testing::WithParamInterface<End> {};

// A 3840x2160 channel at 30 pictures a second runs x264 on two threads
// besides its own, in bounded memory; whichever way it ends, the process has
// the threads it had and x264's memory back.
TEST_P(EncoderThreads, EndWithTheRun) {
    Settings({{"VIDEO", "4:3840x2160@30"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    const int before = ProcessThreads();
    const double memoryBefore = PrivateMb();
    ZORV_CHANNEL channel = OpenH264(board);
    VideoSink sink(1);
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
        ASSERT_TRUE(WaitFor([&] { return sink.Count() >= 2 * (run + 1); }));
        EXPECT_GE(ProcessThreads(), before + 3) << "run " << run << ": the channel's and x264's threads";
        EXPECT_LT(PrivateMb() - memoryBefore, kRunningMb) << "run " << run;
        if (run == 0) {
            ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
            EXPECT_EQ(ProcessThreads(), before) << "after Stop";
            EXPECT_LT(PrivateMb() - memoryBefore, kStoppedMb) << "after Stop";
        }
    }
    ZorvDeleteBoard(board);
    switch (GetParam()) {
        case End::kStop:
            ASSERT_EQ(ZorvStopVideoChannel(channel), 0);
            EXPECT_EQ(ProcessThreads(), before) << "after Stop";
            ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
            break;
        case End::kDeleteRunning:
            ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
            break;
        case End::kLastTerminate:
            break;  // leaked: the last ZorvTerminate stops it
    }
    Term();
    EXPECT_EQ(ProcessThreads(), before);
    EXPECT_LT(PrivateMb() - memoryBefore, kStoppedMb) << "after the channel's end";
}

std::string EndName(const ::testing::TestParamInfo<End>& info) {
    static const char* const kNames[] = {"stop", "delete_running", "last_terminate"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ends, EncoderThreads,
                         ::testing::Values(End::kStop, End::kDeleteRunning, End::kLastTerminate), EndName);

// Reserves the free address space of the process, all but one block of
// `spare` bytes, until destroyed: what a 32-bit process that has run out of
// memory meets.  Reserved, not committed: it costs no memory.
class AddressSpaceHog {
public:
    explicit AddressSpaceHog(size_t spare) {
        void* kept = VirtualAlloc(nullptr, spare, MEM_RESERVE, PAGE_NOACCESS);
        for (size_t size = size_t(256) << 20; size >= 65536; size /= 2) {
            while (void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) held_.push_back(p);
        }
        if (kept) VirtualFree(kept, 0, MEM_RELEASE);
    }
    ~AddressSpaceHog() {
        for (void* p : held_) VirtualFree(p, 0, MEM_RELEASE);
    }
    bool Holds() const { return !held_.empty(); }

private:
    std::vector<void*> held_;
};

// With room for the channel's own buffers (one 4:2:0 picture of 3840x2160,
// 12 MB) but not for x264's pictures, Start fails with OUT_OF_MEMORY and one
// line naming x264, and delivers nothing; with the room back it starts.
TEST_F(Encoder, StartFailsWhenX264CannotOpen) {
    Settings({{"VIDEO", "4:3840x2160@30"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = OpenH264(board);
    VideoSink sink(1);
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoSink::Callback, &sink), 0);
    std::string err;
    {
        AddressSpaceHog hog(size_t(32) << 20);
        ASSERT_TRUE(hog.Holds());
        ::testing::internal::CaptureStderr();
        const ZORV_STATUS status = ZorvStartVideoChannel(channel);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, ZORV_STATUS_OUT_OF_MEMORY);
    }
    // One line of ours; x264 itself prints the allocation that failed ("x264 [error]: ...").
    std::vector<std::string> ours;
    for (size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = err.substr(at, end - at);
        if (line.rfind("x264 [error]: ", 0) != 0) ours.push_back(line);
    }
    ASSERT_EQ(ours.size(), 1u) << err;
    ASSERT_EQ(ours[0].rfind("zorv: C", 0), 0u) << err;  // the channel as the process numbers it
    EXPECT_EQ(ours[0].substr(ours[0].find(": ", 6)),
              ": the x264 encoder cannot encode 3840x2160 at 30/1 pictures a second (x264 could not allocate "
              "its pictures); the channel does not start (ZORV_STATUS_OUT_OF_MEMORY)");
    Sleep(100);
    EXPECT_EQ(sink.Count(), 0);
    EXPECT_EQ(ZorvStopVideoChannel(channel), 0) << "a channel that did not start is stopped";
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    EXPECT_TRUE(WaitFor([&] { return sink.Count() >= 1; }));
    ASSERT_EQ(ZorvDeleteVideoChannel(channel), 0);
    ZorvDeleteBoard(board);
    Term();
}

}  // namespace
