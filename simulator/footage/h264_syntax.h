// h264_syntax.h - the few H.264 syntax elements the footage reader needs:
// the sequence parameter set (size, cropping, chroma format, bit depth, VUI
// timing), the ids of the parameter sets, and first_mb_in_slice.  Inputs are
// NAL units without their start code, emulation prevention bytes included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zorv::footage {

struct SpsInfo {
    uint32_t id = 0;
    int chromaFormat = 1;  // 0 mono, 1 4:2:0, 2 4:2:2, 3 4:4:4
    int bitDepthLuma = 8, bitDepthChroma = 8;
    int64_t width = 0, height = 0;  // after cropping
    bool timing = false;
    uint32_t unitsInTick = 0, timeScale = 0;
};

// The RBSP of a NAL unit's payload: the bytes after the header with the
// emulation prevention bytes (00 00 03) taken out.
std::vector<uint8_t> Rbsp(const uint8_t* nal, size_t size);

bool ParseSps(const uint8_t* nal, size_t size, SpsInfo* sps);
bool ParsePpsId(const uint8_t* nal, size_t size, uint32_t* ppsId);
bool ParseFirstMb(const uint8_t* nal, size_t size, uint32_t* firstMb);

enum NalType {
    kNalSlice = 1,
    kNalPartitionA = 2,
    kNalIdr = 5,
    kNalSei = 6,
    kNalSps = 7,
    kNalPps = 8,
    kNalAud = 9
};

inline bool IsSliceNal(int type) { return type == kNalSlice || type == kNalPartitionA || type == kNalIdr; }

// Whether NAL unit `nal` (its first bytes) begins a new access unit: at an
// access unit delimiter; at an SPS, PPS or SEI (or NAL types 14..18) after
// a slice of the current one; at a slice with first_mb_in_slice 0 after a
// slice.  `open`: an access unit is open; `hasSlice`: it holds a slice.
bool BeginsAccessUnit(const uint8_t* nal, size_t size, bool open, bool hasSlice);

// Whether a stream's first NAL unit header is H.265's (a VPS, SPS, PPS or
// AUD with layer 0), which an H.264 reader would misread.
bool LooksLikeH265(const uint8_t* nal, size_t size);

// Parameter sets by id, each with a 4-byte start code.
using ParameterSets = std::map<uint32_t, std::vector<uint8_t>>;
// The sets in force, SPSs then PPSs, for an IDR a run begins with that lacks them.
std::vector<uint8_t> JoinParameterSets(const ParameterSets& sps, const ParameterSets& pps);

// Why the board cannot pass a stream of this SPS through ("" when it can):
// not 8-bit 4:2:0 (*format true: re-encoding fixes it), or sides outside
// 1..kMaxPictureSide.
std::string SpsRefusal(const SpsInfo& sps, bool* format);
// The SPS's frame rate (two ticks a frame) into *num / *den, reduced; false
// without VUI timing or above the board's limit.
bool SpsFrameRate(const SpsInfo& sps, int* num, int* den);

}  // namespace zorv::footage
