/*
 * Redirects descriptor 1 to a temporary file and back, and provides file-backed streams, so that a
 * callback's printed text and written bytes can be compared exactly. A capture runs from
 * construction to the first Finish, which the destructor calls if the test did not. Both classes
 * delete their files when destroyed.
 */
#include "callback_capture.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace callbacktest {
namespace {

// A fresh file in the temporary folder.  (tmpfile() picks its names in a way
// that collides between processes under Wine.)
std::string TemporaryPath() {
    // GetTempFileNameA with 0 also creates the file, so opening it without _O_CREAT, or with mode
    // "rb", succeeds.
    char dir[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "cbt", 0, name);
    return name;
}

}  // namespace

StdoutCapture::StdoutCapture() : path_(TemporaryPath()) {
    // Sends text buffered earlier to the real output, not into the capture.
    fflush(stdout);
    file_ = _open(path_.c_str(), _O_RDWR | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    saved_ = _dup(1);
    _dup2(file_, 1);
}

StdoutCapture::~StdoutCapture() {
    Finish();
    DeleteFileA(path_.c_str());
}

std::string StdoutCapture::Finish() {
    // saved_ turns -1 once output is restored, so a repeated call just returns the stored text.
    if (saved_ >= 0) {
        fflush(stdout);
        _dup2(saved_, 1);
        _close(saved_);
        saved_ = -1;
        _lseek(file_, 0, SEEK_SET);
        char buffer[4096];
        int n;
        while ((n = _read(file_, buffer, sizeof buffer)) > 0) text_.append(buffer, n);
        _close(file_);
        for (size_t at; (at = text_.find("\r\n")) != std::string::npos;) text_.erase(at, 1);
    }
    return text_;
}

OutputStream::OutputStream(const char* mode) : path_(TemporaryPath()), stream_(fopen(path_.c_str(), mode)) {}

OutputStream::~OutputStream() {
    if (stream_) fclose(stream_);
    DeleteFileA(path_.c_str());
}

std::string OutputStream::Contents() {
    fflush(stream_);
    // The position after the last write serves as the size.
    long size = ftell(stream_);
    std::string data(size_t(size), '\0');
    rewind(stream_);
    if (size > 0) fread(&data[0], 1, size_t(size), stream_);
    return data;
}

std::string Hex(const void* p) {
    char text[16];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

}  // namespace callbacktest
