// The latest-frame store: what CopySurface allocates, reuses, grows and
// drops, and the three locking helpers, each against a mutex that another
// thread holds or leaves free.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <new>
#include <thread>

#include "latest_frame_store.h"
#include "pattern_surface.h"

namespace {

// Whether another thread can take the mutex right now (it releases at once).
bool FreeForOtherThreads(HANDLE mutex) {
    bool taken = false;
    std::thread([&] {
        taken = WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0;
        if (taken) ReleaseMutex(mutex);
    }).join();
    return taken;
}

// Holds the mutex on another thread for its lifetime.
class HeldElsewhere {
public:
    explicit HeldElsewhere(HANDLE mutex)
        : m_taken(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_thread([this, mutex] {
              WaitForSingleObject(mutex, INFINITE);
              SetEvent(m_taken);
              WaitForSingleObject(m_release, INFINITE);
              ReleaseMutex(mutex);
          }) {
        WaitForSingleObject(m_taken, INFINITE);
    }
    ~HeldElsewhere() {
        SetEvent(m_release);
        m_thread.join();
        CloseHandle(m_taken);
        CloseHandle(m_release);
    }

private:
    HANDLE m_taken, m_release;
    std::thread m_thread;
};

bool PlaneEquals(const ZORV_SURFACE& store, const PatternSurface& source, int i) {
    return memcmp(store.planes[i], source.bytes[i].data(), source.bytes[i].size()) == 0;
}

class Store : public ::testing::Test {
protected:
    void TearDown() override {
        FreeSurfacePlanes(&m_store);
        CloseHandle(m_hFrameMutex);
    }
    ZORV_SURFACE m_store{};  // empty: planes null, as the owners construct it
    HANDLE m_hFrameMutex = CreateMutexA(nullptr, FALSE, nullptr);
};

TEST_F(Store, FirstCopyAllocatesAtSourceSizesAndCopiesEverything) {
    PatternSurface source(ZORV_FORMAT_YV12, 320, 240, 3);
    source.surface.reserved0 = 0x11111111u, source.surface.reserved1 = 0x22222222u;
    ASSERT_TRUE(CopySurface(&m_store, &source.surface));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m_store.planes[i], nullptr) << i;
        EXPECT_NE(m_store.planes[i], source.surface.planes[i]) << "own buffer " << i;
        EXPECT_TRUE(PlaneEquals(m_store, source, i)) << i;
    }
    // Every byte behind the plane pointers is the source's.
    EXPECT_EQ(0, memcmp(reinterpret_cast<const char*>(&m_store) + sizeof(m_store.planes),
                        reinterpret_cast<const char*>(&source.surface) + sizeof(m_store.planes),
                        sizeof(ZORV_SURFACE) - sizeof(m_store.planes)));
}

TEST_F(Store, LaterCopiesReuseTheBuffers) {
    const PatternSurface first(ZORV_FORMAT_YV12, 320, 240, 1), second(ZORV_FORMAT_YV12, 320, 240, 2);
    ASSERT_TRUE(CopySurface(&m_store, &first.surface));
    void* buffers[3] = {m_store.planes[0], m_store.planes[1], m_store.planes[2]};
    ASSERT_TRUE(CopySurface(&m_store, &second.surface));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_store.planes[i], buffers[i]) << i;
        EXPECT_TRUE(PlaneEquals(m_store, second, i)) << i;
    }
    EXPECT_EQ(m_store.timestamp, second.surface.timestamp);
}

