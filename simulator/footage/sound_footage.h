// sound_footage.h - a sound file for the audio channels: WAV (PCM of 8, 16,
// 24 or 32 bits, 32- or 64-bit float, WAVE_FORMAT_EXTENSIBLE of those; any
// other chunks skipped, odd-sized ones with their pad byte) or headerless
// 16-bit samples (raw=s16le:RATE:CHANNELS), mono or stereo.
//
// The channel delivers 16-bit mono, made as ffmpeg's "-ac 1 -f s16le" makes
// it (libswresample without dither):
//   8-bit: (x - 128) << 8; 24- and 32-bit: the sample as 32 bits >> 16;
//   float: the value times 32768 rounded to nearest-even, clipped to 16
//   bits (beyond 32 bits, and NaN, -32768, as x86's conversion gives);
//   stereo of 8 or 16 bits: (L + R + 1) >> 1 of the 16-bit samples; stereo
//   of 24 or 32 bits or float: (0.5 L + 0.5 R) in float (double for 64-bit
//   float) from the samples scaled to [-1, 1), then as float.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_settings.h"

namespace zorv::footage {

// Little-endian fields of a WAV header and of the samples.
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

enum class SampleFormat { kU8, kS16, kS24, kS32, kF32, kF64 };

struct SoundFootage {
    SampleFormat format = SampleFormat::kS16;
    int channels = 1;
    int rate = 0;
    int blockAlign = 2;  // bytes of one sample frame (all channels)
    uint64_t dataOffset = 0;
    uint64_t frames = 0;  // whole sample frames in the data
    std::vector<std::string> notes;
};

// Reads a WAV file's chunks (or takes entry.raw) and checks the data: false
// with the reason in *why, with the ffmpeg command that fixes it.
bool ReadSound(ByteSource& source, const SoundEntry& entry, SoundFootage* sound, std::string* why);

// The readers ReadSound picks: a WAV file (wav_reader.cpp), headerless
// 16-bit samples (raw_reader.cpp).
bool ReadWav(ByteSource& source, const std::string& path, SoundFootage* sound, std::string* why);
bool ReadRawSound(ByteSource& source, const RawSound& raw, SoundFootage* sound, std::string* why);

// A WAV "fmt " chunk of `size` bytes (the first min(size, 40) at fmt):
// the sample format into *sound; false with the reason and the fix.
bool ReadWavFormat(const uint8_t* fmt, uint32_t size, const std::string& path, SoundFootage* sound,
                   std::string* why);

// `count` sample frames of `bytes` to 16-bit mono (the rule above).
void ToMono16(const SoundFootage& sound, const uint8_t* bytes, size_t count, int16_t* out);

}  // namespace zorv::footage
