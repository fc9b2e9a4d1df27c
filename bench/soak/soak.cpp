// zorv_soak [CYCLES] - endurance of the capture library as the programs use
// it (Windows build, under Wine: tools/run zorv_soak 2000).  Each cycle, as
// a program does: initialise, create board 0, a video channel on HDMI and an
// audio channel, release the board, register a counting callback on each,
// start, wait for the first callbacks, stop, delete, terminate.  Reports
// callbacks that arrived after their channel's stop or delete had returned
// (there must be none), and the growth of the working set, the private
// memory, the threads and the process's handle count from the end of the
// first cycle to the last.  With an H.264 signal on HDMI
// (ZORV_SIM_VIDEO=0:1280x720@1000/h264) every cycle opens and closes an
// x264 encoder with its threads.
// Bounded: CYCLES (default 1000) cycles, each waiting at most 2 s for its
// callbacks.  Not a test: prints figures.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

#include "process_usage.h"
#include "zorv.h"

namespace {

// Where a channel's life stands, as its callback sees it.
enum Phase : LONG { kRunning, kStopped, kDeleted };

struct ChannelWatch {
    volatile LONG phase = kRunning;
    volatile LONG callbacks = 0, afterStop = 0, afterDelete = 0;
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    void Seen() {
        InterlockedIncrement(&callbacks);
        const LONG now = InterlockedCompareExchange(&phase, 0, 0);
        if (now == kStopped) InterlockedIncrement(&afterStop);
        if (now == kDeleted) InterlockedIncrement(&afterDelete);
        SetEvent(first);
    }
};

void ZORV_CALL OnVideo(ZORV_VIDEO_CALLBACK_INFO* info) { static_cast<ChannelWatch*>(info->context)->Seen(); }
void ZORV_CALL OnAudio(ZORV_AUDIO_CALLBACK_INFO* info) { static_cast<ChannelWatch*>(info->context)->Seen(); }

struct Totals {
    long cycles = 0, failures = 0, timeouts = 0;
    long callbacks = 0, afterStop = 0, afterDelete = 0;
};

void Add(const ChannelWatch& w, Totals* t) {
    t->callbacks += w.callbacks, t->afterStop += w.afterStop, t->afterDelete += w.afterDelete;
}

// Stop, mark, delete, mark: a callback counted after a mark came too late.
void Close(ZORV_CHANNEL channel, bool video, ChannelWatch* w) {
    video ? ZorvStopVideoChannel(channel) : ZorvStopAudioChannel(channel);
    InterlockedExchange(&w->phase, kStopped);
    Sleep(1);  // room for a late callback to show itself
    video ? ZorvDeleteVideoChannel(channel) : ZorvDeleteAudioChannel(channel);
    InterlockedExchange(&w->phase, kDeleted);
}

bool Cycle(Totals* t) {
    ChannelWatch video, audio;
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL v = nullptr, a = nullptr;
    bool ok = ZorvInitialize() == 0 && ZorvCreateBoard(0, &board) == 0 &&
              ZorvCreateVideoChannel(board, ZORV_INPUT_HDMI, 0, 0, ZORV_FORMAT_ANY, &v) == 0 &&
              ZorvCreateAudioChannel(board, 1, 48000, &a) == 0;
    if (board) ZorvDeleteBoard(board);
    ok = ok && ZorvRegisterVideoChannelCallback(v, OnVideo, &video) == 0 &&
         ZorvRegisterAudioChannelCallback(a, OnAudio, &audio) == 0 && ZorvStartVideoChannel(v) == 0 &&
         ZorvStartAudioChannel(a) == 0;
    if (ok) {
        HANDLE firsts[2] = {video.first, audio.first};
        if (WaitForMultipleObjects(2, firsts, TRUE, 2000) != WAIT_OBJECT_0) ++t->timeouts;
    }
    if (v) Close(v, true, &video);
    if (a) Close(a, false, &audio);
    Sleep(1);
    ZorvTerminate();
    CloseHandle(video.first);
    CloseHandle(audio.first);
    Add(video, t);
    Add(audio, t);
    ++t->cycles;
    if (!ok) ++t->failures;
    return ok;
}

struct Usage {
    double workingSetMb, privateMb;
    DWORD handles;
    int threads;
};

// Kernel handles open in this process.  Wine's GetProcessHandleCount says
// 0, so every handle value up to 2^16 is asked for its flags instead; only
// an open handle answers.
DWORD CountHandles() {
    DWORD open = 0, flags = 0;
    for (uintptr_t value = 4; value < (1u << 16); value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
    return open;
}

Usage Measure() {
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    // The snapshot's own handle is closed before the handles are counted.
    const int threads = zorv_usage::ProcessThreads();
    return {memory.WorkingSetSize / 1048576.0, memory.PagefileUsage / 1048576.0, CountHandles(), threads};
}

}  // namespace

int main(int argc, char** argv) {
    const long cycles = argc > 1 ? std::atol(argv[1]) : 1000;
    // Small, fast signals unless the caller set others: the first surface
    // and audio frame come within milliseconds of the start.
    if (GetEnvironmentVariableA("ZORV_SIM_VIDEO", nullptr, 0) == 0)
        SetEnvironmentVariableA("ZORV_SIM_VIDEO", "64x48@1000");
    if (GetEnvironmentVariableA("ZORV_SIM_AUDIO", nullptr, 0) == 0)
        SetEnvironmentVariableA("ZORV_SIM_AUDIO", "96");

    Totals totals;
    Cycle(&totals);
    const Usage first = Measure();
    const DWORD started = GetTickCount();
    for (long i = 1; i < cycles; ++i) Cycle(&totals);
    const double seconds = (GetTickCount() - started) / 1000.0;
    const Usage last = Measure();

    std::printf("%ld cycles, the last %ld in %.1f s (%.1f ms each): %ld failed, %ld waited 2 s in vain\n",
                totals.cycles, cycles - 1, seconds, 1000.0 * seconds / (cycles > 1 ? cycles - 1 : 1),
                totals.failures, totals.timeouts);
    std::printf("callbacks: %ld, after stop %ld, after delete %ld\n", totals.callbacks, totals.afterStop,
                totals.afterDelete);
    std::printf("working set: %.1f MB after the first cycle, %.1f MB after the last (%+.1f MB)\n",
                first.workingSetMb, last.workingSetMb, last.workingSetMb - first.workingSetMb);
    std::printf("private memory: %.1f MB after the first cycle, %.1f MB after the last (%+.1f MB)\n",
                first.privateMb, last.privateMb, last.privateMb - first.privateMb);
    std::printf("handles: %lu after the first cycle, %lu after the last (%+ld)\n", first.handles,
                last.handles, long(last.handles) - long(first.handles));
    std::printf("threads: %d after the first cycle, %d after the last (%+d)\n", first.threads, last.threads,
                last.threads - first.threads);
    const bool clean = totals.failures == 0 && totals.afterStop == 0 && totals.afterDelete == 0;
    return clean ? 0 : 1;
}
