// Fuzz target: the simulated board's setting parsers.  Any text: a parser
// that refuses it gives a message and leaves the setting at its default; one
// that takes it gives values inside the documented ranges.  Each number of
// a board list is checked against the grammar written out once more with
// the C library: decimal, "-" and decimal (not zero), or "0x" and hex.
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <numeric>
#include <string>

#include "fuzz_check.h"
#include "settings.h"
#include "zorv.h"

namespace {

using namespace zorv::sim;

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    // Blank text has to leave here, since substr throws out_of_range when its start is npos.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Nothing at or after `from` counts as failure, so a bare "0x", a bare "-" and an empty list item
// are all refused.
bool AllOf(const std::string& s, size_t from, int (*is)(int)) {
    if (from >= s.size()) return false;
    for (size_t i = from; i < s.size(); ++i)
        if (!is(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// The board code a list item stands for, or false.
bool BoardCode(const std::string& item, int32_t* code) {
    // strtoull sets errno on overflow but never clears it, so a stale ERANGE would make a good
    // number look too large.
    errno = 0;
    long long v;
    // The digit test comes before strtoull because strtoull itself skips blanks and accepts a
    // sign; without it "0x-1" or "- 5" would pass.
    if (item.compare(0, 2, "0x") == 0 && AllOf(item, 2, isxdigit)) {
        const unsigned long long u = strtoull(item.c_str() + 2, nullptr, 16);
        if (errno != 0 || u > UINT32_MAX) return false;
        v = (long long)u;
    } else if (item.compare(0, 1, "-") == 0 && AllOf(item, 1, isdigit)) {
        const unsigned long long u = strtoull(item.c_str() + 1, nullptr, 10);
        // The magnitude may reach 0x80000000, one more than INT32_MAX, so "-2147483648" is taken
        // and "-2147483649" is not.
        if (errno != 0 || u == 0 || u > 0x80000000ull) return false;
        v = -(long long)u;
    } else if (AllOf(item, 0, isdigit)) {
        const unsigned long long u = strtoull(item.c_str(), nullptr, 10);
        // Decimals may use the full unsigned range and wrap to the same 32 bits: "4294967295",
        // "0xFFFFFFFF" and "-1" all give code -1.
        if (errno != 0 || u > UINT32_MAX) return false;
        v = (long long)u;
    } else {
        // Items such as "+5", "0X1F" and "1 2" end here.
        return false;
    }
    *code = int32_t(uint32_t(v));
    return true;
}

// Builds the expected list independently of ParseBoards, then compares verdict, message and codes,
// including order and duplicates.
void CheckBoards(const std::string& text) {
    std::vector<int32_t> boards;
    std::string error;
    const bool ok = ParseBoards(text, &boards, &error);
    std::vector<int32_t> want;
    bool wantOk = true;
    if (text.empty()) {
        want = {ZORV_BOARD_ALPHA};
    } else if (text != "none") {
        size_t start = 0;
        while (wantOk) {
            const size_t comma = text.find(',', start);
            int32_t code = 0;
            // A trailing comma leaves start equal to the text's length, where substr still gives
            // an empty string; "1," therefore fails on its empty second item, as "1,,2" does.
            wantOk = BoardCode(Trim(text.substr(start, comma == std::string::npos ? comma : comma - start)),
                               &code);
            want.push_back(code);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    FUZZ_CHECK(ok == wantOk, "boards \"%s\": parsed %d, the grammar says %d", text.c_str(), ok, wantOk);
    FUZZ_CHECK(ok == error.empty(), "boards \"%s\": message \"%s\"", text.c_str(), error.c_str());
    // Drops the codes gathered before the bad item, along with the 0 pushed for it: a refused list
    // must give the default board, not a partial result.
    if (!wantOk) want = {ZORV_BOARD_ALPHA};
    FUZZ_CHECK(boards == want, "boards \"%s\": wrong codes", text.c_str());
}

void CheckVideo(const std::string& text) {
    // Starts with an entry in place, so that a refusal that merely leaves the vector alone is
    // caught below.
    std::vector<VideoOverride> video = {{3, {}}};
    std::string error;
    const bool ok = ParseVideo(text, &video, &error);
    FUZZ_CHECK(ok == error.empty(), "video \"%s\": message \"%s\"", text.c_str(), error.c_str());
    if (!ok) FUZZ_CHECK(video.empty(), "video \"%s\" refused but applied", text.c_str());
    for (const VideoOverride& o : video) {
        const VideoSignal& s = o.signal;
        FUZZ_CHECK(o.input >= -1 && o.input <= 6, "input %d", o.input);
        // Width and height are either both zero or both positive.
        FUZZ_CHECK(s.width >= 0 && s.width <= kMaxPictureSide && s.height >= 0 &&
                       s.height <= kMaxPictureSide && (s.width == 0) == (s.height == 0),
                   "video \"%s\": %dx%d", text.c_str(), s.width, s.height);
        // The rate limit is multiplied out in 64 bits, which avoids both the rounding of a
        // division and int overflow.
        FUZZ_CHECK(s.fpsNum > 0 && s.fpsDen > 0 && int64_t(s.fpsNum) <= int64_t(kMaxFps) * s.fpsDen,
                   "video \"%s\": %d/%d fps", text.c_str(), s.fpsNum, s.fpsDen);
        FUZZ_CHECK(std::gcd(s.fpsNum, s.fpsDen) == 1, "video \"%s\": %d/%d not reduced", text.c_str(),
                   s.fpsNum, s.fpsDen);
        // A reduced fraction has at most three decimals exactly when its denominator divides 1000:
        // 23.976 is 23976/1000, reduced to 2997/125, and 1000 % 125 is 0.
        FUZZ_CHECK(1000 % s.fpsDen == 0, "video \"%s\": more than three decimals", text.c_str());
    }
}

void CheckScalars(const std::string& text) {
    std::string error;
    // -1 lies outside the accepted range, so a parser that returns without writing the value fails
    // either way.
    int bytes = -1;
    bool ok = ParseAudioFrameBytes(text, &bytes, &error);
    FUZZ_CHECK(ok == error.empty(), "audio \"%s\"", text.c_str());
    FUZZ_CHECK(ok ? bytes >= 0 && bytes <= kMaxAudioFrameBytes : bytes == kDefaultAudioFrameBytes,
               "audio \"%s\": %d", text.c_str(), bytes);

    // The checks take an empty message to mean success, so one left by the previous parser would
    // fail an accepted text here.
    error.clear();
    uint64_t timestamp = 1;
    ok = ParseTimestamp(text, &timestamp, &error);
    FUZZ_CHECK(ok == error.empty() && (ok || timestamp == 0), "timestamp \"%s\"", text.c_str());
    // Empty text has no digits to compare with the value.
    if (ok && !text.empty()) {
        // Read back in the text's own base, without its leading zeros.
        const bool hex = text.compare(0, 2, "0x") == 0;
        // For "0x00Ff" the digits become "Ff", then "ff" in lower case, which must equal 255
        // printed with %llx. An accepted sign, blank or silently clamped overflow would show up as
        // a difference.
        std::string digits = hex ? text.substr(2) : text;
        const size_t first = digits.find_first_not_of('0');
        // All zeros must keep one digit, because printf shows the value 0 as "0".
        digits = first == std::string::npos ? "0" : digits.substr(first);
        char shown[32];
        snprintf(shown, sizeof shown, hex ? "%llx" : "%llu", (unsigned long long)timestamp);
        std::string lower = digits;
        for (char& c : lower) c = char(tolower((unsigned char)c));
        FUZZ_CHECK(shown == lower, "timestamp \"%s\" read as %llu", text.c_str(),
                   (unsigned long long)timestamp);
    }

    error.clear();
    // The rule placed here beforehand must be gone after a refusal.
    std::vector<FaultRule> rules = {FaultRule{"x", 1, 1}};
    ok = ParseFaults(text, &rules, &error);
    FUZZ_CHECK(ok == error.empty() && (ok || rules.empty()), "faults \"%s\"", text.c_str());
    for (const FaultRule& r : rules)
        FUZZ_CHECK(IsInjectableOperation(r.operation) && r.status != 0, "fault rule %s", r.operation.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // FuzzedDataProvider takes integers from the end of the data, so a corpus file is the setting
    // text followed by one selector byte, taken modulo 3. Empty input gives 0 and checks an empty
    // board list.
    const int parser = input.ConsumeIntegralInRange(0, 2);
    const std::string text = input.ConsumeRemainingBytesAsString();
    switch (parser) {
        case 0:
            CheckBoards(text);
            break;
        case 1:
            CheckVideo(text);
            break;
        default:
            CheckScalars(text);
            break;
    }
    return 0;
}
