// The stop/delete guarantee: once stop and delete have returned, the
// callback is not running and is never called again; under thousands of
// cycles, with slow callbacks, and with delete on a running channel.
#include "sim_fixture.h"

#include <memory>
#include <random>

using namespace simtest;

namespace {

// One cycle's record: the callback counts its calls and notes any call that
// starts after `closed` was set (right after delete returned), or that is
// still running then.
struct Cycle {
    std::atomic<int> calls{0};
    std::atomic<int> late{0};
    std::atomic<int> inside{0};
    std::atomic<bool> closed{false};
    int sleepMs = 0;
};

void ZORV_CALL VideoCycle(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* c = static_cast<Cycle*>(info->context);
    c->inside.fetch_add(1);
    if (c->closed.load()) c->late.fetch_add(1);
    c->calls.fetch_add(1);
    if (c->sleepMs) Sleep(DWORD(c->sleepMs));
    if (c->closed.load()) c->late.fetch_add(1);
    c->inside.fetch_sub(1);
}

void ZORV_CALL AudioCycle(ZORV_AUDIO_CALLBACK_INFO* info) {
    auto* c = static_cast<Cycle*>(info->context);
    c->inside.fetch_add(1);
    if (c->closed.load()) c->late.fetch_add(1);
    c->calls.fetch_add(1);
    if (c->closed.load()) c->late.fetch_add(1);
    c->inside.fetch_sub(1);
}

class Stress : public SimTest {};

struct StressCase {
    const char* id;
    int cycles;
    bool audio;
    bool stopBeforeDelete;
    int sleepMs;       // inside the callback
    int maxRunMicros;  // how long a channel runs before stop (random up to this)
};

// ctest names the case by its id.
void PrintTo(const StressCase& c, std::ostream* os) { *os << c.id; }

class StopDelete : public Stress, public ::testing::WithParamInterface<StressCase> {};

TEST_P(StopDelete, NoCallbackAfterDeleteReturned) {
    const StressCase& sc = GetParam();
    Settings({{"VIDEO", "16x16@1000"}, {"AUDIO", "32"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    std::vector<std::unique_ptr<Cycle>> cycles;
    std::mt19937 random(12345);
    int totalCalls = 0;
    for (int i = 0; i < sc.cycles; ++i) {
        cycles.emplace_back(new Cycle);
        Cycle* c = cycles.back().get();
        c->sleepMs = sc.sleepMs;
        ZORV_CHANNEL channel = nullptr;
        if (sc.audio) {
            ASSERT_EQ(ZorvCreateAudioChannel(board, 1, 96000, &channel), 0) << sc.id << " cycle " << i;
            ASSERT_EQ(ZorvRegisterAudioChannelCallback(channel, AudioCycle, c), 0);
            ASSERT_EQ(ZorvStartAudioChannel(channel), 0);
        } else {
            ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0) << sc.id << " cycle " << i;
            ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, VideoCycle, c), 0);
            ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
        }
        const int runMicros = int(random() % unsigned(sc.maxRunMicros + 1));
        if (runMicros >= 1000)
            Sleep(DWORD(runMicros / 1000));
        else
            for (volatile int spin = 0; spin < runMicros * 100; ++spin) {
            }
        if (sc.stopBeforeDelete) {
            ASSERT_EQ(sc.audio ? ZorvStopAudioChannel(channel) : ZorvStopVideoChannel(channel), 0);
        }
        ASSERT_EQ(sc.audio ? ZorvDeleteAudioChannel(channel) : ZorvDeleteVideoChannel(channel), 0);
        EXPECT_EQ(c->inside.load(), 0) << sc.id << " cycle " << i << ": callback still running after delete";
        c->closed = true;
    }
    Sleep(100);  // time for any stray thread to show itself
    for (int i = 0; i < sc.cycles; ++i) {
        EXPECT_EQ(cycles[size_t(i)]->late.load(), 0) << sc.id << " cycle " << i << ": called after delete";
        totalCalls += cycles[size_t(i)]->calls.load();
    }
    // The cycles must have overlapped deliveries, or nothing was tested.
    EXPECT_GT(totalCalls, sc.cycles / 10) << sc.id;
    ZorvDeleteBoard(board);
    Term();
}

INSTANTIATE_TEST_SUITE_P(Cycles, StopDelete,
                         // Under Wine a thread costs about 12 ms to create and join, which bounds
                         // the cycle counts; the run times straddle the first delivery (1 ms).
                         ::testing::Values(StressCase{"video_stop_delete", 1500, false, true, 0, 8000},
                                           StressCase{"video_delete_running", 600, false, false, 0, 8000},
                                           StressCase{"video_slow_callback", 200, false, true, 2, 8000},
                                           StressCase{"audio_stop_delete", 1000, true, true, 0, 8000}),
                         [](const ::testing::TestParamInfo<StressCase>& info) {
                             return std::string(info.param.id);
                         });

// Control calls from the channel's own callback would have to join the
// thread they run on, or wait for a lock a concurrent stop holds while it
// joins: each is refused with a status, never a deadlock.
struct SelfCalls {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<ZORV_STATUS> stop{-100}, del{-100}, reg{-100}, start{-100};
};

void ZORV_CALL CallsFromCallback(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* s = static_cast<SelfCalls*>(info->context);
    if (s->calls.fetch_add(1) != 0) return;
    s->inside = true;
    Sleep(100);  // the test thread calls stop meanwhile, and waits in it for this thread
    s->reg = ZorvRegisterVideoChannelCallback(info->channel, CallsFromCallback, s);
    s->start = ZorvStartVideoChannel(info->channel);
    s->del = ZorvDeleteVideoChannel(info->channel);
    s->stop = ZorvStopVideoChannel(info->channel);
}

TEST_F(Stress, ControlCallsFromOwnCallbackAreRefused) {
    Settings({{"VIDEO", "16x16@500"}});
    Init();
    ZORV_BOARD board = OpenBoard();
    ZORV_CHANNEL channel = nullptr;
    ASSERT_EQ(ZorvCreateVideoChannel(board, 0, 0, 0, -1, &channel), 0);
    SelfCalls s;
    ASSERT_EQ(ZorvRegisterVideoChannelCallback(channel, CallsFromCallback, &s), 0);
    ASSERT_EQ(ZorvStartVideoChannel(channel), 0);
    ASSERT_TRUE(WaitFor([&] { return s.inside.load(); }));
    EXPECT_EQ(ZorvStopVideoChannel(channel), 0);  // joins once the callback has returned
    EXPECT_EQ(s.calls.load(), 1);
    EXPECT_EQ(s.reg.load(), ZORV_STATUS_WRONG_STATE);
    EXPECT_EQ(s.start.load(), ZORV_STATUS_WRONG_STATE);
    EXPECT_EQ(s.del.load(), ZORV_STATUS_WRONG_STATE);
    EXPECT_EQ(s.stop.load(), ZORV_STATUS_WRONG_STATE);
    EXPECT_EQ(ZorvDeleteVideoChannel(channel), 0);
    ZorvDeleteBoard(board);
    Term();
    int misuse = 0;
    for (const std::string& line : TraceLines()) misuse += line.rfind("MISUSE: ", 0) == 0;
    EXPECT_EQ(misuse, 3) << "start, delete and stop from the callback are misuse";
}

}  // namespace
