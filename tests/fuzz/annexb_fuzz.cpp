// Fuzz target: the footage reader on any bytes as an H.264 Annex B stream
// (a start code is put in front when the input lacks one): the access units
// it accepts tile the file from an IDR on, and the player begins every run
// at an IDR.
#include <vector>

#include "byte_source.h"
#include "footage_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorv::footage;
    std::vector<uint8_t> bytes = {0, 0, 0, 1};
    if (size >= 3 && data[0] == 0 && data[1] == 0 &&
        (data[2] == 1 || (size >= 4 && data[2] == 0 && data[3] == 1)))
        bytes.clear();
    bytes.insert(bytes.end(), data, data + size);
    MemorySource file(bytes);
    VideoFootage footage;
    std::string why;
    if (!ReadFootage(file, FootageEntry(), &footage, &why)) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        return 0;
    }
    footagefuzz::CheckInside(footage, bytes.size());
    FootageEntry entry;
    entry.start = footage.units.size() / 2;
    FootagePlayer player(footage, entry);
    for (int run = 0; run < 3; ++run) {
        const uint64_t first = player.BeginRun();
        FUZZ_CHECK(footage.units[size_t(first)].idr, "a run begins at unit %llu, no IDR",
                   (unsigned long long)first);
        for (int i = 0; i < 3; ++i) player.Next();
    }
    return 0;
}
