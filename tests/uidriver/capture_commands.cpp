// capture_commands.cpp - reading back what a window shows.
//
// capture HWND PATH [screen|window] writes the window's client area as a
// binary PPM (P6).  "screen" (the default) copies the client rectangle from
// the screen DC, i.e. what is on the display; "window" copies from the
// window's own DC.
#include "uidriver.h"

#include <cstdio>

namespace uidriver {
namespace {

// Expects top-down rows of 32-bit pixels with no padding between rows. False means that opening,
// writing or closing failed; after a failed write the partial file stays on disk.
bool WritePpm(const std::string& path, int width, int height, const uint32_t* pixels) {
    // Binary mode matters: text mode would expand each 0x0A sample byte to two bytes and shift the
    // rest of the picture.
    FILE* file = _wfopen(Widen(path).c_str(), L"wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            // A pixel is 0x00RRGGBB: 0x00123456 becomes the bytes 12 34 56, and the top byte is
            // dropped.
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[x * 3 + 0] = static_cast<unsigned char>(p >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(p);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // fclose comes first in the condition so that the file is closed even after a failed write; it
    // also reports errors from flushing buffered data.
    return std::fclose(file) == 0 && ok;
}

Reply Capture(const Args& args) {
    UIDRIVER_WINDOW_ARG(args, 0, window);
    // Only the exact word "window" selects the window's DC; other text means the screen.
    bool fromScreen = args.size() < 3 || args[2] != "window";
    RECT client{};
    GetClientRect(window, &client);
    int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return Reply::Error("empty client area");
    POINT origin{0, 0};
    // A window DC has its origin at the client corner, so (0,0) fits there; the screen DC needs
    // that corner in screen coordinates.
    if (fromScreen) ClientToScreen(window, &origin);

    HDC source = GetDC(fromScreen ? nullptr : window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL copied = BitBlt(memory, 0, 0, width, height, source, origin.x, origin.y, SRCCOPY);
    // GDI may batch drawing calls, so the blit must be completed before the bits are read
    // directly.
    GdiFlush();
    // A failed blit creates no file. The pixels belong to the bitmap, so they must be written out
    // before DeleteObject.
    bool written = copied && WritePpm(args[1], width, height, static_cast<const uint32_t*>(bits));
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(fromScreen ? nullptr : window, source);
    if (!copied) return Reply::Error("BitBlt failed");
    if (!written) return Reply::Error("cannot write " + args[1]);
    return Reply::Ok({Number(width), Number(height)});
}

}  // namespace

std::vector<Command> CaptureCommands() {
    return {
        {"capture", "HWND PATH [screen|window]", 2, Capture},
    };
}

}  // namespace uidriver
