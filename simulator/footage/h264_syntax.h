// h264_syntax.h - the few H.264 syntax elements the footage reader needs:
// the sequence parameter set (size, cropping, chroma format, bit depth, VUI
// timing), the ids of the parameter sets, and first_mb_in_slice.  Inputs are
// NAL units without their start code, emulation prevention bytes included.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace zorv::footage
