// The latest-frame store's buffers and the callback's locking rule.
#include "latest_frame_store.h"

#include <stdlib.h>
#include <string.h>

namespace {

// In front of every store buffer: the bytes allocated behind it.  16 bytes
// keep the pixel bytes as aligned as malloc's own result.
struct alignas(16) BufferHeader {
    size_t capacity;
};
static_assert(sizeof(BufferHeader) == 16, "header keeps 16-byte alignment");

void* AllocateBuffer(size_t bytes) {
    auto* header = static_cast<BufferHeader*>(malloc(sizeof(BufferHeader) + bytes));
    if (header == nullptr) return nullptr;
    header->capacity = bytes;
    return header + 1;
}

BufferHeader* HeaderOf(void* buffer) { return static_cast<BufferHeader*>(buffer) - 1; }

void FreeBuffer(void* buffer) {
    if (buffer != nullptr) free(HeaderOf(buffer));
}

}  // namespace

bool CopySurface(ZORV_SURFACE* store, const ZORV_SURFACE* source) {
    void* kept[3];
    void* fresh[3] = {nullptr, nullptr, nullptr};
    // Allocate everything first, so that a dropped surface leaves the store
    // exactly as it was.
    for (int i = 0; i < 3; ++i) {
        kept[i] = store->planes[i];
        const int32_t size = source->sizes[i];
        if (size >= 0 && kept[i] != nullptr && HeaderOf(kept[i])->capacity >= size_t(size))
            continue;  // the buffer is reused
        if (size >= 0) fresh[i] = AllocateBuffer(size_t(size));
        if (fresh[i] == nullptr) {  // no memory, or a negative size
            for (void* p : fresh) FreeBuffer(p);
            return false;
        }
    }
    memcpy(store, source, sizeof(ZORV_SURFACE));
    for (int i = 0; i < 3; ++i) {
        if (fresh[i] != nullptr) FreeBuffer(kept[i]);  // outgrown
        store->planes[i] = fresh[i] != nullptr ? fresh[i] : kept[i];
        if (source->planes[i] != nullptr)
            memcpy(store->planes[i], source->planes[i], size_t(source->sizes[i]));
    }
    return true;
}

void FreeSurfacePlanes(ZORV_SURFACE* store) {
    for (void*& plane : store->planes) {
        FreeBuffer(plane);
        plane = nullptr;
    }
}

bool StoreSurfaceFromCallback(zorv::render::MutexHandle hFrameMutex, ZORV_SURFACE* store,
                              const ZORV_SURFACE* source) noexcept {
    zorv::render::FrameLock lock(hFrameMutex, 0);
    return lock.Held() && CopySurface(store, source);
}
