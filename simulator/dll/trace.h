// trace.h - the ZORV_SIM_TRACE call log.
//
// One line per call, each written with one unbuffered append, so that a
// crash loses nothing, a test can read the file while the program runs, and
// lines from several threads (or processes sharing the file) never mix.
#pragma once

#include <mutex>
#include <string>

namespace zorv::sim {

class Trace {
public:
    // Opens `path` for appending (closing any previous file); "" closes.
    // Returns false when the file cannot be opened.
    bool Open(const std::string& path);
    void Line(const std::string& text);
    void Misuse(const std::string& text) { Line("MISUSE: " + text); }
    void Leak(const std::string& text) { Line("LEAK: " + text); }

private:
    void Close();

    std::mutex mutex_;
    void* file_ = nullptr;  // a Win32 HANDLE
};

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zorv::sim
