/*
 * Serves a channel from a footage file, one player slot for each surface or access unit asked for.
 * BeginRun cuts the play to the frames the file still holds; after it, FillPicture or
 * NextAccessUnit takes a slot, reads that frame through the feed's own handle and turns the slot's
 * kind into a FeedResult. A failed read of a frame ends the play early, and the replacement slot
 * is served in the same call. shown_ remembers what the planes hold, so the caller must pass the
 * same planes each time or call Forget. The free functions take a null u to mean packed YUYV.
 */
#include "footage_feed.h"

#include <cstring>
#include <new>

#include "library_state.h"
#include "picture_convert.h"
#include "test_pattern.h"
#include "win32_file.h"

namespace zorv::sim {

using footage::Container;
using footage::Slot;
using footage::SlotKind;

void ToChannelPlanes(const footage::VideoFootage& video, const uint8_t* picture,
                     std::vector<uint8_t>* neutral, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
                     int cPitch) {
    const footage::SourcePicture view = footage::ViewPicture(video, picture, neutral);
    if (u)
        footage::ToPlanar420(view, y, yPitch, u, v, cPitch);
    else
        footage::ToYuyv(view, y);
    ToStudioRange(video, y, yPitch, u, v, cPitch);
}

void ToStudioRange(const footage::VideoFootage& video, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
                   int cPitch) {
    // The planes are rewritten in place, so this must run once for each picture put there; a
    // second pass would squeeze the levels again.
    if (!video.fullRange) return;
    if (u)
        footage::PlanarToStudioRange(y, yPitch, u, v, cPitch, video.width, video.height);
    else
        footage::YuyvToStudioRange(y, video.width, video.height);
}

void DrawFootageBands(const LoadedFootage& footage, uint32_t n, uint8_t* y, int yPitch, uint8_t* u,
                      uint8_t* v, int cPitch) {
    if (!footage.entry.band) return;
    const int w = footage.video.width, h = footage.video.height, band = pattern::BandHeight(h);
    if (band == 0) return;
    // Half-open row ranges for the top and bottom band: with h = 480 and a band of 32 they cover
    // rows 0..31 and 448..479.
    const int rows[2][2] = {{0, band}, {h - band, h}};
    for (const auto& r : rows) {
        if (u)
            pattern::FillPlanar420Rows(y, yPitch, u, v, cPitch, w, h, n, r[0], r[1]);
        else
            pattern::FillYuyvRows(y, w, h, n, r[0], r[1]);
    }
}

void FillBlack(const footage::VideoFootage& video, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v,
               int cPitch) {
    if (u)
        footage::FillBlackPlanar(y, yPitch, u, v, cPitch, video.width, video.height);
    else
        footage::FillBlackYuyv(y, video.width, video.height);
}

BlackAccessUnits::BlackAccessUnits() = default;
BlackAccessUnits::~BlackAccessUnits() = default;

// Dropping the encoder is what starts the new stream: Next finds none, opens one with these
// settings and refills the planes.
void BlackAccessUnits::UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config) {
    kind_ = kind;
    config_ = config;
    encoder_.reset();
}

void BlackAccessUnits::Next(const footage::VideoFootage& video, std::vector<uint8_t>* out) {
    out->clear();
    const int w = video.width, h = video.height;
    if (!h264::IsEncodableSize(w, h)) return;  // no black picture of this size: nothing new to show
    try {
        if (!encoder_) {
            // The first black picture of a run begins a stream of its own (an IDR with its SPS and PPS).
            h264::OpenResult opened = h264::OpenEncoder(kind_, config_);
            if (!opened.encoder) return;  // no encoder: empty access units, as when held
            encoder_ = std::move(opened.encoder);
            // One buffer holds the three 4:2:0 planes: for 640x480 that is 307200 luma bytes and
            // twice 76800 of chroma, 460800 together. All of it is set to 128, neutral chroma, and
            // then the luma part to 16, black in studio range.
            planes_.assign(size_t(w) * h * 3 / 2, 128);
            std::memset(planes_.data(), 16, size_t(w) * h);
        }
        const uint8_t* y = planes_.data();
        const uint8_t* u = y + size_t(w) * h;
        encoder_->Encode(y, w, u, u + size_t(w / 2) * (h / 2), w / 2, out);
    } catch (const std::bad_alloc&) {
        out->clear();
    }
}

