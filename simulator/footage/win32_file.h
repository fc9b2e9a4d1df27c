// win32_file.h - a footage or sound file opened in zorv.dll.
//
// The path is the one the program sees (Z:\clips\a.y4m), held as UTF-8 and
// opened with the wide-character API, so a name outside the ANSI code page
// opens too.  Reads are positioned (an OVERLAPPED offset of 64 bits), so
// each channel's thread reads its own handle without a shared file pointer,
// and the file may be renamed, replaced or shrunk while it is open.
#pragma once

#include <memory>
#include <string>

#include "byte_source.h"

namespace zorv::footage {

class Win32File : public ByteSource {
public:
    // The open file, or null with the reason in *why ("no such file",
    // "a folder, not a file", ...).
    static std::unique_ptr<Win32File> Open(const std::string& utf8Path, std::string* why);
    ~Win32File() override;
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    uint64_t Size() override;
    size_t ReadAt(uint64_t offset, void* dst, size_t count) override;

private:
    explicit Win32File(void* handle) : handle_(handle) {}
    void* handle_;  // a Win32 HANDLE
};

// UTF-8 to UTF-16 and back (Win32's conversions; invalid input gives "").
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace zorv::footage
