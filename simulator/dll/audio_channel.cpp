#include "audio_channel.h"

#include <cstring>
#include <new>

#include "settings.h"
#include "surface_layout.h"
#include "tone.h"

namespace zorv::sim {

AudioChannel::AudioChannel(uint32_t serial, const AudioChannelConfig& config)
    : Channel(Kind::kAudio, serial), config_(config) {
    if (config_.sound)
        feed_.reset(new SoundFeed(config_.sound, serial,
                                  uint32_t(uint64_t(PacingBytes()) * 500 / uint64_t(config_.sampleRate))));
}

std::string AudioChannel::DeleteNote() const { return feed_ ? feed_->Note(bytePosition_ / 2) : ""; }

ZORV_STATUS AudioChannel::PrepareRun() {
    try {
        // The extra byte keeps the buffer from being empty when frameBytes is 0.
        buffer_.assign(size_t(config_.frameBytes) + 1, 0);
    } catch (const std::bad_alloc&) {
        return ZORV_STATUS_OUT_OF_MEMORY;
    }
    if (feed_) feed_->BeginRun(bytePosition_ / 2);
    return ZORV_STATUS_SUCCESS;
}

int AudioChannel::PacingBytes() const {
    return config_.frameBytes > 0 ? config_.frameBytes : kDefaultAudioFrameBytes;
}

// One slot of 4096 bytes at 32000 Hz is 2048 samples, so it is due after 64 ms.
uint64_t AudioChannel::DueNs(uint64_t slots) const {
    // Two bytes a sample.
    return ScaleCount(slots * uint64_t(PacingBytes()), 1000000000ull, 2ull * uint64_t(config_.sampleRate));
}

bool AudioChannel::Deliver(uint64_t, void* function, void* context) {
    ZORV_AUDIO_CALLBACK_INFO info;
    std::memset(&info, 0, sizeof info);
    if (feed_)
        feed_->Fill(buffer_.data(), bytePosition_, config_.frameBytes);
    else
        FillTone(buffer_.data(), bytePosition_, config_.frameBytes, config_.sampleRate);
    info.context = context;
    info.channel = config_.handle;
    info.frame.data = buffer_.data();
    info.frame.size = config_.frameBytes;
    info.frame.timestamp =
        config_.firstTimestamp + ScaleCount(bytePosition_ / 2, 10000000ull, uint64_t(config_.sampleRate));
    // Moves on only after the timestamp is taken, which therefore marks the frame's first sample.
    bytePosition_ += uint64_t(config_.frameBytes);
    if (function) reinterpret_cast<ZORV_AUDIO_CALLBACK>(function)(&info);
    return true;
}

}  // namespace zorv::sim
