// operator new for the fuzz targets: inside a LimitedAllocations scope a
// request above kFuzzAllocationLimit fails with std::bad_alloc, as any
// allocator fails the impossible SIZE_MAX.  ASan's own operator new ends the
// process instead of throwing, so without this the paths that handle a
// failed pixel buffer could not run; and real but huge pictures would only
// measure the machine's memory.
#include "fuzz_allocator.h"

#include <stdlib.h>

#include <new>

namespace {
bool g_limited = false;  // the targets run single-threaded
}

LimitedAllocations::LimitedAllocations() { g_limited = true; }
LimitedAllocations::~LimitedAllocations() { g_limited = false; }

namespace {

void* Allocate(size_t bytes) noexcept {
    if (g_limited && bytes > kFuzzAllocationLimit) return nullptr;
    return malloc(bytes != 0 ? bytes : 1);
}

void* AllocateOrThrow(size_t bytes) {
    void* p = Allocate(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

// Every plain form is replaced, so that whatever one form allocates another
// frees (ASan checks new against delete only for its own operators).
void* operator new(size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new[](size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