// Members are initialised in the order the header declares them, so footage_ is set before video_
// binds to a part of it. The initialisers read footage_ and not the parameter, which has been
// moved from by then. Holding footage_ keeps the object behind video_ alive when the settings are
// reloaded.
FootageFeed::FootageFeed(std::shared_ptr<const LoadedFootage> footage, uint32_t channelSerial)
    : footage_(std::move(footage)),
      video_(footage_->video),
      channel_("C" + std::to_string(channelSerial)),
      player_(footage_->video, footage_->entry) {
    std::string why;
    file_ = footage::Win32File::Open(footage_->entry.path, &why);  // null: every read fails
}

FootageFeed::~FootageFeed() = default;

void FootageFeed::BeginRun() {
    // The cut comes before the player's BeginRun, so that the run starts on the play as shortened.
    const footage::FootagePlayer::Cut cut = player_.Shorten(FramesHeld());
    const uint64_t first = player_.BeginRun();
    // Arms the parameter sets for the first access unit of the run, and the note about a lost held
    // frame. shown_ is left alone, because the planes may still hold a usable picture from the
    // last run.
    runBegins_ = true;
    heldFrameLost_ = false;
    const std::string& path = footage_->entry.path;
    if (cut != footage::FootagePlayer::Cut::kUnchanged) SayCut(first);
    if (player_.NothingLeft())
        TraceFootage(channel_, Format("start \"%s\": no frame left (the file shrank): %s", path.c_str(),
                                      SlotKindName(player_.AfterTheEnd().kind)));
    else
        TraceFootage(channel_, Format("start \"%s\" frame %llu", path.c_str(), (unsigned long long)first));
}

uint64_t FootageFeed::FramesHeld() { return file_ ? video_.FramesWithin(file_->Size()) : 0; }

void FootageFeed::SayCut(uint64_t first) {
    const std::string& path = footage_->entry.path;
    const std::string doing = Doing(player_.AfterTheEnd());
    if (player_.NothingLeft()) {
        SayNote("ZORV_SIM_FOOTAGE",
                Format("%s: the file shrank and no longer holds frame %llu, where the play begins; %s cannot "
                       "start it again and %s",
                       path.c_str(), (unsigned long long)player_.First(), channel_.c_str(), doing.c_str()));
        return;
    }
    const std::string what =
        player_.Ended() ? doing : Format("plays them from frame %llu", (unsigned long long)first);
    SayNote(
        "ZORV_SIM_FOOTAGE",
        Format("%s: the file shrank and holds frames %llu..%llu of the play now; %s %s", path.c_str(),
               (unsigned long long)player_.First(),
               (unsigned long long)(player_.First() + player_.Count() - 1), channel_.c_str(), what.c_str()));
}

const char* FootageFeed::SlotKindName(SlotKind kind) {
    switch (kind) {
        case SlotKind::kHold:
            return "hold";
        case SlotKind::kBlack:
            return "black";
        case SlotKind::kNothing:
            return "stop";
        case SlotKind::kFrame:  // never an end slot (FootagePlayer::EndSlot)
        case SlotKind::kNoSignal:
            break;
    }
    return "nosignal";
}

std::string FootageFeed::Doing(const Slot& slot) const {
    switch (slot.kind) {
        case SlotKind::kHold:
            return video_.container == Container::kH264
                       ? "holds its last picture (empty access units)"
                       : Format("holds frame %llu", (unsigned long long)slot.frame);
        case SlotKind::kBlack:
            return "delivers black pictures";
        case SlotKind::kNothing:
            return "delivers nothing while it runs";
        case SlotKind::kFrame:  // as in SlotKindName
        case SlotKind::kNoSignal:
            break;
    }
    return "has no signal";
}

