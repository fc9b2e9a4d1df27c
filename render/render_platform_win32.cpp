// The Win32 side of render_platform.h: each function is the call it names.
#include "render_platform.h"

namespace zorv::render {

bool AcquireMutex(MutexHandle mutex, uint32_t timeoutMs) {
    return WaitForSingleObject(mutex, timeoutMs) == WAIT_OBJECT_0;
}

void ReleaseAcquiredMutex(MutexHandle mutex) { ReleaseMutex(mutex); }

void CopyDibToWindow(WindowHandle window, const DibCopyArgs& c, const uint32_t* pixels,
                     const DibHeader& header) {
    BITMAPINFO info{};
    info.bmiHeader = header;
    HDC dc = GetDC(window);
    SetDIBitsToDevice(dc, c.destX, c.destY, c.width, c.height, c.srcX, c.srcY, c.startScan, c.scanLines,
                      pixels, &info, c.colorUse);
    ReleaseDC(window, dc);
}

}  // namespace zorv::render
