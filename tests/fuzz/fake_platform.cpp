// The fuzz targets' side of render_platform.h (see fake_platform.h).  A
// release without a held wait, or a second wait while one is held (the
// store never nests its lock), ends the run.
#include "fake_platform.h"

#include "fuzz_check.h"

namespace zorv::render {

bool AcquireMutex(MutexHandle mutex, uint32_t) {
    ++mutex->waits;
    if (mutex->busy) return false;
    FUZZ_CHECK(mutex->held == 0, "the frame mutex is taken twice");
    ++mutex->held;
    return true;
}

void ReleaseAcquiredMutex(MutexHandle mutex) {
    FUZZ_CHECK(mutex->held == 1, "release without a successful wait");
    --mutex->held;
    ++mutex->releases;
}

// SetDIBitsToDevice reads scanLines lines of biWidth words from the first
// scan line on (a top-down picture): all of them are read here, so ASan
// reports a pixel buffer smaller than the copy claims.
void CopyDibToWindow(WindowHandle window, const DibCopyArgs& copy, const uint32_t* pixels,
                     const DibHeader& header) {
    WindowCopy made{copy, header, {}};
    const size_t words = size_t(uint32_t(header.biWidth)) * copy.scanLines;
    FUZZ_CHECK(header.biWidth >= 0 && words <= (size_t(64) << 20), "copy of %zu words", words);
    made.pixels.assign(pixels, pixels + words);
    window->copies.push_back(std::move(made));
}

}  // namespace zorv::render
