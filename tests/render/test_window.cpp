/*
 * Puts a popup window on the screen and moves pixels between it and 0x00RRGGBB values through GDI.
 * The constructor registers the class, creates the window and drains its messages; Fill then
 * paints it and Read copies it back. Both flush GDI, because batched drawing could otherwise be
 * missing from what is read.
 */
#include "test_window.h"

#include <stdexcept>

namespace {

const char kClassName[] = "zorvRenderTestWindow";

void RegisterOnce() {
    // Runs once per process; a failed result is kept too, so each later call throws again.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        wc.hbrBackground = nullptr;  // nothing repaints behind the test's back
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) throw std::runtime_error("RegisterClass failed");
}

}  // namespace

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TestWindow::TestWindow(int width, int height) : m_width(width), m_height(height) {
    RegisterOnce();
    // A bare WS_POPUP has no frame, so the outer size given here is also the client size.
    m_hwnd = CreateWindowExA(WS_EX_TOPMOST, kClassName, "render test", WS_POPUP | WS_VISIBLE, 40, 40, width,
                             height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (m_hwnd == nullptr) throw std::runtime_error("CreateWindow failed");
    UpdateWindow(m_hwnd);
    PumpMessages();
    GdiFlush();
}

TestWindow::~TestWindow() { DestroyWindow(m_hwnd); }

void TestWindow::Fill(uint32_t rgb) {
    HDC dc = GetDC(m_hwnd);
    HBRUSH brush = CreateSolidBrush(RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
    RECT all = {0, 0, m_width, m_height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(m_hwnd, dc);
    GdiFlush();
}

std::vector<uint32_t> TestWindow::Read() const {
    GdiFlush();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_width;
    // A negative height makes the DIB top-down, with the top line first in memory.
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC windowDc = GetDC(m_hwnd);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memoryDc, dib);
    BitBlt(memoryDc, 0, 0, m_width, m_height, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    // Copied out now, since deleting the DIB frees these bits.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits),
                                 static_cast<uint32_t*>(bits) + size_t(m_width) * m_height);
    // BI_RGB leaves the high byte without meaning; clearing it lets pixels compare equal.
    for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
    // A bitmap must be out of the DC before it can be deleted.
    SelectObject(memoryDc, old);
    DeleteObject(dib);
    DeleteDC(memoryDc);
    ReleaseDC(m_hwnd, windowDc);
    return pixels;
}
