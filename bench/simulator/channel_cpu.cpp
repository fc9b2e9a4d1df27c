// sim_channel_cpu [seconds] - CPU share of running 1080p60 channels of
// zorv.dll (Windows build, under Wine): a YUYV channel on HDMI and an H.264
// channel on HD-SDI, each alone for the given time (default 5 s), with a
// callback that only counts.  Prints the process CPU time over wall time.
// Not a test: prints figures, asserts nothing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zorv.h"

namespace {

volatile LONG gSurfaces = 0;

void ZORV_CALL Count(ZORV_VIDEO_CALLBACK_INFO*) { InterlockedIncrement(&gSurfaces); }

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

void Measure(const char* what, int32_t input, int32_t format, double seconds) {
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL channel = nullptr;
    if (ZorvCreateBoard(0, &board) != 0 ||
        ZorvCreateVideoChannel(board, input, 0, 0, format, &channel) != 0) {
        std::printf("%s: cannot open the channel\n", what);
        return;
    }
    ZorvDeleteBoard(board);
    ZorvRegisterVideoChannelCallback(channel, Count, nullptr);
    gSurfaces = 0;
    const double cpu0 = CpuSeconds();
    const DWORD wall0 = GetTickCount();
    ZorvStartVideoChannel(channel);
    Sleep(DWORD(seconds * 1000));
    ZorvStopVideoChannel(channel);
    const double wall = (GetTickCount() - wall0) / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    ZorvDeleteVideoChannel(channel);
    std::printf("%s: %ld surfaces in %.2f s (%.1f/s), CPU %.3f s = %.1f%% of one core\n", what, gSurfaces,
                wall, gSurfaces / wall, cpu, 100.0 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (ZorvInitialize() != 0) return 1;
    Measure("1080p60 YUYV (HDMI)", ZORV_INPUT_HDMI, ZORV_FORMAT_ANY, seconds);
    Measure("1080p60 H.264 (HD-SDI)", ZORV_INPUT_HD_SDI, ZORV_FORMAT_H264, seconds);
    ZorvTerminate();
    return 0;
}
