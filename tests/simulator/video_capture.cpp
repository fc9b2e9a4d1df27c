// sim_video_capture OUTPUT COUNT INPUT FORMAT [RESTART_AFTER [SECONDS [RECORD]]]:
// opens a video channel on INPUT of board 0 (inputs 5 and 6 at PAL-B) in
// FORMAT (-1 the signal's), appends the plane bytes of the first COUNT
// surfaces (planes 0, 1, 2, sizes[i] bytes each) to OUTPUT and prints one
// line per surface:
//   "surface N: WIDTHxHEIGHT format F sizes S0,S1,S2 pitches P0,P1,P2 timestamp T"
// With RESTART_AFTER (0: none) the channel is stopped and started again
// after that many surfaces (one that comes before the stop is not kept).
// Waits at most SECONDS (default 20) for the surfaces: a channel that
// delivers nothing more ends the wait.  With RECORD, IDR or
// IDR,RATE_CONTROL,PROFILE,LEVEL,BITRATE, an H.264 channel gets that
// compression record (IDR alone: the H.264 tool's, CBR, Main, level 0,
// 6000 kbit/s, with an IDR picture every IDR).  Exit code: the status of the
// first failing call, else 0.  For the tests of video channels, footage and H.264.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zorv.h"

namespace {

struct Capture {
    std::FILE* file = nullptr;
    volatile LONG wanted = 0;  // surfaces kept so far in this run (the first: RESTART_AFTER)
    volatile LONG count = 0;
    HANDLE done = nullptr;  // set when count reaches wanted
};

void ZORV_CALL OnSurface(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* c = static_cast<Capture*>(info->context);
    if (c->count >= c->wanted) return;
    const ZORV_SURFACE& s = info->surface;
    for (int i = 0; i < 3; ++i)
        if (s.planes[i] && s.sizes[i] > 0) std::fwrite(s.planes[i], 1, size_t(s.sizes[i]), c->file);
    std::printf("surface %ld: %dx%d format %d sizes %d,%d,%d pitches %d,%d,%d timestamp %llu\n", c->count,
                s.width, s.height, s.format, s.sizes[0], s.sizes[1], s.sizes[2], s.pitches[0], s.pitches[1],
                s.pitches[2], (unsigned long long)s.timestamp);
    if (InterlockedIncrement(&c->count) == c->wanted) SetEvent(c->done);
}

int Fail(ZORV_STATUS status, const char* step) {
    std::fprintf(stderr, "%s: %s\n", step, ZORV_STATUS_DESCRIPTION(status));
    return status;
}

// Waits until `target` surfaces came (woken by the callback that brings the
// last, so a restart follows it at once), or `ms` passed, or none came for a
// second and a half after the channel had started delivering.
void WaitFor(Capture& c, int target, DWORD ms) {
    const DWORD start = GetTickCount();
    LONG seen = c.count;
    DWORD lastChange = start;
    while (c.count < target && GetTickCount() - start < ms) {
        WaitForSingleObject(c.done, 20);
        if (c.count != seen) {
            seen = c.count;
            lastChange = GetTickCount();
        } else if (seen > 0 && GetTickCount() - lastChange > 1500) {
            break;
        }
    }
}

// RECORD: "IDR[,RATE_CONTROL,PROFILE,LEVEL,BITRATE]"; by default CBR, Main
// profile, the library's level, 6000 kbit/s.
ZORV_STATUS SetCompression(ZORV_CHANNEL channel, const char* record) {
    ZORV_COMPRESSION_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    int idr = 0, rateControl = 0, profile = 1, level = 0, bitrate = 6000;
    std::sscanf(record, "%d,%d,%d,%d,%d", &idr, &rateControl, &profile, &level, &bitrate);
    p.rateControl = rateControl;
    p.profile = profile;
    p.level = level;
    p.bitrate = bitrate;
    p.idrInterval = idr;
    return ZorvSetVideoChannelCompressionParameters(channel, &p);
}

int Run(const char* path, int count, int input, int format, int restartAfter, DWORD ms, const char* record) {
    const bool restart = restartAfter > 0 && restartAfter < count;
    Capture capture;
    // The first run keeps exactly RESTART_AFTER surfaces: one that comes before the stop is dropped.
    capture.wanted = restart ? restartAfter : count;
    capture.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    capture.file = std::fopen(path, "wb");
    if (!capture.file) return Fail(ZORV_STATUS_FILE_ERROR, "open output");
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL channel = nullptr;
    ZORV_STATUS status = ZorvCreateBoard(0, &board);
    if (status != 0) return Fail(status, "board");
    status = input >= ZORV_INPUT_COMPOSITE
                 ? ZorvCreateSdVideoChannel(board, input, ZORV_STANDARD_PAL_B, 0, 0, format, &channel)
                 : ZorvCreateVideoChannel(board, input, 0, 0, format, &channel);
    ZorvDeleteBoard(board);
    if (status != 0) return Fail(status, "channel");
    if (std::atoi(record) > 0) status = SetCompression(channel, record);
    if (status == 0) status = ZorvRegisterVideoChannelCallback(channel, OnSurface, &capture);
    if (status == 0) status = ZorvStartVideoChannel(channel);
    if (status == 0 && restart) {
        WaitFor(capture, restartAfter, ms);
        ZorvStopVideoChannel(channel);
        ResetEvent(capture.done);
        capture.wanted = count;
        status = ZorvStartVideoChannel(channel);
    }
    if (status == 0) WaitFor(capture, count, ms);
    ZorvStopVideoChannel(channel);
    ZorvDeleteVideoChannel(channel);
    std::fclose(capture.file);
    CloseHandle(capture.done);
    return status != 0 ? Fail(status, "capture") : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(
            stderr,
            "usage: sim_video_capture OUTPUT COUNT INPUT FORMAT [RESTART_AFTER [SECONDS [RECORD]]]\n");
        return 2;
    }
    const int restart = argc > 5 ? std::atoi(argv[5]) : 0;
    const DWORD ms = DWORD((argc > 6 ? std::atof(argv[6]) : 20.0) * 1000);
    const char* record = argc > 7 ? argv[7] : "0";
    ZORV_STATUS status = ZorvInitialize();
    const int result = status != 0 ? Fail(status, "initialize")
                                   : Run(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                                         restart, ms, record);
    ZorvTerminate();
    std::fflush(stdout);
    return result;
}
