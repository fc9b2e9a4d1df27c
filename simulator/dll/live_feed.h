// live_feed.h - a video channel's pictures from a live producer.
//
// The channel's clock paces the play: each slot takes one frame (a Y4M
// picture or an H.264 access unit), waiting for it at most half a frame
// period (and 100 ms).  A frame late for its slot gives the previous
// picture again (H.264: an empty access unit), counted in the delete line's
// note [late N]; no frame for a second gives no-signal surfaces until frames
// come again, with a FOOTAGE: line at each change.  When the producer ends,
// end= applies (a live source cannot loop; nosignal by default); bytes the
// reader refuses give one stderr line and no signal.  Each start carries on
// with what the producer sends next, H.264 from its next IDR.
//
// The stream is the setting's, shared by the channels of its inputs: two
// channels running at once take its frames in turn.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "footage_feed.h"
#include "live_video_reader.h"

namespace zorv::sim {

class LiveFeed : public VideoFeed {
public:
    // fpsNum / fpsDen: the channel's rate, which paces the play.
    LiveFeed(std::shared_ptr<const LoadedFootage> footage, uint32_t channelSerial, int fpsNum, int fpsDen);

    void BeginRun() override;
    void Forget() override { shown_ = blackShown_ = false; }
    FeedResult FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) override;
    FeedResult NextAccessUnit(std::vector<uint8_t>* out) override;
    void UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config) override {
        black_.UseEncoder(kind, config);
    }
    void EndRun() override { black_.EndRun(); }
    std::string Note() const override { return "late " + std::to_string(late_); }

private:
    enum class Take { kNew, kRepeat, kNoSignal, kEnded };
    // One frame for this slot into picture_ (or *unit for H.264).
    Take TakeFrame(std::vector<uint8_t>* unit);

    std::shared_ptr<const LoadedFootage> footage_;
    const footage::VideoFootage& video_;
    std::string channel_, path_;
    uint32_t waitMs_;
    std::vector<uint8_t> picture_, neutral_;
    bool havePicture_ = false;  // picture_ holds the last frame
    bool shown_ = false;        // the planes hold it
    bool blackShown_ = false;   // the planes hold the black picture of end=black
    bool gap_ = false, ended_ = false;
    footage::EndMode end_;  // after the end: end=, or nosignal after bytes refused
    uint64_t frames_ = 0, late_ = 0;
    std::chrono::steady_clock::time_point lastFrame_;
    BlackAccessUnits black_;
};

}  // namespace zorv::sim
