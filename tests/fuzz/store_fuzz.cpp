// Fuzz target: the latest-frame store.  A run of copies (direct and through
// the callback's rule), paints, snapshots and frees, with any record and
// plane sizes (negative, and so large that the allocation fails), against a
// mutex that is busy or free.  Every copy leaves the store describing the
// source with its bytes or, when dropped, exactly as it was; buffers are
// reused while they are large enough; every successful wait is released
// once; readers only ever see a store whose buffers hold sizes[] bytes.
#include <string.h>

#include <memory>
#include <stdexcept>

#include "fake_platform.h"
#include "fuzz_allocator.h"
#include "fuzz_check.h"
#include "latest_frame_store.h"

namespace {

constexpr size_t kBufferHeader = 16;  // the store's bytes in front of each buffer

// A source surface as a callback may get it; planes hold sizes[] bytes or
// are null.
struct Source {
    ZORV_SURFACE surface{};
    std::unique_ptr<ExactBytes> planes[3];
};

int32_t PlaneSize(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0:
            return input.ConsumeIntegralInRange<int32_t>(INT32_MIN, -1);
        case 1:
            return input.ConsumeIntegralInRange<int32_t>(int32_t(kFuzzAllocationLimit) * 2, INT32_MAX);
        case 2:
            return input.ConsumeIntegralInRange<int32_t>(0, 65536);
        default:
            return input.ConsumeIntegralInRange<int32_t>(0, 600);
    }
}

void MakeSource(FuzzedDataProvider& input, Source* source) {
    ZORV_SURFACE& s = source->surface;
    const std::vector<uint8_t> record = input.ConsumeBytes<uint8_t>(sizeof s);
    if (!record.empty()) memcpy(&s, record.data(), record.size());
    for (int i = 0; i < 3; ++i) {
        s.sizes[i] = PlaneSize(input);
        s.planes[i] = nullptr;
        if (s.sizes[i] >= 0 && s.sizes[i] <= 65536 && input.ConsumeIntegralInRange(0, 3) != 0) {
            source->planes[i] = std::make_unique<ExactBytes>(size_t(s.sizes[i]), 0, input);
            s.planes[i] = source->planes[i]->data();
        }
    }
}

// The store's record and the bytes sizes[] says its buffers hold (reading
// them all is the check that they do).
struct Snapshot {
    ZORV_SURFACE record;
    std::vector<uint8_t> bytes[3];
};

Snapshot Take(const ZORV_SURFACE& store) {
    Snapshot shot{store, {}};
    if (store.planes[0] == nullptr) return shot;
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(store.planes[i] != nullptr && store.sizes[i] >= 0, "plane %d of a filled store", i);
        const auto* p = static_cast<const uint8_t*>(store.planes[i]);
        shot.bytes[i].assign(p, p + store.sizes[i]);
    }
    return shot;
}

bool Same(const Snapshot& a, const Snapshot& b) {
    if (memcmp(&a.record, &b.record, sizeof a.record) != 0) return false;
    for (int i = 0; i < 3; ++i)
        if (a.bytes[i] != b.bytes[i]) return false;
    return true;
}

class StoreRun {
public:
    ~StoreRun() {
        FreeSurfacePlanes(&m_store);
        for (void* p : m_store.planes) FUZZ_CHECK(p == nullptr, "a freed store keeps a plane");
    }

    // What a copy of `source` must do, given the buffers the store has.
    bool CopyMayStore(const ZORV_SURFACE& s) const {
        for (int i = 0; i < 3; ++i) {
            if (s.sizes[i] < 0) return false;
            const bool reuses = m_store.planes[i] != nullptr && m_capacity[i] >= s.sizes[i];
            if (!reuses && s.sizes[i] + int64_t(kBufferHeader) > int64_t(kFuzzAllocationLimit)) return false;
        }
        return true;
    }

