/*
 * Keeps an append-only text log behind one mutex: Open swaps the file, and Line drops its text
 * while no file is open.
 */
#include "trace.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace zorv::sim {

bool Trace::Open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Close takes no lock itself, so callers must hold mutex_; locking again there would deadlock,
    // as std::mutex is not recursive.
    Close();
    if (path.empty()) return true;
    // FILE_APPEND_DATA makes every WriteFile an atomic append at the end.
    HANDLE h =
        CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    file_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
    return file_ != nullptr;
}

void Trace::Close() {
    if (!file_) return;
    CloseHandle(file_);
    file_ = nullptr;
}

void Trace::Line(const std::string& text) {
    const std::string line = text + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    DWORD written = 0;
    WriteFile(file_, line.data(), DWORD(line.size()), &written, nullptr);
}

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    if (size_t(n) < sizeof buffer) return std::string(buffer, size_t(n));
    std::string text(size_t(n) + 1, '\0');
    // The first vsnprintf used up args, so the list is started again. For 600 characters the
    // buffer gets 601 bytes for the terminator, which the resize then cuts off.
    va_start(args, format);
    std::vsnprintf(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(size_t(n));
    return text;
}

}  // namespace zorv::sim
