// footage_feed.h - a video channel's pictures from a footage file.
//
// The feed reads one frame at a time through its own handle of the file,
// puts it into the format the channel delivers (picture_convert.h), draws
// the frame-number bands over it with band=on, and writes the trace's
// FOOTAGE: lines: one at each start (file, first frame), one at the end.
// A file that shrinks under the channel ends the play as end= says (a
// looping one without a signal), with one line on stderr that says what the
// channel does; the next start plays the frames the file still holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "footage_player.h"
#include "footage_settings.h"
#include "live_video_reader.h"
#include "picture_encoder.h"
#include "video_footage.h"

namespace zorv::sim {

using LiveVideo = footage::SharedReader<footage::LiveVideoReader>;

// One ZORV_SIM_FOOTAGE entry with what the reading of its file found, or
// for a live source its format and the connection (live_feed.h).
struct LoadedFootage {
    footage::FootageEntry entry;
    footage::VideoFootage video;
    std::shared_ptr<LiveVideo> live;  // null: a file
};

// A run's surface from the feed: a picture in the planes, an empty surface
// (no signal), or none at all.
enum class FeedResult { kPicture, kNoSignal, kNothing };

// What a video channel asks of its footage, a file's or a live producer's.
class VideoFeed {
public:
    virtual ~VideoFeed() = default;
    // At each start, on the caller's thread.
    virtual void BeginRun() = 0;
    // The planes were allocated afresh: they hold no picture.
    virtual void Forget() = 0;
    // Channel frame `n` into YUYV (u null) or planar 4:2:0 planes.
    virtual FeedResult FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
                                   int cPitch) = 0;
    // H.264 footage: the next access unit into *out (empty while held).
    virtual FeedResult NextAccessUnit(std::vector<uint8_t>* out) = 0;
    // H.264 passthrough: the encoder of end=black's pictures for the next run.
    virtual void UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config) = 0;
    // After each run, on the channel's thread: the black pictures' encoder is released.
    virtual void EndRun() = 0;
    // The delete line's note: "loops N" for a file, "late N" for a live source.
    virtual std::string Note() const = 0;
};

// A picture of the footage's layout into the channel's planes (YUYV when u
// is null), in studio range.
void ToChannelPlanes(const footage::VideoFootage& video, const uint8_t* picture,
                     std::vector<uint8_t>* neutral, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
                     int cPitch);
void ToStudioRange(const footage::VideoFootage& video, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
                   int cPitch);
// band=on: the pattern's bands of frame n over the picture.
void DrawFootageBands(const LoadedFootage& footage, uint32_t n, uint8_t* y, int yPitch, uint8_t* u,
                      uint8_t* v, int cPitch);
// The black picture of end=black in the planes.
void FillBlack(const footage::VideoFootage& video, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
               int cPitch);

// end=black on a passed-through H.264 channel: black pictures from the
// encoder in use, a stream of their own from an IDR with its SPS and PPS
// (nothing when the size is not encodable or the encoder does not open).
class BlackAccessUnits {
public:
    BlackAccessUnits();
    ~BlackAccessUnits();
    // The encoder of the black pictures; a new stream from the next one on.
    void UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config);
    void EndRun() { encoder_.reset(); }
    void Next(const footage::VideoFootage& video, std::vector<uint8_t>* out);

private:
    h264::EncoderKind kind_ = h264::EncoderKind::kX264;
    h264::EncoderConfig config_;
    std::unique_ptr<h264::PictureEncoder> encoder_;
    std::vector<uint8_t> planes_;
};

class FootageFeed : public VideoFeed {
public:
    FootageFeed(std::shared_ptr<const LoadedFootage> footage, uint32_t channelSerial);
    ~FootageFeed() override;

    // The play is cut to the frames the file still holds (it may have shrunk
    // since the last run).
    void BeginRun() override;
    void Forget() override { shown_ = kNoPicture; }
    FeedResult FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) override;
    FeedResult NextAccessUnit(std::vector<uint8_t>* out) override;
    void UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config) override {
        black_.UseEncoder(kind, config);
    }
    void EndRun() override { black_.EndRun(); }
    std::string Note() const override { return "loops " + std::to_string(player_.Loops()); }

private:
    static constexpr int64_t kNoPicture = -1, kBlackPicture = -2;

    footage::Slot NextSlot();
    // The file shrank under the play: frame `frame` is gone and `slot` is
    // what the channel delivers instead; one stderr line and one trace line.
    void SayShrank(uint64_t frame, const footage::Slot& slot);
    // At a start that found the file shorter than the play: one line on what the run plays.
    void SayCut(uint64_t first);
    uint64_t FramesHeld();
    std::string Doing(const footage::Slot& slot) const;
    static const char* SlotKindName(footage::SlotKind kind);
    bool ReadPicture(uint64_t frame);
    // Reads frame `frame` straight into the planes when the file holds it in
    // their layout (raw YUYV; 4:2:0 planes whose pitches are their widths):
    // true with *ok telling whether the read succeeded; false when the
    // layouts differ.
    bool ReadDirectly(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch, bool* ok);
    bool ReadAndConvert(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch);

    std::shared_ptr<const LoadedFootage> footage_;
    const footage::VideoFootage& video_;
    std::string channel_;
    std::unique_ptr<footage::ByteSource> file_;
    footage::FootagePlayer player_;
    std::vector<uint8_t> picture_, neutral_;
    int64_t shown_ = kNoPicture;  // the footage frame the planes hold
    bool runBegins_ = false;
    bool heldFrameLost_ = false;  // said once a run: the held frame is gone from the file
    BlackAccessUnits black_;
};

}  // namespace zorv::sim
