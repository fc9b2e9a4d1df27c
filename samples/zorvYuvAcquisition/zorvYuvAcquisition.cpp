// zorvYuvAcquisition: acquires ten seconds of uncompressed video from the
// DVI-D input of board 0, logs every surface and paints each YUYV or YV12
// surface into a borderless preview window at (50, 50) of the video's size.
//
// No message loop runs: the window is painted only from VideoCallback, on
// the library's thread, through a device context taken within the call.
// The exit code is the status of the last library call made (0 after a
// complete run).

// stdio.h comes first, before any C++ library header: with
// __USE_MINGW_ANSI_STDIO=0 (CMakeLists.txt) printf is then the Microsoft C
// runtime's, which prints %p as 8 upper-case hex digits (0012FF40) and takes
// 64 bits for %llu.  libstdc++'s headers switch mingw's own printf on for
// every later declaration.
#include <stdio.h>

#include <windows.h>

#include <exception>

#include "surface_display.h"
#include "zorv.h"
#include "zorvYuvAcquisition.h"

// Set once by the main thread before the channel starts, read by the
// callback; null when the window could not be made.
HWND g_hDisplayWindow = nullptr;

namespace {

const char kWindowClass[] = "zorvTestWindowClass";
const char kWindowTitle[] = "ZORV Test Window";
const int kWindowX = 50;
const int kWindowY = 50;
const DWORD kAcquisitionMs = 10000;

LRESULT CALLBACK DisplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// A popup whose outer size is the picture's; a failure is reported in a
// message box and gives null.
HWND CreateDisplayWindow(int x, int y, int width, int height) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = 0;
    windowClass.lpfnWndProc = DisplayWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClass;
    windowClass.hIconSm = LoadIcon(nullptr, IDI_APPLICATION);
    if (RegisterClassExA(&windowClass) == 0) {
        MessageBoxA(nullptr, "Window Registration Failed!", "Error!", MB_ICONWARNING | MB_OK);
        return nullptr;
    }
    const HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, kWindowClass, kWindowTitle, WS_POPUP | WS_BORDER, x,
                                        y, width, height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        MessageBoxA(nullptr, "Window Creation Failed!", "Error!", MB_ICONWARNING | MB_OK);
        return nullptr;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

// The pixel buffer of a huge surface may not be available; the failure must
// not reach the library's thread, so that picture is skipped.
void Paint(void (*display)(HWND, const ZORV_SURFACE*), const ZORV_SURFACE* surface) {
    try {
        display(g_hDisplayWindow, surface);
    } catch (const std::exception&) {
    }
}

}  // namespace

// Runs on the library's thread; registered with a null context.  Each part
// of a block goes out in one printf.
void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info) {
    const ZORV_SURFACE* surface = &info->surface;
    const unsigned long long timestamp = surface->timestamp;
    switch (surface->format) {
        case ZORV_FORMAT_YUYV:
            printf(
                "Callback for Video channel %p\n"
                "  Surface data @ %p\n"
                "          size = %i\n"
                "          resolution = %ix%i\n"
                "          pitch = %i\n"
                "          timestamp = %llu\n"
                "          format = YUYV\n",
                static_cast<void*>(info->channel), surface->planes[0], surface->sizes[0], surface->width,
                surface->height, surface->pitches[0], timestamp);
            Paint(DisplayYUYVSurface, surface);
            printf("\n");
            break;
        case ZORV_FORMAT_YV12:
            printf(
                "Callback for Video channel %p\n"
                "  Surface data @ %p, %p, %p\n"
                "          sizes = %i, %i, %i\n"
                "          resolution = %ix%i\n"
                "          pitches = %i, %i, %i\n"
                "          timestamp = %llu\n"
                "          format = YV12\n",
                static_cast<void*>(info->channel), surface->planes[0], surface->planes[1], surface->planes[2],
                surface->sizes[0], surface->sizes[1], surface->sizes[2], surface->width, surface->height,
                surface->pitches[0], surface->pitches[1], surface->pitches[2], timestamp);
            Paint(DisplayYV12Surface, surface);
            printf("\n");
            break;
        default:
            printf(
                "          format = Unknown\n"
                "\n");
            break;
    }
}

namespace {

// Initialisation up to the end of the acquisition.  Returns the status of
// the last library call made; the caller cleans up what exists.
ZORV_STATUS Acquire(ZORV_CHANNEL* channel) {
    ZORV_BOARD board = 0;
    ZORV_RESOLUTION resolution = {0, 0};

    ZORV_STATUS status = ZorvInitialize();
    if (status != 0) return status;
    status = ZorvCreateBoard(0, &board);
    if (status != 0) return status;
    // Width and height 0: the library picks the signal's size, learnt below.
    status = ZorvCreateVideoChannel(board, ZORV_INPUT_DVI_D, resolution.width, resolution.height,
                                    ZORV_FORMAT_ANY, channel);
    ZorvDeleteBoard(board);
    if (status != 0) return status;
    status = ZorvRegisterVideoChannelCallback(*channel, VideoCallback, nullptr);
    if (status != 0) return status;
    status = ZorvGetVideoChannelResolution(*channel, &resolution);
    if (status != 0) return status;
    // Without a window the run goes on; the drawing then does nothing.
    g_hDisplayWindow = CreateDisplayWindow(kWindowX, kWindowY, resolution.width, resolution.height);
    status = ZorvStartVideoChannel(*channel);
    if (status != 0) return status;
    Sleep(kAcquisitionMs);
    return status;
}

}  // namespace

int main() {
    g_hDisplayWindow = nullptr;
    ZORV_CHANNEL channel = 0;
    const ZORV_STATUS status = Acquire(&channel);

    if (channel != 0) {
        ZorvStopVideoChannel(channel);
        ZorvDeleteVideoChannel(channel);
        channel = 0;
    }
    ZorvTerminate();
    if (g_hDisplayWindow != nullptr) DestroyWindow(g_hDisplayWindow);

    if (status != 0) fprintf(stderr, "%s\n", ZORV_STATUS_DESCRIPTION(status));
    printf("\nPress Enter to Continue...\n");
    fflush(stdout);  // a piped stdout is fully buffered: show the prompt before waiting
    getchar();
    return status;
}
