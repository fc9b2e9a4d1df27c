// uidriver_util.cpp - text conversion, parsing and window search helpers
// shared by the driver's command files.
#include "uidriver.h"

#include <cstdio>
#include <cstdlib>

namespace uidriver {

// The first call measures, the second converts. Passing the byte count keeps a terminator out of
// n: a two-byte "é" gives n = 1. Empty text returns early because the API treats a length of zero
// as an error.
std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

// Measures and converts as Widen does. The last two arguments must be null for CP_UTF8.
std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string utf8(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr,
                        nullptr);
    return utf8;
}

// The wide forms work across processes; the 8-bit ones are not relied on.
std::string WindowText(HWND window) {
    // Captions are cut at 1023 characters. The zeroed buffer yields an empty string if the call
    // fails.
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return Narrow(buffer);
}

std::string ClassName(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return Narrow(buffer);
}

// Window handles carry only 32 significant bits, even in 64-bit programs, so the cast to unsigned
// long loses nothing and ParseWindow can restore the handle.
std::string HandleText(HWND window) {
    return Hex(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
}

std::string Number(long long value) { return std::to_string(value); }

std::string Hex(unsigned long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%lx", value);
    return buffer;
}

// Base 0 takes the base from the prefix: "0x10" is 16 and "010" is octal 8. Negative numbers pass.
bool ParseInt(const std::string& text, long long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 0);
    // The parse must reach the end of the text: "12x" stops at the x and fails, though *value is
    // already 12.
    return end && *end == '\0';
}

bool ParseWindow(const std::string& text, HWND* window, std::string* error) {
    long long value = 0;
    if (!ParseInt(text, &value)) {
        *error = "not a window handle: " + text;
        return false;
    }
    *window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    // Checks only this moment; the window can still vanish before the command uses it.
    if (!IsWindow(*window)) {
        *error = "no such window: " + text;
        return false;
    }
    return true;
}

namespace {

// Carries the criteria into the EnumWindows callback and the matches back out; an empty class or
// image matches any window.
struct Search {
    std::wstring caption;
    std::wstring className;
    std::wstring image;
    std::vector<HWND> found;
};

// Returns TRUE for matches and mismatches alike, because FALSE would end the enumeration. The
// image test comes last since it has to open the window's process.
BOOL CALLBACK CollectMatching(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    if (search->caption != text) return TRUE;
    if (!search->className.empty()) {
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        if (search->className != name) return TRUE;
    }
    // ProcessImage returns an empty name when the process cannot be queried, so such a window
    // counts as no match.
    if (!search->image.empty() && lstrcmpiW(ProcessImage(window).c_str(), search->image.c_str()) != 0)
        return TRUE;
    search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::wstring ProcessImage(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t path[MAX_PATH] = {};
    // On input the buffer's capacity, on return the number of characters without the terminator.
    DWORD length = MAX_PATH;
    BOOL ok = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!ok) return {};
    std::wstring full(path, length);
    size_t slash = full.find_last_of(L"\\/");
    // C:\app\tool.exe gives tool.exe; a path without a separator is returned whole.
    return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

std::vector<HWND> FindTopLevel(const std::wstring& caption, const std::wstring& className,
                               const std::wstring& image) {
    Search search{caption, className, image, {}};
    // EnumWindows returns only after the last callback, so a pointer to the local search is valid
    // throughout.
    EnumWindows(CollectMatching, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// True means that the window answered within 5000 ms, not that it did what was asked: an error
// code such as CB_ERR arrives in *result. Callers that pass null for result discard the answer.
bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000,
                               result ? result : &ignored) != 0;
}

}  // namespace uidriver
