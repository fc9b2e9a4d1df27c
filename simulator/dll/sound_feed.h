// sound_feed.h - an audio channel's samples from a sound file.
//
// Sample k of the channel's stream (k counts on across stop and start) is
// sample frame start + k mod (frames - start) of the file, mixed to 16-bit
// mono (sound_footage.h): the sound loops on the channel's own sample clock.
// The trace gets a FOOTAGE: line at each start; a file that shrinks while
// playing leaves silence, with one line on stderr and one in the trace.
// A live producer's samples (live_sound_reader.h) are taken as they come: each
// frame waits at most half its duration (and 100 ms) for them, and what has
// not come by then is silence, counted in the delete line's note [late N]
// (sample frames); when the producer ends, silence follows, with one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_settings.h"
#include "live_sound_reader.h"
#include "sound_footage.h"

namespace zorv::sim {

using LiveSound = footage::SharedReader<footage::LiveSoundReader>;

struct LoadedSound {
    footage::SoundEntry entry;
    footage::SoundFootage sound;
    std::shared_ptr<LiveSound> live;  // null: a file
};

class SoundFeed {
public:
    // frameMs: how long one of the channel's frames lasts.
    SoundFeed(std::shared_ptr<const LoadedSound> sound, uint32_t channelSerial, uint32_t frameMs);

    void BeginRun(uint64_t sample);
    // `count` bytes of the 16-bit little-endian stream from byte `bytePosition`.
    void Fill(uint8_t* dst, uint64_t bytePosition, int count);
    // The delete line's note at sample `sample`: the whole passes through
    // the file before it ("loops N"), or a live source's late samples.
    std::string Note(uint64_t sample) const;

private:
    void Samples(uint64_t first, size_t count, int16_t* out);
    void LiveSamples(uint64_t first, size_t count, int16_t* out);

    std::shared_ptr<const LoadedSound> sound_;
    std::string channel_;
    std::unique_ptr<footage::ByteSource> file_;
    uint64_t span_;
    bool lost_ = false;
    uint64_t late_ = 0, received_ = 0;
    uint64_t liveNext_ = 0;  // the first sample not yet taken from a live producer
    int16_t last_ = 0;       // the last one taken
    uint32_t waitMs_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<int16_t> samples_;
};

}  // namespace zorv::sim
