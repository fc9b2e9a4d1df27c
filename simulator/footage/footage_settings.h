// footage_settings.h - ZORV_SIM_FOOTAGE and ZORV_SIM_SOUND, parsed.
//
//   ZORV_SIM_FOOTAGE  entries separated by "|", each [INPUT:]PATH[?OPTION=VALUE,...];
//                     without INPUT (0..6) the entry serves every input, and a
//                     later entry for an input wins.  Options:
//                       raw=yuyv422|yuv420p|yv12:WIDTHxHEIGHT[@FPS]  headerless frames
//                         (without @FPS the input's own rate)
//                       start=N   the first frame played (default 0)
//                       frames=N  how many frames from there (default: to the end)
//                       end=loop|hold|black|nosignal|stop  after the last one (default loop)
//                       band=on|off  the frame-number bands over the footage (default off)
//                       wait=SECONDS  a live source: how long loading waits for its
//                         producer (default 5, up to 600, three decimals at most)
//   ZORV_SIM_SOUND    PATH[?OPTION=VALUE,...]; options:
//                       raw=s16le:RATE:CHANNELS  headerless 16-bit samples
//                       start=N   the first sample frame played (default 0)
//                       wait=SECONDS  as for footage
// PATH may name a live source (win32_live.h): a named pipe or
// tcp://HOST:PORT; a live source cannot loop (end= defaults to nosignal),
// and start= and frames= are for files.  PATH is the name the program uses (Z:\clips\a.y4m); it cannot hold
// "?" or
// "|", which Windows file names never contain.  Pure code, like settings.h:
// false with a message in *error, the output left empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::footage {

enum class EndMode { kLoop, kHold, kBlack, kNoSignal, kStop };

// The pixel layouts of headerless video (raw=).
enum class RawPixels { kNone, kYuyv422, kYuv420p, kYv12 };

struct RawVideo {
    RawPixels pixels = RawPixels::kNone;
    int width = 0, height = 0;
    int fpsNum = 0, fpsDen = 0;  // 0/0: the input's rate
};

// How long loading a setting waits for a live source's producer by default.
constexpr uint32_t kDefaultLiveWaitMs = 5000;

struct FootageEntry {
    int input = -1;  // -1: every input
    std::string path;
    RawVideo raw;
    uint64_t start = 0;
    uint64_t frames = 0;  // 0: to the end of the file
    EndMode end = EndMode::kLoop;
    bool endGiven = false;  // end= was set (a live source's default is nosignal)
    bool band = false;
    uint32_t waitMs = kDefaultLiveWaitMs;
};

struct RawSound {
    int rate = 0;  // 0: not raw (a WAV file)
    int channels = 0;
};

struct SoundEntry {
    std::string path;  // "" when the setting is unset
    RawSound raw;
    uint64_t start = 0;
    uint32_t waitMs = kDefaultLiveWaitMs;
};

// The largest start= and frames= (frame and sample indices are 32-bit).
constexpr uint64_t kMaxFootageIndex = 0xFFFFFFFFu;

bool ParseFootage(const std::string& text, std::vector<FootageEntry>* entries, std::string* error);
bool ParseSound(const std::string& text, SoundEntry* entry, std::string* error);

const char* EndModeName(EndMode mode);

}  // namespace zorv::footage
