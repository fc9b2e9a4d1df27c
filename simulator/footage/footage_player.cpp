/*
 * Counts through the chosen range of footage frames and decides what each slot shows, without
 * reading any picture data. BeginRun settles the position at each start, Next advances it, and
 * EndSlot turns the end mode into a slot once the range is used up. EndEarly and Shorten adjust
 * the same state when the file has shrunk.
 */
#include "footage_player.h"

#include <algorithm>

namespace zorv::footage {
namespace {

// The IDR at or before `frame`, not before `floor` (H.264); frame itself otherwise.
uint64_t IdrAtOrBefore(const VideoFootage& footage, uint64_t frame, uint64_t floor) {
    if (footage.container != Container::kH264) return frame;
    // Comparing before decrementing visits frame down to floor inclusive, and ends properly at
    // floor 0 despite the unsigned type.
    for (uint64_t f = frame + 1; f-- > floor;)
        if (footage.units[size_t(f)].idr) return f;
    return floor;
}

}  // namespace

FootagePlayer::FootagePlayer(const VideoFootage& footage, const FootageEntry& entry)
    : footage_(footage), end_(entry.end) {
    const uint64_t total = footage.FrameCount();
    first_ = IdrAtOrBefore(footage, std::min(entry.start, total - 1), 0);
    const uint64_t available = total - first_;
    // Frames added by moving back to an IDR do not use up the requested number: start 30 with an
    // IDR at 25 and frames 10 gives 10 + 5 = 15, so 25 to 39 play.
    count_ = entry.frames == 0 ? available : std::min(entry.frames + (entry.start - first_), available);
    last_ = first_;
}

uint64_t FootagePlayer::BeginRun() {
    if (ended_ || cursor_ >= count_) return first_ + count_ - 1;
    // With first_ 25 and cursor_ 7, an IDR at 30 sets cursor_ to 5, so frames 30 and 31 play
    // again.
    cursor_ = IdrAtOrBefore(footage_, first_ + cursor_, first_) - first_;
    return first_ + cursor_;
}

Slot FootagePlayer::EndSlot(bool now) const {
    Slot slot;
    slot.endsNow = now;
    slot.frame = last_;
    switch (end_) {
        case EndMode::kHold:
            slot.kind = nothingLeft_ ? SlotKind::kNoSignal : SlotKind::kHold;
            break;
        case EndMode::kBlack:
            slot.kind = SlotKind::kBlack;
            break;
        case EndMode::kStop:
            slot.kind = SlotKind::kNothing;
            break;
        case EndMode::kNoSignal:
        case EndMode::kLoop:  // a looping play whose file shrank
            slot.kind = SlotKind::kNoSignal;
            break;
    }
    return slot;
}

Slot FootagePlayer::Next() {
    if (ended_) return EndSlot(false);
    if (cursor_ >= count_) {
        ended_ = true;
        return EndSlot(true);
    }
    Slot slot;
    slot.frame = last_ = first_ + cursor_;
    // Wrapping as the last frame is handed out keeps a loop from reaching the end branch above.
    if (++cursor_ == count_ && end_ == EndMode::kLoop) {
        cursor_ = 0;
        ++loops_;
    }
    return slot;
}

Slot FootagePlayer::EndEarly() {
    ended_ = true;
    if (last_ > first_) --last_;  // the frame that failed was never shown
    return EndSlot(true);
}

FootagePlayer::Cut FootagePlayer::Shorten(uint64_t held) {
    if (nothingLeft_ || held >= first_ + count_) return Cut::kUnchanged;
    if (held <= first_) {
        nothingLeft_ = ended_ = true;
        return Cut::kNothingLeft;
    }
    // held exceeds first_ here, so at least one frame remains.
    count_ = held - first_;
    last_ = std::min(last_, held - 1);
    if (end_ == EndMode::kLoop) {
        ended_ = false;  // a play the shrinking ended early loops again
        if (cursor_ >= count_) cursor_ = 0;
    } else if (cursor_ > count_) {
        cursor_ = count_;  // the end comes at the next slot, unless it has come
    }
    return Cut::kShortened;
}

}  // namespace zorv::footage
