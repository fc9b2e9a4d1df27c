// video_footage.h - what the reading of a footage file found: the picture
// format, the rate, and where each frame (or access unit) lies in the file.
//
// Every file is read through once, when the setting is loaded; a channel
// then reads one frame at a time by these offsets.  A few bytes are kept per
// frame (an offset, and for H.264 a size and flags), never the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_settings.h"

namespace zorv::footage {

enum class Container { kY4m, kRaw, kH264 };

// The chroma of a planar picture, or kYuyv: raw YUYV, 4:2:2 packed as Y0 U Y1 V.
enum class Chroma { k420, k422, k444, kMono, kYuyv };

// One H.264 access unit: the bytes [offset, offset + size) of the file.
struct AccessUnit {
    uint64_t offset = 0;
    uint32_t size = 0;
    uint16_t audBytes = 0;    // length of a leading access unit delimiter (with its start code)
    uint16_t parameters = 0;  // IDR: index into VideoFootage::parameterSets of the sets in force
    bool idr = false;
    bool hasParameterSets = false;  // holds an SPS and a PPS itself
};

struct VideoFootage {
    Container container = Container::kY4m;
    int width = 0, height = 0;   // of the picture (H.264: the cropped size)
    int fpsNum = 0, fpsDen = 0;  // 0/0: the file gives none (the input's rate applies)
    // Y4M and raw video:
    Chroma chroma = Chroma::k420;
    bool swapChroma = false;  // planes are Y, V, U (raw yv12)
    bool fullRange = false;   // XCOLORRANGE=FULL: converted to studio range
    uint64_t pictureBytes = 0;
    uint64_t firstOffset = 0;            // raw: frame i at firstOffset + i * pictureBytes
    std::vector<uint64_t> frameOffsets;  // Y4M: where each frame's picture bytes begin
    uint64_t rawFrames = 0;
    // H.264:
    std::vector<AccessUnit> units;
    std::vector<std::vector<uint8_t>> parameterSets;  // SPS and PPS NAL units, start codes included
    uint64_t leadingBytes = 0;  // a stream cut inside a NAL unit: the bytes before its first start code

    // Notes on what was dropped (a cut-off last frame); play goes on.
    std::vector<std::string> notes;

    uint64_t FrameCount() const;
    uint64_t FrameOffset(uint64_t frame) const;  // Y4M and raw
    // How many frames from the first lie whole within the first `size` bytes
    // (what a file that shrank still holds).
    uint64_t FramesWithin(uint64_t size) const;
};

// What the first bytes of a file show it to be, so that a file offered in
// the wrong place (a WAV as footage, a Y4M as sound) is named as what it is,
// and a fixing command is given only where ffmpeg reads the format.
enum class FileKind {
    kUnknown,         // no signature: perhaps headerless frames or samples
    kY4m,             // "YUV4MPEG2"
    kAnnexB,          // a start code at byte 0
    kVideoContainer,  // MP4, Matroska, MPEG-TS: may hold an H.264 stream (and sound)
    kVideoFile,       // AVI: video that ffmpeg converts (and perhaps sound)
    kWav,
    kSoundFile,  // MP3, FLAC
};
struct FileSignature {
    FileKind kind = FileKind::kUnknown;
    std::string name;  // "an MP4 file"
};
FileSignature Sniff(const uint8_t* head, size_t size);

// Reads `source` through once as the format its content shows (Y4M by its
// signature, H.264 by a start code at its beginning, or by the start codes
// that follow when it was cut inside a NAL unit; with entry.raw, headerless
// frames of that layout).  False with the reason in *why, which ends with the ffmpeg
// command that makes a file the board plays where there is one; the command
// names the file by the Linux name a Z:\ path stands for (CommandPath).
bool ReadFootage(ByteSource& source, const FootageEntry& entry, VideoFootage* footage, std::string* why);

// The command's name for a file the program calls `path` (Z:\a\b.y4m is
// /a/b.y4m), and a name beside it with `suffix` for the fixed file.
std::string CommandPath(const std::string& path);
// "ffmpeg [INPUT_OPTIONS] -i PATH OPTIONS PATH-WITH-SUFFIX"
std::string FixCommand(const std::string& path, const std::string& options, const std::string& suffix,
                       const std::string& inputOptions = std::string());

// The bytes of one planar (or packed YUYV) picture: chroma planes of
// ceil(width/2) samples a line for 4:2:0 and 4:2:2, ceil(height/2) lines for 4:2:0.
uint64_t PictureBytes(Chroma chroma, int width, int height);

// The longest YUV4MPEG2 header or FRAME line read; a longer one is no YUV4MPEG2.
constexpr size_t kMaxY4mLine = 1024;
// A YUV4MPEG2 header line without its "\n": the picture's format and rate
// into *footage, the C tag's value (420jpeg without one) into *colourSpace.
bool ParseY4mHeader(const std::string& header, const std::string& path, VideoFootage* footage,
                    std::string* colourSpace, std::string* why);

bool ReadY4m(ByteSource& source, const std::string& path, VideoFootage* footage, std::string* why);
bool ReadRawVideo(ByteSource& source, const std::string& path, const RawVideo& raw, VideoFootage* footage,
                  std::string* why);
bool ReadAnnexB(ByteSource& source, const std::string& path, VideoFootage* footage, std::string* why);

}  // namespace zorv::footage
