// latest_frame_store.h - the GUI viewers' copy of the most recent surface.
//
//   CopySurface              copies a delivered surface into the store
//   FreeSurfacePlanes        frees the store's three buffers and nulls them
//   StoreSurfaceFromCallback the capture callback's locking rule
//   PaintLatestSurface       the paint handlers' locking rule
//   UseLatestSurface         the snapshot command's locking rule
//
// The store is a plain ZORV_SURFACE held by value (m_latestSurface); it is
// empty while planes[0] is null.  Its buffers come from CopySurface only and
// are freed only by FreeSurfacePlanes: each carries a small header in front
// of the bytes that remembers how many bytes were allocated, because every
// copy overwrites sizes[] with the source's values.  Invariant: each store
// buffer holds at least sizes[i] bytes, so readers may trust sizes[].
//
// A plane larger than its buffer grows the buffer (a fresh one of the new
// size replaces it); smaller planes reuse it.  When an allocation fails the
// surface is dropped and the store keeps its previous contents untouched.
//
// The frame mutex is an unnamed Win32 mutex owned by the viewer.  Only a wait
// returning WAIT_OBJECT_0 holds it; every successful wait is released once on
// every path; no other lock is taken meanwhile.  The mutex is a Win32
// HANDLE, waited for and released through render_platform.h, so this code
// also builds natively (fuzz targets).
#pragma once

#include <new>
#include <utility>

#include "render_platform.h"
#include "zorv.h"

// Copies the 64-byte record and the bytes of every plane the source has
// into the store's own buffers (allocated on the first copy, kept after).
// Returns false when the surface was dropped (allocation failure, negative
// size); the store is then unchanged.  The caller holds the frame mutex.
bool CopySurface(ZORV_SURFACE* store, const ZORV_SURFACE* source);

// Frees the three buffers (null ones are skipped) and sets the pointers to
// null: the store is empty afterwards.  CloseVideoChannel calls it, after
// the channel has been stopped and deleted, without taking the mutex.
void FreeSurfacePlanes(ZORV_SURFACE* store);

namespace zorv::render {

// Holds the frame mutex for one scope if the wait succeeds.
class FrameLock {
public:
    FrameLock(MutexHandle mutex, uint32_t timeoutMs)
        : m_hMutex(mutex), m_held(AcquireMutex(mutex, timeoutMs)) {}
    ~FrameLock() {
        if (m_held) ReleaseAcquiredMutex(m_hMutex);
    }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;
    bool Held() const { return m_held; }

private:
    MutexHandle m_hMutex;
    bool m_held;
};

}  // namespace zorv::render

// The video callback (capture library's thread): time-out 0; copies the
// surface and releases.  Returns true when a new picture is in the store and
// the caller should now (after the release) invalidate its window; false when
// the mutex was busy or the copy was dropped.  Never throws.
bool StoreSurfaceFromCallback(zorv::render::MutexHandle hFrameMutex, ZORV_SURFACE* store,
                              const ZORV_SURFACE* source) noexcept;

// Painting (user-interface thread): time-out 0.  Calls draw(const
// ZORV_SURFACE&) with the store when it is not empty, then releases.  A
// pixel buffer that cannot be allocated (std::bad_alloc from DrawSurface)
// draws nothing.  Returns whether the wait succeeded; the dialog viewer
// returns without ending its paint cycle when it did not.
template <class Draw>
bool PaintLatestSurface(zorv::render::MutexHandle hFrameMutex, const ZORV_SURFACE& store, Draw&& draw) {
    zorv::render::FrameLock lock(hFrameMutex, 0);
    if (!lock.Held()) return false;
    if (store.planes[0] != nullptr) {
        try {
            std::forward<Draw>(draw)(store);
        } catch (const std::bad_alloc&) {
            // Nothing is drawn this time; the next frame tries again.
        }
    }
    return true;
}

// The snapshot command (user-interface thread): waits without limit, then
// calls use(const ZORV_SURFACE&) with the store when it is not empty, then
// releases (also if use throws).  Returns whether use was called.
template <class Use>
bool UseLatestSurface(zorv::render::MutexHandle hFrameMutex, const ZORV_SURFACE& store, Use&& use) {
    zorv::render::FrameLock lock(hFrameMutex, zorv::render::kWaitForever);
    if (!lock.Held() || store.planes[0] == nullptr) return false;
    std::forward<Use>(use)(store);
    return true;
}
