#include "h264_encoder.h"

#include <algorithm>
#include <cstring>

#include "bit_writer.h"
#include "byte_scan.h"
#include "nal_writer.h"
#include "parameter_sets.h"

namespace zorv::h264 {
namespace {

constexpr int kMbSize = 16;
constexpr int kMbChromaSize = 8;
constexpr size_t kPcmBytes = 16 * 16 + 2 * 8 * 8;
constexpr size_t kMbHeaderBytes = 8;  // mb_skip_run, mb_type and alignment, rounded up
constexpr size_t kSliceHeaderBytes = 64;
constexpr uint32_t kMbTypeIPcmInISlice = 25;
constexpr uint32_t kMbTypeIPcmInPSlice = 5 + 25;  // intra types follow the 5 P types
constexpr uint8_t kPaddingSample = 0x80;
constexpr uint32_t kSliceTypeAllP = 5;  // 0 + 5: every slice of the picture is P
constexpr uint32_t kSliceTypeAllI = 7;  // 2 + 5

// A level's frame size limit: MaxFS macroblocks, and neither side above
// sqrt(8 * MaxFS) macroblocks.
bool FrameFits(const LevelLimits& limits, int64_t mbWidth, int64_t mbHeight) {
    const int64_t side = std::max(mbWidth, mbHeight);
    return mbWidth * mbHeight <= limits.maxFrameMacroblocks &&
           side * side <= 8 * int64_t(limits.maxFrameMacroblocks);
}

// Whether `limits` admit the picture size at the frame rate (any rate when
// the rate is unknown).
bool LimitsHold(const LevelLimits& limits, const EncoderConfig& config) {
    const int64_t mbWidth = MacroblocksFor(config.width), mbHeight = MacroblocksFor(config.height);
    const bool rateKnown = config.fpsNum > 0 && config.fpsDen > 0;
    // frame macroblocks * fpsNum / fpsDen <= MaxMBPS, without division.
    const bool rateFits =
        !rateKnown || mbWidth * mbHeight * config.fpsNum <= limits.maxMacroblocksPerSecond * config.fpsDen;
    return FrameFits(limits, mbWidth, mbHeight) && rateFits;
}

// Whether `count` samples differ; whole macroblock widths (16 or 8) are
// compared as two or one 64-bit words.
bool SamplesDiffer(const uint8_t* a, const uint8_t* b, int count) {
    if (count == 16) return (LoadWord(a) ^ LoadWord(b)) | (LoadWord(a + 8) ^ LoadWord(b + 8));
    if (count == 8) return LoadWord(a) != LoadWord(b);
    return std::memcmp(a, b, size_t(count)) != 0;
}

}  // namespace

int MacroblocksFor(int samples) { return (samples + kMbSize - 1) / kMbSize; }

bool IsEncodableSize(int width, int height) {
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) return false;
    return FrameFits(LevelTable().back(), MacroblocksFor(width), MacroblocksFor(height));
}

bool IsLevel(int levelIdc) {
    for (const LevelLimits& limits : LevelTable()) {
        if (limits.levelIdc == levelIdc) return true;
    }
    return false;
}

bool LevelHolds(int levelIdc, const EncoderConfig& config) {
    for (const LevelLimits& limits : LevelTable()) {
        if (limits.levelIdc == levelIdc) return LimitsHold(limits, config);
    }
    return false;
}

int ChooseLevel(const EncoderConfig& config) {
    if (IsLevel(config.level)) return config.level;
    for (const LevelLimits& limits : LevelTable()) {
        if (LimitsHold(limits, config)) return limits.levelIdc;
    }
    return LevelTable().back().levelIdc;
}

Encoder::Encoder(const EncoderConfig& config) : config_(config) {
    config_.idrInterval = std::max(config_.idrInterval, 1);
    valid_ = IsEncodableSize(config_.width, config_.height);
    if (!valid_) return;
    mbWidth_ = MacroblocksFor(config_.width);
    mbHeight_ = MacroblocksFor(config_.height);
    level_ = ChooseLevel(config_);
    for (int i = 0; i < 3; ++i) {
        const int mbSize = i == 0 ? kMbSize : kMbChromaSize;
        Plane& plane = previous_[i];
        plane.pitch = mbWidth_ * mbSize;
        plane.width = i == 0 ? config_.width : config_.width / 2;
        plane.height = i == 0 ? config_.height : config_.height / 2;
        plane.samples.assign(size_t(plane.pitch) * mbHeight_ * mbSize, kPaddingSample);
    }
    rbsp_.resize(size_t(mbWidth_) * mbHeight_ * (kPcmBytes + kMbHeaderBytes) + kSliceHeaderBytes);
    changed_.resize(size_t(mbWidth_));
}

void Encoder::Encode(const uint8_t* y, int yPitch, const uint8_t* u, const uint8_t* v, int cPitch,
                     std::vector<uint8_t>* accessUnit) {
    if (!accessUnit) return;
    accessUnit->clear();
    if (!valid_ || !y || !u || !v || yPitch < config_.width || cPitch < config_.width / 2) return;

    const bool idr = pictureCount_ % uint32_t(config_.idrInterval) == 0;
    // Access unit delimiter: primary_pic_type 0 (I only) or 1 (I and P), trailing bits.
    const uint8_t aud = static_cast<uint8_t>(((idr ? 0 : 1) << 5) | 0x10);
    AppendNalUnit(accessUnit, 0, kNalAud, &aud, 1);
    if (idr) {
        frameNum_ = 0;
        AppendParameterSets(config_, level_, mbWidth_, mbHeight_, accessUnit);
    }

    const uint8_t* const source[3] = {y, u, v};
    const int pitch[3] = {yPitch, cPitch, cPitch};
    BitWriter bits(rbsp_.data());
    WriteSliceHeader(idr, &bits);
    WriteSliceData(idr, source, pitch, &bits);
    bits.PutTrailingBits();
    AppendNalUnit(accessUnit, idr ? 3 : 2, idr ? kNalSliceIdr : kNalSliceNonIdr, rbsp_.data(),
                  bits.ByteSize());

    if (idr) idrPicId_ = (idrPicId_ + 1) & 0xFFFF;  // consecutive IDR pictures differ
    ++frameNum_;                                    // every picture is a reference picture
    ++pictureCount_;
}

