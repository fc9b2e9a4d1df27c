/*
 * Opens a sound file through the reader its settings ask for, then converts stretches of its
 * sample frames to 16-bit mono. ReadSound fills the SoundFootage, whose format, channel count and
 * block size steer ToMono16 afterwards. The conversion keeps no state between calls, so a sound
 * may be converted in pieces of any length. Integer samples stay integers where they can, while
 * float samples and stereo of 24 or 32 bits go through floating point.
 */
#include "sound_footage.h"

#include <cmath>
#include <cstring>

namespace zorv::footage {
namespace {

int16_t Clip16(int64_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// lrintf then a clip to 16 bits, as x86's conversion does it: out of the
// 32-bit range (and NaN) it gives INT32_MIN, so -32768.
int16_t FloatTo16(float v) {
    const float scaled = v * 32768.0f;
    // Written as a negated range test so that NaN fails it too. It must come before the clip: 2.0
    // clips to 32767, but 70000.0 scales beyond 32 bits and gives -32768.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return -32768;
    return Clip16(int64_t(std::nearbyint(scaled)));
}
int16_t DoubleTo16(double v) {
    const double scaled = v * 32768.0;
    // The limit here is that of 64 bits, so 70000.0 as a double still clips to 32767, unlike in
    // FloatTo16.
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) return -32768;
    return Clip16(int64_t(std::nearbyint(scaled)));
}

// One channel's sample as an integer of its own width (8 bits as signed 16, 24 as 32).
int32_t IntegerSample(SampleFormat format, const uint8_t* p) {
    switch (format) {
        case SampleFormat::kU8:
            // Silence at 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
            return (int32_t(p[0]) - 128) * 256;
        case SampleFormat::kS16:
            return int16_t(Le16(p));
        case SampleFormat::kS24:
            // The three bytes go to the top of the word, so the sample's sign bit lands in bit 31
            // and needs no extension: 00 00 80 gives -2147483648.
            return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
        case SampleFormat::kS32:
        case SampleFormat::kF32:  // never asked: FloatSample reads these
        case SampleFormat::kF64:  // never asked: DoubleSample reads these
            break;
    }
    return int32_t(Le32(p));
}

float FloatSample(SampleFormat format, const uint8_t* p) {
    if (format == SampleFormat::kF32) {
        const uint32_t bits = Le32(p);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // The factor fits samples that fill 32 bits, so of the integer formats only kS24 and kS32 may
    // come here; ToMono16 keeps to that.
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
        case SampleFormat::kS32:
        case SampleFormat::kF32:
            return 4;
        case SampleFormat::kF64:
            return 8;
    }
    return 4;  // not reached: every format is listed
}

}  // namespace

bool ReadSound(ByteSource& source, const SoundEntry& entry, SoundFootage* sound, std::string* why) {
    *sound = SoundFootage();
    if (source.Size() == 0) {
        *why = "the file is empty";
        return false;
    }
    // A raw rate above zero selects the headerless reader, so a WAV signature is not looked for
    // then.
    const bool read = entry.raw.rate > 0 ? ReadRawSound(source, entry.raw, sound, why)
                                         : ReadWav(source, entry.path, sound, why);
    if (!read) return false;
    if (entry.start >= sound->frames) {
        *why = "start=" + std::to_string(entry.start) + " is beyond the last sample, " +
               std::to_string(sound->frames - 1);
        return false;
    }
    return true;
}

// bytes must hold count * blockAlign bytes. Any channel count but 1 is taken as stereo, with the
// right sample directly after the left.
void ToMono16(const SoundFootage& sound, const uint8_t* bytes, size_t count, int16_t* out) {
    const SampleFormat f = sound.format;
    const int step = BytesPerSample(f);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + i * size_t(sound.blockAlign);
        // Mono of 24 and 32 bits drops its low bits, whereas stereo rounds: a 32-bit sample of
        // 65535 gives 0 in mono, but 1 when both stereo channels hold it.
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
            // The sum is made in 32 bits and cannot overflow. Halves round upwards: 3 and 4 give
            // 4, -3 and -4 give -3.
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
