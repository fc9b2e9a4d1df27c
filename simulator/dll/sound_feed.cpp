/*
 * Supplies an audio channel's bytes from a looping file or a live producer. Fill maps the byte
 * range to whole samples, has Samples produce them and splits them back into bytes. Samples hands
 * a live source to LiveSamples and otherwise reads the file run by run. Both paths share lost_:
 * once a read fails or the producer ends, the feed stays silent for good. Live positions must move
 * forward, as samples taken from the producer are not fetched again.
 */
#include "sound_feed.h"

#include <algorithm>
#include <new>

#include "library_state.h"
#include "win32_file.h"

namespace zorv::sim {

// span_ is the loop length, kept at 1 or more because it is a divisor. With 48000 frames and a
// start of 8000 it is 40000, so sample 100000 plays frame 8000 + 20000 = 28000 and Note reports 2
// loops.
SoundFeed::SoundFeed(std::shared_ptr<const LoadedSound> sound, uint32_t channelSerial, uint32_t frameMs)
    : sound_(std::move(sound)),
      channel_("C" + std::to_string(channelSerial)),
      span_(std::max<uint64_t>(1, sound_->sound.frames - sound_->entry.start)),
      waitMs_(std::min<uint32_t>(100, frameMs / 2)) {
    std::string why;
    if (!sound_->live) file_ = footage::Win32File::Open(sound_->entry.path, &why);  // null: every read fails
}

std::string SoundFeed::Note(uint64_t sample) const {
    return sound_->live ? "late " + std::to_string(late_) : "loops " + std::to_string(sample / span_);
}

void SoundFeed::BeginRun(uint64_t sample) {
    TraceFootage(channel_, Format("start \"%s\" sample %llu", sound_->entry.path.c_str(),
                                  (unsigned long long)(sound_->live ? received_
                                                                    : sound_->entry.start + sample % span_)));
}

void SoundFeed::LiveSamples(uint64_t first, size_t count, int16_t* out) {
    // A frame of an odd size shares a sample with the one before: that sample is the last one taken.
    const uint64_t end = first + count;
    // With 321-byte frames the first call takes samples 0 to 160 and the second begins at 160
    // again for its high byte; liveNext_ is then 161, so last_ is reused and the producer is asked
    // for 160 more.
    if (first < liveNext_ && count > 0) {
        *out++ = last_;
        --count;
    }
    liveNext_ = end;
    if (count == 0) return;
    size_t got = 0;
    bool ended = lost_;
    if (!lost_) {
        std::lock_guard<std::mutex> lock(sound_->live->mutex);
        got = sound_->live->reader.Samples(out, count, footage::Deadline(waitMs_), &ended);
    }
    std::fill(out + got, out + count, int16_t(0));
    received_ += got;
    if (ended && !lost_) {
        lost_ = true;
        SayNote("ZORV_SIM_SOUND",
                Format("%s: the producer ended after %llu samples; %s goes silent",
                       sound_->entry.path.c_str(), (unsigned long long)received_, channel_.c_str()));
        TraceFootage(channel_, Format("end \"%s\" after %llu samples: silence (the producer ended)",
                                      sound_->entry.path.c_str(), (unsigned long long)received_));
    }
    // lost_ is already set in the call that sees the end, so the shortfall of that call is not
    // counted as late.
    if (!lost_) late_ += count - got;
    // This may be filled-in silence; keeping it makes both halves of a shared sample agree.
    last_ = out[count - 1];
}

void SoundFeed::Samples(uint64_t first, size_t count, int16_t* out) {
    if (sound_->live) {
        LiveSamples(first, count, out);
        return;
    }
    const footage::SoundFootage& s = sound_->sound;
    const size_t block = size_t(s.blockAlign);
    while (count > 0) {
        if (lost_) {
            std::fill(out, out + count, int16_t(0));
            return;
        }
        const uint64_t frame = sound_->entry.start + first % span_;
        // A run stops at the end of the file so that the next pass wraps: with 48000 frames, frame
        // 47990 and count 480 give a run of 10, then one from the start frame.
        const size_t run = size_t(std::min<uint64_t>(count, s.frames - frame));
        bool ok = false;
        try {
            bytes_.resize(run * block);
            ok = file_ && file_->ReadExactly(s.dataOffset + frame * block, bytes_.data(), bytes_.size());
        } catch (const std::bad_alloc&) {
        }
        if (!ok) {
            lost_ = true;
            SayNote("ZORV_SIM_SOUND",
                    Format("%s: the file shrank while %s played it (sample %llu is gone); silence follows",
                           sound_->entry.path.c_str(), channel_.c_str(), (unsigned long long)frame));
            TraceFootage(channel_, Format("end \"%s\" at sample %llu: silence (the file shrank)",
                                          sound_->entry.path.c_str(), (unsigned long long)frame));
            // Goes round again so that the lost_ branch silences the rest; runs already written
            // stay.
            continue;
        }
        footage::ToMono16(s, bytes_.data(), run, out);
        out += run;
        first += run;
        count -= run;
    }
}

void SoundFeed::Fill(uint8_t* dst, uint64_t bytePosition, int count) {
    if (count <= 0) return;
    // Rounds outwards to whole samples: 3 bytes from position 5 give first = 2 and end = 9 / 2 =
    // 4, so samples 2 and 3.
    const uint64_t first = bytePosition / 2, end = (bytePosition + uint64_t(count) + 1) / 2;
    try {
        samples_.resize(size_t(end - first));
    } catch (const std::bad_alloc&) {
        std::fill(dst, dst + count, uint8_t(0));
        return;
    }
    Samples(first, samples_.size(), samples_.data());
    for (int i = 0; i < count; ++i) {
        const uint64_t byte = bytePosition + uint64_t(i);
        const uint16_t sample = uint16_t(samples_[size_t(byte / 2 - first)]);
        dst[i] = uint8_t((byte & 1) ? sample >> 8 : sample & 0xFF);
    }
}

}  // namespace zorv::sim
