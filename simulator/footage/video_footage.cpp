/*
 * Recognises a footage file by its first bytes, hands it to the matching reader, and checks the
 * wanted start and length against the frames found. A file without a known signature gets a second
 * chance as an H.264 stream cut in the middle, and is refused only after that. Refusals carry a
 * reason and, where the signature allows one, an ffmpeg command built from the file's own path.
 * Once a file is read, the VideoFootage methods answer from the stored offsets or sizes, by
 * container, without touching the file.
 */
#include "video_footage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zorv::footage {
namespace {

// The length is compared first so that memcmp does not read beyond the size bytes at data.
bool StartsWith(const uint8_t* data, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    return size >= n && std::memcmp(data, text, n) == 0;
}

bool StartCodeAtStart(const uint8_t* head, size_t size) {
    return (size >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 0 && head[3] == 1) ||
           (size >= 3 && head[0] == 0 && head[1] == 0 && head[2] == 1);
}

// How far into a file without a start code at its beginning the start codes
// of an H.264 stream cut at an arbitrary byte are looked for.
constexpr size_t kCutScan = 4 << 20;

// A NAL unit header an H.264 stream can hold (types 1..12; parameter sets and
// IDR pictures are reference NAL units).
bool PlausibleNalHeader(uint8_t header) {
    // The low five bits are the type and the next two the reference level. 0x67 (type 7, level 3)
    // passes; 0x07 (type 7, level 0) does not.
    const int type = header & 0x1F, ref = (header >> 5) & 3;
    if ((header & 0x80) != 0 || type < 1 || type > 12) return false;
    return ref != 0 || (type != 5 && type != 7 && type != 8);
}

// The offset of the first start code of an H.264 stream that begins inside a
// NAL unit (cut at an arbitrary byte), or 0 when the bytes show none: at
// least two start codes within the first kCutScan bytes, each before a NAL
// header H.264 allows.
uint64_t CutStreamStart(ByteSource& source) {
    std::vector<uint8_t> bytes(size_t(std::min<uint64_t>(kCutScan, source.Size())));
    // Shrinks the buffer to what was really read, so that the scan sees no filler zeros after a
    // short read.
    bytes.resize(source.ReadAt(0, bytes.data(), bytes.size()));
    uint64_t first = 0;
    int found = 0;
    // Starts at 2 to look back over two zeros and stops one byte early to leave room for the NAL
    // header. Eight good start codes are taken as proof enough.
    for (size_t i = 2; i + 1 < bytes.size() && found < 8; ++i) {
        if (bytes[i] != 1 || bytes[i - 1] != 0 || bytes[i - 2] != 0) continue;
        // A single impossible header rejects the whole file, which keeps other data with a chance
        // 00 00 01 from passing as a stream.
        if (!PlausibleNalHeader(bytes[i + 1])) return 0;
        // A further zero before the code belongs to its four-byte form: with 00 00 00 01 at offset
        // 12, i is 15 and first becomes 12.
        if (found++ == 0) first = i >= 3 && bytes[i - 3] == 0 ? i - 3 : i - 2;
    }
    // Returning 0 for "none" is unambiguous because ReadFootage calls this only after Sniff has
    // found no start code at byte 0.
    return found >= 2 ? first : 0;
}

// Why a file that is no footage is refused, and the command that makes one
// where its signature shows a format ffmpeg converts.
std::string NotFootage(const FileSignature& signature, const std::string& path) {
    switch (signature.kind) {
        case FileKind::kVideoContainer:
            return signature.name + ", not an H.264 elementary stream; extract the stream with: " +
                   FixCommand(path, "-an -c:v copy -f h264", ".h264");
        case FileKind::kVideoFile:
            return signature.name +
                   ", not a YUV4MPEG2 file nor an H.264 elementary stream; convert it with: " +
                   FixCommand(path, "-an -pix_fmt yuv420p", ".y4m");
        case FileKind::kWav:
        case FileKind::kSoundFile:
            return signature.name + ": sound, not footage; give it as ZORV_SIM_SOUND";
        case FileKind::kUnknown:
        case FileKind::kY4m:     // read by ReadFootage, never refused here
        case FileKind::kAnnexB:  // the same
            break;
    }
    return "not a YUV4MPEG2 file nor an H.264 elementary stream; headerless frames need the option "
           "raw=yuyv422|yuv420p|yv12:WIDTHxHEIGHT[@FPS]";
}

// Ignores case, so that CLIP.Y4M and clip.y4m count as one file. The casts matter because tolower
// is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

}  // namespace

FileSignature Sniff(const uint8_t* head, size_t size) {
    auto at = [&](size_t offset, const char* text) {
        // The offset is checked before the subtraction, which would otherwise wrap for a short
        // file.
        return offset <= size && StartsWith(head + offset, size - offset, text);
    };
    if (at(0, "YUV4MPEG2")) return {FileKind::kY4m, "a YUV4MPEG2 file"};
    if (StartCodeAtStart(head, size)) return {FileKind::kAnnexB, "an H.264 elementary stream"};
    if (at(4, "ftyp") || at(4, "moov") || at(4, "mdat")) return {FileKind::kVideoContainer, "an MP4 file"};
    if (size >= 4 && head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF && head[3] == 0xA3)
        return {FileKind::kVideoContainer, "a Matroska file"};
    // Transport stream packets are 188 bytes long and begin with 0x47, so two sync bytes need 189
    // bytes; ReadFootage's head of 192 covers that.
    if (size >= 189 && head[0] == 0x47 && head[188] == 0x47)
        return {FileKind::kVideoContainer, "an MPEG transport stream"};
    if (at(0, "RIFF") && at(8, "AVI ")) return {FileKind::kVideoFile, "an AVI file"};
    if (at(0, "RIFF") && at(8, "WAVE")) return {FileKind::kWav, "a WAV file"};
    // Without an ID3 tag, the mask checks the rest of the frame sync and the Layer III bits: 0xFB
    // & 0xE6 is 0xE2 and matches, while 0xF1 gives 0xE0 and does not.
    if (at(0, "ID3") || (size >= 2 && head[0] == 0xFF && (head[1] & 0xE6) == 0xE2))
        return {FileKind::kSoundFile, "an MP3 file"};
    if (at(0, "fLaC")) return {FileKind::kSoundFile, "a FLAC file"};
    return {};
}

