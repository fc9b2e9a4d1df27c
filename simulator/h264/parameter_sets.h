// parameter_sets.h - SPS and PPS of the encoder's stream, and the level table.
#pragma once

#include <cstdint>
#include <vector>

#include "h264_encoder.h"

namespace zorv::h264 {

// Fixed choices shared by the parameter sets and the slice headers.
constexpr int kLog2MaxFrameNum = 4;  // frame_num counts 0..15 and wraps
constexpr uint32_t kMaxFrameNum = 1u << kLog2MaxFrameNum;

struct LevelLimits {
    int levelIdc;
    int64_t maxMacroblocksPerSecond;  // MaxMBPS
    int maxFrameMacroblocks;          // MaxFS
};

// Table A-1 of H.264 (level 1b left out: it needs constraint_set3).
const std::vector<LevelLimits>& LevelTable();

// Appends the SPS and the PPS NAL units (start codes included).
void AppendParameterSets(const EncoderConfig& config, int levelIdc, int mbWidth, int mbHeight,
                         std::vector<uint8_t>* out);

}  // namespace zorv::h264
