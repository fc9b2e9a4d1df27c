// YUV4MPEG2: a header line "YUV4MPEG2 W.. H.. F..:.. [I.] [A..:..] [C...]
// [X...]", then frames, each a line "FRAME[ params]" and the picture's
// planes (Y, then Cb and Cr when the colour space has them).  The reading
// checks every frame line and skips the planes, so a file of any length is
// read in small pieces.
#include <cstring>
#include <numeric>

#include "settings.h"
#include "video_footage.h"

namespace zorv::footage {
namespace {

// Longer header or frame lines are refused: they are no YUV4MPEG2 file.
constexpr size_t kMaxLine = kMaxY4mLine;

// Splits at spaces and drops empty words, so doubled or trailing spaces do no harm and ReadY4m can
// take the first character of a word without a length check.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const std::string word =
            line.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (!word.empty()) words.push_back(word);
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return words;
}

// Accepts plain decimal digits, without sign or spaces. The ten-character limit keeps the sum far
// inside the range of long long, so the comparison with `max` can wait until the end; *value is
// written only on success.
bool Digits(const std::string& text, long long max, long long* value) {
    if (text.empty() || text.size() > 10) return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    *value = v;
    return true;
}

// "30000:1001"
bool Ratio(const std::string& text, long long* num, long long* den) {
    // Zero passes on either side, so an aspect of 0:0 is accepted; ReadY4m refuses a zero in the
    // frame rate itself.
    const size_t colon = text.find(':');
    return colon != std::string::npos && Digits(text.substr(0, colon), 0x7FFFFFFF, num) &&
           Digits(text.substr(colon + 1), 0x7FFFFFFF, den);
}

// The match is exact, so a name with a depth suffix such as 420p10 is refused rather than read as
// 8-bit samples.
bool ColourSpace(const std::string& name, Chroma* chroma) {
    if (name == "420jpeg" || name == "420mpeg2" || name == "420paldv" || name == "420")
        *chroma = Chroma::k420;
    else if (name == "422")
        *chroma = Chroma::k422;
    else if (name == "444")
        *chroma = Chroma::k444;
    else if (name == "mono")
        *chroma = Chroma::kMono;
    else
        return false;
    return true;
}

// The line at `offset` without its "\n" (*length counts the "\n"); false
// when no "\n" comes within kMaxLine bytes or before the end of the file.
bool ReadLine(ByteSource& source, uint64_t offset, std::string* line, size_t* length) {
    // The byte beyond kMaxLine leaves room for the newline after a line of full length.
    char buffer[kMaxLine + 1];
    const size_t got = source.ReadAt(offset, buffer, sizeof buffer);
    const void* end = std::memchr(buffer, '\n', got);
    if (!end) return false;
    *length = size_t(static_cast<const char*>(end) - buffer) + 1;
    line->assign(buffer, *length - 1);
    return true;
}

}  // namespace

uint64_t PictureBytes(Chroma chroma, int width, int height) {
    const uint64_t luma = uint64_t(width) * uint64_t(height);
    const uint64_t cw = uint64_t(width + 1) / 2, ch = uint64_t(height + 1) / 2;
    switch (chroma) {
        case Chroma::k420:
            return luma + 2 * cw * ch;
        case Chroma::k422:
            return luma + 2 * cw * uint64_t(height);
        case Chroma::k444:
            return 3 * luma;
        case Chroma::kMono:
            return luma;
        case Chroma::kYuyv:
            break;
    }
    return 2 * luma;
}

