// H.264 Annex B elementary streams: NAL units after start codes (00 00 01,
// or 00 00 00 01), grouped into access units.  A new access unit begins at
// an access unit delimiter; else at an SPS, PPS or SEI (or NAL types 14..18)
// that follows a slice of the current one; else at a slice with
// first_mb_in_slice 0 after a slice, so a picture of several slices stays
// whole.  The stream is read through once in large pieces; only each NAL
// unit's first bytes (whole parameter sets) are examined.
#include "h264_syntax.h"
#include "settings.h"
#include "video_footage.h"

namespace zorv::footage {
namespace {

constexpr size_t kChunk = 1 << 20;
constexpr size_t kHeadBytes = 64;               // enough for first_mb_in_slice and the ids
constexpr size_t kMaxParameterSet = 64 * 1024;  // larger "parameter sets" are no H.264

constexpr int kIdr = kNalIdr, kSps = kNalSps, kPps = kNalPps, kAud = kNalAud;

class Indexer {
public:
    Indexer(ByteSource& source, const std::string& path, VideoFootage* footage, std::string* why)
        : source_(source), path_(path), footage_(footage), why_(why) {}

    // One NAL unit: its start code at `start`, its header byte at `payload`,
    // up to `end`.
    bool Nal(uint64_t start, uint64_t payload, uint64_t end);
    bool Finish(uint64_t end);

private:
    bool Fail(const std::string& text) {
        *why_ = text;
        return false;
    }
    // A cut stream has no signature ffmpeg would know it by: its format is named.
    std::string Reencode() const {
        return "; re-encode it with: " + FixCommand(path_, "-an -c:v libx264 -pix_fmt yuv420p -f h264",
                                                    "-fixed.h264",
                                                    footage_->leadingBytes > 0 ? "-f h264" : "");
    }
    // Parses and checks an SPS once: its id into *id.
    bool Sps(const std::vector<uint8_t>& nal, uint64_t at, uint32_t* id);
    bool ParameterSet(int type, uint64_t start, uint64_t payload, uint64_t end);
    bool Slice(int type, uint64_t start);
    void CloseUnit(uint64_t end);
    bool ReadNal(uint64_t payload, uint64_t end, size_t limit, std::vector<uint8_t>* nal);

