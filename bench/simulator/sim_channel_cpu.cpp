// sim_channel_cpu [seconds] [Y4M [H264]] - CPU share of running 1080p60
// channels of zorv.dll (Windows build, under Wine): a YUYV channel on HDMI
// and an H.264 channel on HD-SDI, each alone for the given time (default
// 5 s), with a callback that only counts.  Prints the process CPU time over
// wall time.  With footage files (names as the program sees them, 1920x1080
// at 60 frames a second: Z:\tmp\bench.y4m) it also plays them on the same
// channels (the Y4M as YUYV, as YV12 on DVI-D and through the simulator's
// encoder on HD-SDI; the H.264 stream passed through) and prints each
// footage row's CPU above the pattern's, measured in the same run, in copies
// of the delivered frame's bytes (memcpy of warm buffers, timed here too).
// Beside them it times what bringing a 4:2:0 frame of the Y4M file into
// memory costs at all, in the same copies: a whole-frame ReadFile (what the
// library does), and a read of the frame's bytes through a mapped view of
// the file (the alternative to reading).
// sim_channel_cpu encode ... measures one H.264 channel (channel_encode.h).
// Not a test: prints figures, asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "channel_encode.h"
#include "process_usage.h"
#include "zorv.h"

namespace {

volatile LONG gSurfaces = 0;

void ZORV_CALL Count(ZORV_VIDEO_CALLBACK_INFO*) { InterlockedIncrement(&gSurfaces); }

using zorv_usage::CpuSeconds;

// The share of one core the channel took, or -1 when it cannot be opened.
double Measure(const char* what, int32_t input, int32_t format, double seconds) {
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL channel = nullptr;
    if (ZorvCreateBoard(0, &board) != 0 ||
        ZorvCreateVideoChannel(board, input, 0, 0, format, &channel) != 0) {
        std::printf("%s: cannot open the channel\n", what);
        return -1;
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
    return cpu / wall;
}

double Seconds() {
    LARGE_INTEGER frequency, t;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

// The share of one core that copying a frame of `bytes` 60 times a second
// takes, each from another of 16 frames (as a channel's frames come from
// memory, not from the cache), timed by the performance counter.
double CopyShare(size_t bytes) {
    const size_t frames = 16;
    std::vector<uint8_t> from(bytes * frames, 1), to(bytes, 2);
    const int rounds = 320;
    const double t0 = Seconds();
    for (int i = 0; i < rounds; ++i)
        std::memcpy(to.data(), from.data() + (size_t(i) % frames) * bytes, bytes);
    return (Seconds() - t0) / rounds * 60;
}

// The share of one core that taking `bytes` from each of the file's first
// frames 60 times a second takes: ReadFile into one buffer, or (mapped) a
// copy out of 32 MiB views of the file, each mapped when a frame leaves the
// last one.  -1 when the file cannot be opened.
double FileShare(const char* path, size_t bytes, bool mapped) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    HANDLE mapping = mapped ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
    const uint64_t frames = uint64_t(size.QuadPart) / bytes;
    const uint64_t window = 32u << 20, granularity = 64u << 10;
    std::vector<uint8_t> to(bytes);
    const uint8_t* view = nullptr;
    uint64_t viewAt = 0;
    const int rounds = 240;
    const double t0 = Seconds();
    for (int i = 0; frames > 0 && i < rounds; ++i) {
        const uint64_t at = (uint64_t(i) % frames) * bytes;
        if (!mapped) {
            OVERLAPPED o = {};
            o.Offset = DWORD(at);
            o.OffsetHigh = DWORD(at >> 32);
            DWORD got = 0;
            ReadFile(file, to.data(), DWORD(bytes), &got, &o);
            continue;
        }
        if (!view || at < viewAt || at + bytes > viewAt + window) {
            if (view) UnmapViewOfFile(view);
            viewAt = at - at % granularity;
            const SIZE_T span = SIZE_T(std::min<uint64_t>(window, uint64_t(size.QuadPart) - viewAt));
            view = static_cast<const uint8_t*>(
                MapViewOfFile(mapping, FILE_MAP_READ, DWORD(viewAt >> 32), DWORD(viewAt), span));
            if (!view) break;
        }
        std::memcpy(to.data(), view + (at - viewAt), bytes);
    }
    const double each = (Seconds() - t0) / rounds;
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    return frames > 0 ? each * 60 : -1;
}

void FileRows(const char* path, double copy) {
    const double read = FileShare(path, 1920 * 1080 * 3 / 2, false),
                 mapped = FileShare(path, 1920 * 1080 * 3 / 2, true);
    if (read < 0 || mapped < 0) return;
    std::printf(
        "A 4:2:0 frame from the file, 60 times a second: ReadFile %.1f%% of one core = %.2f copies of it; "
        "a mapped view %.1f%% = %.2f copies\n",
        100 * read, read / copy, 100 * mapped, mapped / copy);
}

void UseFootage(const char* path) {
    ZorvTerminate();  // settings are read again at the outermost initialise
    SetEnvironmentVariableA("ZORV_SIM_FOOTAGE", path);
    ZorvInitialize();
}

void FootageRow(const char* what, double pattern, double footage, double copy) {
    if (pattern < 0 || footage < 0) return;
    std::printf(
        "  %s: +%.1f%% of one core over the pattern = %.2f copies of its frame (a copy 60 times a "
        "second: %.1f%%)\n",
        what, 100 * (footage - pattern), (footage - pattern) / copy, 100 * copy);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "encode") == 0)
        return EncodeRun(std::atof(argv[2]), argv[3], argc > 4 ? std::atoi(argv[4]) : 6000);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    SetEnvironmentVariableA("ZORV_SIM_FOOTAGE", nullptr);
    if (ZorvInitialize() != 0) return 1;
    const double yuyv = Measure("1080p60 YUYV (HDMI)", ZORV_INPUT_HDMI, ZORV_FORMAT_ANY, seconds);
    const double h264 = Measure("1080p60 H.264 (HD-SDI)", ZORV_INPUT_HD_SDI, ZORV_FORMAT_H264, seconds);
    if (argc > 2) {
        SetEnvironmentVariableA("ZORV_SIM_VIDEO", "1:1920x1080@60/yv12");
        UseFootage("");
        const double yv12 = Measure("1080p60 YV12 (DVI-D)", ZORV_INPUT_DVI_D, ZORV_FORMAT_ANY, seconds);
        UseFootage(argv[2]);
        const double copyYuyv = CopyShare(1920 * 1080 * 2), copyYv12 = CopyShare(1920 * 1080 * 3 / 2);
        FileRows(argv[2], copyYv12);
        FootageRow("Y4M as YUYV", yuyv,
                   Measure("Y4M footage as YUYV (HDMI)", ZORV_INPUT_HDMI, ZORV_FORMAT_ANY, seconds),
                   copyYuyv);
        FootageRow("Y4M as YV12", yv12,
                   Measure("Y4M footage as YV12 (DVI-D)", ZORV_INPUT_DVI_D, ZORV_FORMAT_ANY, seconds),
                   copyYv12);
        FootageRow("Y4M through the encoder", h264,
                   Measure("Y4M footage as H.264 (HD-SDI)", ZORV_INPUT_HD_SDI, ZORV_FORMAT_H264, seconds),
                   copyYv12);
    }
    if (argc > 3) {
        UseFootage(argv[3]);
        FootageRow("H.264 passed through", h264,
                   Measure("H.264 footage (HD-SDI)", ZORV_INPUT_HD_SDI, ZORV_FORMAT_H264, seconds),
                   CopyShare(1920 * 1080 * 3 / 2));
    }
    ZorvTerminate();
    return 0;
}
