// sim_sound_capture OUTPUT BYTES RATE [RESTART_AFTER]: opens the audio
// channel of board 0 at RATE Hz, appends the bytes of its frames to OUTPUT
// until it holds at least BYTES, and prints the number of frames.  With
// RESTART_AFTER the channel is stopped and started again after that many
// frames.  Exit code: the status of the first failing call, else 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "zorv.h"

namespace {

struct Capture {
    std::FILE* file = nullptr;
    long wanted = 0;
    volatile LONG bytes = 0;
    volatile LONG frames = 0;
    HANDLE arrived = nullptr;  // set at every frame, so a wait ends at the frame it waits for
};

void ZORV_CALL OnFrame(ZORV_AUDIO_CALLBACK_INFO* info) {
    auto* c = static_cast<Capture*>(info->context);
    if (c->bytes >= c->wanted) return;
    std::fwrite(info->frame.data, 1, size_t(info->frame.size), c->file);
    InterlockedExchangeAdd(&c->bytes, info->frame.size);
    InterlockedIncrement(&c->frames);
    SetEvent(c->arrived);
}

int Fail(ZORV_STATUS status, const char* step) {
    std::fprintf(stderr, "%s: %s\n", step, ZORV_STATUS_DESCRIPTION(status));
    return status;
}

// Waits (at most 30 s) until done(c, target); the stop that follows comes at once.
void WaitFor(const Capture& c, bool (*done)(const Capture&, long), long target) {
    for (int i = 0; i < 3000 && !done(c, target); ++i) WaitForSingleObject(c.arrived, 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sim_sound_capture OUTPUT BYTES RATE [RESTART_AFTER]\n");
        return 2;
    }
    Capture capture;
    capture.wanted = std::atol(argv[2]);
    const long restart = argc > 4 ? std::atol(argv[4]) : 0;
    capture.arrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    capture.file = std::fopen(argv[1], "wb");
    if (!capture.file) return Fail(ZORV_STATUS_FILE_ERROR, "open output");
    ZORV_STATUS status = ZorvInitialize();
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL channel = nullptr;
    if (status == 0) status = ZorvCreateBoard(0, &board);
    if (status == 0) {
        status = ZorvCreateAudioChannel(board, 1, std::atoi(argv[3]), &channel);
        ZorvDeleteBoard(board);
    }
    if (status == 0) status = ZorvRegisterAudioChannelCallback(channel, OnFrame, &capture);
    if (status == 0) status = ZorvStartAudioChannel(channel);
    if (status == 0 && restart > 0) {
        WaitFor(
            capture, [](const Capture& c, long n) { return c.frames >= n; }, restart);
        ZorvStopAudioChannel(channel);
        status = ZorvStartAudioChannel(channel);
    }
    if (status == 0)
        WaitFor(
            capture, [](const Capture& c, long n) { return c.bytes >= n; }, capture.wanted);
    if (channel) {
        ZorvStopAudioChannel(channel);
        ZorvDeleteAudioChannel(channel);
    }
    std::fclose(capture.file);
    CloseHandle(capture.arrived);
    std::printf("frames %ld\n", capture.frames);
    const int result = status != 0 ? Fail(status, "capture") : 0;
    ZorvTerminate();
    std::fflush(stdout);
    return result;
}
