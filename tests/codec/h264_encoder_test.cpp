// Unit tests of the H.264 encoder's pieces and of its skip decisions.  The
// decoding itself is checked against ffmpeg by h264_decode_test.py.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "h264_encoder.h"
#include "nal_writer.h"
#include "test_pattern.h"
#include "zorv_surface.h"

namespace zorv::h264 {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(EmulationPrevention, EscapesEveryStartCodePrefix) {
    struct Case {
        const char* id;
        Bytes in, out;
    };
    // A 3 goes in before any byte of 0 to 3 that follows two zeros, and after a payload that ends
    // in zero. Three zeros show both: the third is escaped, and being last it gets a 3 of its own,
    // giving 0 0 3 0 3.
    const Case cases[] = {
        {"plain", {1, 2, 3}, {1, 2, 3}},
        {"00 00 00", {0, 0, 0}, {0, 0, 3, 0, 3}},
        {"00 00 01", {0, 0, 1}, {0, 0, 3, 1}},
        {"00 00 02", {0, 0, 2, 9}, {0, 0, 3, 2, 9}},
        {"00 00 03", {0, 0, 3, 9}, {0, 0, 3, 3, 9}},
        {"00 00 04 not escaped", {0, 0, 4}, {0, 0, 4}},
        {"count restarts after escape", {0, 0, 0, 0, 0, 1}, {0, 0, 3, 0, 0, 3, 0, 1}},
        {"single zeros", {5, 0, 5, 0, 5}, {5, 0, 5, 0, 5}},
        {"prefix after data", {7, 8, 0, 0, 1, 7}, {7, 8, 0, 0, 3, 1, 7}},
        {"trailing zero", {9, 0}, {9, 0, 3}},
    };
    for (const Case& c : cases) {
        Bytes out;
        AppendEscaped(&out, c.in.data(), c.in.size());
        EXPECT_EQ(out, c.out) << c.id;
    }
}

// Byte-by-byte reference of emulation prevention.
Bytes EscapedByteByByte(const Bytes& in) {
    Bytes out;
    // Zeros written since the last nonzero byte; an inserted 3 counts as nonzero and restarts it.
    int zeros = 0;
    for (uint8_t byte : in) {
        // For 0 0 0 0 0 1 the third and fifth zeros each get a 3 in front. After the fifth the
        // count is 1, so the final 1 passes unescaped: 0 0 3 0 0 3 0 1.
        if (zeros == 2 && byte <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    // A NAL unit must not end in a zero byte, hence the closing 3.
    if (zeros > 0) out.push_back(3);
    return out;
}

// Long runs take the word-at-a-time zero search: zeros at every offset of a
// word, runs of one to four zeros, data around them.
TEST(EmulationPrevention, LongPayloadsMatchTheByteByByteRule) {
    // The lengths sit just below, at and above one and two 8-byte words, so both whole words and
    // leftover tails are searched.
    for (size_t length : {7u, 8u, 9u, 15u, 16u, 17u, 40u, 100u}) {
        for (size_t at = 0; at < length; ++at) {
            for (size_t run = 1; run <= 4; ++run) {
                for (uint8_t after : {0x01, 0x03, 0x04, 0xFF}) {
                    // The filler is nonzero and above 3, so it neither extends a run nor needs an
                    // escape; only the planted bytes matter.
                    Bytes in(length, 0x55);
                    // A run that reaches the end is cut off there, which also covers payloads
                    // ending in zeros.
                    for (size_t i = at; i < at + run && i < length; ++i) in[i] = 0;
                    if (at + run < length) in[at + run] = after;
                    Bytes out;
                    AppendEscaped(&out, in.data(), in.size());
                    ASSERT_EQ(out, EscapedByteByByte(in)) << "length " << length << " zeros at " << at
                                                          << " run " << run << " then " << int(after);
                }
            }
        }
    }
}

TEST(BitWriter, WritesExpGolombCodes) {
    struct Case {
        const char* id;
        bool isSigned;
        int32_t value;
        uint32_t code;
        int bits;
    };
    // An unsigned value v is written as v + 1 in binary, after one zero fewer than it has bits: 3
    // becomes 4, or 100, and so 00100. Signed values are first mapped 1, -1, 2, -2 to 1, 2, 3, 4,
    // which is why se 2 has the same code as ue 3.
    const Case cases[] = {
        {"ue 0", false, 0, 0b1, 1},
        {"ue 1", false, 1, 0b010, 3},
        {"ue 2", false, 2, 0b011, 3},
        {"ue 3", false, 3, 0b00100, 5},
        {"ue 25", false, 25, 0b000011010, 9},
        {"ue 30", false, 30, 0b000011111, 9},
        {"se 0", true, 0, 0b1, 1},
        {"se 1", true, 1, 0b010, 3},
        {"se -1", true, -1, 0b011, 3},
        {"se 2", true, 2, 0b00100, 5},
        {"se -2", true, -2, 0b00101, 5},
    };
    for (const Case& c : cases) {
        uint8_t buffer[8] = {};
        BitWriter bits(buffer);
        if (c.isSigned)
            bits.PutSe(c.value);
        else
            bits.PutUe(uint32_t(c.value));
        bits.PutTrailingBits();
        // Expected: the code, the stop bit, zeros up to the byte boundary.
        const int total = c.bits + 1;
        const int bytes = (total + 7) / 8;
        // Puts the code and stop bit at the top of the last byte. For ue 3: 5 code bits and the
        // stop bit make 6, in one byte; 00100 followed by 1 is 9, shifted left by 2 gives 0x24.
        uint64_t expected = ((uint64_t(c.code) << 1) | 1) << (bytes * 8 - total);
        ASSERT_EQ(bits.ByteSize(), size_t(bytes)) << c.id;
        for (int i = 0; i < bytes; ++i)
            EXPECT_EQ(buffer[i], uint8_t(expected >> (8 * (bytes - 1 - i)))) << c.id << " byte " << i;
    }
}

TEST(BitWriter, WritesLargeUnsignedValues) {
    uint8_t buffer[16] = {};
    BitWriter bits(buffer);
    bits.PutUe(0xFFFFFFFFu);  // code 2^32: 32 zeros then 33 bits
    bits.PutTrailingBits();
    // Here v + 1 no longer fits in 32 bits. The 65 code bits and the stop bit make 66 bits, so a
    // ninth byte is begun.
    ASSERT_EQ(bits.ByteSize(), 9u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[4], 0x80);  // the leading one of 2^32
    for (int i = 5; i < 8; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[8], 0x40);  // last zero of the code, then the stop bit
}

TEST(Sizes, EncodableSizes) {
    struct Case {
        int width, height;
        bool encodable;
    };
    // Sizes must be positive and even, and two limits apply in 16x16 macroblocks. 4096x2304 is 256
    // x 144 = 36864, the largest total accepted, and 4112 wide exceeds it. 8688 is 543 macroblocks
    // wide; 8690 would need 544 and is refused on width alone, however low the picture.
    const Case cases[] = {
        {16, 16, true},    {2, 2, true},        {1920, 1080, true}, {4096, 2304, true}, {8688, 64, true},
        {8690, 16, false}, {17, 16, false},     {16, 15, false},    {0, 16, false},     {16, 0, false},
        {-16, 16, false},  {4112, 2304, false}, {720, 576, true},   {1366, 768, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEncodableSize(c.width, c.height), c.encodable) << c.width << "x" << c.height;
}

TEST(Levels, ChosenFromFrameSizeAndMacroblockRate) {
    struct Case {
        int width, height, fpsNum, fpsDen, level, expected;
    };
    // Levels are written times ten, and a requested level of 0 leaves the choice to the encoder.
    // 1920x1080 is 120 x 68 = 8160 macroblocks: 244800 a second at 30 fps fits level 4.0, 489600
    // at 60 fps needs 4.2. A requested 31 is kept even though the stream exceeds it, while 15,
    // which is no level, is treated like 0. 8688x64 has only 2172 macroblocks, but its width of
    // 543 forces level 5.1.
    const Case cases[] = {
        {176, 144, 15, 1, 0, 10},    {352, 288, 30, 1, 0, 13},       {352, 288, 25, 1, 0, 13},
        {720, 576, 25, 1, 0, 30},    {720, 480, 30000, 1001, 0, 30}, {720, 576, 50, 1, 0, 31},
        {1280, 720, 30, 1, 0, 31},   {1280, 720, 60, 1, 0, 32},      {1920, 1080, 30, 1, 0, 40},
        {1920, 1080, 60, 1, 0, 42},  {3840, 2160, 30, 1, 0, 51},     {3840, 2160, 60, 1, 0, 52},
        {4096, 2304, 60, 1, 0, 52},  {16, 16, 2000, 1, 0, 11},       {1920, 1080, 60, 1, 31, 31},
        {1920, 1080, 60, 1, 15, 42}, {8688, 64, 30, 1, 0, 51},
    };
    for (const Case& c : cases) {
        EncoderConfig config;
        config.width = c.width;
        config.height = c.height;
        config.fpsNum = c.fpsNum;
        config.fpsDen = c.fpsDen;
        config.level = c.level;
        EXPECT_EQ(ChooseLevel(config), c.expected)
            << c.width << "x" << c.height << "@" << c.fpsNum << "/" << c.fpsDen << " level " << c.level;
    }
}

// A 4:2:0 picture with the viewers' pitches, filled with the test pattern.
struct Picture {
    Picture(int w, int h)
        : width(w),
          height(h),
          yPitch(zorv::Yv12LumaPitch(w)),
          cPitch(zorv::Yv12ChromaPitch(w)),
          y(size_t(yPitch) * h),
          u(size_t(cPitch) * h / 2),
          v(size_t(cPitch) * h / 2) {}
    void Fill(uint32_t frame) {
        pattern::FillPlanar420(y.data(), yPitch, u.data(), v.data(), cPitch, width, height, frame);
    }
    // Passes the planes as they stand, so a test can alter single samples between two calls.
    void Encode(Encoder* encoder, Bytes* out) const {
        encoder->Encode(y.data(), yPitch, u.data(), v.data(), cPitch, out);
    }
    // Members are initialised in declaration order, and the plane sizes are computed from the
    // pitches, so this line must stay above the vectors.
    int width, height, yPitch, cPitch;
    Bytes y, u, v;
};

// The NAL unit types of an access unit, in order.
std::vector<int> NalTypes(const Bytes& au) {
    std::vector<int> types;
    // Looks for the four-byte start code 00 00 00 01; the low five bits of the byte after it are
    // the type, so 0x67 gives 7. Emulation prevention keeps the pattern out of payloads, so a
    // match is a real unit. The bound guarantees that the header byte exists.
    for (size_t i = 0; i + 4 < au.size(); ++i) {
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 0 && au[i + 3] == 1) {
            types.push_back(au[i + 4] & 0x1F);
            i += 4;
        }
    }
    return types;
}

EncoderConfig ConfigFor(int width, int height, int idrInterval) {
    EncoderConfig config;
    config.width = width;
    config.height = height;
    config.idrInterval = idrInterval;
    return config;
}

TEST(Encoder, AccessUnitStructureFollowsTheIdrInterval) {
    Picture picture(64, 48);
    Encoder encoder(ConfigFor(64, 48, 3));
    // Parameter sets are expected again with every IDR picture, so that decoding can start at any
    // of them. With an interval of 3 those are pictures 0, 3 and 6.
    const std::vector<int> idr = {kNalAud, kNalSps, kNalPps, kNalSliceIdr};
    const std::vector<int> p = {kNalAud, kNalSliceNonIdr};
    for (uint32_t frame = 0; frame < 7; ++frame) {
        picture.Fill(frame);
        Bytes au;
        picture.Encode(&encoder, &au);
        EXPECT_EQ(NalTypes(au), frame % 3 == 0 ? idr : p) << "picture " << frame;
    }
    EXPECT_EQ(encoder.PictureCount(), 7u);
}

// Size of the P access unit after a picture that differs from the first
// one by `change`: each macroblock that differs costs its 384 PCM bytes, and
// only those do.
size_t PAccessUnitSize(int width, int height, void (*change)(Picture*)) {
    Picture picture(width, height);
    picture.Fill(5);
    // An interval of 100 makes the second picture a P picture.
    Encoder encoder(ConfigFor(width, height, 100));
    Bytes au;
    picture.Encode(&encoder, &au);
    change(&picture);
    // The same buffers are passed again, changed in place, so the encoder can notice the
    // difference only from what it kept of the first picture. The output vector is reused as well:
    // the size is right only because Encode replaces its contents.
    picture.Encode(&encoder, &au);
    return au.size();
}

TEST(Encoder, CodesExactlyTheMacroblocksThatChanged) {
    struct Case {
        const char* id;
        void (*change)(Picture*);
        size_t codedMacroblocks;
    };
    const Case cases[] = {
        {"nothing", [](Picture*) {}, 0},
        {"one luma sample", [](Picture* p) { p->y[17 * p->yPitch + 33] ^= 1; }, 1},
        {"last luma sample", [](Picture* p) { p->y[(p->height - 1) * p->yPitch + p->width - 1] ^= 1; }, 1},
        {"one Cb sample", [](Picture* p) { p->u[3 * p->cPitch + 40] ^= 1; }, 1},
        {"last Cr sample", [](Picture* p) { p->v[(p->height / 2 - 1) * p->cPitch + p->width / 2 - 1] ^= 1; },
         1},
        {"two samples of one macroblock",
         [](Picture* p) {
             // Opposite corners of the first macroblock, which must still be coded once.
             p->y[0] ^= 1;
             p->y[15 * p->yPitch + 15] ^= 1;
         },
         1},
        {"neighbouring macroblocks",
         [](Picture* p) {
             // Columns 15 and 16 lie on either side of a macroblock border.
             p->y[15] ^= 1;
             p->y[16] ^= 1;
         },
         2},
        {"padding beyond the width is ignored", [](Picture* p) { p->y[p->width] ^= 1; }, 0},
    };
    // 90x50: 6x4 macroblocks, the last column and row partly cropped.
    const size_t unchanged = PAccessUnitSize(90, 50, cases[0].change);
    EXPECT_LT(unchanged, 32u) << "an all-skip P picture is a few header bytes";
    for (const Case& c : cases) {
        const size_t size = PAccessUnitSize(90, 50, c.change);
        // 384 is 256 luma and twice 64 chroma bytes. Two changed macroblocks must therefore add
        // between 760 and 788 bytes. The slack of 8 is added on the left because with no coded
        // macroblock, 0 - 8 would wrap around in size_t.
        const size_t pcm = size - unchanged;
        // 384 PCM bytes each, plus mb_skip_run, mb_type and alignment (< 8 bytes).
        EXPECT_GE(pcm + 8, c.codedMacroblocks * 384) << c.id;
        EXPECT_LE(pcm, c.codedMacroblocks * 392 + 4) << c.id;
    }
}

TEST(Encoder, UnencodableConfigurationProducesNothing) {
    // One odd width, one empty size and one negative height.
    const EncoderConfig configs[] = {ConfigFor(17, 16, 1), ConfigFor(0, 0, 1), ConfigFor(16, -2, 1)};
    for (const EncoderConfig& config : configs) {
        Encoder encoder(config);
        EXPECT_FALSE(encoder.IsValid()) << config.width << "x" << config.height;
        // The picture itself is a valid one, so only the configuration can be the cause of the
        // refusal.
        Picture picture(32, 32);
        // Starts with contents, so the check below proves that a refused call clears the output.
        Bytes au = {1, 2, 3};
        picture.Encode(&encoder, &au);
        EXPECT_TRUE(au.empty()) << config.width << "x" << config.height;
    }
}

TEST(Encoder, MissingPlanesProduceNothing) {
    Encoder encoder(ConfigFor(32, 32, 1));
    Picture picture(32, 32);
    Bytes au = {1};
    encoder.Encode(picture.y.data(), picture.yPitch, nullptr, picture.v.data(), picture.cPitch, &au);
    EXPECT_TRUE(au.empty());
    // A pitch of 8 cannot hold a line of 32 samples.
    encoder.Encode(picture.y.data(), 8, picture.u.data(), picture.v.data(), picture.cPitch, &au);
    EXPECT_TRUE(au.empty()) << "luma pitch below the width";
    // Refused calls are not counted as pictures.
    EXPECT_EQ(encoder.PictureCount(), 0u);
}

}  // namespace
}  // namespace zorv::h264
