// callback_capture.h - what the tests of the console tools' callbacks share:
// the tool's standard output captured around one call, a stream for the
// tool to write to, the tools' way of printing a pointer, and the check that
// a failed write ends the writes.
#pragma once

#include <stdio.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "output_file.h"
#include "zorv.h"

namespace callbacktest {

// Sends the C runtime's standard output to a temporary file while alive.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Everything printed so far, CRLF folded to LF; ends the capture.
    std::string Finish();

private:
    std::string path_, text_;
    int file_ = -1, saved_ = -1;
};

// A stream on a temporary file, read back after the callback wrote to it.
class OutputStream {
public:
    // A fresh temporary file; with mode "rb" every write to it fails.
    explicit OutputStream(const char* mode = "wb+");
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    FILE* get() { return stream_; }
    std::string Contents();

private:
    std::string path_;
    FILE* stream_;
};

// A pointer as the tools' "%p" prints it: 8 upper-case hex digits.
std::string Hex(const void* p);

inline ZORV_CHANNEL Handle(uintptr_t value) { return reinterpret_cast<ZORV_CHANNEL>(value); }

// A write that fails is recorded with its reason, the record is still logged
// (the log holds `logged`, else `notLogged` is the failure's text), and
// nothing more is written after it.  info carries the record's data; its
// context is set here.
template <class Info>
void ExpectFailedWriteEndsTheWrites(void(ZORV_CALL* callback)(Info*), Info info, const char* logged,
                                    const char* notLogged) {
    OutputStream readOnly("rb");
    ASSERT_NE(nullptr, readOnly.get());
    OutputFile file = {readOnly.get(), 0, 0};
    info.context = &file;
    StdoutCapture capture;
    callback(&info);
    EXPECT_NE(file.error, 0);
    EXPECT_EQ(file.bytesWritten, 0u);

    // The next record is not offered to the file: a good stream stays empty.
    OutputStream good;
    file.stream = good.get();
    callback(&info);
    EXPECT_NE(capture.Finish().find(logged), std::string::npos) << notLogged;
    EXPECT_EQ(good.Contents(), "");
    EXPECT_EQ(file.bytesWritten, 0u);
}

}  // namespace callbacktest
