#include "sound_footage.h"

#include <cmath>
#include <cstring>

#include "video_footage.h"

namespace zorv::footage {
namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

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
        default:
            return "not a WAV file; headerless samples need the option raw=s16le:RATE:CHANNELS";
    }
}

// The "fmt " chunk's sample format; false with the reason.
bool ReadFormat(const uint8_t* fmt, uint32_t size, const std::string& path, SoundFootage* sound,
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
            if (!ReadFormat(fmt, length, path, sound, why)) return false;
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

int16_t Clip16(int64_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// lrintf then a clip to 16 bits, as x86's conversion does it: out of the
// 32-bit range (and NaN) it gives INT32_MIN, so -32768.
int16_t FloatTo16(float v) {
    const float scaled = v * 32768.0f;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return -32768;
    return Clip16(int64_t(std::nearbyint(scaled)));
}
int16_t DoubleTo16(double v) {
    const double scaled = v * 32768.0;
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) return -32768;
    return Clip16(int64_t(std::nearbyint(scaled)));
}

// One channel's sample as an integer of its own width (8 bits as signed 16, 24 as 32).
int32_t IntegerSample(SampleFormat format, const uint8_t* p) {
    switch (format) {
        case SampleFormat::kU8:
            return (int32_t(p[0]) - 128) * 256;
        case SampleFormat::kS16:
            return int16_t(Le16(p));
        case SampleFormat::kS24:
            return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
        default:
            return int32_t(Le32(p));
    }
}

float FloatSample(SampleFormat format, const uint8_t* p) {
    if (format == SampleFormat::kF32) {
        const uint32_t bits = Le32(p);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    return float(IntegerSample(format, p)) * (1.0f / 2147483648.0f);
}

double DoubleSample(const uint8_t* p) {
    const uint64_t bits = uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

int BytesPerSample(SampleFormat format) {
    switch (format) {
        case SampleFormat::kU8:
            return 1;
        case SampleFormat::kS16:
            return 2;
        case SampleFormat::kS24:
            return 3;
        case SampleFormat::kF64:
            return 8;
        default:
            return 4;
    }
}

}  // namespace

bool ReadSound(ByteSource& source, const SoundEntry& entry, SoundFootage* sound, std::string* why) {
    *sound = SoundFootage();
    if (source.Size() == 0) {
        *why = "the file is empty";
        return false;
    }
    if (entry.raw.rate > 0) {
        sound->rate = entry.raw.rate;
        sound->channels = entry.raw.channels;
        sound->blockAlign = 2 * entry.raw.channels;
        sound->frames = source.Size() / uint64_t(sound->blockAlign);
        if (sound->frames == 0) {
            *why = "no whole sample in the file";
            return false;
        }
        if (source.Size() % uint64_t(sound->blockAlign) != 0)
            sound->notes.push_back("the last sample is cut off; it is dropped");
    } else if (!ReadWav(source, entry.path, sound, why)) {
        return false;
    }
    if (entry.start >= sound->frames) {
        *why = "start=" + std::to_string(entry.start) + " is beyond the last sample, " +
               std::to_string(sound->frames - 1);
        return false;
    }
    return true;
}

void ToMono16(const SoundFootage& sound, const uint8_t* bytes, size_t count, int16_t* out) {
    const SampleFormat f = sound.format;
    const int step = BytesPerSample(f);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + i * size_t(sound.blockAlign);
        if (sound.channels == 1) {
            if (f == SampleFormat::kF32)
                out[i] = FloatTo16(FloatSample(f, p));
            else if (f == SampleFormat::kF64)
                out[i] = DoubleTo16(DoubleSample(p));
            else if (f == SampleFormat::kS24 || f == SampleFormat::kS32)
                out[i] = int16_t(IntegerSample(f, p) >> 16);
            else
                out[i] = int16_t(IntegerSample(f, p));
        } else if (f == SampleFormat::kU8 || f == SampleFormat::kS16) {
            out[i] = int16_t((IntegerSample(f, p) + IntegerSample(f, p + step) + 1) >> 1);
        } else if (f == SampleFormat::kF64) {
            out[i] = DoubleTo16(DoubleSample(p) * 0.5 + DoubleSample(p + step) * 0.5);
        } else {
            const float left = FloatSample(f, p), right = FloatSample(f, p + step);
            out[i] = FloatTo16(left * 0.5f + right * 0.5f);
        }
    }
}

}  // namespace zorv::footage
