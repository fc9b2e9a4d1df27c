// sound_feed.h - an audio channel's samples from a sound file.
//
// Sample k of the channel's stream (k counts on across stop and start) is
// sample frame start + k mod (frames - start) of the file, mixed to 16-bit
// mono (sound_footage.h): the sound loops on the channel's own sample clock.
// The trace gets a FOOTAGE: line at each start; a file that shrinks while
// playing leaves silence, with one line on stderr and one in the trace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_settings.h"
#include "sound_footage.h"

namespace zorv::sim {

struct LoadedSound {
    footage::SoundEntry entry;
    footage::SoundFootage sound;
};

class SoundFeed {
public:
    SoundFeed(std::shared_ptr<const LoadedSound> sound, uint32_t channelSerial);

    void BeginRun(uint64_t sample);
    // `count` bytes of the 16-bit little-endian stream from byte `bytePosition`.
    void Fill(uint8_t* dst, uint64_t bytePosition, int count);
    // Whole passes through the sound before sample `sample`.
    uint64_t Loops(uint64_t sample) const { return sample / span_; }

private:
    void Samples(uint64_t first, size_t count, int16_t* out);
    void Trace(const std::string& what);

    std::shared_ptr<const LoadedSound> sound_;
    std::string channel_;
    std::unique_ptr<footage::ByteSource> file_;
    uint64_t span_;
    bool lost_ = false;
    std::vector<uint8_t> bytes_;
    std::vector<int16_t> samples_;
};

}  // namespace zorv::sim
