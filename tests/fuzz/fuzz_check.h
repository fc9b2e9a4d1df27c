// fuzz_check.h - what the fuzz targets share: a check that ends the run with
// a message (libFuzzer then keeps the input as a crash artifact), and
// buffers of exactly the bytes a caller must give, so that ASan reports the
// first byte read or written past them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#define FUZZ_CHECK(condition, ...)                                                        \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition); \
            fprintf(stderr, __VA_ARGS__);                                                 \
            fputc('\n', stderr);                                                          \
            abort();                                                                      \
        }                                                                                 \
    } while (0)

// `bytes` heap bytes that start `shift` bytes past malloc's alignment and end
// exactly at the end of the allocation; filled from the input (zero when it
// runs out).
class ExactBytes {
public:
    ExactBytes(size_t bytes, size_t shift, FuzzedDataProvider& input)
        : m_store(new uint8_t[bytes + shift]), m_data(m_store + shift), m_size(bytes) {
        const std::vector<uint8_t> fill = input.ConsumeBytes<uint8_t>(bytes);
        for (size_t i = 0; i < bytes; ++i) m_data[i] = i < fill.size() ? fill[i] : 0;
    }
    ~ExactBytes() { delete[] m_store; }
    ExactBytes(const ExactBytes&) = delete;
    ExactBytes& operator=(const ExactBytes&) = delete;
    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    uint8_t* m_store;
    uint8_t* m_data;
    size_t m_size;
};
