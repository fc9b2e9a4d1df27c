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
#include "video_footage.h"

namespace zorv::h264 {
class Encoder;
}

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

    // At each start, on the caller's thread: the play is cut to the frames
    // the file still holds (it may have shrunk since the last run).
    void BeginRun();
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
    bool heldFrameLost_ = false;  // said once a run: the held frame is gone from the file
    std::unique_ptr<h264::Encoder> black_;
    std::vector<uint8_t> blackPlanes_;
};

}  // namespace zorv::sim
