/*
 * Splits a live byte stream into pictures or H.264 access units. Open looks at the first bytes and
 * picks the path: OpenY4m parses one header line, after which NextPicture gives frames; OpenAnnexB
 * runs StepNal up to the first SPS, after which NextAccessUnit goes on with StepNal from the same
 * place. StepNal finds where a NAL unit ends, Nal sorts it into the open access unit, and
 * CloseUnit decides whether the finished one is given. All of them work on one buffer, and bytes
 * leave it only when a picture or access unit is complete, so a call that runs out of time can be
 * repeated.
 */
#include "live_video.h"

#include <algorithm>
#include <cstring>

#include "h264_syntax.h"

namespace zorv::footage {
namespace {

constexpr size_t kSignature = 9;                 // "YUV4MPEG2"
constexpr size_t kHeadBytes = 64;                // of a NAL unit: enough for first_mb_in_slice and the ids
constexpr size_t kMaxParameterSet = 64 * 1024;   // larger "parameter sets" are no H.264
constexpr size_t kMaxUnit = 32u * 1024 * 1024;   // an access unit this large is no live picture
constexpr size_t kMaxLeadingSets = 1024 * 1024;  // bytes before the first SPS

const char kY4mOptions[] = "-f yuv4mpegpipe -pix_fmt yuv420p";
const char kH264Options[] = "-c:v libx264 -pix_fmt yuv420p -f h264";

// Both Annex B forms count, 00 00 01 and 00 00 00 01. With fewer than 3 bytes the answer is no,
// and Open asks Prefix whether more bytes could still make one.
bool StartCode(const uint8_t* p, size_t size) {
    return (size >= 3 && p[0] == 0 && p[1] == 0 && p[2] == 1) ||
           (size >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1);
}

// Whether the `size` bytes at p could begin the `length` bytes of `text`.
bool Prefix(const uint8_t* p, size_t size, const char* text, size_t length) {
    // Only the bytes held are compared, so holding none counts as a possible beginning.
    return std::memcmp(p, text, std::min(size, length)) == 0;
}

// The first start code at or after `from`: its first byte (a zero before
// 00 00 01 and after `payload` counts as part of it); `none` when there is
// none yet.
size_t FindStartCode(const uint8_t* p, size_t size, size_t from, size_t payload, size_t none) {
    // In 65 88 00 00 00 01 with payload 0, the pattern 00 00 01 is met at 3 and the zero before it
    // moves the answer to 2. The caller passes the NAL unit's own payload offset so that a zero of
    // its start code is never claimed by the next one.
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

LiveVideoReader::LiveVideoReader(std::unique_ptr<LiveStream> stream)
    : stream_(std::move(stream)), buffer_(*stream_) {}

bool LiveVideoReader::Refuse(const std::string& text, std::string* why) {
    // Lasting: NextPicture and NextAccessUnit give kRefused from here on without reading.
    refused_ = true;
    *why = text;
    return false;
}

bool LiveVideoReader::Open(const std::string& path, const Deadline& deadline, VideoFootage* format,
                           std::string* why) {
    // A short answer is not yet a failure: a start code shows in 3 or 4 bytes, so what has come is
    // looked at whatever the status.
    const StreamStatus status = buffer_.Fill(kSignature, deadline);
    if (status == StreamStatus::kWaiting && buffer_.size() == 0)
        return Refuse("no producer sent anything in time (wait=SECONDS waits longer)", why);
    const uint8_t* head = buffer_.data();
    const size_t got = buffer_.size();
    bool ok;
    if (got >= kSignature && std::memcmp(head, "YUV4MPEG2", kSignature) == 0) {
        ok = OpenY4m(path, deadline, why);
    } else if (StartCode(head, got)) {
        ok = OpenAnnexB(deadline, why);
    } else if (status == StreamStatus::kData ||
               !(Prefix(head, got, "YUV4MPEG2", kSignature) || Prefix(head, got, "\0\0\0\1", 4))) {
        return Refuse(
            LiveAdvice("the producer sends neither YUV4MPEG2 nor an H.264 stream; make it with: ffmpeg",
                       std::string(kY4mOptions) + " or " + kH264Options),
            why);
    } else {
        return Refuse(status == StreamStatus::kEnded ? "the producer ended before it sent a header"
                                                     : "the producer sent no header in time",
                      why);
    }
    // *format is written only on success; after a refusal the caller's value is untouched.
    if (!ok) return false;
    *format = format_;
    return true;
}

// Finds the end of the line at the front of the buffer without taking it; kFrame here means that
// the line is whole, and *length counts its newline. A line may have kMaxY4mLine bytes before the
// newline.
LiveVideoReader::Next LiveVideoReader::LineAt(size_t* length, const Deadline& deadline) {
    for (size_t searched = 0;;) {
        const void* end = std::memchr(buffer_.data() + searched, '\n', buffer_.size() - searched);
        if (end) {
            *length = size_t(static_cast<const uint8_t*>(end) - buffer_.data()) + 1;
            return *length <= kMaxY4mLine + 1 ? Next::kFrame : Next::kRefused;
        }
        // Bytes already searched are not searched again within this call. The next round asks
        // data() anew, because Fill may move the bytes.
        searched = buffer_.size();
        if (searched > kMaxY4mLine) return Next::kRefused;
        const StreamStatus status = buffer_.Fill(searched + 1, deadline);
        if (status == StreamStatus::kWaiting) return Next::kNotYet;
        if (status == StreamStatus::kEnded) return Next::kEnded;
    }
}

bool LiveVideoReader::OpenY4m(const std::string& path, const Deadline& deadline, std::string* why) {
    size_t length = 0;
    const Next line = LineAt(&length, deadline);
    if (line != Next::kFrame)
        return Refuse(line == Next::kRefused ? "the YUV4MPEG2 header line has no end within " +
                                                   std::to_string(kMaxY4mLine) + " bytes"
                      : line == Next::kEnded ? "the producer ended within the YUV4MPEG2 header line"
                                             : "the producer sent no whole YUV4MPEG2 header line in time",
                      why);
    std::string colour;
    // Copied without its newline, which length includes.
    const std::string header(reinterpret_cast<const char*>(buffer_.data()), length - 1);
    if (!ParseY4mHeader(header, path, &format_, &colour, why))
        return Refuse(LiveAdvice(*why, kY4mOptions), why);
    buffer_.Take(length);
    return true;
}

LiveVideoReader::Next LiveVideoReader::NextPicture(std::vector<uint8_t>* picture, const Deadline& deadline,
                                                   std::string* why) {
    why->clear();
    // why was cleared just above, so a call after a refusal returns an empty reason; the text came
    // with the refusal itself.
    if (refused_) return Next::kRefused;
    size_t length = 0;
    const Next line = LineAt(&length, deadline);
    if (line == Next::kEnded) {
        // Bytes left without a newline are a started FRAME line; an empty buffer is a regular end
        // and leaves why empty.
        if (buffer_.size() > 0) *why = "the last frame is cut off in its FRAME line; it is dropped";
        return line;
    }
    if (line == Next::kNotYet) return line;
    const uint8_t* p = buffer_.data();
    // The shortest line is "FRAME" and its newline, 6 bytes; the length test comes first so that
    // p[5] lies within the line. A space there begins frame parameters, which are passed over.
    if (line == Next::kRefused || length < 6 || std::memcmp(p, "FRAME", 5) != 0 ||
        (p[5] != ' ' && p[5] != '\n')) {
        Refuse("the producer sent bytes that are no FRAME line (" + std::to_string(format_.width) + "x" +
                   std::to_string(format_.height) + ", " + std::to_string(format_.pictureBytes) +
                   " bytes a frame)",
               why);
        *why = LiveAdvice(*why, kY4mOptions);
        return Next::kRefused;
    }
    // Line and picture are awaited together: a 6-byte line and 460800 picture bytes need 460806.
    // Nothing is taken before that, so after kNotYet the next call starts again at the same FRAME
    // line.
    const size_t whole = length + size_t(format_.pictureBytes);
    const StreamStatus status = buffer_.Fill(whole, deadline);
    if (status == StreamStatus::kWaiting) return Next::kNotYet;
    if (status == StreamStatus::kEnded) {
        *why = "the last frame is cut off (" + std::to_string(buffer_.size() - length) + " of " +
               std::to_string(format_.pictureBytes) + " bytes); it is dropped";
        return Next::kEnded;
    }
    // data() is asked again, since the Fill above may have moved the bytes p pointed to.
    picture->assign(buffer_.data() + length, buffer_.data() + whole);
    buffer_.Take(whole);
    return Next::kFrame;
}

bool LiveVideoReader::OpenAnnexB(const Deadline& deadline, std::string* why) {
    format_.container = Container::kH264;
    while (!haveSps_) {
        // Stays empty: CloseUnit gives nothing while no SPS is stored, so no access unit is lost
        // here.
        std::vector<uint8_t> ignored;
        const Step step = StepNal(&ignored, deadline, why);
        if (step == Step::kRefused) return Refuse(LiveAdvice(*why, kH264Options), why);
        // Tested before the limits and the end: a producer that ends right after its SPS returns
        // kEnded from the very step that read it, and is still accepted.
        if (haveSps_) break;
        if (buffer_.size() > kMaxLeadingSets)
            return Refuse("no SPS in the stream's first " + std::to_string(kMaxLeadingSets >> 20) + " MiB",
                          why);
        if (step == Step::kWaiting) return Refuse("the producer sent no SPS in time", why);
        if (step == Step::kEnded) return Refuse("the producer ended before it sent an SPS", why);
    }
    return true;
}

// The stored parameter sets and the buffered bytes stay. Access units are skipped until the next
// IDR, which CloseUnit completes with those sets if it lacks them, so the producer need not send
// them again.
void LiveVideoReader::Resync() {
    synced_ = false;
    runBegins_ = true;
}

LiveVideoReader::Next LiveVideoReader::NextAccessUnit(std::vector<uint8_t>* unit, const Deadline& deadline,
                                                      std::string* why) {
    why->clear();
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
                *why = LiveAdvice(*why, kH264Options);
                return Next::kRefused;
            // kDone: a NAL unit was sorted in but no access unit came out, so the loop goes on to
            // the next one.
            default:
                break;
        }
    }
    return Next::kRefused;
}

// nal_ is the offset of the start code of the NAL unit not yet handled, scan_ the place where the
// search for its end resumes. Both persist between calls, so a deadline in the middle of a large
// NAL unit costs no second search.
LiveVideoReader::Step LiveVideoReader::StepNal(std::vector<uint8_t>* unit, const Deadline& deadline,
                                               std::string* why) {
    while (true) {
        const uint8_t* p = buffer_.data();
        const size_t size = buffer_.size();
        if (nal_ == kNone && size >= 4) {
            nal_ = 0;  // the stream begins at a start code (Open saw one)
            scan_ = 3;
        }
        if (nal_ != kNone && nal_ < size) {
            // A third byte of 1 means the short start code, 3 bytes; otherwise it has 4.
            const size_t payload = nal_ + (p[nal_ + 2] == 1 ? 3 : 4);
            const size_t next = FindStartCode(p, size, std::max(scan_, payload), payload, kNone);
            if (next != kNone) return Nal(nal_, next, unit, why);
            if (size > kMaxUnit) {
                *why = "the producer sent an access unit of more than " + std::to_string(kMaxUnit >> 20) +
                       " MiB";
                return Step::kRefused;
            }
            // The last three bytes are searched again, as a start code may be split between two
            // reads: with 1000 bytes held, the next search starts at 997.
            scan_ = std::max(payload, size >= 3 ? size - 3 : size_t(0));
        }
        if (buffer_.Ended()) {
            // No start code follows the last NAL unit, so the end of the bytes closes it, once. If
            // it began a new access unit, the one before is given first and the next call comes
            // straight to CloseUnit for the last.
            if (!lastNalDone_) {
                lastNalDone_ = true;
                if (nal_ != kNone && nal_ < size) {
                    const Step last = Nal(nal_, size, unit, why);
                    if (last != Step::kDone) return last;
                }
            }
            // Nal may have taken bytes, so the size is asked again. CloseUnit clears unitOpen_,
            // which makes the call after that return kEnded.
            return CloseUnit(buffer_.size(), unit) ? Step::kGiven : Step::kEnded;
        }
        // One more byte is enough to search again. An end of the stream is not handled here but by
        // the Ended branch in the next round.
        if (buffer_.Fill(size + 1, deadline) == StreamStatus::kWaiting) return Step::kWaiting;
    }
}

// Sorts in the NAL unit whose start code is at start and which ends before end. If it begins a new
// access unit, the open one is closed first and the buffer is moved up to this one.
LiveVideoReader::Step LiveVideoReader::Nal(size_t start, size_t end, std::vector<uint8_t>* unit,
                                           std::string* why) {
    const size_t payload = start + (buffer_.data()[start + 2] == 1 ? 3 : 4);
    // Moved on before any return, so that a NAL unit is never handled twice.
    nal_ = end;
    scan_ = end + 3;
    if (end <= payload) return Step::kDone;  // an empty NAL unit
    const size_t size = end - payload;
    const uint8_t* head = buffer_.data() + payload;
    const int type = head[0] & 0x1F;
    if (firstNal_) {
        // Only the stream's first NAL unit is tested. H.265 keeps the type one bit further up, so
        // 0x40 to 0x46 are its types 32 to 35: parameter sets and the delimiter.
        firstNal_ = false;
        if ((head[0] == 0x40 || head[0] == 0x42 || head[0] == 0x44 || head[0] == 0x46) && size > 1 &&
            head[1] == 0x01) {
            *why = "the producer sends H.265, not H.264; re-encode it with: ffmpeg";
            return Step::kRefused;
        }
    }
    if (head[0] & 0x80) {
        *why = "the producer sent a NAL unit with its forbidden bit set: no H.264";
        return Step::kRefused;
    }
    Step result = Step::kDone;
    if (BeginsAccessUnit(head, std::min(size, kHeadBytes), unitOpen_, unitSlice_)) {
        // CloseUnit must run before Take and before the flags are reset: it copies the bytes from
        // the front of the buffer up to start and judges them by the old flags.
        if (CloseUnit(start, unit)) result = Step::kGiven;
        buffer_.Take(
            start);  // the access unit just closed, given or skipped: the buffer begins at the new one
        // Offsets count from the front of the buffer. For a NAL unit from 5000 to 5300, nal_ goes
        // from 5300 to 300 and scan_ from 5303 to 303.
        nal_ -= start;
        scan_ -= start;
        head = buffer_.data() + (payload - start);
        unitOpen_ = true;
        unitSlice_ = unitIdr_ = unitSps_ = unitPps_ = false;
        // The delimiter's length with its start code, which is where CloseUnit inserts parameter
        // sets: 00 00 00 01 09 F0 gives 6.
        unitAud_ = type == kNalAud ? end - start : 0;
    }
    // After the closing above, so an SPS or PPS counts for the access unit it begins, and the one
    // just closed was completed with the sets in force before it.
    if ((type == kNalSps || type == kNalPps) && !ParameterSet(type, head, size, why)) return Step::kRefused;
    if (IsSliceNal(type)) {
        unitSlice_ = true;
        // One IDR slice marks the whole access unit; later slices do not clear it.
        unitIdr_ = unitIdr_ || type == kNalIdr;
    }
    return result;
}

bool LiveVideoReader::ParameterSet(int type, const uint8_t* payload, size_t size, std::string* why) {
    if (size > kMaxParameterSet) {
        *why = "the producer sent a parameter set of more than 64 KiB";
        return false;
    }
    // FindStartCode leaves all but one of the zeros before 00 00 01 with this NAL unit; they are
    // padding and must not reach the parser or the stored copy.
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
        // Only the size is held against the first SPS; a later one with another id or frame rate
        // passes.
        if (haveSps_ && (sps.width != format_.width || sps.height != format_.height)) {
            *why = "the picture size changes from " + std::to_string(format_.width) + "x" +
                   std::to_string(format_.height) + " to " + std::to_string(sps.width) + "x" +
                   std::to_string(sps.height) + "; a signal has one size";
            return false;
        }
        // The first SPS alone fixes the format that Open hands out.
        if (!haveSps_) {
            format_.width = int(sps.width);
            format_.height = int(sps.height);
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
    // Stored with its own start code, ready to be inserted. A set with a known id replaces the old
    // one, others are kept beside it.
    std::vector<uint8_t> coded = {0, 0, 0, 1};
    coded.insert(coded.end(), nal.begin(), nal.end());
    (type == kNalSps ? sps_ : pps_)[id] = coded;
    return true;
}

// Ends the open access unit at end, an offset from the buffer's front where the unit begins; true
// when it was copied to *unit. Without a slice it holds no picture and stays open.
bool LiveVideoReader::CloseUnit(size_t end, std::vector<uint8_t>* unit) {
    if (!unitOpen_ || !unitSlice_) return false;
    unitOpen_ = false;
    if (!synced_) {
        if (!unitIdr_ || sps_.empty() || pps_.empty()) return false;  // not yet decodable: skipped
        synced_ = true;
    }
    const uint8_t* p = buffer_.data();
    unit->assign(p, p + end);
    // Only the first access unit of a run is completed, and only if it lacks either kind. All
    // stored sets go in, SPS before the PPS that refer to them, behind the delimiter, which has to
    // stay first.
    if (runBegins_ && unitIdr_ && !(unitSps_ && unitPps_)) {
        std::vector<uint8_t> sets;
        for (auto& set : sps_) sets.insert(sets.end(), set.second.begin(), set.second.end());
        for (auto& set : pps_) sets.insert(sets.end(), set.second.begin(), set.second.end());
        unit->insert(unit->begin() + std::ptrdiff_t(unitAud_), sets.begin(), sets.end());
    }
    // Later IDRs of the run pass as the producer sent them.
    runBegins_ = false;
    return true;
}

}  // namespace zorv::footage
