// The lossless writer behind the PictureEncoder interface.
#include <new>

#include "picture_encoder.h"

namespace zorv::h264 {
namespace {

class LosslessEncoder : public PictureEncoder {
public:
    explicit LosslessEncoder(const EncoderConfig& config) : encoder_(config) {}
    bool Encode(const uint8_t* y, int yPitch, const uint8_t* u, const uint8_t* v, int cPitch,
                std::vector<uint8_t>* accessUnit) override {
        try {
            encoder_.Encode(y, yPitch, u, v, cPitch, accessUnit);
            return true;
        } catch (const std::bad_alloc&) {
            // The throw can come after the delimiter or parameter sets were appended, so the
            // partial access unit is dropped: false goes with an empty vector.
            accessUnit->clear();
            return false;
        }
    }

private:
    Encoder encoder_;
};

}  // namespace

OpenResult OpenLossless(const EncoderConfig& config) {
    OpenResult result;
    try {
        // The constructor allocates the planes and slice buffer up front (1920x1080: 8160
        // macroblocks, 3133440 plane bytes), so a throw here leaves result.encoder null.
        result.encoder.reset(new LosslessEncoder(config));
    } catch (const std::bad_alloc&) {
        result.failure = OpenFailure::kOutOfMemory;
        result.why = "no memory for the lossless writer's pictures";
    }
    return result;
}

}  // namespace zorv::h264