uint64_t VideoFootage::FrameCount() const {
    switch (container) {
        case Container::kY4m:
            return frameOffsets.size();
        case Container::kRaw:
            return rawFrames;
        case Container::kH264:
            break;
    }
    return units.size();
}

uint64_t VideoFootage::FrameOffset(uint64_t frame) const {
    // For Y4M, frame must be below FrameCount(), as the vector access is unchecked. H.264 units
    // carry their own offsets and do not go through here.
    return container == Container::kY4m ? frameOffsets[size_t(frame)] : firstOffset + frame * pictureBytes;
}

uint64_t VideoFootage::FramesWithin(uint64_t size) const {
    switch (container) {
        case Container::kY4m:
            // A binary search, which relies on the offsets ascending: the frames that end within
            // size then all come before those that do not.
            return uint64_t(std::partition_point(frameOffsets.begin(), frameOffsets.end(),
                                                 [&](uint64_t at) { return at + pictureBytes <= size; }) -
                            frameOffsets.begin());
        case Container::kRaw:
            // The first test keeps the unsigned subtraction from wrapping. The minimum holds a
            // file that has grown to the frames counted at load; with pictures of 100 bytes from
            // offset 0, a size of 250 gives 2.
            return size < firstOffset ? 0 : std::min(rawFrames, (size - firstOffset) / pictureBytes);
        case Container::kH264:
            break;
    }
    return uint64_t(std::partition_point(units.begin(), units.end(),
                                         [&](const AccessUnit& u) { return u.offset + u.size <= size; }) -
                    units.begin());
}

std::string CommandPath(const std::string& path) {
    std::string name = path;
    // Only drive Z is rewritten. A path on another drive keeps its backslashes, which are in the
    // list below and so get it quoted.
    if (name.size() >= 3 && (name[0] == 'Z' || name[0] == 'z') && name[1] == ':' && name[2] == '\\') {
        name = name.substr(2);
        for (char& c : name)
            if (c == '\\') c = '/';
    }
    if (name.find_first_of(" '\"$`\\&;()") == std::string::npos) return name;
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so it closes them, adds \' and opens
    // them again: it's becomes 'it'\''s'.
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string FixCommand(const std::string& path, const std::string& options, const std::string& suffix,
                       const std::string& inputOptions) {
    std::string stem = path;
    const size_t slash = stem.find_last_of("\\/");
    const size_t dot = stem.find_last_of('.');
    // A dot counts as the start of an extension only after the last separator, so /a.b/clip keeps
    // its whole name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem = stem.substr(0, dot);
    // ffmpeg cannot write the file it reads: a clip.y4m that is no Y4M becomes clip-fixed.y4m.
    const std::string fixed = SameName(stem + suffix, path) ? stem + "-fixed" + suffix : stem + suffix;
    // CommandPath is applied last, to both names, so the stem above is cut from the path as given
    // and has to accept either kind of slash.
    return "ffmpeg " + (inputOptions.empty() ? "" : inputOptions + " ") + "-i " + CommandPath(path) + " " +
           options + " " + CommandPath(fixed);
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
    const FileSignature signature = Sniff(head, got);
    bool ok;
    // An explicit raw layout wins over any signature, since headerless pixels may happen to begin
    // like another format.
    if (entry.raw.pixels != RawPixels::kNone) {
        ok = ReadRawVideo(source, path, entry.raw, footage, why);
    } else if (signature.kind == FileKind::kY4m) {
        ok = ReadY4m(source, path, footage, why);
    } else if (signature.kind == FileKind::kAnnexB) {
        ok = ReadAnnexB(source, path, footage, why);
    } else if (signature.kind == FileKind::kUnknown && (footage->leadingBytes = CutStreamStart(source)) > 0) {
        // A stream cut at an arbitrary byte: the reader begins at its first start code.
        ok = ReadAnnexB(source, path, footage, why);
        // leadingBytes was set in the condition above, before ReadAnnexB ran, so that reader must
        // leave the field alone for this note to be right.
        if (ok)
            footage->notes.push_back("the stream begins inside a NAL unit; the " +
                                     std::to_string(footage->leadingBytes) +
                                     " bytes before its first start code are dropped");
    } else {
        *why = NotFootage(signature, path);
        return false;
    }
    if (!ok) return false;
    const uint64_t count = footage->FrameCount();
    // Frames count from 0: of 100 frames, start=99 is accepted and start=100 refused, with 99
    // named as the last.
    if (entry.start >= count) {
        *why = "start=" + std::to_string(entry.start) + " is beyond the last frame, " +
               std::to_string(count - 1);
        return false;
    }
    // The subtraction cannot wrap, as start is below count here. With 100 frames, start=90 and
    // frames=20, the note says that 10 are played; this is no failure.
    if (entry.frames > count - entry.start)
        footage->notes.push_back("frames=" + std::to_string(entry.frames) + " reaches past the end; " +
                                 std::to_string(count - entry.start) + " frames are played");
    return true;
}

}  // namespace zorv::footage
