// live_video_reader.h - footage from a live producer: YUV4MPEG2 or H.264 Annex B,
// read as it comes (live_stream.h), never indexed and never held whole.
//
// Open reads what the signal's format needs, within the load's deadline:
// the Y4M header line, or the stream up to its first SPS (size and rate).
// Then each slot asks for one picture (Y4M) or one access unit (H.264);
// what has come of the next one is kept until it is whole.  H.264 is
// passed through from the first IDR that arrives with an SPS and a PPS in
// force, those sets put in front of it (after its delimiter) when it lacks
// them; Resync makes the next access unit given the next IDR again (a new
// run's recording decodes on its own).  An access unit is whole when the
// next one begins (access_unit rules of h264_syntax.h) or the producer ends.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "live_stream.h"
#include "video_footage.h"

namespace zorv::footage {

// What a producer's ffmpeg needs to send each format.
constexpr const char* kLiveY4mOptions = "-f yuv4mpegpipe -pix_fmt yuv420p";
constexpr const char* kLiveH264Options = "-c:v libx264 -pix_fmt yuv420p -f h264";

// Reads one stream; live_annexb_reader.cpp holds its H.264 half.
class LiveVideoReader {
public:
    enum class Next { kFrame, kNotYet, kEnded, kRefused };

    explicit LiveVideoReader(std::unique_ptr<LiveStream> stream);

    // The format (container, size, rate; Y4M: chroma, range, picture bytes)
    // into *format; false with the reason (no producer in time, bytes that
    // are neither format, a header the board cannot play).
    bool Open(const std::string& path, const Deadline& deadline, VideoFootage* format, std::string* why);

    // Y4M: the next frame's picture bytes.  kEnded: the producer ended (*why
    // notes a cut-off last frame, else empty); kRefused: bytes that are no
    // FRAME, with the reason.
    Next NextPicture(std::vector<uint8_t>* picture, const Deadline& deadline, std::string* why);
    // H.264: the next access unit, as NextPicture.
    Next NextAccessUnit(std::vector<uint8_t>* unit, const Deadline& deadline, std::string* why);
    void Resync();

private:
    bool Refuse(const std::string& text, std::string* why);
    Next LineAt(size_t* length, const Deadline& deadline);
    bool OpenY4m(const std::string& path, const Deadline& deadline, std::string* why);
    bool OpenAnnexB(const Deadline& deadline, std::string* why);
    enum class Step { kGiven, kDone, kWaiting, kEnded, kRefused };
    // One more NAL unit processed, reading as needed: kGiven when it closed
    // an access unit that is given in *unit, kDone when it closed none.
    Step StepNal(std::vector<uint8_t>* unit, const Deadline& deadline, std::string* why);
    Step Nal(size_t start, size_t end, std::vector<uint8_t>* unit, std::string* why);
    bool ParameterSet(int type, const uint8_t* payload, size_t size, std::string* why);
    bool CloseUnit(size_t end, std::vector<uint8_t>* unit);

    std::unique_ptr<LiveStream> stream_;
    StreamBuffer buffer_;
    VideoFootage format_;
    bool refused_ = false;
    // H.264: offsets into the buffer.
    static constexpr size_t kNone = size_t(-1);
    size_t nal_ = kNone, scan_ = 0;
    bool lastNalDone_ = false;  // the NAL unit the producer's end closed
    bool unitOpen_ = false, unitSlice_ = false, unitIdr_ = false, unitSps_ = false, unitPps_ = false;
    size_t unitAud_ = 0;
    bool firstNal_ = true, haveSps_ = false, synced_ = false, runBegins_ = true;
    std::map<uint32_t, std::vector<uint8_t>> sps_, pps_;
};

}  // namespace zorv::footage
