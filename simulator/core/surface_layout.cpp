#include "surface_layout.h"

#include "zorv.h"

namespace zorv::sim {

bool RawLayout(int32_t format, int width, int height, PlaneLayout* layout) {
    *layout = PlaneLayout();
    if (width < 0 || height < 0) return false;
    if (format != ZORV_FORMAT_YV12) {
        *layout = YuyvLayout(width, height);
        return true;
    }
    if (width % 2 != 0) return false;
    *layout = Yv12Layout(width, height);
    return true;
}

}  // namespace zorv::sim
