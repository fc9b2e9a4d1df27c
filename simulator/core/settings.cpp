#include "settings.h"

#include <numeric>

#include "zorv.h"

namespace zorv::sim {
namespace {

// Trims blanks and tabs around each item but keeps empty items, so "1,,2" gives three and the
// entry parsers can refuse the gap instead of passing over it.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t first = item.find_first_not_of(" \t");
        const size_t last = item.find_last_not_of(" \t");
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// A run of digits in `base` (10 or 16) whose value is at most `hi`; false
// when empty, when any character is not such a digit, or above `hi` (checked
// before each step, so no number of digits overflows).
bool ParseDigits(const std::string& digits, unsigned base, uint64_t hi, uint64_t* value) {
    if (digits.empty()) return false;
    uint64_t v = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return false;
        // d > hi must come first, as hi - d is unsigned and would wrap. With hi 6 and "12", v is 1
        // at the second digit and (6 - 2) / 10 is 0, so the number is refused before v grows.
        if (d > hi || v > (hi - d) / base) return false;
        v = v * base + d;
    }
    *value = v;
    return true;
}

// The one grammar of every number in a setting, the whole text: decimal
// digits (a leading zero is still decimal: "010" is ten) or "0x" and hex
// digits.  No "+", no blanks: anything else is malformed, never read as far
// as it goes.
bool ParseUnsigned(const std::string& text, uint64_t hi, uint64_t* value) {
    // Only a lower-case "0x" counts as the prefix; "0X10" is read as decimal and fails at the X,
    // and a bare "0x" fails for want of digits.
    if (text.compare(0, 2, "0x") == 0) return ParseDigits(text.substr(2), 16, hi, value);
    return ParseDigits(text, 10, hi, value);
}

// An integer in [lo, hi] (lo <= 0 <= hi, both 32-bit or less): an unsigned
// number as above, or "-" and decimal digits for a negative one (no sign on
// hex, no "-0").
bool ParseInteger(const std::string& text, long long lo, long long hi, long long* value) {
    uint64_t v = 0;
    if (text.compare(0, 1, "-") == 0) {
        // The magnitude may reach -lo, which for INT32_MIN is 2147483648 and fits because lo is a
        // long long.
        if (lo >= 0 || !ParseDigits(text.substr(1), 10, uint64_t(-lo), &v) || v == 0) return false;
        *value = -(long long)v;
        return true;
    }
    // hi is compared as unsigned, so it must not be negative. The test against lo matters only
    // when lo is above 0, as with the 1 that ParseFaults passes.
    if (!ParseUnsigned(text, uint64_t(hi), &v) || (long long)v < lo) return false;
    *value = (long long)v;
    return true;
}

// "60", "29.97", "23.976": a positive rational up to kMaxFps with at most
// three decimals, reduced.
bool ParseFps(const std::string& text, int* num, int* den) {
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() || whole.size() > 4 || fraction.size() > 3) return false;
    if (dot != std::string::npos && fraction.empty()) return false;
    long long n = 0, d = 1;
    for (char c : whole + fraction) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    for (size_t i = 0; i < fraction.size(); ++i) d *= 10;
    if (n <= 0 || n > kMaxFps * d) return false;
    const long long g = std::gcd(n, d);
    *num = int(n / g);
    *den = int(d / g);
    return true;
}

bool ParseFormat(const std::string& text, int32_t* format) {
    if (text == "yuyv") {
        *format = ZORV_FORMAT_YUYV;
        return true;
    }
    if (text == "yv12") {
        *format = ZORV_FORMAT_YV12;
        return true;
    }
    if (text == "h264") {
        *format = ZORV_FORMAT_H264;
        return true;
    }
    // Other codes may be written signed or unsigned: -1 and 0xFFFFFFFF end as the same 32 bits.
    long long v = 0;
    if (!ParseInteger(text, INT32_MIN, UINT32_MAX, &v)) return false;
    *format = int32_t(uint32_t(v));
    return true;
}

