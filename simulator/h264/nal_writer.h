// nal_writer.h - NAL units of the Annex-B byte stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::h264 {

enum NalType : uint8_t {
    kNalSliceNonIdr = 1,
    kNalSliceIdr = 5,
    kNalSps = 7,
    kNalPps = 8,
    kNalAud = 9,
};

// Appends a four-byte start code, the NAL header and the RBSP with
// emulation prevention bytes (00 00 0x -> 00 00 03 0x for x <= 3).
void AppendNalUnit(std::vector<uint8_t>* out, int nalRefIdc, NalType type, const uint8_t* rbsp, size_t size);

// Emulation prevention alone, appended to `out` (exposed for tests).
void AppendEscaped(std::vector<uint8_t>* out, const uint8_t* rbsp, size_t size);

}  // namespace zorv::h264
