// h264_encoder.h - the simulated board's H.264 encoder.
//
// Writes a lossless H.264 elementary stream (Annex B, byte stream with start
// codes), one access unit per picture:
//   IDR picture: AUD, SPS (with VUI timing), PPS, IDR slice (all I_PCM);
//   other pictures: AUD, P slice in which macroblocks equal to the previous
//   picture are P_Skip and every other macroblock is I_PCM.
// Every picture decodes to exactly the input samples.  There is one slice
// per picture, CAVLC, pic_order_cnt_type 2, one reference frame and the
// deblocking filter switched off in every slice.
//
// Input is planar 4:2:0 (Y, U = Cb, V = Cr) with separate luma and chroma
// pitches; width and height must be even (IsEncodableSize).  Sizes that are
// no multiple of 16 are coded as whole macroblocks and cropped in the SPS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::h264 {

struct EncoderConfig {
    int width = 0, height = 0;    // pixels, even (IsEncodableSize)
    int fpsNum = 60, fpsDen = 1;  // frame rate fpsNum / fpsDen, both > 0
    int profile = 1;              // 0 Baseline (constrained), 1 Main
    int level = 0;                // 0 chooses from size and rate, else 10..52
    int idrInterval = 50;         // pictures from one IDR to the next, >= 1
    // Rate control of encoders that have one (the lossless writer has none):
    // 0 constant bit rate, 1 variable; the target in kbit/s.
    int rateControl = 0;
    int bitrate = 6000;
};

class BitWriter;

// Even, positive, and within the frame-size limits of the highest level,
// 5.2 (at most 36864 macroblocks, neither side more than 543 macroblocks).
bool IsEncodableSize(int width, int height);

// Macroblocks (16 samples) that cover `samples` luma samples of a line or column.
int MacroblocksFor(int samples);

// Whether `levelIdc` is one of the levels the encoder writes (10, 11, 12,
// 13, 20, 21, 22, 30, 31, 32, 40, 41, 42, 50, 51, 52).
bool IsLevel(int levelIdc);

// Whether level `levelIdc` admits the picture size at the frame rate (its
// frame size and macroblock rate limits; any rate when the rate is unknown).
bool LevelHolds(int levelIdc, const EncoderConfig& config);

// The level_idc the encoder writes for `config`: config.level when IsLevel,
// else the lowest level whose frame size and macroblock rate limits admit the
// picture size at the frame rate (the highest, 52, when none does).
int ChooseLevel(const EncoderConfig& config);

class Encoder {
public:
    // A configuration with a size that is not encodable gives an encoder that
    // produces nothing (IsValid() false).  An idrInterval below 1 counts as 1;
    // a frame rate that is not positive leaves the timing out of the VUI.
    explicit Encoder(const EncoderConfig& config);

    bool IsValid() const { return valid_; }
    const EncoderConfig& Config() const { return config_; }

    // Encodes one picture of config.width x config.height samples (chroma
    // width/2 x height/2) and replaces *accessUnit with its access unit.
    // The vector's capacity is reused, so a caller that keeps one vector
    // pays for its allocation once.
    void Encode(const uint8_t* y, int yPitch, const uint8_t* u, const uint8_t* v, int cPitch,
                std::vector<uint8_t>* accessUnit);

    // Pictures encoded so far.
    uint32_t PictureCount() const { return pictureCount_; }

private:
    // One plane of the last picture as the decoder holds it: whole
    // macroblocks, the samples beyond the visible size fixed at mid grey.
    struct Plane {
        std::vector<uint8_t> samples;
        int pitch = 0;              // bytes per line: macroblock columns * 16 (luma) or 8
        int width = 0, height = 0;  // visible samples
    };

    void WriteSliceHeader(bool idr, BitWriter* bits) const;
    void WriteSliceData(bool idr, const uint8_t* const source[3], const int pitch[3], BitWriter* bits);
    void UpdateRow(bool idr, int mbRow, const uint8_t* const source[3], const int pitch[3]);
    void WritePcmSamples(int mbRow, int mbColumn, uint8_t* out) const;

    EncoderConfig config_;
    bool valid_ = false;
    int mbWidth_ = 0, mbHeight_ = 0;
    int level_ = 0;
    Plane previous_[3];             // Y, Cb, Cr
    std::vector<uint8_t> rbsp_;     // slice payload before emulation prevention
    std::vector<uint8_t> changed_;  // per macroblock of the current row: must be coded
    uint32_t pictureCount_ = 0;
    uint32_t frameNum_ = 0;  // frame_num of the next picture, before wrapping
    uint32_t idrPicId_ = 0;
};

}  // namespace zorv::h264
