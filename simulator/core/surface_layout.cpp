/*
 * Works out the bytes per line and in total for each plane of a raw picture, clearing the result
 * first so that a refused size leaves it all zero.
 */
#include "surface_layout.h"

#include "zorv.h"

namespace zorv::sim {

bool RawLayout(int32_t format, int width, int height, PlaneLayout* layout) {
    *layout = PlaneLayout();
    if (width < 0 || height < 0) return false;
    if (format != ZORV_FORMAT_YV12) {
        layout->pitches[0] = 2 * width;
        layout->sizes[0] = 2 * width * height;
        return true;
    }
    if (width % 2 != 0) return false;
    const int lumaPitch = (width + 15) & ~15;
    // Rounds up to 16: width 720 halves to 360, giving pitch 368.
    const int chromaPitch = (width / 2 + 15) & ~15;
    const int chromaLines = (height + 1) / 2;
    layout->pitches[0] = lumaPitch;
    layout->pitches[1] = layout->pitches[2] = chromaPitch;
    layout->sizes[0] = lumaPitch * height;
    layout->sizes[1] = layout->sizes[2] = chromaPitch * chromaLines;
    return true;
}

}  // namespace zorv::sim
