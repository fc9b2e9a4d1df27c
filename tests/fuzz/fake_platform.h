// fake_platform.h - render_platform.h for the native fuzz targets: a window
// records the copies made into it, a mutex is a flag that says whether the
// next wait succeeds and counts what is held.
#pragma once

#include <vector>

#include "render_platform.h"

struct WindowCopy {
    zorv::render::DibCopyArgs args;
    zorv::render::DibHeader header;
    std::vector<uint32_t> pixels;  // every word the copy reads
};

struct zorv::render::NativeWindow {
    std::vector<WindowCopy> copies;
};

struct zorv::render::NativeMutex {
    bool busy = false;  // another thread holds it: waits fail
    int held = 0;       // successful waits not yet released
    int waits = 0, releases = 0;
};