// "[INPUT:]WIDTHxHEIGHT@FPS[/FORMAT]"
bool ParseVideoEntry(const std::string& entry, VideoOverride* out) {
    std::string rest = entry;
    VideoOverride o;
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        long long input = 0;
        if (!ParseInteger(rest.substr(0, colon), 0, 6, &input)) return false;
        o.input = int(input);
        rest = rest.substr(colon + 1);
    }
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        if (!ParseFormat(rest.substr(slash + 1), &o.signal.format)) return false;
        rest = rest.substr(0, slash);
    }
    const size_t at = rest.find('@');
    const size_t x = rest.find('x');
    // With 'x' known to precede '@', the length at - x - 1 below cannot wrap.
    if (at == std::string::npos || x == std::string::npos || x > at) return false;
    long long w = 0, h = 0;
    if (!ParseInteger(rest.substr(0, x), 0, kMaxPictureSide, &w)) return false;
    if (!ParseInteger(rest.substr(x + 1, at - x - 1), 0, kMaxPictureSide, &h)) return false;
    if ((w == 0) != (h == 0)) return false;  // 0x0 is "no picture"; 0x480 is a typo
    if (!ParseFps(rest.substr(at + 1), &o.signal.fpsNum, &o.signal.fpsDen)) return false;
    o.signal.width = int(w);
    o.signal.height = int(h);
    *out = o;
    return true;
}

// ParseFaults accepts only these names, matched exactly and with case, so an operation must be
// listed here before a rule can name it.
const char* const kInjectable[] = {
    "ZorvInitialize",
    "ZorvTerminate",
    "ZorvCreateBoard",
    "ZorvGetBoardType",
    "ZorvDeleteBoard",
    "ZorvCreateVideoChannel",
    "ZorvCreateSdVideoChannel",
    "ZorvSetVideoChannelCompressionParameters",
    "ZorvGetVideoChannelResolution",
    "ZorvRegisterVideoChannelCallback",
    "ZorvStartVideoChannel",
    "ZorvStopVideoChannel",
    "ZorvDeleteVideoChannel",
    "ZorvCreateAudioChannel",
    "ZorvRegisterAudioChannelCallback",
    "ZorvStartAudioChannel",
    "ZorvStopAudioChannel",
    "ZorvDeleteAudioChannel",
    "ZorvSaveSurfaceToJpegFile",
};

// 625-line, 25-frame standards; NONE is taken as one.  PAL-M, like NTSC,
// is a 525-line system at 29.97 frames.
bool Is625Line(int32_t standard) {
    const int32_t k625 = ZORV_STANDARD_PAL_B | ZORV_STANDARD_PAL_D | ZORV_STANDARD_PAL_G |
                         ZORV_STANDARD_PAL_H | ZORV_STANDARD_PAL_I | ZORV_STANDARD_PAL_N;
    // One shared bit is enough: a combination of standards counts as 625-line as soon as it holds
    // one of these PAL bits.
    return standard == ZORV_STANDARD_NONE || (standard & k625) != 0;
}

}  // namespace

// Board types keep their list order and duplicates. Empty text means one ALPHA board, so "none" is
// the way to ask for no board.
bool ParseBoards(const std::string& text, std::vector<int32_t>* boards, std::string* error) {
    *boards = {ZORV_BOARD_ALPHA};
    if (text.empty()) return true;
    if (text == "none") {
        boards->clear();
        return true;
    }
    std::vector<int32_t> parsed;
    for (const std::string& item : SplitList(text)) {
        long long v = 0;
        if (!ParseInteger(item, INT32_MIN, UINT32_MAX, &v)) {
            *error = "board type \"" + item + "\" is not a 32-bit number";
            return false;
        }
        parsed.push_back(int32_t(uint32_t(v)));
    }
    *boards = parsed;
    return true;
}

bool ParseVideo(const std::string& text, std::vector<VideoOverride>* overrides, std::string* error) {
    overrides->clear();
    if (text.empty()) return true;
    std::vector<VideoOverride> parsed;
    for (const std::string& item : SplitList(text)) {
        VideoOverride o;
        if (!ParseVideoEntry(item, &o)) {
            *error = "entry \"" + item +
                     "\" is not [INPUT:]WIDTHxHEIGHT@FPS[/FORMAT] "
                     "(input 0..6, sides 0.." +
                     std::to_string(kMaxPictureSide) + ", both or neither 0, fps up to " +
                     std::to_string(kMaxFps) +
                     " with at most 3 decimals, format yuyv, yv12, h264 or a number)";
            return false;
        }
        parsed.push_back(o);
    }
    *overrides = parsed;
    return true;
}

// Empty text gives the default size, whereas "0" is a value of its own and asks for frames without
// data.
bool ParseAudioFrameBytes(const std::string& text, int* bytes, std::string* error) {
    *bytes = kDefaultAudioFrameBytes;
    if (text.empty()) return true;
    long long v = 0;
    if (!ParseInteger(text, 0, kMaxAudioFrameBytes, &v)) {
        *error = "\"" + text + "\" is not a byte count 0.." + std::to_string(kMaxAudioFrameBytes);
        return false;
    }
    *bytes = int(v);
    return true;
}

