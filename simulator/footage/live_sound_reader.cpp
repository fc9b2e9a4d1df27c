/*
 * Turns a producer's bytes into 16-bit mono samples. Open settles the sample format, either
 * straight from the raw= settings or through OpenWav, which walks the RIFF chunks and leaves the
 * buffer at the first sample. Samples then mixes whole blocks out of that same buffer, so it needs
 * a successful Open before it: it divides by the block size found there.
 */
#include "live_sound_reader.h"

#include <cstring>

namespace zorv::footage {
namespace {

constexpr size_t kMaxHeader = 1024 * 1024;  // chunks before the data: a WAV header, not a file
constexpr uint32_t kMaxFormatChunk = 4096;

const char kWavOptions[] = "-c:a pcm_s16le -f wav";

}  // namespace

LiveSoundReader::LiveSoundReader(std::unique_ptr<LiveStream> stream)
    : stream_(std::move(stream)), buffer_(*stream_) {}

bool LiveSoundReader::Refuse(const std::string& text, std::string* why) {
    *why = text;
    return false;
}

bool LiveSoundReader::Open(const SoundEntry& entry, const Deadline& deadline, SoundFootage* sound,
                           std::string* why) {
    // One byte is enough to show that a producer is there; it stays in the buffer for OpenWav or
    // Samples.
    const StreamStatus first = buffer_.Fill(1, deadline);
    if (first == StreamStatus::kWaiting)
        return Refuse("no producer sent anything in time (wait=SECONDS waits longer)", why);
    if (first == StreamStatus::kEnded) return Refuse("the producer ended before it sent anything", why);
    if (entry.raw.rate > 0) {
        sound_.rate = entry.raw.rate;
        sound_.channels = entry.raw.channels;
        // Two bytes for each channel: stereo gives blocks of 4 bytes.
        sound_.blockAlign = 2 * entry.raw.channels;
    } else if (!OpenWav(entry.path, deadline, why)) {
        return false;
    }
    *sound = sound_;
    return true;
}

bool LiveSoundReader::OpenWav(const std::string& path, const Deadline& deadline, std::string* why) {
    const StreamStatus status = buffer_.Fill(12, deadline);
    const uint8_t* p = buffer_.data();
    if (buffer_.size() >= 12 && (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0))
        return Refuse(
            LiveAdvice("the producer sends no WAV (headerless samples need the raw= option)", kWavOptions),
            why);
    if (status != StreamStatus::kData)
        return Refuse(status == StreamStatus::kEnded ? "the producer ended within the WAV header"
                                                     : "the producer sent no whole WAV header in time",
                      why);
    buffer_.Take(12);
    bool haveFormat = false;
    // The count starts with the 12 bytes just taken. The buffer cannot serve as the measure, since
    // it shrinks with each chunk passed.
    for (size_t read = 12;;) {
        if (buffer_.Fill(8, deadline) != StreamStatus::kData)
            return Refuse("the producer sent no data chunk in time", why);
        const uint32_t length = Le32(buffer_.data() + 4);
        const bool format = std::memcmp(buffer_.data(), "fmt ", 4) == 0;
        if (std::memcmp(buffer_.data(), "data", 4) == 0) {
            if (!haveFormat)
                return Refuse(LiveAdvice("the data chunk comes before any fmt chunk", kWavOptions), why);
            buffer_.Take(8);  // its size is not looked at: the samples run until the producer ends
            return true;
        }
        // The 8 bytes of id and size count too: a chunk of length 5 takes 8 + 5 + 1 = 14. The sum
        // is 64-bit because a length near 4 GiB would wrap in 32.
        const uint64_t skip = 8 + uint64_t(length) + (length & 1);  // odd-sized chunks carry a pad byte
        read += size_t(std::min<uint64_t>(skip, kMaxHeader + 1));
        // Tested before the Fill below, so a huge length never makes the buffer wait for that
        // much.
        if (read > kMaxHeader || (format && length > kMaxFormatChunk))
            return Refuse(LiveAdvice("the WAV header runs past " + std::to_string(kMaxHeader >> 20) +
                                         " MiB before its data chunk",
                                     kWavOptions),
                          why);
        if (buffer_.Fill(size_t(skip), deadline) != StreamStatus::kData)
            return Refuse("the producer sent no data chunk in time", why);
        if (format) {
            // Zeroed so that the fields a short chunk lacks read as 0; a longer chunk is cut to 40
            // bytes, while ReadWavFormat still gets its full length.
            uint8_t fmt[40] = {0};
            std::memcpy(fmt, buffer_.data() + 8, std::min<size_t>(length, sizeof fmt));
            if (!ReadWavFormat(fmt, length, path, &sound_, why))
                return Refuse(LiveAdvice(*why, kWavOptions), why);
            haveFormat = true;
        }
        buffer_.Take(size_t(skip));
    }
}

size_t LiveSoundReader::Samples(int16_t* out, size_t count, const Deadline& deadline, bool* ended) {
    const size_t block = size_t(sound_.blockAlign);
    // The status is not needed: a late or ended producer just leaves fewer bytes to count below.
    buffer_.Fill(count * block, deadline);
    // With blocks of 4 bytes and 1003 bytes held, 250 frames go out and 3 bytes stay for the next
    // call.
    const size_t frames = std::min(count, buffer_.size() / block);
    ToMono16(sound_, buffer_.data(), frames, out);
    buffer_.Take(frames * block);
    *ended = buffer_.Ended() && buffer_.size() < block;
    return frames;
}

}  // namespace zorv::footage
