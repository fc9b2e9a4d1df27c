// Fuzz target: the sound reader on any bytes as a WAV file (or, when the
// first byte is odd, headerless 16-bit samples): what it accepts lies
// inside the file and mixes to mono without reading past the samples.
#include <vector>

#include "byte_source.h"
#include "fuzz_check.h"
#include "sound_footage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorv::footage;
    MemorySource file(data, size);
    SoundEntry entry;
    if (size > 0 && (data[0] & 1) && data[0] != 'R') {
        entry.raw.rate = 32000;
        entry.raw.channels = 1 + (data[0] >> 1) % 2;
    }
    SoundFootage sound;
    std::string why;
    if (!ReadSound(file, entry, &sound, &why)) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        return 0;
    }
    FUZZ_CHECK(sound.channels == 1 || sound.channels == 2, "%d channels", sound.channels);
    FUZZ_CHECK(sound.frames > 0 && sound.dataOffset + sound.frames * uint64_t(sound.blockAlign) <= size,
               "%llu frames of %d bytes at %llu in %zu bytes", (unsigned long long)sound.frames,
               sound.blockAlign, (unsigned long long)sound.dataOffset, size);
    const size_t count = size_t(std::min<uint64_t>(sound.frames, 4096));
    std::vector<uint8_t> bytes(count * size_t(sound.blockAlign));  // exactly the samples
    FUZZ_CHECK(file.ReadExactly(sound.dataOffset, bytes.data(), bytes.size()), "samples unread");
    std::vector<int16_t> mono(count);
    ToMono16(sound, bytes.data(), count, mono.data());
    return 0;
}
