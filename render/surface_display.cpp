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
    // A negative side is no picture: it gets the impossible size too, so
    // that such a surface fails like any other too large to hold (and no
    // copy of 2^31 lines of a zero-width picture is ever asked for).
    if (width < 0 || height < 0) return SIZE_MAX;
    // The 32-bit product must be the true one too: a picture of 65536 x
    // 65537 would otherwise wrap to a small buffer that the YV12 converter
    // then overruns.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels >= 0x40000000u) return SIZE_MAX;
    return size_t(pixels) * 4;
}

SurfaceDisplayPlan PlanSurfaceDisplay(const ZORV_SURFACE& surface, bool yv12, uint32_t drawWidth,
                                      uint32_t drawHeight, int32_t destX, int32_t destY) {
    const uint32_t drawnWidth = drawWidth != 0 ? drawWidth : uint32_t(surface.width);
    const uint32_t drawnHeight = drawHeight != 0 ? drawHeight : uint32_t(surface.height);

    SurfaceDisplayPlan plan{};
    plan.bufferBytes = PixelBufferBytes(surface.width, surface.height);

    DibHeader& h = plan.header;
    h.biSize = sizeof(DibHeader);
    h.biWidth = surface.width;
    // Top-down: the first line in memory is the top one.  Negated in
    // unsigned arithmetic, as -INT32_MIN has no int32 value (such a surface
    // is never drawn: its buffer request fails).
    h.biHeight = int32_t(0u - uint32_t(surface.height));
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = kBiRgb;

    DibCopyArgs& c = plan.copy;
    c.destX = destX;
    c.destY = destY;
    c.width = drawnWidth;
    c.height = drawnHeight;
    c.srcX = 0;
    // Negative when the drawn height exceeds the picture's: the copy then
    // puts the whole picture at the top of the drawn area.
    c.srcY = int32_t(uint32_t(surface.height) - drawnHeight);
    c.startScan = 0;
    c.scanLines = uint32_t(surface.height);
    c.colorUse = kDibRgbColors;

    plan.planesCover = PlanesCover(surface, yv12 ? Yv12PlaneNeeds(surface.width, surface.height)
                                                 : YuyvPlaneNeeds(surface.width, surface.height));
    return plan;
}

}  // namespace zorv::render

void DisplaySurface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface, bool yv12,
                    uint32_t drawWidth, uint32_t drawHeight, int32_t destX, int32_t destY) {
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

    zorv::render::CopyDibToWindow(window, plan.copy, pixels, plan.header);
}

void DrawSurface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface, uint32_t drawWidth,
                 uint32_t drawHeight, int32_t destX, int32_t destY) {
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

void DisplayYUYVSurface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface) {
    DisplaySurface(window, surface, false);
}

void DisplayYV12Surface(zorv::render::WindowHandle window, const ZORV_SURFACE* surface) {
    DisplaySurface(window, surface, true);
}
