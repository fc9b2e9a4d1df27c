// picture_encoder.h - the encoder behind an H.264 channel.
//
// Two encoders deliver the same kind of stream (Annex B, one access unit per
// picture, in capture order, AUD first, SPS and PPS before every IDR, an IDR
// exactly every idrInterval pictures and first of all):
//   x264      compresses as a board's encoder does (the compression record's
//             rate control, bitrate, profile and level); Windows build only;
//   lossless  the simulator's own writer (h264_encoder.h): every picture
//             decodes to exactly its samples, the rate is not honoured.
// Each encoder is one stream: a new one begins with an IDR.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "h264_encoder.h"

namespace zorv::h264 {

enum class EncoderKind { kX264, kLossless };

class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;
    // Encodes one planar 4:2:0 picture of the configured size into
    // *accessUnit (replaced; its capacity reused).  False when no access
    // unit could be made: *accessUnit is then empty, never a part of one.
    virtual bool Encode(const uint8_t* y, int yPitch, const uint8_t* u, const uint8_t* v, int cPitch,
                        std::vector<uint8_t>* accessUnit) = 0;
};

// Why an encoder could not be opened.
enum class OpenFailure { kNone, kRefused, kOutOfMemory };

struct OpenResult {
    std::unique_ptr<PictureEncoder> encoder;  // null on failure
    OpenFailure failure = OpenFailure::kNone;
    std::string why;  // the encoder's own words, on failure
};

// Opens an encoder of `kind` for `config` (an encodable size); with x264
// only in the build that links it (zorv.dll: open_encoder.cpp).
OpenResult OpenEncoder(EncoderKind kind, const EncoderConfig& config);

OpenResult OpenLossless(const EncoderConfig& config);  // both builds
OpenResult OpenX264(const EncoderConfig& config);      // x264_encoder.cpp

}  // namespace zorv::h264
