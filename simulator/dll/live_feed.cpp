/*
 * Turns what a live reader delivers into one result per slot of a video channel: planes through
 * FillPicture, or an H.264 access unit through NextAccessUnit. Both go through TakeFrame, which
 * sorts the slot into new, repeat, no signal or ended and keeps the frame count, the gap flag and
 * the final end mode. BeginRun must come before the first frame is taken, since it starts the
 * clock that the no-signal test measures against. The reader is shared, so it is used under its
 * mutex.
 */
#include "live_feed.h"

#include <algorithm>
#include <new>

#include "library_state.h"

namespace zorv::sim {
namespace {

constexpr uint32_t kMaxSlotWaitMs = 100;
constexpr std::chrono::seconds kNoSignalAfter(1);

}  // namespace

// Half a period in milliseconds is 500 * den / num: 30000/1001 gives 16, 25/1 gives 20, and 4/1
// gives 125, cut to 100. A numerator of 0 or less gives no wait and avoids the division. video_
// refers into *footage_, so footage_ must stay declared before it.
LiveFeed::LiveFeed(std::shared_ptr<const LoadedFootage> footage, uint32_t channelSerial, int fpsNum,
                   int fpsDen)
    : footage_(std::move(footage)),
      video_(footage_->video),
      channel_("C" + std::to_string(channelSerial)),
      path_(footage_->entry.path),
      waitMs_(std::min<uint32_t>(kMaxSlotWaitMs,
                                 fpsNum > 0 ? uint32_t(500ull * uint32_t(fpsDen) / uint32_t(fpsNum)) : 0)),
      end_(footage_->entry.end) {}

// Restarting the clock keeps the time spent stopped from counting as a gap. ended_ is left alone,
// so a producer that has ended stays ended in later runs.
void LiveFeed::BeginRun() {
    TraceFootage(channel_, Format("start \"%s\" frame %llu", path_.c_str(), (unsigned long long)frames_));
    lastFrame_ = std::chrono::steady_clock::now();
    gap_ = false;
    if (video_.container == footage::Container::kH264) {
        std::lock_guard<std::mutex> lock(footage_->live->mutex);
        footage_->live->reader.Resync();
    }
}

LiveFeed::Take LiveFeed::TakeFrame(std::vector<uint8_t>* unit) {
    if (ended_) return Take::kEnded;
    using Next = footage::LiveVideoReader::Next;
    Next next;
    std::string why;
    try {
        std::lock_guard<std::mutex> lock(footage_->live->mutex);
        const footage::Deadline deadline(waitMs_);
        footage::LiveVideoReader& reader = footage_->live->reader;
        next = unit ? reader.NextAccessUnit(unit, deadline, &why)
                    : reader.NextPicture(&picture_, deadline, &why);
    } catch (const std::bad_alloc&) {
        next = Next::kRefused;
        why = "no memory for the producer's next frame";
    }
    const auto now = std::chrono::steady_clock::now();
    if (next == Next::kFrame) {
        if (gap_)
            TraceFootage(channel_, Format("frames again from \"%s\" at frame %llu", path_.c_str(),
                                          (unsigned long long)frames_));
        gap_ = false;
        lastFrame_ = now;
        ++frames_;
        havePicture_ = !unit;
        return Take::kNew;
    }
    if (next == Next::kNotYet) {
        if (now - lastFrame_ < kNoSignalAfter) return Take::kRepeat;
        if (!gap_)
            TraceFootage(channel_, Format("no frame from \"%s\" for 1 s after %llu frames: no signal",
                                          path_.c_str(), (unsigned long long)frames_));
        gap_ = true;
        return Take::kNoSignal;
    }
    // The end is final: later calls return at the top without touching the reader, so the lines
    // below are written once per feed.
    ended_ = true;
    if (next == Next::kRefused) {
        // A refusal, which a failed allocation also counts as, overrides the configured end mode.
        end_ = footage::EndMode::kNoSignal;
        havePicture_ = false;
    }
    const char* mode = footage::EndModeName(end_);
    if (!why.empty())
        SayNote("ZORV_SIM_FOOTAGE",
                Format("%s: %s; %s goes on as end=%s", path_.c_str(), why.c_str(), channel_.c_str(), mode));
    TraceFootage(channel_,
                 Format("end \"%s\" after %llu frames: %s (%s)", path_.c_str(), (unsigned long long)frames_,
                        mode, next == Next::kEnded ? "the producer ended" : "bytes refused"));
    return Take::kEnded;
}

FeedResult LiveFeed::FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    Take take = TakeFrame(nullptr);
    if (take == Take::kEnded && end_ != footage::EndMode::kHold) {
        if (end_ == footage::EndMode::kStop) return FeedResult::kNothing;
        if (end_ == footage::EndMode::kNoSignal) return FeedResult::kNoSignal;
        // Black is written once and stays in the planes until Forget; shown_ is cleared because
        // the picture has been overwritten.
        if (!blackShown_) FillBlack(video_, y, yPitch, u, v, cPitch);
        blackShown_ = true;
        shown_ = false;
    } else if (take == Take::kNoSignal) {
        return FeedResult::kNoSignal;
    } else if (take == Take::kNew || !shown_) {
        // A new frame, or the last one again in planes allocated afresh.
        if (!havePicture_) return FeedResult::kNoSignal;
        // Also reached after the end in hold mode, when Forget has cleared shown_ and the last
        // picture must be written again.
        ToChannelPlanes(video_, picture_.data(), &neutral_, y, yPitch, u, v, cPitch);
        shown_ = true;
        if (take == Take::kRepeat) ++late_;
    } else if (take == Take::kRepeat) {
        ++late_;
    }
    DrawFootageBands(*footage_, n, y, yPitch, u, v, cPitch);
    return FeedResult::kPicture;
}

FeedResult LiveFeed::NextAccessUnit(std::vector<uint8_t>* out) {
    out->clear();
    switch (TakeFrame(out)) {
        case Take::kNew:
            return FeedResult::kPicture;
        case Take::kRepeat:
            out->clear();
            ++late_;
            return FeedResult::kPicture;  // an empty access unit: a decoder keeps the last picture
        case Take::kNoSignal:
            out->clear();
            return FeedResult::kNoSignal;
        default:
            break;
    }
    // Drops whatever the reader left in the buffer, so that hold hands on an empty unit.
    out->clear();
    switch (end_) {
        case footage::EndMode::kHold:
            return FeedResult::kPicture;
        case footage::EndMode::kBlack:
            black_.Next(video_, out);
            return FeedResult::kPicture;
        case footage::EndMode::kStop:
            return FeedResult::kNothing;
        default:
            return FeedResult::kNoSignal;
    }
}

}  // namespace zorv::sim
