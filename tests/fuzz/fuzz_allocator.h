// fuzz_allocator.h - how a fuzz target linked with fuzz_allocator.cpp
// meets a failed allocation: every request above kFuzzAllocationLimit
// fails, malloc's with null and operator new's with std::bad_alloc, as any
// allocator fails the impossible SIZE_MAX.  The limit leaves room for
// libFuzzer's own buffers (about 20 MB at start-up).
#pragma once

#include <stddef.h>

#define ZORV_FUZZ_ALLOCATION_LIMIT_MB 32

constexpr size_t kFuzzAllocationLimit = size_t(ZORV_FUZZ_ALLOCATION_LIMIT_MB) << 20;
