// fuzz_allocator.h - operator new of the fuzz targets (fuzz_allocator.cpp):
// while a LimitedAllocations object lives, a request above
// kFuzzAllocationLimit throws std::bad_alloc.  (libFuzzer's own larger
// allocations happen outside such a scope.)
#pragma once

#include <stddef.h>

constexpr size_t kFuzzAllocationLimit = size_t(4) << 20;

class LimitedAllocations {
public:
    LimitedAllocations();
    ~LimitedAllocations();
    LimitedAllocations(const LimitedAllocations&) = delete;
    LimitedAllocations& operator=(const LimitedAllocations&) = delete;
};