// A YUYV surface has no planes 1 and 2: buffers of sizes[1] and sizes[2]
// bytes exist afterwards, and nothing is copied into them.
TEST_F(Store, NullSourcePlanesGetBuffersButNoBytes) {
    PatternSurface full(ZORV_FORMAT_YV12, 64, 32, 1);
    ASSERT_TRUE(CopySurface(&m_store, &full.surface));
    PatternSurface partial(ZORV_FORMAT_YV12, 64, 32, 2);
    partial.surface.planes[1] = partial.surface.planes[2] = nullptr;
    ASSERT_TRUE(CopySurface(&m_store, &partial.surface));
    EXPECT_TRUE(PlaneEquals(m_store, partial, 0));
    EXPECT_TRUE(PlaneEquals(m_store, full, 1)) << "V keeps the earlier bytes";
    EXPECT_TRUE(PlaneEquals(m_store, full, 2)) << "U keeps the earlier bytes";

    FreeSurfacePlanes(&m_store);
    PatternSurface yuyv(ZORV_FORMAT_YUYV, 64, 32, 3);
    yuyv.surface.sizes[1] = 100, yuyv.surface.sizes[2] = 0;
    ASSERT_TRUE(CopySurface(&m_store, &yuyv.surface));
    EXPECT_NE(m_store.planes[1], nullptr) << "buffer of sizes[1] bytes";
    EXPECT_NE(m_store.planes[2], nullptr) << "a size of 0 gives a valid empty buffer";
    EXPECT_TRUE(PlaneEquals(m_store, yuyv, 0));
}

TEST_F(Store, FreeingEmptiesTheStoreAndTheNextCopyAllocatesAfresh) {
    const PatternSurface frame(ZORV_FORMAT_YUYV, 64, 32, 1);
    ASSERT_TRUE(CopySurface(&m_store, &frame.surface));
    FreeSurfacePlanes(&m_store);
    for (void* p : m_store.planes) EXPECT_EQ(p, nullptr);
    FreeSurfacePlanes(&m_store);  // freeing none does nothing

    bool drew = false;
    EXPECT_TRUE(PaintLatestSurface(m_hFrameMutex, m_store, [&](const ZORV_SURFACE&) { drew = true; }));
    EXPECT_FALSE(UseLatestSurface(m_hFrameMutex, m_store, [&](const ZORV_SURFACE&) { drew = true; }));
    EXPECT_FALSE(drew) << "an empty store is neither painted nor saved";

    ASSERT_TRUE(CopySurface(&m_store, &frame.surface));
    EXPECT_NE(m_store.planes[0], nullptr);
    EXPECT_TRUE(PlaneEquals(m_store, frame, 0));
}

// A larger plane grows its buffer; a smaller one afterwards reuses it.
TEST_F(Store, LargerPlaneGrowsTheBuffer) {
    const PatternSurface small(ZORV_FORMAT_YUYV, 160, 120, 1), large(ZORV_FORMAT_YUYV, 640, 480, 2);
    ASSERT_TRUE(CopySurface(&m_store, &small.surface));
    ASSERT_TRUE(CopySurface(&m_store, &large.surface));
    EXPECT_EQ(m_store.sizes[0], large.surface.sizes[0]);
    EXPECT_TRUE(PlaneEquals(m_store, large, 0));
    void* grown = m_store.planes[0];
    ASSERT_TRUE(CopySurface(&m_store, &small.surface));
    EXPECT_EQ(m_store.planes[0], grown);
    EXPECT_EQ(m_store.sizes[0], small.surface.sizes[0]);
    EXPECT_TRUE(PlaneEquals(m_store, small, 0));
}

// A buffer that cannot be allocated (2 GB in a 32-bit process) or a negative
// size drops the surface: the store keeps the previous frame intact, and the
// callback's helper leaves the mutex released.
TEST_F(Store, UnallocatableSurfaceIsDroppedAndStoreKept) {
    const PatternSurface frame(ZORV_FORMAT_YV12, 64, 32, 1);
    ASSERT_TRUE(CopySurface(&m_store, &frame.surface));
    const ZORV_SURFACE before = m_store;
    struct {
        const char* id;
        int plane;
        int32_t size;
    } cases[] = {{"2 GB luma", 0, 0x7FFFFFF0}, {"2 GB U", 2, 0x7FFFFFF0}, {"negative V", 1, -1}};
    for (const auto& c : cases) {
        PatternSurface bad(ZORV_FORMAT_YV12, 64, 32, 9);
        bad.surface.sizes[c.plane] = c.size;  // nothing is read: the allocation comes first
        EXPECT_FALSE(StoreSurfaceFromCallback(m_hFrameMutex, &m_store, &bad.surface)) << c.id;
        EXPECT_TRUE(FreeForOtherThreads(m_hFrameMutex)) << c.id;
        EXPECT_EQ(0, memcmp(&m_store, &before, sizeof before)) << c.id;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(PlaneEquals(m_store, frame, i)) << c.id;
    }
}

