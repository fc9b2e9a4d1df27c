// source_lists.h - the rows of the source selection dialog's three lists.
//
//   BoardRowFormat   the row format of a board, chosen by its type code
//   SourceRow        text and library code of one input or standard row
//   kInputRows       the seven video inputs, in row order
//   kStandardRows    the ten video standards, in row order
#pragma once

#include <stdint.h>

#include "zorv.h"

// printf format with one %i (the board index) for a board of this type.
// The type is compared unsigned, so negative codes are unknown boards too.
const char* BoardRowFormat(int32_t type);

struct SourceRow {
    const char* text;
    int32_t code;  // the row's item data
};

// Every list row carries its library code; for the inputs the code equals
// the row position, for the standards it does not (single-bit flags).
constexpr SourceRow kInputRows[] = {
    {"HDMI", ZORV_INPUT_HDMI},       {"DVI-D", ZORV_INPUT_DVI_D},   {"YPbPr", ZORV_INPUT_YPBPR},
    {"DVI-A", ZORV_INPUT_DVI_A},     {"HD-SDI", ZORV_INPUT_HD_SDI}, {"COMPOSITE", ZORV_INPUT_COMPOSITE},
    {"S-VIDEO", ZORV_INPUT_S_VIDEO},
};

constexpr SourceRow kStandardRows[] = {
    {"NONE", ZORV_STANDARD_NONE},   {"NTSC-M", ZORV_STANDARD_NTSC_M}, {"NTSC-J", ZORV_STANDARD_NTSC_J},
    {"PAL-B", ZORV_STANDARD_PAL_B}, {"PAL-D", ZORV_STANDARD_PAL_D},   {"PAL-G", ZORV_STANDARD_PAL_G},
    {"PAL-H", ZORV_STANDARD_PAL_H}, {"PAL-I", ZORV_STANDARD_PAL_I},   {"PAL-M", ZORV_STANDARD_PAL_M},
    {"PAL-N", ZORV_STANDARD_PAL_N},
};

// The analog inputs are the ones that take a standard.
constexpr bool InputTakesStandard(int32_t input) {
    return input == ZORV_INPUT_COMPOSITE || input == ZORV_INPUT_S_VIDEO;
}