// Splits each entry at the first '=', then the name at '#'. "ZorvStartVideoChannel#2=-1" yields
// nth 2 and status -1; without '#', nth stays 0, which stands for every call. Blanks are trimmed
// only around whole entries, so "Name = 1" is refused.
bool ParseFaults(const std::string& text, std::vector<FaultRule>* rules, std::string* error) {
    rules->clear();
    if (text.empty()) return true;
    std::vector<FaultRule> parsed;
    for (const std::string& item : SplitList(text)) {
        FaultRule rule;
        const size_t eq = item.find('=');
        std::string name = item.substr(0, eq);
        const size_t hash = name.find('#');
        long long nth = 0, status = 0;
        bool ok = eq != std::string::npos;
        if (ok && hash != std::string::npos) {
            ok = ParseInteger(name.substr(hash + 1), 1, UINT32_MAX, &nth);
            name = name.substr(0, hash);
        }
        // ok is tested first: with no '=' found, eq + 1 wraps to 0 and the whole entry would be
        // read as the status.
        ok = ok && IsInjectableOperation(name) &&
             ParseInteger(item.substr(eq + 1), INT32_MIN, UINT32_MAX, &status) && status != 0;
        if (!ok) {
            *error = "entry \"" + item +
                     "\" is not Operation=STATUS or Operation#N=STATUS "
                     "(an operation that returns a status, N from 1, STATUS a non-zero 32-bit number)";
            return false;
        }
        rule.operation = name;
        rule.nth = uint32_t(nth);
        rule.status = int32_t(uint32_t(status));
        parsed.push_back(rule);
    }
    *rules = parsed;
    return true;
}

bool ParseTimestamp(const std::string& text, uint64_t* timestamp, std::string* error) {
    *timestamp = 0;
    if (text.empty()) return true;
    // Goes to ParseUnsigned directly, since ParseInteger's long long cannot hold the upper half of
    // this range.
    if (!ParseUnsigned(text, UINT64_MAX, timestamp)) {
        *timestamp = 0;
        *error = "\"" + text + "\" is not a number 0..18446744073709551615 (decimal or 0x-hex)";
        return false;
    }
    return true;
}

bool ParseEncoder(const std::string& text, h264::EncoderKind* kind, std::string* error) {
    *kind = h264::EncoderKind::kX264;
    if (text.empty() || text == "x264") return true;
    if (text == "lossless") {
        *kind = h264::EncoderKind::kLossless;
        return true;
    }
    *error = "\"" + text + "\" is not an encoder (x264 or lossless)";
    return false;
}

bool ParseNumber(const std::string& text, long long lo, long long hi, long long* value) {
    return ParseInteger(text, lo, hi, value);
}

bool ParseFrameRate(const std::string& text, int* num, int* den) { return ParseFps(text, num, den); }

bool IsInjectableOperation(const std::string& name) {
    for (const char* op : kInjectable)
        if (name == op) return true;
    return false;
}

VideoSignal SignalFor(int input, int32_t standard, const std::vector<VideoOverride>& overrides) {
    VideoSignal s;
    switch (input) {
        case ZORV_INPUT_HDMI:
        case ZORV_INPUT_HD_SDI:
            s = {1920, 1080, 60, 1, ZORV_FORMAT_YUYV};
            break;
        case ZORV_INPUT_DVI_D:
            s = {1280, 720, 60, 1, ZORV_FORMAT_YV12};
            break;
        case ZORV_INPUT_YPBPR:
            s = {1280, 720, 60, 1, ZORV_FORMAT_YUYV};
            break;
        case ZORV_INPUT_DVI_A:
            s = {1024, 768, 60, 1, ZORV_FORMAT_YUYV};
            break;
        default:
            s = Is625Line(standard) ? VideoSignal{720, 576, 25, 1, ZORV_FORMAT_YUYV}
                                    : VideoSignal{720, 480, 2997, 100, ZORV_FORMAT_YUYV};
            break;
    }
    // A match replaces the whole signal, format included: "640x480@60" on DVI-D drops its YV12 for
    // the 0 that VideoSignal starts with. The loop runs to the end so that the last match decides.
    for (const VideoOverride& o : overrides)
        if (o.input == -1 || o.input == input) s = o.signal;
    return s;
}

}  // namespace zorv::sim
