// Fuzz target: the footage reader on any bytes as a YUV4MPEG2 file (and, when
// the first byte is odd, as headerless 4:2:0 or YUYV frames of a size taken
// from the second and third bytes): what it accepts lies inside the file
// and plays through every end mode and both converters.
#include "byte_source.h"
#include "footage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorv::footage;
    MemorySource file(data, size);
    FootageEntry entry;
    if (size >= 3 && (data[0] & 1) && data[0] != 'Y') {
        entry.raw.pixels = (data[0] & 2) ? RawPixels::kYuyv422 : RawPixels::kYuv420p;
        entry.raw.width = 1 + data[1] % 64;
        entry.raw.height = 1 + data[2] % 64;
    }
    VideoFootage footage;
    std::string why;
    if (!ReadFootage(file, entry, &footage, &why)) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        return 0;
    }
    footagefuzz::CheckInside(footage, size);
    for (EndMode end : {EndMode::kLoop, EndMode::kHold, EndMode::kStop})
        footagefuzz::Play(footage, file, end, 5);
    return 0;
}