bool ParseY4mHeader(const std::string& header, const std::string& path, VideoFootage* footage,
                    std::string* colourSpace, std::string* why) {
    long long w = 0, h = 0, num = 0, den = 0;
    bool haveW = false, haveH = false, haveF = false;
    std::string& colour = *colourSpace;
    colour = "420jpeg";
    const std::vector<std::string> words = Words(header);
    for (size_t i = 1; i < words.size(); ++i) {
        const char tag = words[i][0];
        const std::string value = words[i].substr(1);
        bool ok = true;
        if (tag == 'W') {
            ok = haveW = Digits(value, 0x7FFFFFFF, &w);
        } else if (tag == 'H') {
            ok = haveH = Digits(value, 0x7FFFFFFF, &h);
        } else if (tag == 'F') {
            ok = haveF = Ratio(value, &num, &den);
        } else if (tag == 'A') {
            long long a = 0, b = 0;
            ok = Ratio(value, &a, &b);
        } else if (tag == 'C') {
            colour = value;
        } else if (tag == 'X') {
            if (value == "COLORRANGE=FULL") footage->fullRange = true;
        }
        // I (interlacing): interlaced frames are delivered as whole frames.
        if (!ok) {
            *why = "header tag \"" + words[i] + "\" is not numeric (W, H: a number; F, A: NUM:DEN)";
            return false;
        }
    }
    if (!haveW || !haveH || !haveF) {
        *why = "the header lacks the W, H or F tag";
        return false;
    }
    if (w < 1 || h < 1 || w > sim::kMaxPictureSide || h > sim::kMaxPictureSide) {
        *why = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + "; sides must be 1.." +
               std::to_string(sim::kMaxPictureSide);
        return false;
    }
    if (num == 0 || den == 0) {
        *why = "frame rate F" + std::to_string(num) + ":" + std::to_string(den) +
               " has a zero numerator or denominator";
        return false;
    }
    if (num > den * sim::kMaxFps) {
        *why = "frame rate " + std::to_string(num) + "/" + std::to_string(den) + " is over " +
               std::to_string(sim::kMaxFps) +
               "; lower it with: " + FixCommand(path, "-r 60 -pix_fmt yuv420p", "-fixed.y4m");
        return false;
    }
    if (!ColourSpace(colour, &footage->chroma)) {
        *why =
            "colour space C" + colour +
            " is not one the board plays (8-bit 420jpeg, 420mpeg2, 420paldv, 420, 422, 444, mono); convert "
            "it with: " +
            FixCommand(path, "-pix_fmt yuv420p", "-8bit.y4m");
        return false;
    }
    const long long g = std::gcd(num, den);
    footage->container = Container::kY4m;
    footage->width = int(w);
    footage->height = int(h);
    footage->fpsNum = int(num / g);
    footage->fpsDen = int(den / g);
    footage->pictureBytes = PictureBytes(footage->chroma, footage->width, footage->height);

    return true;
}

bool ReadY4m(ByteSource& source, const std::string& path, VideoFootage* footage, std::string* why) {
    std::string header;
    size_t headerBytes = 0;
    if (!ReadLine(source, 0, &header, &headerBytes)) {
        *why = "the YUV4MPEG2 header line has no end within " + std::to_string(kMaxLine) + " bytes";
        return false;
    }
    std::string colour;
    if (!ParseY4mHeader(header, path, footage, &colour, why)) return false;
    const uint64_t size = source.Size();
    uint64_t at = headerBytes;
    while (at < size) {
        std::string line;
        size_t lineBytes = 0;
        const bool whole = ReadLine(source, at, &line, &lineBytes);
        if (!whole || line.compare(0, 5, "FRAME") != 0 || (line.size() > 5 && line[5] != ' ')) {
            if (!whole && !footage->frameOffsets.empty() && size - at <= kMaxLine) {
                footage->notes.push_back("the last frame is cut off in its FRAME line; it is dropped");
                break;
            }
            *why = "no FRAME line at byte " + std::to_string(at) + ": the header (" +
                   std::to_string(footage->width) + "x" + std::to_string(footage->height) + " C" + colour +
                   ", " + std::to_string(footage->pictureBytes) + " bytes a frame) disagrees with the data";
            return false;
        }
        const uint64_t picture = at + lineBytes;
        if (size - picture < footage->pictureBytes) {
            if (footage->frameOffsets.empty()) {
                *why = "no whole frame: the first holds " + std::to_string(size - picture) + " of its " +
                       std::to_string(footage->pictureBytes) + " bytes";
                return false;
            }
            footage->notes.push_back("the last frame is cut off (" + std::to_string(size - picture) + " of " +
                                     std::to_string(footage->pictureBytes) + " bytes); it is dropped");
            break;
        }
        footage->frameOffsets.push_back(picture);
        at = picture + footage->pictureBytes;
    }
    if (footage->frameOffsets.empty()) {
        *why = "no whole frame after the header";
        return false;
    }
    return true;
}

}  // namespace zorv::footage
