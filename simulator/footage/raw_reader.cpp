// Headerless frames and samples (raw=): a whole number of pictures of the
// given layout, or of sample frames, back to back; a cut-off last one is
// dropped.
#include "sound_footage.h"
#include "video_footage.h"

namespace zorv::footage {

// The layout comes from the setting, not from the bytes, so only the file size is looked at.
// firstOffset stays 0 from the reset in ReadFootage, and FrameOffset finds frame i by
// multiplication.
bool ReadRawVideo(ByteSource& source, const std::string&, const RawVideo& raw, VideoFootage* footage,
                  std::string* why) {
    footage->container = Container::kRaw;
    footage->width = raw.width;
    footage->height = raw.height;
    footage->fpsNum = raw.fpsNum;
    footage->fpsDen = raw.fpsDen;
    // YV12 is 4:2:0 with its chroma planes exchanged, so it needs only the swapChroma flag and no
    // layout of its own.
    footage->chroma = raw.pixels == RawPixels::kYuyv422 ? Chroma::kYuyv : Chroma::k420;
    footage->swapChroma = raw.pixels == RawPixels::kYv12;
    if (raw.pixels == RawPixels::kYuyv422 && raw.width % 2 != 0) {
        *why =
            "yuyv422 frames pair their pixels, so the width must be even, not " + std::to_string(raw.width);
        return false;
    }
    footage->pictureBytes = PictureBytes(footage->chroma, raw.width, raw.height);
    const uint64_t size = source.Size();
    // Needs a nonzero picture size, so width and height must be positive by now. A 640x480 4:2:0
    // frame is 460800 bytes: a file of 1000000 bytes holds 2 frames and leaves a rest of 78400.
    footage->rawFrames = size / footage->pictureBytes;
    if (footage->rawFrames == 0) {
        *why = "no whole frame: a " + std::to_string(raw.width) + "x" + std::to_string(raw.height) +
               " frame is " + std::to_string(footage->pictureBytes) + " bytes, the file " +
               std::to_string(size);
        return false;
    }
    const uint64_t rest = size % footage->pictureBytes;
    if (rest != 0)
        footage->notes.push_back("the last frame is cut off (" + std::to_string(rest) + " of " +
                                 std::to_string(footage->pictureBytes) + " bytes); it is dropped");
    return true;
}

bool ReadRawSound(ByteSource& source, const RawSound& raw, SoundFootage* sound, std::string* why) {
    sound->rate = raw.rate;
    sound->channels = raw.channels;
    // Two bytes per channel, matching the kS16 format that ReadSound's reset leaves in place. A
    // stereo file of 10 bytes has 2 frames of 4 bytes, and the 2 bytes over only cause a note.
    sound->blockAlign = 2 * raw.channels;
    sound->frames = source.Size() / uint64_t(sound->blockAlign);
    if (sound->frames == 0) {
        *why = "no whole sample in the file";
        return false;
    }
    if (source.Size() % uint64_t(sound->blockAlign) != 0)
        sound->notes.push_back("the last sample is cut off; it is dropped");
    return true;
}

}  // namespace zorv::footage
