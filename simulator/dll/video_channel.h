// video_channel.h - a channel that delivers the test pattern of one signal.
//
// Surfaces (valid only during the callback; the planes are buffers of the
// channel's thread):
//   YUYV / YV12 / unknown format codes: the layouts of surface_layout.h,
//     filled with frame `n` of the pattern, n counting from 0 at creation and
//     continuing across stop and start;
//   H.264: plane 0 holds one Annex-B access unit (sizes[0] its length),
//     width and height are the picture's, pitches[0] is 0 (a byte stream has
//     no lines), planes 1 and 2 are empty.  Each start begins with an IDR
//     picture preceded by SPS and PPS.
//   0x0 signals give surfaces whose sizes and pitches are all 0 (plane 0
//     still points at a valid byte, so a careless reader does not crash).
// With footage (footage_feed.h) the planes hold its frames instead, and
// H.264 footage passes through as the access units; when the footage has
// ended with end=nosignal the surfaces are those of a 0x0 signal.  A live
// source (live_feed.h) gives one frame per slot as its producer sends them.
// Timestamps: the first timestamp plus n frame durations, in 100 ns units,
// wrapping modulo 2^64.
#pragma once

#include <memory>
#include <vector>

#include "channel.h"
#include "footage_feed.h"
#include "picture_encoder.h"
#include "settings.h"
#include "surface_layout.h"

namespace zorv::sim {

struct VideoChannelConfig {
    VideoSignal signal;  // size and rate of the input
    int32_t format = 0;  // delivered format code (never ZORV_FORMAT_ANY)
    uint64_t firstTimestamp = 0;
    ZORV_CHANNEL handle = 0;  // what the callback record carries
    // The footage the input plays (its size and rate are the signal's), or
    // null for the test pattern.
    std::shared_ptr<const LoadedFootage> footage;
    h264::EncoderKind encoder = h264::EncoderKind::kX264;  // of an H.264 channel
};

// The defaults of a channel whose parameters are never set: CBR, Main
// profile, automatic level, 6000 kbit/s, an IDR picture every 50.
ZORV_COMPRESSION_PARAMETERS DefaultCompressionParameters();
// SUCCESS, or INVALID_PARAMETER for a word out of range or a reserved byte set.
ZORV_STATUS ValidateCompressionParameters(const ZORV_COMPRESSION_PARAMETERS& p);

// Whether an H.264 channel can carry a picture of this size (0x0 included).
bool H264Size(int width, int height);

// The encoder configuration of an H.264 channel of `signal` under record `p`.
h264::EncoderConfig EncoderConfigFor(const VideoSignal& signal, const ZORV_COMPRESSION_PARAMETERS& p);

class VideoChannel : public Channel {
public:
    VideoChannel(uint32_t serial, const VideoChannelConfig& config);
    ~VideoChannel() override;

    const VideoChannelConfig& config() const { return config_; }
    // INVALID_FORMAT on a channel that is not H.264; INVALID_PARAMETER for a
    // level that cannot hold the signal's size at its rate; WRONG_STATE while running.
    ZORV_STATUS SetCompression(const ZORV_COMPRESSION_PARAMETERS& p);
    std::string DeleteNote() const override;

protected:
    ZORV_STATUS PrepareRun() override;
    void EndRun() override;
    uint64_t DueNs(uint64_t slots) const override;
    bool Deliver(uint64_t position, void* function, void* context) override;

private:
    // Writes frame `frame` of the pattern into the planes: whole after a
    // (re)allocation, else only the rows that differ between frames.
    void FillPattern(uint32_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch);
    void FillRaw(uint32_t frame, ZORV_SURFACE* surface);
    // The raw planes' pointers, sizes and pitches into the record.
    void DescribePlanes(ZORV_SURFACE* surface) const;
    void EncodeH264(uint32_t frame, ZORV_SURFACE* surface);
    // Footage: the surface of channel frame `frame`; kNothing delivers none.
    FeedResult FillFootage(uint32_t frame, ZORV_SURFACE* surface);
    bool PassesH264Through() const;
    // Opens the run's encoder: a fresh stream, beginning with an IDR.
    ZORV_STATUS OpenEncoder();

    VideoChannelConfig config_;
    ZORV_COMPRESSION_PARAMETERS compression_;
    PlaneLayout layout_;
    std::vector<uint8_t> planes_[3];
    std::vector<uint8_t> accessUnit_;
    std::unique_ptr<h264::PictureEncoder> encoder_;  // while running
    bool planesHoldAFrame_ = false;
    std::unique_ptr<VideoFeed> feed_;  // null: the test pattern
};

}  // namespace zorv::sim