    ByteSource& source_;
    const std::string& path_;
    VideoFootage* footage_;
    std::string* why_;
    bool first_ = true, haveSps_ = false, sawPicture_ = false;
    AccessUnit unit_;
    bool open_ = false, unitHasSlice_ = false, unitSps_ = false, unitPps_ = false;
    ParameterSets sps_, pps_;
    // Starts true so that the first IDR picture stores a snapshot; unit_.parameters relies on at
    // least one being there.
    bool setsChanged_ = true;
};

// Reads the NAL unit from its header byte on, cut to limit. The caller must ensure that end is
// beyond payload; a short read means the file no longer holds these bytes.
bool Indexer::ReadNal(uint64_t payload, uint64_t end, size_t limit, std::vector<uint8_t>* nal) {
    const size_t size = size_t(std::min<uint64_t>(end - payload, limit));
    nal->resize(size);
    return source_.ReadExactly(payload, nal->data(), size);
}

bool Indexer::Sps(const std::vector<uint8_t>& nal, uint64_t at, uint32_t* id) {
    SpsInfo sps;
    if (!ParseSps(nal.data(), nal.size(), &sps))
        return Fail("the SPS at byte " + std::to_string(at) + " cannot be read" + Reencode());
    bool format = false;
    const std::string refusal = SpsRefusal(sps, &format);
    if (!refusal.empty()) return Fail(refusal + (format ? Reencode() : std::string()));
    if (haveSps_ && (sps.width != footage_->width || sps.height != footage_->height))
        return Fail("the picture size changes from " + std::to_string(footage_->width) + "x" +
                    std::to_string(footage_->height) + " to " + std::to_string(sps.width) + "x" +
                    std::to_string(sps.height) + " at byte " + std::to_string(at) +
                    "; a signal has one size: scale it with: " +
                    FixCommand(path_,
                               "-an -vf scale=" + std::to_string(footage_->width) + ":" +
                                   std::to_string(footage_->height) +
                                   " -c:v libx264 -pix_fmt yuv420p -f h264",
                               "-fixed.h264"));
    if (!haveSps_) {
        footage_->width = int(sps.width);
        footage_->height = int(sps.height);
        // A rate above the board's limit leaves the input's rate.
        SpsFrameRate(sps, &footage_->fpsNum, &footage_->fpsDen);
    }
    haveSps_ = true;
    *id = sps.id;
    return true;
}

void Indexer::CloseUnit(uint64_t end) {
    if (!open_) return;
    open_ = false;
    if (!unitHasSlice_) return;  // no picture (a trailing delimiter): not a frame
    // end is the start code of the next unit or the end of the file, so zero bytes that trail the
    // last NAL unit count as part of this one.
    unit_.size = uint32_t(end - unit_.offset);
    // Only a unit with both an SPS and a PPS of its own counts as carrying its sets; one of the
    // two is not enough.
    unit_.hasParameterSets = unitSps_ && unitPps_;
    footage_->units.push_back(unit_);
}

bool Indexer::ParameterSet(int type, uint64_t start, uint64_t payload, uint64_t end) {
    if (end - payload > kMaxParameterSet)
        return Fail("a parameter set of more than 64 KiB at byte " + std::to_string(start) + Reencode());
    std::vector<uint8_t> nal;
    if (!ReadNal(payload, end, kMaxParameterSet, &nal)) return Fail("the file changed while it was read");
    while (nal.size() > 1 && nal.back() == 0) nal.pop_back();  // trailing zero bytes
    uint32_t id = 0;
    if (type == kSps) {
        if (!Sps(nal, start, &id)) return false;
        unitSps_ = true;
    } else {
        if (!ParsePpsId(nal.data(), nal.size(), &id))
            return Fail("the PPS at byte " + std::to_string(start) + " cannot be read" + Reencode());
        unitPps_ = true;
    }
    std::vector<uint8_t> coded = {0, 0, 0, 1};
    coded.insert(coded.end(), nal.begin(), nal.end());
    std::vector<uint8_t>& set = (type == kSps ? sps_ : pps_)[id];
    if (set != coded) setsChanged_ = true;
    set = coded;
    return true;
}

bool Indexer::Slice(int type, uint64_t start) {
    if (!sawPicture_ && type != kIdr)
        return Fail((footage_->leadingBytes > 0
                         ? "the stream begins inside a NAL unit (its first start code is at byte " +
                               std::to_string(footage_->leadingBytes) +
                               "), and its first picture is not an IDR picture"
                         : std::string("the first picture is not an IDR picture")) +
                    Reencode());
    sawPicture_ = true;
    if (sps_.empty() || pps_.empty())
        return Fail("a picture at byte " + std::to_string(start) + " comes before any SPS and PPS" +
                    Reencode());
    unitHasSlice_ = true;
    if (type == kIdr && !unit_.idr) {
        unit_.idr = true;
        if (setsChanged_) {
            // The sets in force, for an IDR that a run begins with and that lacks them.
            if (footage_->parameterSets.size() >= 0xFFFF)
                return Fail("more than 65535 changes of the SPS or PPS");
            footage_->parameterSets.push_back(JoinParameterSets(sps_, pps_));
            setsChanged_ = false;
        }
        unit_.parameters = uint16_t(footage_->parameterSets.size() - 1);
    }
    return true;
}

bool Indexer::Nal(uint64_t start, uint64_t payload, uint64_t end) {
    if (end <= payload) return true;  // an empty NAL unit: nothing to index
    std::vector<uint8_t> nal;
    if (!ReadNal(payload, end, kHeadBytes, &nal)) return Fail("the file changed while it was read");
    const int type = nal[0] & 0x1F;
    if (first_) {
        first_ = false;
        if (LooksLikeH265(nal.data(), nal.size())) return Fail("an H.265 stream, not H.264" + Reencode());
    }
    if (nal[0] & 0x80)
        return Fail("not an H.264 stream: the NAL unit at byte " + std::to_string(start) +
                    " has its forbidden bit set" + Reencode());
    const bool slice = IsSliceNal(type);
    const bool begins = BeginsAccessUnit(nal.data(), nal.size(), open_, unitHasSlice_);
    if (begins) {
        CloseUnit(start);
        unit_ = AccessUnit();
        unit_.offset = start;
        open_ = true;
        unitHasSlice_ = unitSps_ = unitPps_ = false;
        if (type == kAud) {
            if (end - start > 0xFFFF) return Fail("an access unit delimiter of more than 64 KiB");
            unit_.audBytes = uint16_t(end - start);
        }
    }
    if (end - unit_.offset > 0xFFFFFFFFull) return Fail("an access unit of 4 GiB or more");
    if ((type == kSps || type == kPps) && !ParameterSet(type, start, payload, end)) return false;
    if (slice && !Slice(type, start)) return false;
    return true;
}

bool Indexer::Finish(uint64_t end) {
    CloseUnit(end);
    if (footage_->units.empty()) return Fail("no picture in the stream" + Reencode());
    return true;
}

}  // namespace

bool ReadAnnexB(ByteSource& source, const std::string& path, VideoFootage* footage, std::string* why) {
    footage->container = Container::kH264;
    Indexer indexer(source, path, footage, why);
    std::vector<uint8_t> chunk(kChunk);
    const uint64_t size = source.Size();
    uint64_t nalStart = 0, nalPayload = 0;
    bool inNal = false;
    // This run of zero bytes carries over from one chunk to the next, so a start code split
    // between two reads is still found.
    int zeros = 0;
    for (uint64_t at = 0; at < size;) {
        const size_t got = source.ReadAt(at, chunk.data(), size_t(std::min<uint64_t>(kChunk, size - at)));
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i) {
            const uint8_t b = chunk[i];
            if (b == 1 && zeros >= 2) {
                const uint64_t one = at + i;
                // Takes at most three zeros into the start code; earlier ones stay with the
                // previous NAL unit. For 00 00 00 01 at bytes 100 to 103, start is 100 and the
                // payload begins at 104.
                const uint64_t start = one - (zeros >= 3 ? 3 : 2);
                // A NAL unit is passed on only when the next start code shows where it ends. Bytes
                // before the first start code belong to none and are skipped.
                if (inNal && !indexer.Nal(nalStart, nalPayload, start)) return false;
                nalStart = start;
                nalPayload = one + 1;
                inNal = true;
                zeros = 0;
            } else {
                zeros = b == 0 ? zeros + 1 : 0;
            }
        }
        at += got;
    }
    // No start code follows the last NAL unit, so the end of the file closes it.
    if (inNal && !indexer.Nal(nalStart, nalPayload, size)) return false;
    return indexer.Finish(size);
}

}  // namespace zorv::footage