void Encoder::WriteSliceHeader(bool idr, BitWriter* bits) const {
    bits->PutUe(0);  // first_mb_in_slice: one slice per picture
    bits->PutUe(idr ? kSliceTypeAllI : kSliceTypeAllP);
    bits->PutUe(0);                                         // pic_parameter_set_id
    bits->Put(frameNum_ % kMaxFrameNum, kLog2MaxFrameNum);  // frame_num
    if (idr) {
        bits->PutUe(idrPicId_);
    } else {
        bits->PutFlag(false);  // num_ref_idx_active_override_flag: one reference
        bits->PutFlag(false);  // ref_pic_list_modification_flag_l0
    }
    // dec_ref_pic_marking(): sliding window of the one reference frame.
    if (idr) {
        bits->PutFlag(false);  // no_output_of_prior_pics_flag
        bits->PutFlag(false);  // long_term_reference_flag
    } else {
        bits->PutFlag(false);  // adaptive_ref_pic_marking_mode_flag
    }
    bits->PutSe(0);  // slice_qp_delta
    // disable_deblocking_filter_idc 1: the filter would change samples at
    // the edges between skipped and PCM macroblocks of a P picture.
    bits->PutUe(1);
}

// P_Skip is exact here: every coded macroblock is intra (I_PCM), so every
// neighbour of a skipped macroblock is intra, unavailable or skipped with a
// zero vector, the predicted motion vector is zero and the skip copies the
// co-located macroblock of the previous picture.
void Encoder::WriteSliceData(bool idr, const uint8_t* const source[3], const int pitch[3], BitWriter* bits) {
    uint32_t skipRun = 0;
    for (int mbRow = 0; mbRow < mbHeight_; ++mbRow) {
        UpdateRow(idr, mbRow, source, pitch);
        for (int mbColumn = 0; mbColumn < mbWidth_; ++mbColumn) {
            if (!changed_[mbColumn]) {
                ++skipRun;
                continue;
            }
            if (idr) {
                bits->PutUe(kMbTypeIPcmInISlice);
            } else {
                bits->PutUe(skipRun);
                skipRun = 0;
                bits->PutUe(kMbTypeIPcmInPSlice);
            }
            bits->AlignWithZeros();  // pcm_alignment_zero_bit
            WritePcmSamples(mbRow, mbColumn, bits->Reserve(kPcmBytes));
        }
    }
    if (skipRun > 0) bits->PutUe(skipRun);
}

// Marks the macroblocks of one row that differ from the previous picture
// (all of them in an IDR picture) and copies the row's visible samples into
// previous_, which then holds the picture being coded.  Whole lines are
// compared first, so unchanged lines cost one memcmp.
void Encoder::UpdateRow(bool idr, int mbRow, const uint8_t* const source[3], const int pitch[3]) {
    std::fill(changed_.begin(), changed_.end(), uint8_t(idr ? 1 : 0));
    for (int i = 0; i < 3; ++i) {
        Plane& plane = previous_[i];
        const int mbSize = i == 0 ? kMbSize : kMbChromaSize;
        const int firstLine = mbRow * mbSize;
        const int endLine = std::min(firstLine + mbSize, plane.height);
        for (int line = firstLine; line < endLine; ++line) {
            const uint8_t* from = source[i] + size_t(line) * size_t(pitch[i]);
            uint8_t* to = plane.samples.data() + size_t(line) * size_t(plane.pitch);
            if (!idr) {
                if (std::memcmp(from, to, size_t(plane.width)) == 0) continue;
                for (int mbColumn = 0; mbColumn < mbWidth_; ++mbColumn) {
                    const int x = mbColumn * mbSize;
                    const int count = std::min(mbSize, plane.width - x);
                    if (!changed_[mbColumn] && SamplesDiffer(from + x, to + x, count)) changed_[mbColumn] = 1;
                }
            }
            std::memcpy(to, from, size_t(plane.width));
        }
    }
}

// pcm_sample_luma (16x16), then pcm_sample_chroma: Cb 8x8, Cr 8x8, each in
// raster order.
void Encoder::WritePcmSamples(int mbRow, int mbColumn, uint8_t* out) const {
    const Plane& luma = previous_[0];
    const uint8_t* from =
        luma.samples.data() + size_t(mbRow) * kMbSize * luma.pitch + size_t(mbColumn) * kMbSize;
    for (int line = 0; line < kMbSize; ++line, from += luma.pitch, out += kMbSize)
        std::memcpy(out, from, kMbSize);
    for (int i = 1; i < 3; ++i) {
        const Plane& chroma = previous_[i];
        from = chroma.samples.data() + size_t(mbRow) * kMbChromaSize * chroma.pitch +
               size_t(mbColumn) * kMbChromaSize;
        for (int line = 0; line < kMbChromaSize; ++line, from += chroma.pitch, out += kMbChromaSize)
            std::memcpy(out, from, kMbChromaSize);
    }
}

}  // namespace zorv::h264
