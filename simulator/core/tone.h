// tone.h - the audio channel's signal: a steady 1 kHz sine at half of full
// scale, as 16-bit signed little-endian mono samples.
#pragma once

#include <cstdint>

namespace zorv::sim {

constexpr int kToneHz = 1000;
constexpr int kToneAmplitude = 16384;

// Sample n of the tone at `rate` Hz; its phase depends on n only, so frames
// cut anywhere from the stream join without a step.
int16_t ToneSample(uint64_t n, int rate);

// Writes `count` bytes of the sample stream starting at byte `bytePos`
// (sample bytePos/2, low byte first), so frames of odd byte counts still
// concatenate to the same stream.
void FillTone(uint8_t* dst, uint64_t bytePos, int count, int rate);

}  // namespace zorv::sim
