// footage_player.h - which footage frame each slot of a channel shows.
//
// The channel's frame clock paces the play; the player only counts.  Frames
// start .. start + frames - 1 of the file play in order, then end= decides:
// loop (from start again, counted), hold (the last frame), black,
// nosignal (what a channel without a signal delivers: empty surfaces) or
// stop (nothing more while the channel runs).  The position carries on
// across stop and start, like the pattern's frame number.  H.264 footage
// begins every run at an IDR picture: the one at or before the position (a
// start= between IDRs begins at the IDR before it).
#pragma once

#include <cstdint>

#include "footage_settings.h"
#include "video_footage.h"

namespace zorv::footage {

enum class SlotKind { kFrame, kHold, kBlack, kNoSignal, kNothing };

struct Slot {
    SlotKind kind = SlotKind::kFrame;
    uint64_t frame = 0;    // kFrame, kHold: the footage frame
    bool endsNow = false;  // the first slot after the end
};

class FootagePlayer {
public:
    FootagePlayer(const VideoFootage& footage, const FootageEntry& entry);

    // At each start of the channel: the frame the run begins with (moved
    // back to an IDR for H.264).
    uint64_t BeginRun();
    // The slot to deliver now; advances the position.
    Slot Next();
    // The file no longer holds the frame Next gave (it shrank): the play
    // ends at once, as end= says (a looping play as nosignal); the slot to
    // deliver instead.
    Slot EndEarly();
    // Before a run, when the file holds only frames [0, held): the play is
    // cut to the frames it still holds.  A looping play goes on (from start
    // again when its position is gone); any other continues where it was or
    // meets its end.  kNothingLeft: no frame of the play remains, and every
    // slot gives what end= gives with nothing to hold.
    enum class Cut { kUnchanged, kShortened, kNothingLeft };
    Cut Shorten(uint64_t held);

    // What every slot after the end gives (without advancing anything).
    Slot AfterTheEnd() const { return EndSlot(false); }
    uint32_t Loops() const { return loops_; }
    bool Ended() const { return ended_; }
    bool NothingLeft() const { return nothingLeft_; }
    uint64_t First() const { return first_; }
    uint64_t Count() const { return count_; }

private:
    Slot EndSlot(bool now) const;

    const VideoFootage& footage_;
    EndMode end_;
    uint64_t first_ = 0, count_ = 0;
    uint64_t cursor_ = 0;  // next frame: first_ + cursor_; count_ means the end has come
    uint64_t last_ = 0;    // the last frame shown
    uint32_t loops_ = 0;
    bool ended_ = false;
    bool nothingLeft_ = false;
};

}  // namespace zorv::footage
