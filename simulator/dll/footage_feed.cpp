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

FootageFeed::FootageFeed(std::shared_ptr<const LoadedFootage> footage, uint32_t channelSerial)
    : footage_(std::move(footage)),
      video_(footage_->video),
      channel_("C" + std::to_string(channelSerial)),
      player_(footage_->video, footage_->entry) {
    std::string why;
    file_ = footage::Win32File::Open(footage_->entry.path, &why);  // null: every read fails
}

FootageFeed::~FootageFeed() = default;

void FootageFeed::Trace(const std::string& what) {
    LibraryState::Get().trace().Line("FOOTAGE: " + channel_ + " " + what);
}

void FootageFeed::BeginRun() {
    const uint64_t first = player_.BeginRun();
    runBegins_ = true;
    Trace(Format("start \"%s\" frame %llu", footage_->entry.path.c_str(), (unsigned long long)first));
}

Slot FootageFeed::NextSlot() {
    const Slot slot = player_.Next();
    if (slot.endsNow)
        Trace(Format("end \"%s\" after frame %llu: %s", footage_->entry.path.c_str(),
                     (unsigned long long)(player_.First() + player_.Count() - 1),
                     footage::EndModeName(footage_->entry.end)));
    return slot;
}

Slot FootageFeed::Shrank(uint64_t frame) {
    const Slot slot = player_.EndEarly();
    const char* end = footage::EndModeName(footage_->entry.end);
    SayNote("ZORV_SIM_FOOTAGE",
            Format("%s: the file shrank while %s played it (frame %llu is gone); the "
                   "channel ends as end=%s says",
                   footage_->entry.path.c_str(), channel_.c_str(), (unsigned long long)frame, end));
    Trace(Format("end \"%s\" at frame %llu: %s (the file shrank)", footage_->entry.path.c_str(),
                 (unsigned long long)frame, end));
    return slot;
}

