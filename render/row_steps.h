// row_steps.h - the order in which the YUYV vector rows take their steps,
// whatever the vector's width.
#pragma once

#include <stdint.h>

namespace zorv::render::vector_rows {

// The loads of the next pair run ahead of the arithmetic of this one when
// there are registers to hold them: the i686 build has 8 vector registers,
// too few.
constexpr bool kLoadAhead = sizeof(void*) == 8;

// `steps` steps in pairs, which share the packs: pair(first, second, s) for
// the loaded steps s and s + 1, one(step, s) for an odd last one; in(s) loads
// step s.  With kLoadAhead the next pair's loads are issued before this
// pair's arithmetic, so that their latency overlaps it.
template <typename Load, typename Pair, typename One>
inline void TakeStepPairs(int steps, Load in, Pair pair, One one) {
    int s = 0;
    if (kLoadAhead && steps >= 4) {
        auto first = in(0), second = in(1);
        for (; s + 4 <= steps; s += 2) {
            const auto nextFirst = in(s + 2), nextSecond = in(s + 3);
            pair(first, second, s);
            first = nextFirst, second = nextSecond;
        }
        pair(first, second, s);
        s += 2;
    }
    for (; s + 2 <= steps; s += 2) pair(in(s), in(s + 1), s);
    if (s < steps) one(in(s), s);
}

}  // namespace zorv::render::vector_rows
