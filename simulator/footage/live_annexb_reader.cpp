// The H.264 half of LiveVideoReader: NAL units found by their start codes
// as the bytes come, grouped into access units by the rules of
// h264_syntax.h, given from the first IDR with an SPS and a PPS in force.
#include <algorithm>

#include "h264_syntax.h"
#include "live_video_reader.h"

namespace zorv::footage {
namespace {

constexpr size_t kHeadBytes = 64;                // of a NAL unit: enough for first_mb_in_slice and the ids
constexpr size_t kMaxParameterSet = 64 * 1024;   // larger "parameter sets" are no H.264
constexpr size_t kMaxUnit = 32u * 1024 * 1024;   // an access unit this large is no live picture
constexpr size_t kMaxLeadingSets = 1024 * 1024;  // bytes before the first SPS

// The first start code at or after `from`: its first byte (a zero before
// 00 00 01 and after `payload` counts as part of it); `none` when there is
// none yet.
size_t FindStartCode(const uint8_t* p, size_t size, size_t from, size_t payload, size_t none) {
    for (size_t i = from; i + 3 <= size; ++i) {
        if (p[i + 2] > 1) {
            i += 2;  // no start code can end at i + 2 nor begin before i + 3
            continue;
        }
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) return i > payload && p[i - 1] == 0 ? i - 1 : i;
    }
    return none;
}

}  // namespace

bool LiveVideoReader::OpenAnnexB(const Deadline& deadline, std::string* why) {
    format_.container = Container::kH264;
    while (!haveSps_) {
        // No picture is lost here: CloseUnit gives no unit while sps_ is empty, and the loop ends
        // as soon as an SPS is accepted.
        std::vector<uint8_t> ignored;
        const Step step = StepNal(&ignored, deadline, why);
        if (step == Step::kRefused) return Refuse(LiveAdvice(*why, kLiveH264Options), why);
        // Checked before the other outcomes, because an SPS that is the stream's last NAL unit
        // comes back together with kEnded.
        if (haveSps_) break;
        if (buffer_.size() > kMaxLeadingSets)
            return Refuse("no SPS in the stream's first " + std::to_string(kMaxLeadingSets >> 20) + " MiB",
                          why);
        if (step == Step::kWaiting) return Refuse("the producer sent no SPS in time", why);
        if (step == Step::kEnded) return Refuse("the producer ended before it sent an SPS", why);
    }
    return true;
}

void LiveVideoReader::Resync() {
    // Makes CloseUnit skip units up to the next IDR. sps_ and pps_ are kept, so that an IDR
    // without its own sets can still begin the new run.
    synced_ = false;
    runBegins_ = true;
}

LiveVideoReader::Next LiveVideoReader::NextAccessUnit(std::vector<uint8_t>* unit, const Deadline& deadline,
                                                      std::string* why) {
    why->clear();
    // A refusal sticks: while refused_ is set, a call returns kRefused without reading and with
    // *why empty.
    while (!refused_) {
        switch (StepNal(unit, deadline, why)) {
            case Step::kGiven:
                return Next::kFrame;
            case Step::kWaiting:
                return Next::kNotYet;
            case Step::kEnded:
                return Next::kEnded;
            case Step::kRefused:
                refused_ = true;
                *why = LiveAdvice(*why, kLiveH264Options);
                return Next::kRefused;
            default:
                break;
        }
    }
    return Next::kRefused;
}

LiveVideoReader::Step LiveVideoReader::StepNal(std::vector<uint8_t>* unit, const Deadline& deadline,
                                               std::string* why) {
    // A NAL unit is complete only when the next start code has arrived or the stream has ended. A
    // picture is therefore given only once the NAL unit that begins the next access unit is
    // complete too, or at the end.
    while (true) {
        const uint8_t* p = buffer_.data();
        const size_t size = buffer_.size();
        if (nal_ == kNone && size >= 4) {
            nal_ = 0;  // the stream begins at a start code (Open saw one)
            scan_ = 3;
        }
        if (nal_ != kNone && nal_ < size) {
            const size_t payload = nal_ + (p[nal_ + 2] == 1 ? 3 : 4);
            const size_t next = FindStartCode(p, size, std::max(scan_, payload), payload, kNone);
            if (next != kNone) return Nal(nal_, next, unit, why);
            if (size > kMaxUnit) {
                *why = "the producer sent an access unit of more than " + std::to_string(kMaxUnit >> 20) +
                       " MiB";
                return Step::kRefused;
            }
            // The next search resumes here instead of at the payload. The last three bytes are
            // searched again, as a start code may be cut across two fills: with 1000 bytes ending
            // in 00 00 00, an 01 to come completes one at 997.
            scan_ = std::max(payload, size >= 3 ? size - 3 : size_t(0));
        }
        if (buffer_.Ended()) {
            if (!lastNalDone_) {
                // No start code follows the last NAL unit, so the buffer's end closes it, once. If
                // it also begins a unit, Nal may give the one before, and the next call gets past
                // this block to close the final one.
                lastNalDone_ = true;
                if (nal_ != kNone && nal_ < size) {
                    const Step last = Nal(nal_, size, unit, why);
                    if (last != Step::kDone) return last;
                }
            }
            return CloseUnit(buffer_.size(), unit) ? Step::kGiven : Step::kEnded;
        }
        if (buffer_.Fill(size + 1, deadline) == StreamStatus::kWaiting) return Step::kWaiting;
    }
}

