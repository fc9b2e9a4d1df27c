#include "tone.h"

#include <cmath>

namespace zorv::sim {

int16_t ToneSample(uint64_t n, int rate) {
    // kToneHz whole cycles fit in `rate` samples, so n mod rate keeps the
    // argument small and exact however long the channel runs.
    const double phase = 2.0 * 3.14159265358979323846 * kToneHz * double(n % uint64_t(rate)) / rate;
    return int16_t(std::lround(kToneAmplitude * std::sin(phase)));
}

void FillTone(uint8_t* dst, uint64_t bytePos, int count, int rate) {
    for (int i = 0; i < count; ++i) {
        const uint64_t byte = bytePos + uint64_t(i);
        const uint16_t sample = uint16_t(ToneSample(byte / 2, rate));
        dst[i] = uint8_t((byte & 1) ? sample >> 8 : sample & 0xFF);
    }
}

}  // namespace zorv::sim
