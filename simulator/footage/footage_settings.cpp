/*
 * Turns the text of two settings into entries, or into an error message. A footage list is cut at
 * "|", and each piece passes through an optional input number, the split into path and options,
 * and one small parser for each option value. A sound setting shares that split and the index and
 * wait parsers, but holds a single entry. Both public parsers empty the output first, build the
 * result in a local and copy it out only on success, so a failure halfway leaves no partial
 * result.
 */
#include "footage_settings.h"

#include <map>

#include "settings.h"

namespace zorv::footage {
namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Keeps empty pieces, so the result has at least one element: "a||b" gives "a", "", "b". Callers
// thereby notice a stray separator instead of skipping it.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// "PATH?k=v,k=v" into the path and the options; false on a malformed or
// repeated option.
bool SplitOptions(const std::string& text, std::string* path, std::map<std::string, std::string>* options,
                  std::string* error) {
    const size_t question = text.find('?');
    *path = text.substr(0, question);
    if (path->empty()) {
        *error = "an entry has no path";
        return false;
    }
    if (question == std::string::npos) return true;
    // A "?" with nothing after it still yields one empty item, which has no "=" and is refused.
    for (const std::string& item : Split(text.substr(question + 1), ',')) {
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        // An empty value passes here and is left to the option's own parser. Only the first "="
        // splits, so a value may contain more of them.
        if (eq == std::string::npos || key.empty() || options->count(key)) {
            *error = "option \"" + item + "\" is not KEY=VALUE, or repeats a key";
            return false;
        }
        (*options)[key] = item.substr(eq + 1);
    }
    return true;
}

bool Index(const std::string& text, uint64_t lo, uint64_t* value) {
    long long v = 0;
    if (!sim::ParseNumber(text, (long long)lo, (long long)kMaxFootageIndex, &v)) return false;
    *value = uint64_t(v);
    return true;
}

// "2.5": seconds (0..600, up to three decimals) into milliseconds.
bool ParseWait(const std::string& text, uint32_t* ms) {
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // At most three digits on each side bound the number at 999999, so the sum below cannot
    // overflow and the padding count cannot go below zero. ".5" and "2." are refused.
    if (whole.empty() || whole.size() > 3 || (dot != std::string::npos && (part.empty() || part.size() > 3)))
        return false;
    uint32_t value = 0;
    // Padding the decimals to three digits gives milliseconds without floating point: "2.5"
    // becomes "2500", "5" becomes "5000". A sign or a second dot fails the digit test.
    for (char c : whole + part + std::string(3 - part.size(), '0')) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value > 600000) return false;
    *ms = value;
    return true;
}

// "yuv420p:640x480@30"
bool ParseRawVideo(const std::string& text, RawVideo* raw) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    if (name == "yuyv422")
        raw->pixels = RawPixels::kYuyv422;
    else if (name == "yuv420p")
        raw->pixels = RawPixels::kYuv420p;
    else if (name == "yv12")
        raw->pixels = RawPixels::kYv12;
    else
        return false;
    if (colon == std::string::npos) return false;
    std::string size = text.substr(colon + 1);
    const size_t at = size.find('@');
    // The rate is cut off before the size is split, or it would end up in the height. Without "@"
    // both rate fields stay 0.
    if (at != std::string::npos) {
        if (!sim::ParseFrameRate(size.substr(at + 1), &raw->fpsNum, &raw->fpsDen)) return false;
        size = size.substr(0, at);
    }
    const size_t x = size.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !sim::ParseNumber(size.substr(0, x), 1, sim::kMaxPictureSide, &w) ||
        !sim::ParseNumber(size.substr(x + 1), 1, sim::kMaxPictureSide, &h))
        return false;
    raw->width = int(w);
    raw->height = int(h);
    return true;
}

bool ParseEnd(const std::string& text, EndMode* mode) {
    // Matching against EndModeName keeps the spelling in one place. A new mode has to be added to
    // this list too, or its name is refused.
    for (EndMode m : {EndMode::kLoop, EndMode::kHold, EndMode::kBlack, EndMode::kNoSignal, EndMode::kStop}) {
        if (text == EndModeName(m)) {
            *mode = m;
            return true;
        }
    }
    return false;
}

