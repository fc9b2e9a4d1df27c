// settings.h - the simulated board's ZORV_SIM_* settings, parsed.
//
// Pure code (both builds), so the parsers are tested natively too.  Each
// Parse* function takes the raw text of one setting (never null; the caller
// passes "" for an unset variable, which gives the default) and returns false
// with a message in *error when the text is malformed; *out is then left at
// the default, so a bad setting never leaves half of itself applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_encoder.h"

namespace zorv::sim {

// A picture signal: size, frame rate fpsNum/fpsDen (reduced, both > 0) and
// the format code ZORV_FORMAT_ANY resolves to (0 YUYV, 1 YV12, 2 H.264, or any
// other number, which the surfaces carry as their format code).
struct VideoSignal {
    int width = 0, height = 0;
    int fpsNum = 60, fpsDen = 1;
    int32_t format = 0;
};

// One ZORV_SIM_VIDEO entry; input -1 applies to every input.
struct VideoOverride {
    int input = -1;
    VideoSignal signal;
};

// One ZORV_SIM_FAIL rule: every call (nth 0) or only the nth call of the
// operation gives `status`.
struct FaultRule {
    std::string operation;
    uint32_t nth = 0;
    int32_t status = 0;
};

constexpr int kMaxPictureSide = 8192;  // keeps 2*width*height inside int32
constexpr int kMaxFpsNum = 1000000;    // rational frame rates up to 1000.000
constexpr int kMaxFps = 1000;
constexpr int kDefaultAudioFrameBytes = 4096;
constexpr int kMaxAudioFrameBytes = 1 << 24;

bool ParseBoards(const std::string& text, std::vector<int32_t>* boards, std::string* error);
bool ParseVideo(const std::string& text, std::vector<VideoOverride>* overrides, std::string* error);
bool ParseAudioFrameBytes(const std::string& text, int* bytes, std::string* error);
bool ParseFaults(const std::string& text, std::vector<FaultRule>* rules, std::string* error);
bool ParseTimestamp(const std::string& text, uint64_t* timestamp, std::string* error);
// ZORV_SIM_ENCODER: "x264" (also empty, the default) or "lossless".
bool ParseEncoder(const std::string& text, h264::EncoderKind* kind, std::string* error);

// The number and frame-rate grammars of these settings, for the other
// settings that take numbers (ZORV_SIM_FOOTAGE, ZORV_SIM_SOUND): a
// whole-string integer in [lo, hi] (decimal, "-" and decimal, "0x" and hex),
// and a rate such as "60" or "29.97" (positive, at most kMaxFps, at most
// three decimals), reduced to *num / *den.
bool ParseNumber(const std::string& text, long long lo, long long hi, long long* value);
bool ParseFrameRate(const std::string& text, int* num, int* den);

// The operations ZORV_SIM_FAIL may name (every exported one that returns a status).
bool IsInjectableOperation(const std::string& name);

// The signal of `input` (0..6) at `standard` (only used by inputs 5 and 6),
// after the overrides in order (a later entry wins).
VideoSignal SignalFor(int input, int32_t standard, const std::vector<VideoOverride>& overrides);

}  // namespace zorv::sim
