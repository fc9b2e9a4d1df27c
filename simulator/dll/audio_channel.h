// audio_channel.h - a channel that delivers the 1 kHz tone (tone.h) as
// 16-bit signed little-endian mono PCM at the channel's sample rate.
//
// Frames hold a fixed number of bytes (ZORV_SIM_AUDIO, default 4096) cut
// from one continuous byte stream, so an odd size splits a sample between two
// frames and the frames still concatenate to clean PCM.  Frames are paced by
// the samples they carry; a size of 0 gives empty frames at the pace of
// 4096-byte ones, all with the same timestamp (they last no time).  The
// timestamp of a frame is the first timestamp plus the duration of the
// samples before it, in 100 ns units; the stream continues across stop and
// start.  With ZORV_SIM_SOUND the samples come from its file (sound_feed.h).
#pragma once

#include <memory>
#include <vector>

#include "channel.h"
#include "sound_feed.h"

namespace zorv::sim {

struct AudioChannelConfig {
    int sampleRate = 32000;
    int frameBytes = 4096;
    uint64_t firstTimestamp = 0;
    ZORV_CHANNEL handle = 0;
    std::shared_ptr<const LoadedSound> sound;  // null: the tone
};

class AudioChannel : public Channel {
public:
    AudioChannel(uint32_t serial, const AudioChannelConfig& config);
    ~AudioChannel() override { Stop(); }
    std::string DeleteNote() const override;

protected:
    ZORV_STATUS PrepareRun() override;
    uint64_t DueNs(uint64_t slots) const override;
    bool Deliver(uint64_t position, void* function, void* context) override;

private:
    int PacingBytes() const;

    AudioChannelConfig config_;
    std::vector<uint8_t> buffer_;
    uint64_t bytePosition_ = 0;
    std::unique_ptr<SoundFeed> feed_;  // null: the tone
};

}  // namespace zorv::sim
