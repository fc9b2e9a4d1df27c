// Painting a surface: one pixel buffer per call, converted whole, copied to
// the window's client area through a device context taken for the copy.
#include "surface_display.h"

#include <stdint.h>

#include <new>

#include "convert.h"

namespace zorv::render {
namespace {

// The pixel buffer of one call: allocated when the call starts, freed before
// it returns, never kept, so no pixel data outlives the call.  (Under Wine
// the first touch of a fresh 1080p buffer's pages costs more than the
// conversion itself; that is the price of holding no memory between frames.)
class PixelBuffer {
public:
    // Throws std::bad_alloc when the bytes cannot be had (SIZE_MAX never can).
    explicit PixelBuffer(size_t bytes) : m_pixels(static_cast<uint32_t*>(::operator new(bytes))) {}
    ~PixelBuffer() { ::operator delete(m_pixels); }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    uint32_t* pixels() const { return m_pixels; }

private:
    uint32_t* m_pixels;
};

bool PlanesCover(const ZORV_SURFACE& surface, const PlaneNeeds& needs) {
    for (int i = 0; i < 3; ++i) {
        if (needs.bytes[i] == 0) continue;
        if (surface.planes[i] == nullptr || surface.sizes[i] < needs.bytes[i]) return false;
    }
    return true;
}

}  // namespace

size_t PixelBufferBytes(int32_t width, int32_t height) {
    const uint32_t pixels = uint32_t(width) * uint32_t(height);
    // The 32-bit product must be the true one too: a picture of 65536 x
    // 65537 would otherwise wrap to a small buffer that the YV12 converter
    // then overruns.
    if (pixels >= 0x40000000u || int64_t(pixels) != int64_t(width) * int64_t(height))
        return SIZE_MAX;
    return size_t(pixels) * 4;
}

SurfaceDisplayPlan PlanSurfaceDisplay(const ZORV_SURFACE& surface, bool yv12, uint32_t drawWidth,
                                      uint32_t drawHeight, int32_t destX, int32_t destY) {
    const uint32_t drawnWidth = drawWidth != 0 ? drawWidth : uint32_t(surface.width);
    const uint32_t drawnHeight = drawHeight != 0 ? drawHeight : uint32_t(surface.height);

    SurfaceDisplayPlan plan{};
    plan.bufferBytes = PixelBufferBytes(surface.width, surface.height);

    BITMAPINFOHEADER& h = plan.header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = surface.width;
    h.biHeight = -surface.height;  // top-down: the first line in memory is the top one
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;

    DibCopyArgs& c = plan.copy;
    c.destX = destX;
    c.destY = destY;
    c.width = drawnWidth;
    c.height = drawnHeight;
    c.srcX = 0;
    // Negative when the drawn height exceeds the picture's: the copy then
    // puts the whole picture at the top of the drawn area.
    c.srcY = int(int64_t(surface.height) - int64_t(drawnHeight));
    c.startScan = 0;
    c.scanLines = UINT(surface.height);
    c.colorUse = DIB_RGB_COLORS;

    plan.planesCover = PlanesCover(surface, yv12 ? Yv12PlaneNeeds(surface.width, surface.height)
                                                 : YuyvPlaneNeeds(surface.width, surface.height));
    return plan;
}

}  // namespace zorv::render

void DisplaySurface(HWND window, const ZORV_SURFACE* surface, bool yv12, uint32_t drawWidth,
                    uint32_t drawHeight, int32_t destX, int32_t destY) {
    if (window == nullptr) return;
    const zorv::render::SurfaceDisplayPlan plan =
        zorv::render::PlanSurfaceDisplay(*surface, yv12, drawWidth, drawHeight, destX, destY);

    // SIZE_MAX cannot be satisfied: std::bad_alloc goes to the caller.
    const zorv::render::PixelBuffer buffer(plan.bufferBytes);
    if (!plan.planesCover) return;  // never read past a plane
    uint32_t* pixels = buffer.pixels();
    if (yv12)
        ConvertYV12ToRGB32(surface->width, surface->height, surface, pixels);
    else
        ConvertYUYVToRGB32(surface->width, surface->height, surface->planes[0], pixels);

    BITMAPINFO info{};
    info.bmiHeader = plan.header;
    const zorv::render::DibCopyArgs& c = plan.copy;
    HDC dc = GetDC(window);
    SetDIBitsToDevice(dc, c.destX, c.destY, c.width, c.height, c.srcX, c.srcY, c.startScan,
                      c.scanLines, pixels, &info, c.colorUse);
    ReleaseDC(window, dc);
}

void DrawSurface(HWND window, const ZORV_SURFACE* surface, uint32_t drawWidth, uint32_t drawHeight,
                 int32_t destX, int32_t destY) {
    switch (surface->format) {
    case ZORV_FORMAT_YUYV:
        DisplaySurface(window, surface, false, drawWidth, drawHeight, destX, destY);
        break;
    case ZORV_FORMAT_YV12:
        DisplaySurface(window, surface, true, drawWidth, drawHeight, destX, destY);
        break;
    default:
        break;  // H.264 and unknown formats are not pictures we can show
    }
}

void DisplayYUYVSurface(HWND window, const ZORV_SURFACE* surface) {
    DisplaySurface(window, surface, false);
}

void DisplayYV12Surface(HWND window, const ZORV_SURFACE* surface) {
    DisplaySurface(window, surface, true);
}
