// WAV files: the RIFF chunks up to "fmt " and "data", the format chunk's
// sample format, and why a file that is none is refused.
#include <cstring>

#include "sound_footage.h"
#include "video_footage.h"

namespace zorv::footage {
namespace {

const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string ToS16(const std::string& path) { return FixCommand(path, "-ac 1 -c:a pcm_s16le", "-s16.wav"); }

// Why a file that is no WAV is refused: video is named as such, and the
// command that makes a WAV is given only where the signature shows a sound
// file ffmpeg reads (a headerless file needs raw=, a container may hold no sound).
std::string NotWav(ByteSource& source, const std::string& path) {
    uint8_t head[192];
    const FileSignature signature = Sniff(head, source.ReadAt(0, head, sizeof head));
    switch (signature.kind) {
        case FileKind::kY4m:
        case FileKind::kAnnexB:
            return signature.name + ": video, not sound; give it as ZORV_SIM_FOOTAGE";
        case FileKind::kVideoContainer:
        case FileKind::kVideoFile:
            return signature.name +
                   ", not a WAV file; if it holds sound, ffmpeg's -vn -ac 1 -c:a pcm_s16le "
                   "makes a WAV file of it";
        case FileKind::kSoundFile:
            return signature.name + ", not a WAV file; convert it with: " + ToS16(path);
        case FileKind::kUnknown:
        case FileKind::kWav:  // a RIFF WAVE header the reader found no WAV behind
            break;
    }
    return "not a WAV file; headerless samples need the option raw=s16le:RATE:CHANNELS";
}

}  // namespace

bool ReadWav(ByteSource& source, const std::string& path, SoundFootage* sound, std::string* why) {
    const uint64_t size = source.Size();
    uint8_t header[12];
    if (!source.ReadExactly(0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        *why = NotWav(source, path);
        return false;
    }
    bool haveFormat = false, haveData = false;
    uint64_t dataSize = 0;
    for (uint64_t at = 12; at + 8 <= size && !(haveFormat && haveData);) {
        uint8_t chunk[8];
        if (!source.ReadExactly(at, chunk, 8)) break;
        const uint32_t length = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {0};
            const uint32_t want = std::min<uint32_t>(length, sizeof fmt);
            if (!source.ReadExactly(at + 8, fmt, want)) break;
            if (!ReadWavFormat(fmt, length, path, sound, why)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            sound->dataOffset = at + 8;
            haveData = true;
            dataSize = length;
            if (length == 0 || length == 0xFFFFFFFFu || at + 8 + length > size) {
                // A WAV written to a pipe cannot go back to its sizes: 0xFFFFFFFF, or 0 from some
                // writers (ffmpeg reads both to the end of the file, as here).
                dataSize = size - (at + 8);
                if (length != 0xFFFFFFFFu)
                    sound->notes.push_back("the data chunk says " + std::to_string(length) +
                                           " bytes, the file holds " + std::to_string(dataSize) +
                                           "; they are played");
                break;
            }
        }
        at += 8 + uint64_t(length) + (length & 1);  // odd-sized chunks carry a pad byte
    }
    if (!haveFormat || !haveData) {
        *why = std::string("no ") + (haveFormat ? "data" : "fmt") +
               " chunk; rewrite the file with: " + ToS16(path);
        return false;
    }
    sound->frames = dataSize / uint64_t(sound->blockAlign);
    if (sound->frames == 0) {
        *why = "no whole sample in the data chunk";
        return false;
    }
    if (dataSize % uint64_t(sound->blockAlign) != 0)
        sound->notes.push_back("the last sample is cut off; it is dropped");
    return true;
}

bool ReadWavFormat(const uint8_t* fmt, uint32_t size, const std::string& path, SoundFootage* sound,
                   std::string* why) {
    if (size < 16) {
        *why = "the fmt chunk is too short; rewrite the file with: " + ToS16(path);
        return false;
    }
    uint32_t tag = Le16(fmt);
    sound->channels = Le16(fmt + 2);
    sound->rate = int(std::min<uint32_t>(Le32(fmt + 4), 0x7FFFFFFF));
    sound->blockAlign = Le16(fmt + 12);
    const int bits = Le16(fmt + 14);
    if (tag == 0xFFFE && size >= 40 && std::memcmp(fmt + 26, kGuidTail, sizeof kGuidTail) == 0)
        tag = Le16(fmt + 24);
    if (tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        sound->format = bits == 8    ? SampleFormat::kU8
                        : bits == 16 ? SampleFormat::kS16
                        : bits == 24 ? SampleFormat::kS24
                                     : SampleFormat::kS32;
    } else if (tag == 3 && (bits == 32 || bits == 64)) {
        sound->format = bits == 32 ? SampleFormat::kF32 : SampleFormat::kF64;
    } else {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", unsigned(tag));
        *why = std::string("the codec (format ") + code + ", " + std::to_string(bits) +
               " bits) is not PCM or float; convert it with: " + ToS16(path);
        return false;
    }
    if (sound->channels < 1 || sound->channels > 2) {
        *why = std::to_string(sound->channels) +
               " channels; the board mixes mono or stereo, mix it down with: " + ToS16(path);
        return false;
    }
    if (sound->rate < 1) {
        *why = "the sample rate is 0; rewrite the file with: " + ToS16(path);
        return false;
    }
    if (sound->blockAlign != sound->channels * bits / 8) {
        *why = "the block size " + std::to_string(sound->blockAlign) + " disagrees with " +
               std::to_string(sound->channels) + " channels of " + std::to_string(bits) +
               " bits; rewrite the file with: " + ToS16(path);
        return false;
    }
    return true;
}

}  // namespace zorv::footage