// ---- Locking helpers -----------------------------------------------------------

TEST_F(Store, CallbackStoresAndReleasesOrDropsWhenBusy) {
    const PatternSurface first(ZORV_FORMAT_YUYV, 64, 32, 1), second(ZORV_FORMAT_YUYV, 64, 32, 2);
    EXPECT_TRUE(StoreSurfaceFromCallback(m_hFrameMutex, &m_store, &first.surface));
    EXPECT_TRUE(FreeForOtherThreads(m_hFrameMutex)) << "released after the copy";
    {
        HeldElsewhere painting(m_hFrameMutex);
        EXPECT_FALSE(StoreSurfaceFromCallback(m_hFrameMutex, &m_store, &second.surface));
    }
    EXPECT_EQ(m_store.timestamp, first.surface.timestamp) << "the busy surface was dropped";
    EXPECT_TRUE(PlaneEquals(m_store, first, 0));
}

TEST_F(Store, PaintReportsTheWaitAndDrawsOnlyAFilledStore) {
    const PatternSurface frame(ZORV_FORMAT_YUYV, 64, 32, 4);
    int draws = 0;
    auto draw = [&](const ZORV_SURFACE& s) {
        ++draws;
        EXPECT_EQ(&s, &m_store);
    };
    EXPECT_TRUE(PaintLatestSurface(m_hFrameMutex, m_store, draw)) << "empty store";
    EXPECT_EQ(draws, 0);
    ASSERT_TRUE(CopySurface(&m_store, &frame.surface));
    EXPECT_TRUE(PaintLatestSurface(m_hFrameMutex, m_store, draw));
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(FreeForOtherThreads(m_hFrameMutex));
    {
        HeldElsewhere copying(m_hFrameMutex);
        EXPECT_FALSE(PaintLatestSurface(m_hFrameMutex, m_store, draw)) << "busy: the wait fails";
    }
    EXPECT_EQ(draws, 1);
    // A pixel buffer that cannot be allocated draws nothing and releases.
    EXPECT_TRUE(
        PaintLatestSurface(m_hFrameMutex, m_store, [](const ZORV_SURFACE&) { throw std::bad_alloc(); }));
    EXPECT_TRUE(FreeForOtherThreads(m_hFrameMutex));
}

// The snapshot waits for a copy under way and then sees the fresh frame.
TEST_F(Store, SnapshotWaitsForTheCopyInProgress) {
    const PatternSurface old(ZORV_FORMAT_YUYV, 64, 32, 1), fresh(ZORV_FORMAT_YUYV, 64, 32, 2);
    ASSERT_TRUE(CopySurface(&m_store, &old.surface));
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread callback([&] {
        WaitForSingleObject(m_hFrameMutex, INFINITE);
        SetEvent(taken);
        Sleep(200);  // a slow copy; the snapshot must wait it out
        CopySurface(&m_store, &fresh.surface);
        ReleaseMutex(m_hFrameMutex);
    });
    WaitForSingleObject(taken, INFINITE);
    uint64_t saved = 0;
    EXPECT_TRUE(
        UseLatestSurface(m_hFrameMutex, m_store, [&](const ZORV_SURFACE& s) { saved = s.timestamp; }));
    callback.join();
    CloseHandle(taken);
    EXPECT_EQ(saved, fresh.surface.timestamp);
    EXPECT_TRUE(FreeForOtherThreads(m_hFrameMutex));
}

TEST_F(Store, SnapshotReleasesWhenTheSaveThrows) {
    const PatternSurface frame(ZORV_FORMAT_YUYV, 64, 32, 1);
    ASSERT_TRUE(CopySurface(&m_store, &frame.surface));
    EXPECT_THROW(
        UseLatestSurface(m_hFrameMutex, m_store, [](const ZORV_SURFACE&) { throw std::bad_alloc(); }),
        std::bad_alloc);
    EXPECT_TRUE(FreeForOtherThreads(m_hFrameMutex));
}

}  // namespace