LiveVideoReader::Step LiveVideoReader::Nal(size_t start, size_t end, std::vector<uint8_t>* unit,
                                           std::string* why) {
    const size_t payload = start + (buffer_.data()[start + 2] == 1 ? 3 : 4);
    // Moved on before any return below, so that the next step starts at the following NAL unit.
    nal_ = end;
    scan_ = end + 3;
    if (end <= payload) return Step::kDone;  // an empty NAL unit
    const size_t size = end - payload;
    const uint8_t* head = buffer_.data() + payload;
    const int type = head[0] & 0x1F;
    if (firstNal_) {
        firstNal_ = false;
        if (LooksLikeH265(head, size)) {
            *why = "the producer sends H.265, not H.264; re-encode it with: ffmpeg";
            return Step::kRefused;
        }
    }
    if (head[0] & 0x80) {
        *why = "the producer sent a NAL unit with its forbidden bit set: no H.264";
        return Step::kRefused;
    }
    Step result = Step::kDone;
    // The order matters: CloseUnit copies bytes that Take then drops, and reads the flags that are
    // reset after it. It also runs before ParameterSet, so a new set cannot slip into the unit
    // that precedes it.
    if (BeginsAccessUnit(head, std::min(size, kHeadBytes), unitOpen_, unitSlice_)) {
        if (CloseUnit(start, unit)) result = Step::kGiven;
        buffer_.Take(
            start);  // the access unit just closed, given or skipped: the buffer begins at the new one
        // Offsets count from the buffer's front, which moved by start: with start 5000 and end
        // 5030, nal_ becomes 30. head is taken anew for the same reason.
        nal_ -= start;
        scan_ -= start;
        head = buffer_.data() + (payload - start);
        unitOpen_ = true;
        unitSlice_ = unitIdr_ = unitSps_ = unitPps_ = false;
        // Length of the delimiter with its start code, 6 for 00 00 00 01 09 F0; CloseUnit inserts
        // parameter sets behind it.
        unitAud_ = type == kNalAud ? end - start : 0;
    }
    if ((type == kNalSps || type == kNalPps) && !ParameterSet(type, head, size, why)) return Step::kRefused;
    if (IsSliceNal(type)) {
        unitSlice_ = true;
        unitIdr_ = unitIdr_ || type == kNalIdr;
    }
    return result;
}

bool LiveVideoReader::ParameterSet(int type, const uint8_t* payload, size_t size, std::string* why) {
    if (size > kMaxParameterSet) {
        *why = "the producer sent a parameter set of more than 64 KiB";
        return false;
    }
    std::vector<uint8_t> nal(payload, payload + size);
    while (nal.size() > 1 && nal.back() == 0) nal.pop_back();  // trailing zero bytes
    uint32_t id = 0;
    if (type == kNalSps) {
        SpsInfo sps;
        if (!ParseSps(nal.data(), nal.size(), &sps)) {
            *why = "the producer sent an SPS that cannot be read; re-encode it with: ffmpeg";
            return false;
        }
        bool reencode = false;
        const std::string refusal = SpsRefusal(sps, &reencode);
        if (!refusal.empty()) {
            *why = refusal + (reencode ? "; re-encode it with: ffmpeg" : "");
            return false;
        }
        if (haveSps_ && (sps.width != format_.width || sps.height != format_.height)) {
            *why = "the picture size changes from " + std::to_string(format_.width) + "x" +
                   std::to_string(format_.height) + " to " + std::to_string(sps.width) + "x" +
                   std::to_string(sps.height) + "; a signal has one size";
            return false;
        }
        // A later SPS of the same size is accepted, but the format, frame rate included, stays
        // that of the first.
        if (!haveSps_) {
            format_.width = int(sps.width);
            format_.height = int(sps.height);
            // The result can be ignored: without usable timing the rate fields keep their earlier
            // values.
            SpsFrameRate(sps, &format_.fpsNum, &format_.fpsDen);
            haveSps_ = true;
        }
        id = sps.id;
        unitSps_ = true;
    } else {
        if (!ParsePpsId(nal.data(), nal.size(), &id)) {
            *why = "the producer sent a PPS that cannot be read; re-encode it with: ffmpeg";
            return false;
        }
        unitPps_ = true;
    }
    // Stored under a uniform 4-byte start code, so JoinParameterSets only has to append. A later
    // set with the same id replaces the earlier one.
    std::vector<uint8_t> coded = {0, 0, 0, 1};
    coded.insert(coded.end(), nal.begin(), nal.end());
    (type == kNalSps ? sps_ : pps_)[id] = coded;
    return true;
}

bool LiveVideoReader::CloseUnit(size_t end, std::vector<uint8_t>* unit) {
    // A unit without a slice holds no picture and is not given, such as a delimiter followed at
    // once by another.
    if (!unitOpen_ || !unitSlice_) return false;
    unitOpen_ = false;
    if (!synced_) {
        if (!unitIdr_ || sps_.empty() || pps_.empty()) return false;  // not yet decodable: skipped
        synced_ = true;
    }
    const uint8_t* p = buffer_.data();
    unit->assign(p, p + end);
    // Only the first unit of a run is completed from the stored sets. If it lacks either kind,
    // both are inserted, behind a delimiter since that has to come first in an access unit.
    if (runBegins_ && unitIdr_ && !(unitSps_ && unitPps_)) {
        const std::vector<uint8_t> sets = JoinParameterSets(sps_, pps_);
        unit->insert(unit->begin() + std::ptrdiff_t(unitAud_), sets.begin(), sets.end());
    }
    runBegins_ = false;
    return true;
}

}  // namespace zorv::footage
