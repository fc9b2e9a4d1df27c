// guarded_buffer.h - test memory that ends right at an inaccessible page.
//
// Reading or writing one byte past the end of GuardedBuffer::data() faults,
// so a kernel that reads beyond the pixels its layout defines crashes the
// test instead of passing by luck.
#pragma once

#include <stddef.h>
#include <stdint.h>

class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    void* m_base = nullptr;
    size_t m_mapped = 0;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
