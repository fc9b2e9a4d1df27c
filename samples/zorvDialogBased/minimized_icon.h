// minimized_icon.h - where the minimised dialog draws its icon.
#pragma once

#include <windows.h>

// Top-left corner of an icon of iconWidth x iconHeight centred in a client
// area of clientWidth x clientHeight: (client - icon + 1) / 2 on each axis,
// signed division truncating toward zero (so it may be negative).
inline POINT CenteredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    POINT origin;
    origin.x = (clientWidth - iconWidth + 1) / 2;
    origin.y = (clientHeight - iconHeight + 1) / 2;
    return origin;
}
