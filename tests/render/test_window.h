// test_window.h - a borderless, topmost window of known client size whose
// pixels a test paints and reads back (GetDC + BitBlt into a DIB section).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void Fill(uint32_t rgb);             // the whole client area, 0x00RRGGBB
    std::vector<uint32_t> Read() const;  // client pixels, top line first, 0x00RRGGBB

private:
    HWND m_hwnd = nullptr;
    int m_width, m_height;
};

// Drains the thread's message queue (paint and activation messages).
void PumpMessages();