bool FootageFeed::ReadPicture(uint64_t frame) {
    try {
        picture_.resize(size_t(video_.pictureBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return file_ && file_->ReadExactly(video_.FrameOffset(frame), picture_.data(), picture_.size());
}

void FootageFeed::DrawBands(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    if (!footage_->entry.band) return;
    const int w = video_.width, h = video_.height, band = pattern::BandHeight(h);
    if (band == 0) return;
    const int rows[2][2] = {{0, band}, {h - band, h}};
    for (const auto& r : rows) {
        if (u)
            pattern::FillPlanar420Rows(y, yPitch, u, v, cPitch, w, h, n, r[0], r[1]);
        else
            pattern::FillYuyvRows(y, w, h, n, r[0], r[1]);
    }
}

bool FootageFeed::ReadDirectly(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch,
                               bool* ok) {
    const int w = video_.width, h = video_.height;
    const uint64_t at = video_.FrameOffset(frame);
    if (!file_) return false;
    if (!u) {
        if (video_.chroma != footage::Chroma::kPacked) return false;
        *ok = file_->ReadExactly(at, y, size_t(2) * w * h);  // the file's layout is the surface's
        return true;
    }
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    if (video_.chroma != footage::Chroma::k420 || yPitch != w || cPitch != cw) return false;
    const size_t luma = size_t(w) * h, chroma = size_t(cw) * ch;
    uint8_t* first = video_.swapChroma ? v : u;
    uint8_t* second = video_.swapChroma ? u : v;
    *ok = file_->ReadExactly(at, y, luma) && file_->ReadExactly(at + luma, first, chroma) &&
          file_->ReadExactly(at + luma + chroma, second, chroma);
    return true;
}

bool FootageFeed::ReadAndConvert(uint64_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    bool ok = false;
    if (!ReadDirectly(frame, y, yPitch, u, v, cPitch, &ok)) {
        if (!ReadPicture(frame)) return false;
        const footage::SourcePicture picture = footage::ViewPicture(video_, picture_.data(), &neutral_);
        if (u)
            footage::ToPlanar420(picture, y, yPitch, u, v, cPitch);
        else
            footage::ToYuyv(picture, y);
        ok = true;
    }
    if (ok && video_.fullRange) {
        if (u)
            footage::PlanarToStudioRange(y, yPitch, u, v, cPitch, video_.width, video_.height);
        else
            footage::YuyvToStudioRange(y, video_.width, video_.height);
    }
    return ok;
}

FeedResult FootageFeed::FillPicture(uint32_t n, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    const int w = video_.width, h = video_.height;
    Slot slot = NextSlot();
    if ((slot.kind == SlotKind::kFrame || slot.kind == SlotKind::kHold) && int64_t(slot.frame) != shown_) {
        if (ReadAndConvert(slot.frame, y, yPitch, u, v, cPitch)) {
            shown_ = int64_t(slot.frame);
        } else if (slot.kind == SlotKind::kFrame) {
            shown_ = kNoPicture;  // a direct read may have left part of a frame
            slot = Shrank(slot.frame);
            if (slot.kind == SlotKind::kHold) {
                // The last frame shown, read again (the file may still hold it).
                if (ReadAndConvert(slot.frame, y, yPitch, u, v, cPitch))
                    shown_ = int64_t(slot.frame);
                else
                    slot.kind = SlotKind::kNoSignal;
            }
        } else {
            slot.kind = SlotKind::kNoSignal;  // held, but the file lost that frame too
        }
    }
    switch (slot.kind) {
        case SlotKind::kNoSignal:
            return FeedResult::kNoSignal;
        case SlotKind::kNothing:
            return FeedResult::kNothing;
        case SlotKind::kBlack:
            if (shown_ != kBlackPicture) {
                if (u)
                    footage::FillBlackPlanar(y, yPitch, u, v, cPitch, w, h);
                else
                    footage::FillBlackYuyv(y, w, h);
                shown_ = kBlackPicture;
            }
            break;
        default:
            break;
    }
    DrawBands(n, y, yPitch, u, v, cPitch);
    return FeedResult::kPicture;
}

void FootageFeed::UseEncoder(h264::EncoderKind kind, const h264::EncoderConfig& config) {
    blackKind_ = kind;
    blackConfig_ = config;
    black_.reset();
}

void FootageFeed::BlackAccessUnit(std::vector<uint8_t>* out) {
    out->clear();
    const int w = video_.width, h = video_.height;
    if (!h264::IsEncodableSize(w, h)) return;  // no black picture of this size: nothing new to show
    try {
        if (!black_) {
            // The first black picture of a run begins a stream of its own (an IDR with its SPS and PPS).
            h264::OpenResult opened = h264::OpenEncoder(blackKind_, blackConfig_);
            if (!opened.encoder) return;  // no encoder: empty access units, as when held
            black_ = std::move(opened.encoder);
            blackPlanes_.assign(size_t(w) * h * 3 / 2, 128);
            std::memset(blackPlanes_.data(), 16, size_t(w) * h);
        }
        const uint8_t* y = blackPlanes_.data();
        const uint8_t* u = y + size_t(w) * h;
        black_->Encode(y, w, u, u + size_t(w / 2) * (h / 2), w / 2, out);
    } catch (const std::bad_alloc&) {
        out->clear();
    }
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
            if (ok && runBegins_ && unit.idr && !unit.hasParameterSets) {
                // Each run's recording decodes on its own: the sets in force go in front of its IDR,
                // after the access unit delimiter.
                const std::vector<uint8_t>& sets = video_.parameterSets[unit.parameters];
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
        slot = Shrank(slot.frame);
    }
    switch (slot.kind) {
        case SlotKind::kNoSignal:
            return FeedResult::kNoSignal;
        case SlotKind::kNothing:
            return FeedResult::kNothing;
        case SlotKind::kBlack:
            BlackAccessUnit(out);
            return FeedResult::kPicture;
        default:  // held: no new picture, an empty access unit
            return FeedResult::kPicture;
    }
}

}  // namespace zorv::sim
