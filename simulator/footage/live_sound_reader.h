// live_sound_reader.h - sound from a live producer: WAV (its data size is not
// looked at: ffmpeg writes 0xFFFFFFFF to a pipe) or raw= 16-bit samples,
// read as they come (live_stream.h).
//
// Open reads the WAV header up to the data chunk (or, for raw=, waits for
// the first bytes), within the load's deadline.  Each audio frame then
// takes the sample frames that have come by its deadline, mixed to 16-bit
// mono as sound_footage.h says; a part of a sample frame waits for the rest.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "footage_settings.h"
#include "live_stream.h"
#include "sound_footage.h"

namespace zorv::footage {

class LiveSoundReader {
public:
    explicit LiveSoundReader(std::unique_ptr<LiveStream> stream);

    // The sample format and rate into *sound (frames 0: a live sound has no
    // length); false with the reason.
    bool Open(const SoundEntry& entry, const Deadline& deadline, SoundFootage* sound, std::string* why);
    // Up to `count` sample frames into out; how many came.  *ended: the
    // producer has ended and no whole sample frame is left.
    size_t Samples(int16_t* out, size_t count, const Deadline& deadline, bool* ended);

private:
    bool OpenWav(const std::string& path, const Deadline& deadline, std::string* why);
    bool Refuse(const std::string& text, std::string* why);

    std::unique_ptr<LiveStream> stream_;
    StreamBuffer buffer_;
    SoundFootage sound_;
};

}  // namespace zorv::footage