    void Copy(const Source& source, bool throughCallback, bool busy) {
        const ZORV_SURFACE& s = source.surface;
        const Snapshot before = Take(m_store);
        const bool expected = !(throughCallback && busy) && CopyMayStore(s);
        m_mutex.busy = busy;
        const bool stored =
            throughCallback ? StoreSurfaceFromCallback(&m_mutex, &m_store, &s) : CopySurface(&m_store, &s);
        FUZZ_CHECK(stored == expected, "copy gave %d, expected %d", stored, expected);
        FUZZ_CHECK(m_mutex.held == 0, "the callback left the mutex held");
        if (!stored) {
            FUZZ_CHECK(Same(before, Take(m_store)), "a dropped surface changed the store");
            return;
        }
        FUZZ_CHECK(memcmp(m_store.sizes, s.sizes, sizeof s - sizeof s.planes) == 0,
                   "the record is not the source's");
        for (int i = 0; i < 3; ++i) {
            FUZZ_CHECK(m_store.planes[i] != nullptr, "plane %d not allocated", i);
            if (before.record.planes[i] != nullptr && m_capacity[i] >= s.sizes[i])
                FUZZ_CHECK(m_store.planes[i] == before.record.planes[i], "plane %d reallocated", i);
            else
                m_capacity[i] = s.sizes[i];
            if (s.planes[i] != nullptr)
                FUZZ_CHECK(memcmp(m_store.planes[i], s.planes[i], size_t(s.sizes[i])) == 0,
                           "plane %d bytes differ", i);
        }
        Take(m_store);  // the buffers hold sizes[] bytes
    }

    void Paint(bool busy, bool drawFails) {
        m_mutex.busy = busy;
        bool drew = false;
        const bool waited = PaintLatestSurface(&m_mutex, m_store, [&](const ZORV_SURFACE& store) {
            drew = true;
            FUZZ_CHECK(m_mutex.held == 1, "painting without the mutex");
            Take(store);
            if (drawFails) throw std::bad_alloc();
        });
        FUZZ_CHECK(waited == !busy, "paint wait %d", waited);
        FUZZ_CHECK(drew == (!busy && m_store.planes[0] != nullptr), "paint drew %d", drew);
        FUZZ_CHECK(m_mutex.held == 0, "painting left the mutex held");
    }

    void Save(bool busy, bool saveFails) {
        m_mutex.busy = busy;
        bool used = false, threw = false;
        try {
            const bool result = UseLatestSurface(&m_mutex, m_store, [&](const ZORV_SURFACE& store) {
                used = true;
                FUZZ_CHECK(m_mutex.held == 1, "saving without the mutex");
                Take(store);
                if (saveFails) throw std::runtime_error("save failed");
            });
            FUZZ_CHECK(result == used, "snapshot said %d", result);
        } catch (const std::runtime_error&) {
            threw = true;
        }
        FUZZ_CHECK(used == (!busy && m_store.planes[0] != nullptr), "snapshot used %d", used);
        FUZZ_CHECK(threw == (used && saveFails), "snapshot threw %d", threw);
        FUZZ_CHECK(m_mutex.held == 0, "the snapshot left the mutex held");
    }

    void Free() {
        FreeSurfacePlanes(&m_store);
        for (void* p : m_store.planes) FUZZ_CHECK(p == nullptr, "a freed store keeps a plane");
    }

private:
    ZORV_SURFACE m_store{};  // empty: planes null
    int64_t m_capacity[3] = {0, 0, 0};
    zorv::render::NativeMutex m_mutex;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    StoreRun run;
    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        const int op = input.ConsumeIntegralInRange(0, 7);
        const bool busy = input.ConsumeIntegralInRange(0, 3) == 0;
        const bool fails = input.ConsumeBool();
        if (op <= 3) {
            Source source;
            MakeSource(input, &source);
            run.Copy(source, op >= 2, busy);
        } else if (op == 4 || op == 5) {
            run.Paint(busy, fails);
        } else if (op == 6) {
            run.Save(busy, fails);
        } else {
            run.Free();
        }
    }
    return 0;
}
