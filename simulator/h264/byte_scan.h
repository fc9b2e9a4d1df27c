// byte_scan.h - 64-bit word helpers of the encoder's scans.  The search for
// zero bytes (emulation prevention) is written here instead of calling
// memchr: in the Windows build msvcrt's memchr (under Wine) is the slower
// of the two on the encoder's rows; natively the two are on a par.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorv::h264 {

inline uint64_t LoadWord(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The first zero byte in [p, end), or end.
inline const uint8_t* FindZeroByte(const uint8_t* p, const uint8_t* end) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
        const uint64_t word = LoadWord(p);
        // Non-zero exactly when some byte of the word is zero.
        if ((word - kOnes) & ~word & kHighs) break;
        p += 8;
    }
    while (p < end && *p != 0) ++p;
    return p;
}

}  // namespace zorv::h264