bool ParseFootageEntry(const std::string& text, FootageEntry* entry, std::string* error) {
    std::string rest = text;
    // Only a leading digit makes the first colon end an input number. In "Z:\a.y4m" it follows a
    // letter, so it stays in the path and the input remains -1.
    const size_t colon = rest.find(':');
    // "4:Z:\a.y4m": an input number before the drive letter.
    if (colon != std::string::npos && colon > 0 && rest[0] >= '0' && rest[0] <= '9') {
        long long input = 0;
        if (!sim::ParseNumber(rest.substr(0, colon), 0, 6, &input)) {
            *error = "input \"" + rest.substr(0, colon) + "\" is not 0..6";
            return false;
        }
        entry->input = int(input);
        rest = rest.substr(colon + 1);
    }
    std::map<std::string, std::string> options;
    if (!SplitOptions(rest, &entry->path, &options, error)) return false;
    for (const auto& option : options) {
        const std::string& key = option.first;
        const std::string& value = option.second;
        // Stays false for an unknown key, which thus gets the same message as a bad value. frames=
        // starts at 1 because 0 in the entry means up to the end of the file.
        bool ok = false;
        if (key == "raw")
            ok = ParseRawVideo(value, &entry->raw);
        else if (key == "start")
            ok = Index(value, 0, &entry->start);
        else if (key == "frames")
            ok = Index(value, 1, &entry->frames);
        else if (key == "end")
            ok = entry->endGiven = ParseEnd(value, &entry->end);
        else if (key == "wait")
            ok = ParseWait(value, &entry->waitMs);
        else if (key == "band") {
            ok = value == "on" || value == "off";
            entry->band = value == "on";
        }
        if (!ok) {
            *error = "option " + key + "=" + value +
                     " is not one of raw=yuyv422|yuv420p|yv12:WIDTHxHEIGHT[@FPS], start=N, frames=N "
                     "(N from 1), end=loop|hold|black|nosignal|stop, band=on|off, wait=SECONDS";
            return false;
        }
    }
    return true;
}

}  // namespace

const char* EndModeName(EndMode mode) {
    switch (mode) {
        case EndMode::kLoop:
            return "loop";
        case EndMode::kHold:
            return "hold";
        case EndMode::kBlack:
            return "black";
        case EndMode::kNoSignal:
            return "nosignal";
        case EndMode::kStop:
            break;
    }
    // kStop leaves the switch to end here, so a value outside the enum also gets a name.
    return "stop";
}

bool ParseFootage(const std::string& text, std::vector<FootageEntry>* entries, std::string* error) {
    entries->clear();
    if (text.empty()) return true;
    std::vector<FootageEntry> parsed;
    for (const std::string& item : Split(text, '|')) {
        FootageEntry entry;
        if (!ParseFootageEntry(Trim(item), &entry, error)) return false;
        // Keeps the order of the text, on which the rule that a later entry wins depends.
        parsed.push_back(entry);
    }
    *entries = parsed;
    return true;
}

bool ParseSound(const std::string& text, SoundEntry* entry, std::string* error) {
    *entry = SoundEntry();
    if (text.empty()) return true;
    if (text.find('|') != std::string::npos) {
        // The audio channels play one sound; "|" lists the entries of ZORV_SIM_FOOTAGE only.
        *error = "it takes one file, not a list (\"|\" separates the entries of ZORV_SIM_FOOTAGE only)";
        return false;
    }
    SoundEntry parsed;
    std::map<std::string, std::string> options;
    if (!SplitOptions(Trim(text), &parsed.path, &options, error)) return false;
    for (const auto& option : options) {
        bool ok = false;
        if (option.first == "raw") {
            const std::vector<std::string> parts = Split(option.second, ':');
            long long rate = 0, channels = 0;
            // The count is tested first, so parts[1] and parts[2] are read only when they exist.
            // The rate starts at 1 because 0 marks a sound that is not raw.
            ok = parts.size() == 3 && parts[0] == "s16le" && sim::ParseNumber(parts[1], 1, 384000, &rate) &&
                 sim::ParseNumber(parts[2], 1, 2, &channels);
            parsed.raw.rate = int(rate);
            parsed.raw.channels = int(channels);
        } else if (option.first == "start") {
            ok = Index(option.second, 0, &parsed.start);
        } else if (option.first == "wait") {
            ok = ParseWait(option.second, &parsed.waitMs);
        }
        if (!ok) {
            *error = "option " + option.first + "=" + option.second +
                     " is not one of raw=s16le:RATE:CHANNELS (rate 1..384000, 1 or 2 channels), start=N, "
                     "wait=SECONDS";
            return false;
        }
    }
    *entry = parsed;
    return true;
}

}  // namespace zorv::footage
