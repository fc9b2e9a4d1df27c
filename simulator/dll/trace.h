// trace.h - the ZORV_SIM_TRACE call log.
//
// One line per call, appended and flushed at once, so that a crash loses
// nothing and a test can read the file while the program still runs.  Lines
// are written whole under one lock, so threads never interleave within a line.
#pragma once

#include <cstdio>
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
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zorv::sim
