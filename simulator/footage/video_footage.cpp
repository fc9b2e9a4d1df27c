/*
 * Turns a footage file into a checked VideoFootage or a reason for refusing it. ReadFootage looks
 * at the configured raw layout and the first bytes, then hands the file to the raw, YUV4MPEG2 or
 * Annex B reader, which fills the frame index. The start and frames settings come last, since they
 * need the frame count. FrameCount and FrameOffset later answer from that index without touching
 * the file.
 */
#include "video_footage.h"

#include <cstring>

namespace zorv::footage {
namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    return size >= n && std::memcmp(data, text, n) == 0;
}

// A container the board cannot play, named by its signature; "" for none.
std::string ContainerName(const uint8_t* head, size_t size) {
    if (size >= 8 && (std::memcmp(head + 4, "ftyp", 4) == 0 || std::memcmp(head + 4, "moov", 4) == 0 ||
                      std::memcmp(head + 4, "mdat", 4) == 0))
        return "an MP4 file";
    if (size >= 4 && head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF && head[3] == 0xA3)
        return "a Matroska file";
    // Transport packets are 188 bytes long and each starts with 0x47, so seeing the second sync
    // byte takes 189 bytes.
    if (size >= 189 && head[0] == 0x47 && head[188] == 0x47) return "an MPEG transport stream";
    return std::string();
}

// Asked only after ContainerName: an MP4 box with a 64-bit length begins 00 00 00 01 and would
// pass as a start code.
bool StartCodeAtStart(const uint8_t* head, size_t size) {
    return (size >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 1) ||
           (size >= 3 && head[0] == 0 && head[1] == 0 && head[2] == 1);
}

}  // namespace

uint64_t VideoFootage::FrameCount() const {
    switch (container) {
        case Container::kY4m:
            return frameOffsets.size();
        case Container::kRaw:
            return rawFrames;
        default:
            return units.size();
    }
}

// `frame` must be below FrameCount(), as the index is not range-checked. Y4M needs a table because
// its FRAME lines can vary in length.
uint64_t VideoFootage::FrameOffset(uint64_t frame) const {
    return container == Container::kY4m ? frameOffsets[size_t(frame)] : firstOffset + frame * pictureBytes;
}

std::string CommandPath(const std::string& path) {
    std::string name = path;
    // Z:\clips\a.y4m becomes /clips/a.y4m. This runs before the quoting test, which would
    // otherwise see the backslashes.
    if (name.size() >= 3 && (name[0] == 'Z' || name[0] == 'z') && name[1] == ':' && name[2] == '\\') {
        name = name.substr(2);
        for (char& c : name)
            if (c == '\\') c = '/';
    }
    if (name.find_first_of(" '\"$`\\&;()") == std::string::npos) return name;
    std::string quoted = "'";
    // An apostrophe cannot stand inside single quotes, so it's becomes 'it'\''s': close, escaped
    // apostrophe, reopen.
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string FixCommand(const std::string& path, const std::string& options, const std::string& suffix,
                       const std::string& inputOptions) {
    std::string stem = path;
    const size_t slash = stem.find_last_of("\\/");
    const size_t dot = stem.find_last_of('.');
    // A dot before the last slash belongs to a folder: v1.2/clip keeps its whole name,
    // v1.2/clip.mp4 loses .mp4.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem = stem.substr(0, dot);
    return "ffmpeg " + (inputOptions.empty() ? "" : inputOptions + " ") + "-i " + CommandPath(path) + " " +
           options + " " + CommandPath(stem + suffix);
}

bool ReadFootage(ByteSource& source, const FootageEntry& entry, VideoFootage* footage, std::string* why) {
    *footage = VideoFootage();
    const std::string& path = entry.path;
    if (source.Size() == 0) {
        *why = "the file is empty";
        return false;
    }
    uint8_t head[192];
    const size_t got = source.ReadAt(0, head, sizeof head);
    bool ok;
    // The raw option is tested first because headerless samples may begin with any bytes, even a
    // signature.
    if (entry.raw.pixels != RawPixels::kNone) {
        ok = ReadRawVideo(source, path, entry.raw, footage, why);
    } else if (StartsWith(head, got, "YUV4MPEG2")) {
        ok = ReadY4m(source, path, footage, why);
    } else if (!ContainerName(head, got).empty()) {
        *why = ContainerName(head, got) + ", not an H.264 elementary stream; extract the stream with: " +
               FixCommand(path, "-an -c:v copy -f h264", ".h264");
        return false;
    } else if (StartCodeAtStart(head, got)) {
        ok = ReadAnnexB(source, path, footage, why);
    } else {
        *why =
            "not a YUV4MPEG2 file nor an H.264 elementary stream (raw frames need the raw= option); make a "
            "YUV4MPEG2 file with: " +
            FixCommand(path, "-pix_fmt yuv420p", ".y4m");
        return false;
    }
    if (!ok) return false;
    const uint64_t count = footage->FrameCount();
    if (entry.start >= count) {
        *why = "start=" + std::to_string(entry.start) + " is beyond the last frame, " +
               std::to_string(count - 1);
        return false;
    }
    // The check above keeps this subtraction from wrapping. With 100 frames, start=90 and
    // frames=20, 20 > 10 adds a note and the reading still succeeds.
    if (entry.frames > count - entry.start)
        footage->notes.push_back("frames=" + std::to_string(entry.frames) + " reaches past the end; " +
                                 std::to_string(count - entry.start) + " frames are played");
    return true;
}

}  // namespace zorv::footage
