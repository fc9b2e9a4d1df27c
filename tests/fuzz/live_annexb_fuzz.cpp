// Fuzz target: the live H.264 reader on any bytes in any pieces, the
// producer late between them (live_fuzz.h), with a Resync where a byte of
// the input says: each access unit given holds a slice, the first of a run
// an IDR one; every other unit is the input's bytes as they stand, later in
// the input than the one before; after the end or a refusal nothing more
// comes.
#include <algorithm>

#include "fuzz_check.h"
#include "h264_syntax.h"
#include "live_fuzz.h"
#include "live_video_reader.h"

namespace {

// The types of the NAL units of an access unit.
bool HasNal(const std::vector<uint8_t>& unit, bool idrOnly) {
    for (size_t i = 0; i + 3 < unit.size(); ++i) {
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) {
            const int type = unit[i + 3] & 0x1F;
            if (idrOnly ? type == zorv::footage::kNalIdr : zorv::footage::IsSliceNal(type)) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorv::footage;
    VideoFootage format;
    std::unique_ptr<LiveVideoReader> opened = livefuzz::OpenVideo(data, size, Container::kH264, &format);
    if (!opened) return 0;
    LiveVideoReader& reader = *opened;
    std::string why;
    const Deadline now(0);
    const size_t resyncAt = size > 2 ? data[2] % 16 : 0;
    const uint8_t* input = data + 2;
    const uint8_t* cursor = input;
    const uint8_t* end = data + size;
    bool runBegins = true;
    int given = 0;
    for (int call = 0; call < livefuzz::kCalls; ++call) {
        std::vector<uint8_t> unit;
        const LiveVideoReader::Next next = reader.NextAccessUnit(&unit, now, &why);
        if (next == LiveVideoReader::Next::kNotYet) continue;
        if (next != LiveVideoReader::Next::kFrame) {
            FUZZ_CHECK(next == LiveVideoReader::Next::kEnded || !why.empty(), "refused without a reason");
            FUZZ_CHECK(reader.NextAccessUnit(&unit, now, &why) == next, "something came after the end");
            break;
        }
        FUZZ_CHECK(HasNal(unit, runBegins), "unit %d holds no %s slice", given, runBegins ? "IDR" : "");
        if (!runBegins) {
            const uint8_t* at = std::search(cursor, end, unit.begin(), unit.end());
            FUZZ_CHECK(at != end || unit.empty(), "unit %d is not the input's bytes after the last one",
                       given);
            cursor = at + unit.size();
        } else {
            cursor = std::max(cursor, input);
        }
        runBegins = false;
        if (++given == int(resyncAt)) {
            reader.Resync();
            runBegins = true;
        }
    }
    return 0;
}
