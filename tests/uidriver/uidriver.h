// uidriver.h - the UI driver's command interface.
//
// The driver is a console program run under the same Wine prefix (and so the
// same wineserver) as the program under test.  It reads one command per line
// on standard input, fields separated by TAB, and answers each with one line:
//     ok<TAB>field<TAB>field...      or      error<TAB>message
// Text fields are UTF-8 with backslash, TAB, CR and LF escaped as \\ \t \r \n.
// Window handles travel as hexadecimal numbers ("0x1234").
//
// Classes/functions here:
//   Args      - the fields of one command line after the command name
//   Reply     - the answer: ok/error plus fields
//   Command   - name, usage and the function that runs it
//   CommandGroup functions (WindowCommands(), ...) - one file each
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uidriver {

using Args = std::vector<std::string>;

struct Reply {
    bool ok = true;
    std::vector<std::string> fields;

    static Reply Ok(std::vector<std::string> fields = {}) { return {true, std::move(fields)}; }
    static Reply Error(std::string message) { return {false, {std::move(message)}}; }
};

struct Command {
    const char* name;
    const char* usage;  // argument list, shown by "help"
    size_t minArgs;
    Reply (*run)(const Args& args);
};

// Command groups, one per file.  Each returns its table.
std::vector<Command> WindowCommands();   // window_commands.cpp
std::vector<Command> ControlCommands();  // control_commands.cpp
std::vector<Command> CaptureCommands();  // capture_commands.cpp
std::vector<Command> DocviewCommands();  // docview_commands.cpp

// ---- helpers shared by the command files (uidriver_util.cpp) ----

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
std::string WindowText(HWND window);
std::string ClassName(HWND window);
std::string HandleText(HWND window);
std::string Number(long long value);
std::string Hex(unsigned long value);

// Parses "0x1a2b" or a decimal number into a window handle; fails on junk
// or on a handle that is no window.
bool ParseWindow(const std::string& text, HWND* window, std::string* error);
bool ParseInt(const std::string& text, long long* value);

// Top-level windows whose caption equals `caption`, in Z order; when not
// empty, `className` must equal the window's class and `image` the file name
// of its process's program ("zorvDialogBased.exe", any case), so that the
// windows of other programs on the same display are never taken.
std::vector<HWND> FindTopLevel(const std::wstring& caption, const std::wstring& className,
                               const std::wstring& image = L"");

// The file name (without folder) of the program of the window's process.
std::wstring ProcessImage(HWND window);

// Polls `found` every 20 ms until it yields a window or `timeoutMs` passes.
template <typename F>
HWND WaitFor(F found, long long timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND window = found();
        if (window || static_cast<long long>(GetTickCount() - start) >= timeoutMs) return window;
        Sleep(20);
    }
}

// Parses args[index] into `window` or returns the parse error from the
// calling command function.
#define UIDRIVER_WINDOW_ARG(args, index, window)                                                \
    HWND window = nullptr;                                                                      \
    {                                                                                           \
        std::string parseError_;                                                                \
        if (!ParseWindow(args[index], &window, &parseError_)) return Reply::Error(parseError_); \
    }

// Sends with a time-out so that a hung target cannot hang the driver.
bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result);

}  // namespace uidriver
