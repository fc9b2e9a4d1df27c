/*
 * Picks a board row's text from fixed literals, so the caller formats the index itself and frees
 * nothing; an unlisted type still gets a row.
 */
#include "source_lists.h"

const char* BoardRowFormat(int32_t type) {
    switch (static_cast<uint32_t>(type)) {
        case ZORV_BOARD_ALPHA:
            return "Board %i: Varnek Alpha";
        case ZORV_BOARD_BETA:
            return "Board %i: Varnek Beta";
        case ZORV_BOARD_GAMMA:
            return "Board %i: Varnek Gamma";
        case ZORV_BOARD_DELTA:
            return "Board %i: Varnek Delta";
        default:
            return "Board %i: Unknown Varnek board";
    }
}
