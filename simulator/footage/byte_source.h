// byte_source.h - random access to the bytes of a footage or sound file.
//
// The readers and players take their bytes through this interface, so the
// same code reads a Win32 file in zorv.dll (win32_file.h) and a buffer in
// the native tests and the fuzz targets.  Offsets are 64-bit: files far
// larger than the 32-bit process's address space are read piece by piece,
// never whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace zorv::footage {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The size of the file now (it may shrink while a channel plays it).
    virtual uint64_t Size() = 0;
    // Reads up to `count` bytes at `offset` into dst; returns how many were
    // read, fewer only at the end of the file (0 beyond it or on an error).
    virtual size_t ReadAt(uint64_t offset, void* dst, size_t count) = 0;

    // Reads exactly `count` bytes; false when the file holds fewer there.
    bool ReadExactly(uint64_t offset, void* dst, size_t count) { return ReadAt(offset, dst, count) == count; }
};

// A source over bytes in memory (tests, fuzz targets).  Resize lets a test
// shrink the "file" under a playing channel.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemorySource(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    uint64_t Size() override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* dst, size_t count) override {
        if (offset >= bytes_.size()) return 0;
        const size_t n = size_t(std::min<uint64_t>(count, bytes_.size() - offset));
        if (n > 0) std::memcpy(dst, bytes_.data() + offset, n);
        return n;
    }
    void Resize(size_t size) { bytes_.resize(size); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace zorv::footage
