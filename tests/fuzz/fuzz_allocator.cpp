// The allocation failures of the fuzz targets (fuzz_allocator.h).  ASan
// ends the process on a request it cannot meet, in malloc and in its
// operator new alike; its options below make malloc return null above the
// limit instead, and the operator new here, over malloc, turns that null
// into std::bad_alloc.  So the paths that handle a failed buffer run, and
// real but huge pictures do not only measure the machine's memory.
#include "fuzz_allocator.h"

#include <stdlib.h>

#include <new>

#define ZORV_TEXT(x) #x
#define ZORV_NUMBER_TEXT(x) ZORV_TEXT(x)

extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=" ZORV_NUMBER_TEXT(
        ZORV_FUZZ_ALLOCATION_LIMIT_MB);
}

namespace {

void* Allocate(size_t bytes) noexcept { return malloc(bytes != 0 ? bytes : 1); }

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