Slot FootageFeed::NextSlot() {
    // Moves the player on by one slot, so this is called once for each surface or access unit. An
    // end forced by a failed read is traced by SayShrank instead.
    const Slot slot = player_.Next();
    if (slot.endsNow)
        TraceFootage(channel_, Format("end \"%s\" after frame %llu: %s", footage_->entry.path.c_str(),
                                      (unsigned long long)(player_.First() + player_.Count() - 1),
                                      footage::EndModeName(footage_->entry.end)));
    return slot;
}

void FootageFeed::SayShrank(uint64_t frame, const Slot& slot) {
    const std::string& path = footage_->entry.path;
    const uint64_t held = FramesHeld();
    // `held` is a count, so frames 0 to held - 1 exist: for a play that begins at frame 100, a
    // file with 100 frames holds none of it. If some are left, a loop resumes only at the next
    // start, which cuts it to them.
    const std::string again = held <= player_.First() ? "; the file holds no frame of the play any more"
                              : footage_->entry.end == footage::EndMode::kLoop
                                  ? "; started again, it loops over the frames the file still holds"
                                  : "";
    SayNote("ZORV_SIM_FOOTAGE",
            Format("%s: the file shrank while %s played it (frame %llu is gone): %s %s now%s", path.c_str(),
                   channel_.c_str(), (unsigned long long)frame, channel_.c_str(), Doing(slot).c_str(),
                   again.c_str()));
    TraceFootage(channel_, Format("end \"%s\" at frame %llu: %s (the file shrank)", path.c_str(),
                                  (unsigned long long)frame, SlotKindName(slot.kind)));
}

