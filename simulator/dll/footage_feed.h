// footage_feed.h - a video channel's pictures from a footage file.
//
// The feed reads one frame at a time through its own handle of the file,
// puts it into the format the channel delivers (picture_convert.h), draws
// the frame-number bands over it with band=on, and writes the trace's
// FOOTAGE: lines: one at each start (file, first frame), one at the end.
// A file that shrinks under the channel ends the play as end= says, with
// one line on stderr.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_player.h"
#include "footage_settings.h"
#include "picture_encoder.h"
#include "video_footage.h"

namespace zorv::sim {

// One ZORV_SIM_FOOTAGE entry with what the reading of its file found.
struct LoadedFootage {
    footage::FootageEntry entry;
    footage::VideoFootage video;
};

// A run's surface from the feed: a picture in the planes, an empty surface
// (no signal), or none at all.
enum class FeedResult { kPicture, kNoSignal, kNothing };

class FootageFeed {
public:
    FootageFeed(std::shared_ptr<const LoadedFootage> footage, uint32_t channelSerial);
    ~FootageFeed();

    // At each start, on the caller's thread.
    void BeginRun();
    // H.264 passthrough: the encoder of end=black's pictures, a new stream
    // from the next black picture on.
    void UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config);
    // After a run: the black pictures' encoder is released.
    void EndRun() { black_.reset(); }
    // The planes were allocated afresh: they hold no picture.
    void Forget() { shown_ = kNoPicture; }

    // Channel frame `n` into YUYV (u null) or planar 4:2:0 planes.
    FeedResult FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch);
    // H.264 footage: the next access unit into *out (empty while held).
    FeedResult NextAccessUnit(std::vector<uint8_t>* out);

    uint32_t Loops() const { return player_.Loops(); }

private:
    static constexpr int64_t kNoPicture = -1, kBlackPicture = -2;

    footage::Slot NextSlot();
    footage::Slot Shrank(uint64_t frame);
    bool ReadPicture(uint64_t frame);
    // Reads frame `frame` straight into the planes when the file holds it in
    // their layout (raw YUYV; 4:2:0 planes whose pitches are their widths):
    // true with *ok telling whether the read succeeded; false when the
    // layouts differ.
    bool ReadDirectly(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch, bool* ok);
    bool ReadAndConvert(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch);
    void DrawBands(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch);
    void Trace(const std::string& what);
    void BlackAccessUnit(std::vector<uint8_t>* out);

    std::shared_ptr<const LoadedFootage> footage_;
    const footage::VideoFootage& video_;
    std::string channel_;
    std::unique_ptr<footage::ByteSource> file_;
    footage::FootagePlayer player_;
    std::vector<uint8_t> picture_, neutral_;
    int64_t shown_ = kNoPicture;  // the footage frame the planes hold
    bool runBegins_ = false;
    h264::EncoderKind blackKind_ = h264::EncoderKind::kX264;
    h264::EncoderConfig blackConfig_;
    std::unique_ptr<h264::PictureEncoder> black_;
    std::vector<uint8_t> blackPlanes_;
};

}  // namespace zorv::sim
