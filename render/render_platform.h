// render_platform.h - the operating-system calls of surface display and the
// latest-frame store, behind names of our own.
//
//   WindowHandle, MutexHandle  HWND and HANDLE on Windows; opaque pointers in
//                              the native build
//   DibHeader                  BITMAPINFOHEADER on Windows; the same 40 bytes
//                              natively
//   DibCopyArgs                SetDIBitsToDevice's arguments after the DC
//   AcquireMutex               WaitForSingleObject(mutex, timeout) == WAIT_OBJECT_0
//   ReleaseAcquiredMutex       ReleaseMutex(mutex)
//   CopyDibToWindow            GetDC, SetDIBitsToDevice, ReleaseDC
//
// render_platform_win32.cpp defines the three functions with the Win32 calls
// they name.  The native build of display and store (the fuzz targets)
// defines them itself, so that this code builds and runs without windows.h.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zorv::render {

#if defined(_WIN32)
using WindowHandle = HWND;
using MutexHandle = HANDLE;
using DibHeader = BITMAPINFOHEADER;
constexpr uint32_t kWaitForever = INFINITE;
constexpr uint32_t kDibRgbColors = DIB_RGB_COLORS;
constexpr uint32_t kBiRgb = BI_RGB;
#else
struct NativeWindow;
struct NativeMutex;
using WindowHandle = NativeWindow*;
using MutexHandle = NativeMutex*;
struct DibHeader {
    uint32_t biSize;
    int32_t biWidth, biHeight;
    uint16_t biPlanes, biBitCount;
    uint32_t biCompression, biSizeImage;
    int32_t biXPelsPerMeter, biYPelsPerMeter;
    uint32_t biClrUsed, biClrImportant;
};
constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
constexpr uint32_t kDibRgbColors = 0;
constexpr uint32_t kBiRgb = 0;
#endif
static_assert(sizeof(DibHeader) == 40, "a bitmap information header is 40 bytes");

// Arguments of SetDIBitsToDevice after the device context, in its order.
struct DibCopyArgs {
    int32_t destX, destY;
    uint32_t width, height;  // the drawn size
    int32_t srcX, srcY;      // srcY = surface height - drawn height (may be < 0)
    uint32_t startScan, scanLines;
    uint32_t colorUse;  // DIB_RGB_COLORS
};

// True when the wait gave the mutex to the caller (and only then may it be
// released); any other outcome, time-out included, is false.
bool AcquireMutex(MutexHandle mutex, uint32_t timeoutMs);
void ReleaseAcquiredMutex(MutexHandle mutex);

// Copies a top-down 32-bit picture into the window's client area through a
// device context taken for this copy alone.  Results are not examined.
void CopyDibToWindow(WindowHandle window, const DibCopyArgs& copy, const uint32_t* pixels,
                     const DibHeader& header);

}  // namespace zorv::render
