/*
 * Sends kX264 to OpenX264 and any other kind to OpenLossless.
 */
#include "picture_encoder.h"

namespace zorv::h264 {

OpenResult OpenEncoder(EncoderKind kind, const EncoderConfig& config) {
    return kind == EncoderKind::kX264 ? OpenX264(config) : OpenLossless(config);
}

}  // namespace zorv::h264
