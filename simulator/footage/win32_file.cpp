/*
 * Gives random access to a file through Win32. Open converts the UTF-8 path, tells a missing file
 * and a folder apart from one that cannot be opened, and returns an object that owns the handle
 * until its destructor closes it. Each read carries its own offset, so it does not depend on an
 * earlier one.
 */
#include "win32_file.h"

#include <windows.h>

namespace zorv::footage {

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    // MB_ERR_INVALID_CHARS makes malformed UTF-8 yield 0 here; Open then reports the empty result
    // as an invalid name.
    if (n <= 0) return std::wstring();
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

std::unique_ptr<Win32File> Win32File::Open(const std::string& utf8Path, std::string* why) {
    const std::wstring path = WideFromUtf8(utf8Path);
    if (path.empty()) {
        *why = "not a valid file name";
        return nullptr;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Must precede the folder test: INVALID_FILE_ATTRIBUTES has every bit set, the directory bit
    // included.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        *why = "no such file";
        return nullptr;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        *why = "a folder, not a file";
        return nullptr;
    }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *why = "the file cannot be opened for reading";
        return nullptr;
    }
    return std::unique_ptr<Win32File>(new Win32File(h));
}

Win32File::~Win32File() { CloseHandle(handle_); }

uint64_t Win32File::Size() {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return 0;
    return uint64_t(size.QuadPart);
}

size_t Win32File::ReadAt(uint64_t offset, void* dst, size_t count) {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at;
        ZeroMemory(&at, sizeof at);
        const uint64_t position = offset + done;
        // Position 0x100000010 splits into Offset 0x10 and OffsetHigh 1.
        at.Offset = DWORD(position & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(position >> 32);
        const size_t want = count - done;
        DWORD got = 0;
        // ReadFile counts in a DWORD, so a large request goes in pieces of at most 1 GiB.
        const DWORD ask = want > 0x40000000u ? 0x40000000u : DWORD(want);
        // The end of the file shows as a failure or as zero bytes; both end the loop, and the
        // caller gets the short count.
        if (!ReadFile(handle_, static_cast<uint8_t*>(dst) + done, ask, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace zorv::footage
