// Fuzz target: the live sound reader on any bytes in any pieces, the
// producer late between them (live_fuzz.h), as WAV or (the third byte odd)
// raw= samples: the format it accepts is one the board mixes, and it never
// gives more sample frames than asked or than the bytes hold.
#include "fuzz_check.h"
#include "live_fuzz.h"
#include "live_sound_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorv::footage;
    std::unique_ptr<ScriptedStream> stream = livefuzz::Stream(data, size);
    if (!stream) return 0;
    SoundEntry entry;
    if (size > 2 && (data[2] & 1) && data[2] != 'R') {
        entry.raw.rate = 32000;
        entry.raw.channels = 1 + (data[2] >> 1) % 2;
    }
    LiveSoundReader reader(std::move(stream));
    SoundFootage sound;
    std::string why;
    const Deadline now(0);
    if (!reader.Open(entry, now, &sound, &why)) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        return 0;
    }
    FUZZ_CHECK(sound.channels == 1 || sound.channels == 2, "%d channels", sound.channels);
    FUZZ_CHECK(sound.rate >= 1 && sound.blockAlign >= 1, "rate %d, block %d", sound.rate, sound.blockAlign);
    uint64_t frames = 0;
    for (int call = 0; call < livefuzz::kCalls; ++call) {
        const size_t want = 1 + size_t(data[call % size]) % 300;
        std::vector<int16_t> out(want);  // exactly what is asked
        bool ended = false;
        const size_t got = reader.Samples(out.data(), want, now, &ended);
        FUZZ_CHECK(got <= want, "%zu sample frames for %zu", got, want);
        frames += got;
        FUZZ_CHECK(frames * uint64_t(sound.blockAlign) <= size, "%llu sample frames from %zu bytes",
                   (unsigned long long)frames, size);
        if (ended) break;
    }
    return 0;
}