bool FootageFeed::ReadPicture(uint64_t frame) {
    try {
        picture_.resize(size_t(video_.pictureBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return file_ && file_->ReadExactly(video_.FrameOffset(frame), picture_.data(), picture_.size());
}

// The return value tells whether the layouts match, not whether the read worked; *ok is written
// only when it is true.
bool FootageFeed::ReadDirectly(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch,
                               bool* ok) {
    const int w = video_.width, h = video_.height;
    const uint64_t at = video_.FrameOffset(frame);
    if (!file_) return false;
    if (!u) {
        if (video_.chroma != footage::Chroma::kYuyv) return false;
        *ok = file_->ReadExactly(at, y, size_t(2) * w * h);  // the file's layout is the surface's
        return true;
    }
    // Chroma sizes round up for odd pictures: 5x3 has 15 luma bytes and two chroma planes of 3x2.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    // Each plane is read as one unbroken run, so a padded pitch, say 2048 for a width of 1920,
    // would put rows in the wrong place; such planes take the converting path.
    if (video_.chroma != footage::Chroma::k420 || yPitch != w || cPitch != cw) return false;
    const size_t luma = size_t(w) * h, chroma = size_t(cw) * ch;
    // With swapChroma the file stores V ahead of U, so its first chroma plane goes to v. The reads
    // below stop at the first failure, which can leave new luma beside old chroma.
    uint8_t* first = video_.swapChroma ? v : u;
    uint8_t* second = video_.swapChroma ? u : v;
    *ok = file_->ReadExactly(at, y, luma) && file_->ReadExactly(at + luma, first, chroma) &&
          file_->ReadExactly(at + luma + chroma, second, chroma);
    return true;
}

bool FootageFeed::ReadAndConvert(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    bool ok = false;
    // ToChannelPlanes ends with the range change itself, so only the direct path needs it here. A
    // failed buffered read leaves the planes untouched; a failed direct one may not.
    if (!ReadDirectly(frame, y, yPitch, u, v, cPitch, &ok)) {
        if (!ReadPicture(frame)) return false;
        ToChannelPlanes(video_, picture_.data(), &neutral_, y, yPitch, u, v, cPitch);
        return true;
    }
    if (ok) ToStudioRange(video_, y, yPitch, u, v, cPitch);
    return ok;
}

FeedResult FootageFeed::FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    Slot slot = NextSlot();
    // The read is skipped when the planes already show this frame, as in a hold that follows its
    // last frame. The two markers for shown_ are negative, so no frame number equals them.
    if ((slot.kind == SlotKind::kFrame || slot.kind == SlotKind::kHold) && int64_t(slot.frame) != shown_) {
        if (ReadAndConvert(slot.frame, y, yPitch, u, v, cPitch)) {
            shown_ = int64_t(slot.frame);
        } else if (slot.kind == SlotKind::kFrame) {
            shown_ = kNoPicture;  // a direct read may have left part of a frame
            const uint64_t gone = slot.frame;
            slot = player_.EndEarly();
            if (slot.kind == SlotKind::kHold) {
                // The last frame shown, read again (the file may still hold it).
                if (ReadAndConvert(slot.frame, y, yPitch, u, v, cPitch))
                    shown_ = int64_t(slot.frame);
                else
                    slot.kind = SlotKind::kNoSignal;
            }
            // Said last, because a failed second read has turned the hold into no signal and the
            // note must tell that.
            SayShrank(gone, slot);
        } else {
            slot.kind = SlotKind::kNoSignal;  // held, but the file lost that frame too
            // While the hold lasts, each call tries the read again, so the flag keeps this branch
            // to one note; BeginRun clears it.
            if (!heldFrameLost_) SayShrank(slot.frame, slot);
            heldFrameLost_ = true;
        }
    }
    switch (slot.kind) {
        case SlotKind::kNoSignal:
            return FeedResult::kNoSignal;
        case SlotKind::kNothing:
            return FeedResult::kNothing;
        case SlotKind::kBlack:
            if (shown_ != kBlackPicture) {
                FillBlack(video_, y, yPitch, u, v, cPitch);
                shown_ = kBlackPicture;
            }
            break;
        default:
            break;
    }
    // Drawn on each call, also over a held or black picture, because n moves on while the picture
    // does not. The bands cover the same rows each time, so the picture below needs no new read.
    DrawFootageBands(*footage_, n, y, yPitch, u, v, cPitch);
    return FeedResult::kPicture;
}

FeedResult FootageFeed::NextAccessUnit(std::vector<uint8_t>* out) {
    out->clear();
    Slot slot = NextSlot();
    if (slot.kind == SlotKind::kFrame) {
        const footage::AccessUnit& unit = video_.units[size_t(slot.frame)];
        bool ok = false;
        try {
            out->resize(unit.size);
            ok = file_ && file_->ReadExactly(unit.offset, out->data(), unit.size);
            // Only the first unit delivered in a run can get the sets, and only if it is an IDR
            // without its own.
            if (ok && runBegins_ && unit.idr && !unit.hasParameterSets) {
                // Each run's recording decodes on its own: the sets in force go in front of its IDR,
                // after the access unit delimiter.
                const std::vector<uint8_t>& sets = video_.parameterSets[unit.parameters];
                // With a delimiter of 6 bytes the unit becomes bytes 0..5, the sets, then the
                // rest; with audBytes 0 the sets come first. Growing the vector can throw, and
                // then the frame counts as unread.
                out->insert(out->begin() + unit.audBytes, sets.begin(), sets.end());
            }
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (ok) {
            runBegins_ = false;
            return FeedResult::kPicture;
        }
        out->clear();
        const uint64_t gone = slot.frame;
        slot = player_.EndEarly();
        SayShrank(gone, slot);
    }
    switch (slot.kind) {
        case SlotKind::kNoSignal:
            return FeedResult::kNoSignal;
        case SlotKind::kNothing:
            return FeedResult::kNothing;
        case SlotKind::kBlack:
            black_.Next(video_, out);
            return FeedResult::kPicture;
        default:  // held: no new picture, an empty access unit
            return FeedResult::kPicture;
    }
}

}  // namespace zorv::sim
