#include "parameter_sets.h"

#include "bit_writer.h"
#include "nal_writer.h"

namespace zorv::h264 {
namespace {

constexpr int kProfileBaseline = 66;
constexpr int kProfileMain = 77;

void WriteVui(const EncoderConfig& config, BitWriter* bits) {
    bits->PutFlag(true);   // aspect_ratio_info_present_flag
    bits->Put(1, 8);       //   aspect_ratio_idc: square samples
    bits->PutFlag(false);  // overscan_info_present_flag
    bits->PutFlag(true);   // video_signal_type_present_flag
    bits->Put(5, 3);       //   video_format: unspecified
    bits->PutFlag(false);  //   video_full_range_flag: studio range, like the pattern
    bits->PutFlag(true);   //   colour_description_present_flag
    bits->Put(6, 8);       //     colour_primaries: SMPTE 170M
    bits->Put(6, 8);       //     transfer_characteristics: SMPTE 170M
    bits->Put(6, 8);       //     matrix_coefficients: BT.601, the viewers' formula
    bits->PutFlag(false);  // chroma_loc_info_present_flag
    const bool timing = config.fpsNum > 0 && config.fpsDen > 0;
    bits->PutFlag(timing);  // timing_info_present_flag
    if (timing) {
        // One tick is a field period: frame rate = time_scale / (2 * num_units_in_tick).
        bits->Put(static_cast<uint32_t>(config.fpsDen), 32);      // num_units_in_tick
        bits->Put(static_cast<uint32_t>(config.fpsNum) * 2, 32);  // time_scale
        bits->PutFlag(true);                                      // fixed_frame_rate_flag
    }
    bits->PutFlag(false);  // nal_hrd_parameters_present_flag
    bits->PutFlag(false);  // vcl_hrd_parameters_present_flag
    bits->PutFlag(false);  // pic_struct_present_flag
    bits->PutFlag(true);   // bitstream_restriction_flag
    bits->PutFlag(true);   //   motion_vectors_over_pic_boundaries_flag
    bits->PutUe(0);        //   max_bytes_per_pic_denom: no limit
    bits->PutUe(0);        //   max_bits_per_mb_denom: no limit
    bits->PutUe(15);       //   log2_max_mv_length_horizontal
    bits->PutUe(15);       //   log2_max_mv_length_vertical
    bits->PutUe(0);        //   max_num_reorder_frames: output in decoding order
    bits->PutUe(1);        //   max_dec_frame_buffering
}

void AppendSps(const EncoderConfig& config, int levelIdc, int mbWidth, int mbHeight,
               std::vector<uint8_t>* out) {
    uint8_t rbsp[128];
    BitWriter bits(rbsp);
    const bool baseline = config.profile == 0;
    bits.Put(baseline ? kProfileBaseline : kProfileMain, 8);  // profile_idc
    // constraint_set0 and set1 for Baseline: the stream also obeys the Main
    // profile's limits (no FMO, ASO, redundant slices): Constrained Baseline.
    bits.Put(baseline ? 0xC0 : 0x00, 8);  // constraint_set0..5 flags, reserved_zero_2bits
    bits.Put(static_cast<uint32_t>(levelIdc), 8);
    bits.PutUe(0);                                    // seq_parameter_set_id
    bits.PutUe(kLog2MaxFrameNum - 4);                 // log2_max_frame_num_minus4
    bits.PutUe(2);                                    // pic_order_cnt_type: output order = decoding order
    bits.PutUe(1);                                    // max_num_ref_frames
    bits.PutFlag(false);                              // gaps_in_frame_num_value_allowed_flag
    bits.PutUe(static_cast<uint32_t>(mbWidth - 1));   // pic_width_in_mbs_minus1
    bits.PutUe(static_cast<uint32_t>(mbHeight - 1));  // pic_height_in_map_units_minus1
    bits.PutFlag(true);                               // frame_mbs_only_flag
    bits.PutFlag(true);                               // direct_8x8_inference_flag
    const int cropRight = (mbWidth * 16 - config.width) / 2;  // in 2-sample units (4:2:0)
    const int cropBottom = (mbHeight * 16 - config.height) / 2;
    const bool crop = cropRight != 0 || cropBottom != 0;
    bits.PutFlag(crop);  // frame_cropping_flag
    if (crop) {
        bits.PutUe(0);  // frame_crop_left_offset
        bits.PutUe(static_cast<uint32_t>(cropRight));
        bits.PutUe(0);  // frame_crop_top_offset
        bits.PutUe(static_cast<uint32_t>(cropBottom));
    }
    bits.PutFlag(true);  // vui_parameters_present_flag
    WriteVui(config, &bits);
    bits.PutTrailingBits();
    AppendNalUnit(out, 3, kNalSps, rbsp, bits.ByteSize());
}

void AppendPps(std::vector<uint8_t>* out) {
    uint8_t rbsp[32];
    BitWriter bits(rbsp);
    bits.PutUe(0);        // pic_parameter_set_id
    bits.PutUe(0);        // seq_parameter_set_id
    bits.PutFlag(false);  // entropy_coding_mode_flag: CAVLC
    bits.PutFlag(false);  // bottom_field_pic_order_in_frame_present_flag
    bits.PutUe(0);        // num_slice_groups_minus1
    bits.PutUe(0);        // num_ref_idx_l0_default_active_minus1
    bits.PutUe(0);        // num_ref_idx_l1_default_active_minus1
    bits.PutFlag(false);  // weighted_pred_flag
    bits.Put(0, 2);       // weighted_bipred_idc
    bits.PutSe(0);        // pic_init_qp_minus26
    bits.PutSe(0);        // pic_init_qs_minus26
    bits.PutSe(0);        // chroma_qp_index_offset
    bits.PutFlag(true);   // deblocking_filter_control_present_flag: slices switch it off
    bits.PutFlag(false);  // constrained_intra_pred_flag
    bits.PutFlag(false);  // redundant_pic_cnt_present_flag
    bits.PutTrailingBits();
    AppendNalUnit(out, 3, kNalPps, rbsp, bits.ByteSize());
}

}  // namespace

const std::vector<LevelLimits>& LevelTable() {
    static const std::vector<LevelLimits> table = {
        {10, 1485, 99},     {11, 3000, 396},     {12, 6000, 396},     {13, 11880, 396},
        {20, 11880, 396},   {21, 19800, 792},    {22, 20250, 1620},   {30, 40500, 1620},
        {31, 108000, 3600}, {32, 216000, 5120},  {40, 245760, 8192},  {41, 245760, 8192},
        {42, 522240, 8704}, {50, 589824, 22080}, {51, 983040, 36864}, {52, 2073600, 36864},
    };
    return table;
}

void AppendParameterSets(const EncoderConfig& config, int levelIdc, int mbWidth, int mbHeight,
                         std::vector<uint8_t>* out) {
    AppendSps(config, levelIdc, mbWidth, mbHeight, out);
    AppendPps(out);
}

}  // namespace zorv::h264
