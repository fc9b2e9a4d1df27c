// bit_writer.h - the bit-level writer of H.264 syntax (RBSP, before
// emulation prevention), over a buffer the caller has sized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorv::h264 {

class BitWriter {
public:
    explicit BitWriter(uint8_t* buffer) : start_(buffer), next_(buffer) {}

    // Writes the low `bits` bits of `value`, most significant first (bits <= 32).
    void Put(uint32_t value, int bits) {
        if (bits == 0) return;
        pending_ = (pending_ << bits) | (value & (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1));
        pendingBits_ += bits;
        while (pendingBits_ >= 8) {
            pendingBits_ -= 8;
            *next_++ = static_cast<uint8_t>(pending_ >> pendingBits_);
        }
    }
    void PutFlag(bool flag) { Put(flag ? 1 : 0, 1); }

    // ue(v): Exp-Golomb code of an unsigned value.
    void PutUe(uint32_t value) {
        const uint64_t code = uint64_t(value) + 1;
        int length = 0;
        while ((code >> length) > 1) ++length;  // floor(log2(code))
        Put(0, length);
        Put(1, 1);  // the leading one, apart: code may need 33 bits
        Put(static_cast<uint32_t>(code - (uint64_t(1) << length)), length);
    }
    // se(v): positive values map to odd, negative to even code numbers.
    void PutSe(int32_t value) { PutUe(value > 0 ? uint32_t(value) * 2 - 1 : uint32_t(-int64_t(value)) * 2); }

    bool ByteAligned() const { return pendingBits_ == 0; }
    // Zero bits up to the next byte boundary (pcm_alignment_zero_bit).
    void AlignWithZeros() {
        if (pendingBits_ != 0) Put(0, 8 - pendingBits_);
    }
    // rbsp_trailing_bits: the stop bit, then zeros to the byte boundary.
    void PutTrailingBits() {
        Put(1, 1);
        AlignWithZeros();
    }

    // Whole bytes at a byte boundary: the caller fills `count` bytes at
    // the returned pointer.
    uint8_t* Reserve(size_t count) {
        uint8_t* at = next_;
        next_ += count;
        return at;
    }

    size_t ByteSize() const { return static_cast<size_t>(next_ - start_); }

private:
    uint8_t* start_;
    uint8_t* next_;
    uint64_t pending_ = 0;
    int pendingBits_ = 0;  // bits of pending_ not yet written, always < 8 between calls
};

}  // namespace zorv::h264
