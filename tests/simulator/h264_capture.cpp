// sim_h264_capture OUTPUT COUNT [IDR_INTERVAL]: opens an H.264 channel on the
// HD-SDI input of board 0 (the signal comes from ZORV_SIM_VIDEO), writes the
// plane-0 bytes of the first COUNT surfaces to OUTPUT and prints one line per
// surface: "surface N: WIDTHxHEIGHT size S pitch P format F timestamp T".
// Exit code: the first failing status, else 0.  For h264_channel_test.py.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zorv.h"

namespace {

struct Capture {
    std::FILE* file = nullptr;
    int wanted = 0;
    volatile LONG count = 0;
    HANDLE done = nullptr;
};

void ZORV_CALL OnSurface(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* c = static_cast<Capture*>(info->context);
    if (c->count >= c->wanted) return;
    const ZORV_SURFACE& s = info->surface;
    std::fwrite(s.planes[0], 1, size_t(s.sizes[0]), c->file);
    std::printf("surface %ld: %dx%d size %d pitch %d format %d timestamp %llu\n", c->count, s.width, s.height,
                s.sizes[0], s.pitches[0], s.format, (unsigned long long)s.timestamp);
    if (InterlockedIncrement(&c->count) == c->wanted) SetEvent(c->done);
}

int Fail(ZORV_STATUS status, const char* step) {
    std::fprintf(stderr, "%s: %s\n", step, ZORV_STATUS_DESCRIPTION(status));
    return status;
}

int Run(const char* path, int count, int idr) {
    Capture capture;
    capture.wanted = count;
    capture.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    capture.file = std::fopen(path, "wb");
    if (!capture.file) return Fail(ZORV_STATUS_FILE_ERROR, "open output");
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL channel = nullptr;
    ZORV_STATUS status = ZorvCreateBoard(0, &board);
    if (status != 0) return Fail(status, "board");
    status = ZorvCreateVideoChannel(board, ZORV_INPUT_HD_SDI, 0, 0, ZORV_FORMAT_H264, &channel);
    ZorvDeleteBoard(board);
    if (status != 0) return Fail(status, "channel");
    ZORV_COMPRESSION_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.profile = 1;
    p.bitrate = 6000;
    p.idrInterval = idr;
    status = ZorvSetVideoChannelCompressionParameters(channel, &p);
    if (status == 0) status = ZorvRegisterVideoChannelCallback(channel, OnSurface, &capture);
    if (status == 0) status = ZorvStartVideoChannel(channel);
    if (status == 0 && WaitForSingleObject(capture.done, 60000) != WAIT_OBJECT_0)
        status = ZORV_STATUS_WRONG_STATE;
    ZorvStopVideoChannel(channel);
    ZorvDeleteVideoChannel(channel);
    std::fclose(capture.file);
    CloseHandle(capture.done);
    return status != 0 ? Fail(status, "capture") : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sim_h264_capture OUTPUT COUNT [IDR_INTERVAL]\n");
        return 2;
    }
    const int idr = argc > 3 ? std::atoi(argv[3]) : 50;
    ZORV_STATUS status = ZorvInitialize();
    const int result = status != 0 ? Fail(status, "initialize") : Run(argv[1], std::atoi(argv[2]), idr);
    ZorvTerminate();
    std::fflush(stdout);
    return result;
}
