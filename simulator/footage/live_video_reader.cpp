/*
 * Recognises what a live producer sends and cuts YUV4MPEG2 into pictures. Open reads the first
 * bytes, lets Sniff name the format and hands over to OpenY4m or OpenAnnexB, both of which fill
 * format_. For Y4M each NextPicture call then finds a FRAME line through LineAt and waits for the
 * picture behind it. Bytes are taken from the buffer only when a header or a frame is whole, so
 * kNotYet loses nothing.
 */
#include "live_video_reader.h"

#include <algorithm>
#include <cstring>

namespace zorv::footage {
namespace {

constexpr size_t kSignature = 9;  // "YUV4MPEG2"

// Whether the `size` bytes at p could begin the `length` bytes of `text`.
bool Prefix(const uint8_t* p, size_t size, const char* text, size_t length) {
    // With no bytes held this is true, so a producer that ends at once is reported as ended and
    // not as sending a wrong format.
    return std::memcmp(p, text, std::min(size, length)) == 0;
}

}  // namespace

LiveVideoReader::LiveVideoReader(std::unique_ptr<LiveStream> stream)
    : stream_(std::move(stream)), buffer_(*stream_) {}

bool LiveVideoReader::Refuse(const std::string& text, std::string* why) {
    // From here on NextPicture returns kRefused without reading, since there is no known place to
    // go on from.
    refused_ = true;
    *why = text;
    return false;
}

bool LiveVideoReader::Open(const std::string& path, const Deadline& deadline, VideoFootage* format,
                           std::string* why) {
    const StreamStatus status = buffer_.Fill(kSignature, deadline);
    if (status == StreamStatus::kWaiting && buffer_.size() == 0)
        return Refuse("no producer sent anything in time (wait=SECONDS waits longer)", why);
    const uint8_t* head = buffer_.data();
    const size_t got = buffer_.size();
    // May be fewer than 9 bytes when the producer is late or has ended; if they settle the format,
    // the open goes on with them.
    const FileKind kind = Sniff(head, got).kind;  // as the file readers tell them
    bool ok;
    if (kind == FileKind::kY4m) {
        ok = OpenY4m(path, deadline, why);
    } else if (kind == FileKind::kAnnexB) {
        ok = OpenAnnexB(deadline, why);
    } else if (status == StreamStatus::kData ||
               !(Prefix(head, got, "YUV4MPEG2", kSignature) || Prefix(head, got, "\0\0\0\1", 4))) {
        return Refuse(
            LiveAdvice("the producer sends neither YUV4MPEG2 nor an H.264 stream; make it with: ffmpeg",
                       std::string(kLiveY4mOptions) + " or " + kLiveH264Options),
            why);
    } else {
        return Refuse(status == StreamStatus::kEnded ? "the producer ended before it sent a header"
                                                     : "the producer sent no header in time",
                      why);
    }
    // The refusing method has already set why; *format stays as the caller had it.
    if (!ok) return false;
    *format = format_;
    return true;
}

LiveVideoReader::Next LiveVideoReader::LineAt(size_t* length, const Deadline& deadline) {
    for (size_t searched = 0;;) {
        const void* end = std::memchr(buffer_.data() + searched, '\n', buffer_.size() - searched);
        if (end) {
            *length = size_t(static_cast<const uint8_t*>(end) - buffer_.data()) + 1;
            // *length includes the newline, hence the 1 on top of the limit.
            return *length <= kMaxY4mLine + 1 ? Next::kFrame : Next::kRefused;
        }
        // Where the next round resumes; a new call starts from the front again, as the line was
        // not taken.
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
    // A copy without the newline, so the parser does not depend on the buffer.
    const std::string header(reinterpret_cast<const char*>(buffer_.data()), length - 1);
    if (!ParseY4mHeader(header, path, &format_, &colour, why))
        return Refuse(LiveAdvice(*why, kLiveY4mOptions), why);
    buffer_.Take(length);
    return true;
}

LiveVideoReader::Next LiveVideoReader::NextPicture(std::vector<uint8_t>* picture, const Deadline& deadline,
                                                   std::string* why) {
    why->clear();
    // The reason is given once, with the refusal; later calls find why cleared.
    if (refused_) return Next::kRefused;
    size_t length = 0;
    const Next line = LineAt(&length, deadline);
    if (line == Next::kEnded) {
        if (buffer_.size() > 0) *why = "the last frame is cut off in its FRAME line; it is dropped";
        return line;
    }
    if (line == Next::kNotYet) return line;
    const uint8_t* p = buffer_.data();
    // A bare line is 6 bytes with its newline. Checking length first keeps p[5] inside it;
    // "FRAMES" fails on that byte, while a space before parameters passes.
    if (line == Next::kRefused || length < 6 || std::memcmp(p, "FRAME", 5) != 0 ||
        (p[5] != ' ' && p[5] != '\n')) {
        Refuse("the producer sent bytes that are no FRAME line (" + std::to_string(format_.width) + "x" +
                   std::to_string(format_.height) + ", " + std::to_string(format_.pictureBytes) +
                   " bytes a frame)",
               why);
        *why = LiveAdvice(*why, kLiveY4mOptions);
        return Next::kRefused;
    }
    // Measured from the start of the FRAME line: 6 + 460800 = 460806 bytes for a picture of
    // 460800. When time runs out, line and partial picture both stay for the next call.
    const size_t whole = length + size_t(format_.pictureBytes);
    const StreamStatus status = buffer_.Fill(whole, deadline);
    if (status == StreamStatus::kWaiting) return Next::kNotYet;
    // The partial picture stays in the buffer, so another call returns the same end and the same
    // note.
    if (status == StreamStatus::kEnded) {
        *why = "the last frame is cut off (" + std::to_string(buffer_.size() - length) + " of " +
               std::to_string(format_.pictureBytes) + " bytes); it is dropped";
        return Next::kEnded;
    }
    // Copied before Take, and from a fresh data(), as the Fill above may have moved the bytes.
    picture->assign(buffer_.data() + length, buffer_.data() + whole);
    buffer_.Take(whole);
    return Next::kFrame;
}

}  // namespace zorv::footage
