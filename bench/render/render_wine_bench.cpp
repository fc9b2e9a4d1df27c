// The conversion rows built for i686 and timed under Wine, and DisplaySurface
// (convert and copy into a window) at 1080p.  Medians of repeated runs,
// printed as a table with ratios against the scalar reference and memcpy.
//
//   tools/run render_wine_bench        (needs a display: DISPLAY or Xvfb)
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_frames.h"
#include "convert.h"
#include "surface_display.h"

namespace {

// Calls f once untimed and then `runs` times, and picks the middle of the sorted times: 41 runs
// give index 20. `runs` must be at least 1, because an empty list has no element to return.
template <class F>
double MedianMs(int runs, F f) {
    std::vector<double> ms;
    f();  // warm the buffers and the caches
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Both formats at one size share a single memcpy time, as their output is the same 32-bit picture:
// 1920x1080 is 8294400 bytes either way.
void ConversionTable() {
    printf("%-6s %-10s %-7s %9s %12s %12s\n", "format", "size", "kernel", "median ms", "scalar/this",
           "this/memcpy");
    for (const BenchSize& size : kBenchSizes) {
        BenchFrames f(size.width, size.height);
        // A 3840x2160 picture has four times the pixels of 1920x1080, so it gets fewer runs. Both
        // counts are odd, which makes the median a true middle sample.
        const int runs = size.width >= 3840 ? 15 : 41;
        const double copy =
            MedianMs(runs, [&] { memcpy(f.out.data(), f.copySource.data(), f.out.size() * 4); });
        for (const char* format : {"yuyv", "yv12"}) {
            double scalar = 0;
            for (const KernelChoice& v : AvailableKernelChoices()) {
                zorv::render::SetCpuMask(v.mask);
                const double ms = MedianMs(runs, [&] {
                    // The second letter tells the formats apart: 'u' in "yuyv", 'v' in "yv12".
                    if (format[1] == 'u')
                        ConvertYUYVToRGB32(f.width, f.height, f.yuyv.data(), f.out.data());
                    else
                        ConvertYV12ToRGB32(f.width, f.height, &f.yv12Surface, f.out.data());
                });
                // The scalar/this column relies on mask 0 being the first choice in the list; a
                // row printed before it would show 0.0.
                if (v.mask == 0) scalar = ms;
                printf("%-6s %-10s %-7s %9.3f %12.1f %12.2f\n", format, size.name, v.name, ms, scalar / ms,
                       ms / copy);
            }
        }
        printf("%-6s %-10s %-7s %9.3f\n", "copy", size.name, "memcpy", copy);
        zorv::render::SetCpuMask(zorv::render::kCpuAll);
    }
}

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Times DrawSurface as a whole for each format, then its two parts separately for YUYV. Without a
// window it returns early, and the conversion table is already printed by then.
void DisplayTable() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "zorvRenderBenchWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "render bench", WS_POPUP | WS_VISIBLE, 0, 0, 1920,
                                  1080, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr) {
        printf("no window: DisplaySurface not measured\n");
        return;
    }
    // Handles the messages that creating the window queued, so they are out of the way before
    // timing starts.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    BenchFrames f(1920, 1080);
    printf("\nDisplaySurface 1920x1080 into a window (convert + SetDIBitsToDevice), kernels in force\n");
    for (const ZORV_SURFACE* s : {&f.yuyvSurface, &f.yv12Surface}) {
        const double ms = MedianMs(61, [&] {
            DrawSurface(window, s);
            // GDI may batch drawing calls, so the flush keeps their cost inside the timed
            // interval.
            GdiFlush();
        });
        printf("%-6s median %.3f ms\n", s->format == ZORV_FORMAT_YV12 ? "yv12" : "yuyv", ms);
    }
    // Where the time goes: the conversion into a fresh buffer of its own,
    // and the copy of a ready buffer to the window.
    const auto& plan = zorv::render::PlanSurfaceDisplay(f.yuyvSurface, false, 0, 0, 0, 0);
    // The vector is built inside the lambda on purpose: allocating, zeroing and freeing it count
    // towards each run, unlike in ConversionTable, which reuses f.out.
    const double fresh = MedianMs(61, [&] {
        std::vector<uint32_t> pixels(f.out.size());
        ConvertYUYVToRGB32(f.width, f.height, f.yuyv.data(), pixels.data());
    });
    BITMAPINFO info{};
    info.bmiHeader = plan.header;
    // f.out still holds the zeros it was created with, as no conversion here writes to it; only
    // the transfer, with getting and releasing the DC, is timed.
    const double copy = MedianMs(61, [&] {
        HDC dc = GetDC(window);
        SetDIBitsToDevice(dc, 0, 0, 1920, 1080, 0, 0, 0, 1080, f.out.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(window, dc);
        GdiFlush();
    });
    printf("of which: yuyv conversion into a fresh buffer %.3f ms, SetDIBitsToDevice alone %.3f ms\n", fresh,
           copy);
    DestroyWindow(window);
}

}  // namespace

int main() {
    printf("kernels available:");
    for (const zorv::render::KernelChoice& choice : zorv::render::AvailableKernelChoices())
        printf(" %s", choice.name);
    printf("\n\n");
    // Runs first and leaves the mask at kCpuAll, which DisplayTable then uses, as it sets none
    // itself.
    ConversionTable();
    DisplayTable();
    return 0;
}
