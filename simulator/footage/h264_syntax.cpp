/*
 * Reads as much of H.264 NAL units as is needed to learn the picture's format, size and rate and
 * to tell where an access unit begins. The parsers strip emulation prevention bytes first and then
 * read bits through a reader that reports running out, so truncated input ends in false. What
 * ParseSps collects is then judged by SpsRefusal and SpsFrameRate. ParseSps needs a fresh SpsInfo,
 * because fields that a stream leaves out keep the values already there.
 */
#include "h264_syntax.h"

#include <numeric>

#include "settings.h"

namespace zorv::footage {
namespace {

// Reads bits most significant first; past the end every read fails.
class BitReader {
public:
    // Keeps a reference, so the vector has to outlive the reader.
    explicit BitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool Bit(uint32_t* bit) {
        if (position_ >= bytes_.size() * 8) return false;
        *bit = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1u;
        ++position_;
        return true;
    }
    bool Bits(int count, uint32_t* value) {
        uint32_t v = 0, bit = 0;
        // A count of 0 succeeds with value 0, which Ue needs for its shortest code, a lone 1 bit.
        for (int i = 0; i < count; ++i) {
            if (!Bit(&bit)) return false;
            v = (v << 1) | bit;
        }
        *value = v;
        return true;
    }
    bool Skip(int count) {
        uint32_t ignored;
        return Bits(count, &ignored);
    }
    // ue(v), up to 2^32 - 2.
    bool Ue(uint32_t* value) {
        int zeros = 0;
        uint32_t bit = 0;
        while (true) {
            if (!Bit(&bit)) return false;
            if (bit) break;
            // The code 00101 has two zeros, the 1, then the rest 01, giving 4 - 1 + 1 = 4. A 32nd
            // zero is refused, since the value could no longer fit 32 bits.
            if (++zeros > 31) return false;
        }
        uint32_t rest = 0;
        if (!Bits(zeros, &rest)) return false;
        *value = uint32_t((uint64_t(1) << zeros) - 1 + rest);
        return true;
    }
    bool Se() {
        uint32_t ignored;
        return Ue(&ignored);
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
};

bool SkipScalingList(BitReader& bits, int size) {
    // The list has no stored length: once next reaches 0 no more codes follow, so the deltas must
    // be decoded to find where the list ends. A first code of 16 is delta -8, next becomes 0, and
    // the remaining entries read nothing.
    int last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) {
            uint32_t code = 0;
            if (!bits.Ue(&code)) return false;
            // se(v) from its code number
            const int32_t delta = (code & 1) ? int32_t((code + 1) / 2) : -int32_t(code / 2);
            if (delta < -128 || delta > 127) return false;  // delta_scale's range: no valid SPS
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
    return true;
}

bool ReadVuiTiming(BitReader& bits, SpsInfo* sps) {
    uint32_t flag = 0, value = 0;
    if (!bits.Bit(&flag)) return false;  // aspect_ratio_info_present_flag
    if (flag) {
        if (!bits.Bits(8, &value)) return false;
        if (value == 255 && !bits.Skip(32)) return false;  // sar_width, sar_height
    }
    if (!bits.Bit(&flag)) return false;  // overscan_info_present_flag
    if (flag && !bits.Skip(1)) return false;
    if (!bits.Bit(&flag)) return false;  // video_signal_type_present_flag
    if (flag) {
        // flag is reused here: from now on it tells whether a colour description follows.
        if (!bits.Skip(4) || !bits.Bit(&flag)) return false;  // video_format, full_range; colour_description
        if (flag && !bits.Skip(24)) return false;
    }
    if (!bits.Bit(&flag)) return false;  // chroma_loc_info_present_flag
    if (flag && (!bits.Ue(&value) || !bits.Ue(&value))) return false;
    if (!bits.Bit(&flag)) return false;  // timing_info_present_flag
    if (flag) {
        if (!bits.Bits(32, &sps->unitsInTick) || !bits.Bits(32, &sps->timeScale)) return false;
        sps->timing = sps->unitsInTick > 0 && sps->timeScale > 0;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> Rbsp(const uint8_t* nal, size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size);
    int zeros = 0;
    for (size_t i = 1; i < size; ++i) {
        // The count restarts after a dropped 3, so 00 00 03 00 00 03 loses both of them.
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        out.push_back(nal[i]);
    }
    return out;
}

bool ParseSps(const uint8_t* nal, size_t size, SpsInfo* sps) {
    const std::vector<uint8_t> rbsp = Rbsp(nal, size);
    BitReader bits(rbsp);
    uint32_t profile = 0, v = 0, flag = 0;
    if (!bits.Bits(8, &profile) || !bits.Skip(16) || !bits.Ue(&sps->id) || sps->id > 31) return false;
    // Only these profiles code the chroma format, bit depths and scaling lists. For the others
    // SpsInfo keeps its defaults, 8-bit 4:2:0.
    switch (profile) {
        case 100:
        case 110:
        case 122:
        case 244:
        case 44:
        case 83:
        case 86:
        case 118:
        case 128:
        case 138:
        case 139:
        case 134:
        case 135: {
            if (!bits.Ue(&v) || v > 3) return false;
            sps->chromaFormat = int(v);
            if (v == 3 && !bits.Skip(1)) return false;  // separate_colour_plane_flag
            uint32_t luma = 0, chroma = 0;
            if (!bits.Ue(&luma) || !bits.Ue(&chroma) || luma > 6 || chroma > 6) return false;
            sps->bitDepthLuma = 8 + int(luma);
            sps->bitDepthChroma = 8 + int(chroma);
            if (!bits.Skip(1) || !bits.Bit(&flag)) return false;  // qpprime..., seq_scaling_matrix_present
            if (flag) {
                const int lists = sps->chromaFormat != 3 ? 8 : 12;
                for (int i = 0; i < lists; ++i) {
                    if (!bits.Bit(&flag)) return false;
                    if (flag && !SkipScalingList(bits, i < 6 ? 16 : 64)) return false;
                }
            }
            break;
        }
        default:
            break;
    }
    if (!bits.Ue(&v)) return false;  // log2_max_frame_num_minus4
    uint32_t pocType = 0;
    if (!bits.Ue(&pocType)) return false;
    if (pocType == 0) {
        if (!bits.Ue(&v)) return false;
    } else if (pocType == 1) {
        uint32_t cycle = 0;
        if (!bits.Skip(1) || !bits.Se() || !bits.Se() || !bits.Ue(&cycle) || cycle > 255) return false;
        for (uint32_t i = 0; i < cycle; ++i)
            if (!bits.Se()) return false;
    } else if (pocType != 2) {
        return false;
    }
    uint32_t widthMbs = 0, heightUnits = 0, frameMbsOnly = 0;
    if (!bits.Ue(&v) || !bits.Skip(1) || !bits.Ue(&widthMbs) || !bits.Ue(&heightUnits) ||
        !bits.Bit(&frameMbsOnly))
        return false;
    if (!frameMbsOnly && !bits.Skip(1)) return false;  // mb_adaptive_frame_field_flag
    uint32_t cropping = 0, left = 0, right = 0, top = 0, bottom = 0;
    if (!bits.Skip(1) || !bits.Bit(&cropping)) return false;  // direct_8x8_inference_flag
    if (cropping && (!bits.Ue(&left) || !bits.Ue(&right) || !bits.Ue(&top) || !bits.Ue(&bottom)))
        return false;
    // Crop offsets count in chroma samples, doubled in height when frameMbsOnly is 0. For
    // 1920x1080 as 4:2:0 frames, heightUnits 67 gives 68 * 16 = 1088 lines, and a bottom offset of
    // 4 removes 2 * 4, leaving 1080.
    const int64_t cropX = sps->chromaFormat == 1 || sps->chromaFormat == 2 ? 2 : 1;
    const int64_t cropY = (sps->chromaFormat == 1 ? 2 : 1) * (2 - int64_t(frameMbsOnly));
    // Done in 64 bits because the offsets come from the stream without a bound. An oversized crop
    // gives a zero or negative side, which SpsRefusal turns down.
    sps->width = (int64_t(widthMbs) + 1) * 16 - cropX * (int64_t(left) + right);
    sps->height =
        (int64_t(heightUnits) + 1) * 16 * (2 - int64_t(frameMbsOnly)) - cropY * (int64_t(top) + bottom);
    uint32_t vui = 0;
    if (!bits.Bit(&vui)) return false;
    if (vui && !ReadVuiTiming(bits, sps)) sps->timing = false;  // a damaged VUI: no timing
    return true;
}

bool ParsePpsId(const uint8_t* nal, size_t size, uint32_t* ppsId) {
    // The id is the first element and takes at most 63 bits, so 16 bytes are enough even after
    // emulation prevention bytes are dropped.
    const std::vector<uint8_t> rbsp = Rbsp(nal, size < 16 ? size : 16);
    BitReader bits(rbsp);
    return bits.Ue(ppsId) && *ppsId <= 255;
}

bool ParseFirstMb(const uint8_t* nal, size_t size, uint32_t* firstMb) {
    const std::vector<uint8_t> rbsp = Rbsp(nal, size < 16 ? size : 16);
    BitReader bits(rbsp);
    return bits.Ue(firstMb);
}

bool BeginsAccessUnit(const uint8_t* nal, size_t size, bool open, bool hasSlice) {
    const int type = nal[0] & 0x1F;
    if (!open || type == kNalAud) return true;
    // Parameter sets and SEI come ahead of the slices they belong with, so before the first slice
    // they stay in the open unit: a delimiter, SPS, PPS and IDR slice form one unit.
    if (type == kNalSei || type == kNalSps || type == kNalPps || (type >= 14 && type <= 18)) return hasSlice;
    if (IsSliceNal(type) && hasSlice) {
        // Further slices of one picture start at a later macroblock. A number that cannot be read
        // counts as such a slice, not as a new picture.
        uint32_t firstMb = 1;
        return ParseFirstMb(nal, size, &firstMb) && firstMb == 0;
    }
    return false;
}

bool LooksLikeH265(const uint8_t* nal, size_t size) {
    // H.265 keeps its type in bits 1 to 6, so these first bytes are types 32 to 35. Read as H.264,
    // 0x42 would pass for type 2.
    return size > 1 && (nal[0] == 0x40 || nal[0] == 0x42 || nal[0] == 0x44 || nal[0] == 0x46) &&
           nal[1] == 0x01;
}

std::vector<uint8_t> JoinParameterSets(const ParameterSets& sps, const ParameterSets& pps) {
    std::vector<uint8_t> all;
    // SPSs go first because each PPS refers to one.
    for (const auto& set : sps) all.insert(all.end(), set.second.begin(), set.second.end());
    for (const auto& set : pps) all.insert(all.end(), set.second.begin(), set.second.end());
    return all;
}

std::string SpsRefusal(const SpsInfo& sps, bool* format) {
    *format = sps.chromaFormat != 1 || sps.bitDepthLuma != 8 || sps.bitDepthChroma != 8;
    if (*format)
        return "the stream is " + std::to_string(sps.bitDepthLuma) + "-bit with chroma format " +
               std::to_string(sps.chromaFormat) + "; the board's encoder gives 8-bit 4:2:0";
    if (sps.width < 1 || sps.height < 1 || sps.width > sim::kMaxPictureSide ||
        sps.height > sim::kMaxPictureSide)
        return "the picture is " + std::to_string(sps.width) + "x" + std::to_string(sps.height) +
               "; sides must be 1.." + std::to_string(sim::kMaxPictureSide);
    return std::string();
}

bool SpsFrameRate(const SpsInfo& sps, int* num, int* den) {
    const uint64_t n = sps.timeScale, d = 2ull * sps.unitsInTick;
    // A time scale of 60000 with 1001 units gives 60000 / 2002, reduced below to 30000/1001. The
    // values are 64-bit since doubling the units can exceed 32 bits. On failure the outputs stay
    // untouched.
    if (!sps.timing || n > d * sim::kMaxFps || n > 0x7FFFFFFF || d > 0x7FFFFFFF) return false;
    const uint64_t g = std::gcd(n, d);
    if (g == 0) return false;
    *num = int(n / g);
    *den = int(d / g);
    return true;
}

}  // namespace zorv::footage
