// Fuzz target: the live YUV4MPEG2 reader on any bytes in any pieces, the
// producer late between them (live_fuzz.h): the format it accepts is one
// the board plays, each picture is exactly a frame's bytes and converts
// into buffers of exactly their size, and after the end or a refusal
// nothing more comes.
#include <algorithm>

#include "footage_fuzz.h"
#include "live_fuzz.h"
#include "live_video_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorv::footage;
    VideoFootage format;
    std::unique_ptr<LiveVideoReader> opened = livefuzz::OpenVideo(data, size, Container::kY4m, &format);
    if (!opened) return 0;
    LiveVideoReader& reader = *opened;
    std::string why;
    const Deadline now(0);
    FUZZ_CHECK(format.pictureBytes == PictureBytes(format.chroma, format.width, format.height),
               "picture bytes");
    uint64_t taken = 0;
    std::vector<uint8_t> neutral;
    for (int call = 0; call < livefuzz::kCalls; ++call) {
        std::vector<uint8_t> picture;
        const LiveVideoReader::Next next = reader.NextPicture(&picture, now, &why);
        if (next == LiveVideoReader::Next::kNotYet) continue;
        if (next != LiveVideoReader::Next::kFrame) {
            FUZZ_CHECK(next == LiveVideoReader::Next::kEnded || !why.empty(), "refused without a reason");
            FUZZ_CHECK(reader.NextPicture(&picture, now, &why) == next, "something came after the end");
            break;
        }
        FUZZ_CHECK(picture.size() == format.pictureBytes, "a picture of %zu bytes", picture.size());
        taken += picture.size() + 6;
        FUZZ_CHECK(taken <= size, "%llu bytes of pictures from %zu", (unsigned long long)taken, size);
        if (format.pictureBytes > (1u << 20)) continue;
        const SourcePicture view = ViewPicture(format, picture.data(), &neutral);
        const size_t w = size_t(format.width), h = size_t(format.height), cw = (w + 1) / 2, ch = (h + 1) / 2;
        std::vector<uint8_t> yuyv(2 * w * h), y(w * h), u(cw * ch), v(cw * ch);
        ToYuyv(view, yuyv.data());
        ToPlanar420(view, y.data(), int(w), u.data(), v.data(), int(cw));
    }
    return 0;
}
