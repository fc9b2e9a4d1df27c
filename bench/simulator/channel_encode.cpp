// sim_channel_cpu encode SECONDS OUTPUT [BITRATE] - one H.264 channel on
// HD-SDI (its signal from ZORV_SIM_VIDEO, or ZORV_SIM_FOOTAGE) for SECONDS,
// under the tool's record at BITRATE kbit/s (default 6000): prints the
// channel's CPU per picture, the pictures that came after their slot had
// passed, the process's private memory and threads before, during (peak)
// and after the run, and writes the access units to OUTPUT for a decoder.
// bench/simulator/encoder_bench.py runs it beside ffmpeg's libx264.
#include "channel_encode.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "process_usage.h"
#include "zorv.h"

namespace {

struct Recording {
    std::vector<uint8_t> bytes;
    std::vector<int64_t> arrivals;  // performance counter, per picture
    CRITICAL_SECTION lock;
};

void ZORV_CALL Record(ZORV_VIDEO_CALLBACK_INFO* info) {
    auto* r = static_cast<Recording*>(info->context);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const ZORV_SURFACE& s = info->surface;
    EnterCriticalSection(&r->lock);
    r->arrivals.push_back(now.QuadPart);
    const auto* unit = static_cast<const uint8_t*>(s.planes[0]);
    if (unit && s.sizes[0] > 0) r->bytes.insert(r->bytes.end(), unit, unit + s.sizes[0]);
    LeaveCriticalSection(&r->lock);
}

}  // namespace

using zorv_usage::CpuSeconds;
using zorv_usage::PrivateMb;

int EncodeRun(double seconds, const char* output, int bitrate) {
    if (ZorvInitialize() != 0) return 1;
    ZORV_BOARD board = nullptr;
    ZORV_CHANNEL channel = nullptr;
    if (ZorvCreateBoard(0, &board) != 0 ||
        ZorvCreateVideoChannel(board, ZORV_INPUT_HD_SDI, 0, 0, ZORV_FORMAT_H264, &channel) != 0) {
        std::printf("encode: cannot open the channel\n");
        return 1;
    }
    ZorvDeleteBoard(board);
    ZORV_COMPRESSION_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.profile = 1;
    p.bitrate = bitrate;
    p.idrInterval = 50;
    ZORV_RESOLUTION size{};
    ZorvGetVideoChannelResolution(channel, &size);
    if (ZorvSetVideoChannelCompressionParameters(channel, &p) != 0) return 1;
    Recording r;
    InitializeCriticalSection(&r.lock);
    r.bytes.reserve(size_t(bitrate) * 125 * size_t(seconds + 2) * 2);
    r.arrivals.reserve(size_t(seconds * 1000) + 16);
    ZorvRegisterVideoChannelCallback(channel, Record, &r);
    const double privateBefore = PrivateMb();
    const int threadsBefore = zorv_usage::ProcessThreads();
    LARGE_INTEGER frequency, called, started;
    QueryPerformanceFrequency(&frequency);
    const double cpu0 = CpuSeconds();
    QueryPerformanceCounter(&called);
    if (ZorvStartVideoChannel(channel) != 0) {
        std::printf("encode: the channel does not start\n");
        return 1;
    }
    // The run's slots count from here (Start opens the encoder first).
    QueryPerformanceCounter(&started);
    double peak = PrivateMb();
    int threadsDuring = zorv_usage::ProcessThreads();
    const DWORD until = GetTickCount() + DWORD(seconds * 1000);
    while (GetTickCount() < until) {
        Sleep(100);
        peak = std::max(peak, PrivateMb());
    }
    ZorvStopVideoChannel(channel);
    const double cpu = CpuSeconds() - cpu0;
    const double privateAfter = PrivateMb();
    const int threadsAfter = zorv_usage::ProcessThreads();
    ZorvDeleteVideoChannel(channel);
    ZorvTerminate();

    // The picture of slot k is due (k + 1) periods after the start; one that
    // comes when the next slot is already due came late.
    const char* rate = std::getenv("ZORV_BENCH_FPS");
    const double period = 1.0 / (rate ? std::atof(rate) : 60.0);
    int late = 0;
    for (size_t k = 0; k < r.arrivals.size(); ++k)
        if (double(r.arrivals[k] - started.QuadPart) / double(frequency.QuadPart) > (k + 2) * period) ++late;
    const double startMs = 1000.0 * double(started.QuadPart - called.QuadPart) / double(frequency.QuadPart);
    std::FILE* file = std::fopen(output, "wb");
    if (file) {
        std::fwrite(r.bytes.data(), 1, r.bytes.size(), file);
        std::fclose(file);
    }
    const size_t pictures = r.arrivals.size();
    std::printf(
        "encode %dx%d: Start %.0f ms; %u pictures in %.2f s (%.2f a second), %d late; "
        "CPU %.3f s = %.1f%% of one core, %.2f ms a picture; %.0f kbit/s; "
        "private memory %.1f MB before, %.1f MB peak, %.1f MB after; "
        "threads %d before, %d running, %d after\n",
        int(size.width), int(size.height), startMs, unsigned(pictures), seconds, pictures / seconds, late,
        cpu, 100 * cpu / seconds, pictures ? 1000 * cpu / pictures : 0.0,
        r.bytes.size() * 8 / 1000.0 / seconds, privateBefore, peak, privateAfter, threadsBefore,
        threadsDuring, threadsAfter);
    DeleteCriticalSection(&r.lock);
    return 0;
}
