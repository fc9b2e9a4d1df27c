/*
 * Builds the notes that tell a user why a video channel cannot carry an input's signal as asked,
 * and what to change. Both public functions assemble their text from pieces chosen by the
 * requested format, the footage and the signal, then hand one line to SayNote. They return no
 * status: accepting or refusing the channel stays with the caller.
 */
#include "channel_advice.h"

#include <cstdio>
#include <string>

#include "library_state.h"
#include "zorv.h"

namespace zorv::sim {
namespace {

// ZORV_FORMAT_ANY falls to the default, as does a value not listed here.
const char* FormatName(int32_t format) {
    switch (format) {
        case ZORV_FORMAT_YUYV:
            return "YUYV";
        case ZORV_FORMAT_YV12:
            return "YV12";
        case ZORV_FORMAT_H264:
            return "H.264";
        default:
            return "any format";
    }
}

// A rate as ZORV_SIM_VIDEO takes it: up to three decimals.
std::string RateText(int num, int den) {
    // Adding den / 2 rounds to the nearest thousandth: 30000/1001 gives 29970, printed as 29.970
    // and trimmed to 29.97. A whole rate such as 30 skips the block below, so its own zero is not
    // trimmed.
    const long long thousandths = (1000LL * num + den / 2) / den;
    std::string text = std::to_string(thousandths / 1000);
    if (thousandths % 1000 != 0) {
        char decimals[8];
        std::snprintf(decimals, sizeof decimals, ".%03lld", thousandths % 1000);
        text += decimals;
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

}  // namespace

void SayH264FootageNeedsAnH264Channel(const LoadedFootage& footage, int input, int32_t requested) {
    const char* path = footage.entry.path.c_str();
    const std::string outcome =
        requested == ZORV_FORMAT_ANY
            ? "it gets H.264 surfaces, which the viewers and zorvYuvAcquisition do not show"
            : "it is refused";
    // An entry given for this very input is where it belongs already: only the channel is wrong.
    const std::string way =
        footage.entry.input == input
            ? "on this input only a channel that asks for H.264 plays it, as zorvH264Acquisition "
              "does on HD-SDI"
            : Format(
                  "put the entry on an H.264 input, e.g. 4:%s (HD-SDI, the input of "
                  "zorvH264Acquisition)",
                  path);
    SayNote(
        "ZORV_SIM_FOOTAGE",
        Format("%s: input %d plays this H.264 footage, which only an H.264 channel carries (the board has no "
               "decoder); this channel asks for %s, so %s; %s",
               path, input, FormatName(requested), outcome.c_str(), way.c_str()));
}

// The reason follows the delivered format, while the YV12 advice also depends on the requested
// one, because ZORV_FORMAT_ANY may have resolved to YV12.
void SaySizeNotCarried(const LoadedFootage* footage, int input, const VideoSignal& signal, int32_t requested,
                       int32_t delivered) {
    const int w = signal.width, h = signal.height;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string what =
        footage ? footage->entry.path + ": the footage on input " + std::to_string(input) + " is " + size
                : "input " + std::to_string(input) + " gives " + size;
    std::string why, way;
    if (delivered == ZORV_FORMAT_YV12) {
        why = "YV12 needs an even width (one chroma sample for each two pixels)";
        const std::string even = "an even width, such as " + std::to_string(w - 1) + "x" + std::to_string(h);
        // The /yuyv setting helps only a channel that takes any format; a program that names YV12
        // gets it whatever the setting, so only the width can change.
        way = requested == ZORV_FORMAT_ANY
                  ? "ask for YUYV with /yuyv in ZORV_SIM_VIDEO (" + std::to_string(input) + ":" + size + "@" +
                        RateText(signal.fpsNum, signal.fpsDen) + "/yuyv), or give it " + even
                  : "the program asks for YV12: give it " + even;
    } else if (w % 2 != 0 || h % 2 != 0) {
        why = "the board's H.264 encoder takes even sides only";
        // Only an odd side shrinks, by one: 1281x720 becomes 1280x720.
        way = "give it an even size, such as " + std::to_string(w - w % 2) + "x" + std::to_string(h - h % 2);
    } else {
        // Both sides are even here, which leaves the picture's area. A macroblock covers 16x16
        // pixels, so 4096x2304 is 256 x 144 = 36864, exactly the limit.
        why = "the board's H.264 encoder takes pictures of at most 36864 macroblocks (level 5.2)";
        way = "give it a smaller size";
    }
    SayNote(footage ? "ZORV_SIM_FOOTAGE" : "ZORV_SIM_VIDEO",
            Format("%s, and %s; the channel is refused: %s", what.c_str(), why.c_str(), way.c_str()));
}

}  // namespace zorv::sim
