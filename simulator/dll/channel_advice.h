// channel_advice.h - the stderr lines that say why a video channel cannot
// deliver what a program asks of an input, and the way out, beside the status
// (or the surfaces) the program gets.  Each is one "zorv: NAME: text" line at
// the channel's creation.
#pragma once

#include <cstdint>

#include "footage_feed.h"
#include "settings.h"

namespace zorv::sim {

// H.264 footage plays on `input`, and the channel asks for `requested`
// (YUYV, YV12: refused; ZORV_FORMAT_ANY: H.264 surfaces, which a viewer does
// not show).
void SayH264FootageNeedsAnH264Channel(const LoadedFootage& footage, int input, int32_t requested);

// The signal's size is one the delivered format cannot carry: YV12 with an
// odd width, or H.264 of a size the simulator's encoder does not take.
// `footage` is the footage that sets the size, or null (ZORV_SIM_VIDEO).
void SaySizeNotCarried(const LoadedFootage* footage, int input, const VideoSignal& signal, int32_t requested,
                       int32_t delivered);

}  // namespace zorv::sim
