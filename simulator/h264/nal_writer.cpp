#include "nal_writer.h"

#include "byte_scan.h"

namespace zorv::h264 {

// Runs between zero bytes are copied in bulk (a word scan finds the next zero),
// so pictures with few zero samples cost about a memcpy.
void AppendEscaped(std::vector<uint8_t>* out, const uint8_t* rbsp, size_t size) {
    out->reserve(out->size() + size + size / 2 + 4);
    const uint8_t* p = rbsp;
    const uint8_t* const end = rbsp + size;
    int zeros = 0;  // zero bytes just written
    while (p < end) {
        if (zeros == 0) {
            const uint8_t* zero = FindZeroByte(p, end);
            out->insert(out->end(), p, zero);
            if (zero == end) break;
            out->push_back(0);
            zeros = 1;
            p = zero + 1;
            continue;
        }
        const uint8_t byte = *p++;
        if (zeros == 2 && byte <= 3) {
            out->push_back(3);
            zeros = 0;
        }
        out->push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    // A payload may not end in a zero byte; ours end in trailing bits, but
    // keep the stream valid for any input.
    if (zeros > 0) out->push_back(3);
}

void AppendNalUnit(std::vector<uint8_t>* out, int nalRefIdc, NalType type, const uint8_t* rbsp, size_t size) {
    const uint8_t header[5] = {0, 0, 0, 1, static_cast<uint8_t>((nalRefIdc << 5) | type)};
    out->insert(out->end(), header, header + sizeof header);
    AppendEscaped(out, rbsp, size);
}

}  // namespace zorv::h264
