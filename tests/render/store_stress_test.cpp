// One thread delivers pattern frames through the callback helper as fast as
// it can while another paints with time-out 0 (converting the store into a
// buffer) and a third takes snapshots with an infinite wait.  Every picture
// a reader sees must be one whole delivered frame: the frame number at the
// top and at the bottom agree, the bytes are that frame's, and the record's
// timestamp belongs to the same delivery.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

#include "convert.h"
#include "latest_frame_store.h"
#include "test_pattern.h"
#include "pattern_surface.h"

namespace {

constexpr int kFrames = 16;  // distinct pictures, delivered round and round
constexpr int kDeliveries = 6000;

struct StressCase {
    const char* id;
    bool yv12;
    int width, height;
};

const StressCase kStressCases[] = {
    {"yuyv 320x240", false, 320, 240},
    {"yv12 320x240", true, 320, 240},
};

class StressRun {
public:
    explicit StressRun(const StressCase& c) : m_case(c) {
        for (int f = 0; f < kFrames; ++f)
            m_frames.emplace_back(c.yv12 ? ZORV_FORMAT_YV12 : ZORV_FORMAT_YUYV, c.width, c.height, f);
    }

    // The reader's check, made while it holds the mutex; counts torn pictures.
    void Check(const ZORV_SURFACE& s, std::atomic<int>* checks) {
        uint32_t top = ~0u, bottom = ~0u;
        ReadNumbers(s, &top, &bottom);
        const uint64_t delivery = s.timestamp;
        bool whole = top == bottom && top < kFrames && delivery % kFrames == top;
        for (int i = 0; whole && i < 3; ++i) {
            const std::vector<uint8_t>& want = m_frames[top].bytes[i];
            whole = want.empty() || memcmp(s.planes[i], want.data(), want.size()) == 0;
        }
        if (!whole) ++m_torn;
        ++*checks;
    }

    void Run() {
        std::atomic<bool> done{false};
        std::thread deliverer([&] {
            for (int d = 0; d < kDeliveries; ++d) {
                ZORV_SURFACE s = m_frames[d % kFrames].surface;
                s.timestamp = uint64_t(d);  // identifies the delivery
                if (StoreSurfaceFromCallback(m_hFrameMutex, &m_store, &s)) {
                    ++m_stored;
                    m_lastStored = d;
                }
            }
            done = true;
        });
        std::thread painter([&] {
            std::vector<uint32_t> pixels(size_t(m_case.width) * m_case.height);
            do {
                const bool waited = PaintLatestSurface(m_hFrameMutex, m_store, [&](const ZORV_SURFACE& s) {
                    if (m_case.yv12)
                        ConvertYV12ToRGB32(s.width, s.height, &s, pixels.data());
                    else
                        ConvertYUYVToRGB32(s.width, s.height, s.planes[0], pixels.data());
                    Check(s, &m_paints);
                });
                if (!waited) ++m_busyPaints;
            } while (!done);
        });
        std::thread snapshotter([&] {
            do {
                UseLatestSurface(m_hFrameMutex, m_store,
                                 [&](const ZORV_SURFACE& s) { Check(s, &m_snapshots); });
                Sleep(1);
            } while (!done);
        });
        deliverer.join();
        painter.join();
        snapshotter.join();
    }

    ~StressRun() {
        FreeSurfacePlanes(&m_store);
        CloseHandle(m_hFrameMutex);
    }

    const StressCase& m_case;
    std::vector<PatternSurface> m_frames;
    ZORV_SURFACE m_store{};
    HANDLE m_hFrameMutex = CreateMutexA(nullptr, FALSE, nullptr);
    std::atomic<int> m_torn{0}, m_paints{0}, m_snapshots{0}, m_busyPaints{0}, m_stored{0};
    int m_lastStored = -1;

private:
    void ReadNumbers(const ZORV_SURFACE& s, uint32_t* top, uint32_t* bottom) {
        const int w = s.width, h = s.height;
        if (m_case.yv12) {
            const auto* y = static_cast<const uint8_t*>(s.planes[0]);
            zorv::pattern::ReadFrameNumber(y, s.pitches[0], w, h, false, top);
            zorv::pattern::ReadFrameNumber(y, s.pitches[0], w, h, true, bottom);
            return;
        }
        m_luma.resize(size_t(w) * h);
        const auto* p = static_cast<const uint8_t*>(s.planes[0]);
        for (size_t i = 0; i < m_luma.size(); ++i) m_luma[i] = p[2 * i];
        zorv::pattern::ReadFrameNumber(m_luma.data(), w, w, h, false, top);
        zorv::pattern::ReadFrameNumber(m_luma.data(), w, w, h, true, bottom);
    }
    std::vector<uint8_t> m_luma;  // used under the mutex only
};

TEST(StoreStress, ReadersNeverSeeATornFrame) {
    for (const StressCase& c : kStressCases) {
        StressRun run(c);
        run.Run();
        // After the deliverer's last copy the store holds its frame.
        ASSERT_GE(run.m_lastStored, 0) << c.id;
        EXPECT_EQ(run.m_store.timestamp, uint64_t(run.m_lastStored)) << c.id;
        std::atomic<int> finalCheck{0};
        EXPECT_TRUE(UseLatestSurface(run.m_hFrameMutex, run.m_store,
                                     [&](const ZORV_SURFACE& s) { run.Check(s, &finalCheck); }));
        EXPECT_EQ(run.m_torn, 0) << c.id;
        EXPECT_GT(run.m_paints + run.m_snapshots, 0) << c.id;
        std::printf("%s: %d stored of %d, %d paints (%d busy), %d snapshots\n", c.id, run.m_stored.load(),
                    kDeliveries, run.m_paints.load(), run.m_busyPaints.load(), run.m_snapshots.load());
    }
}

}  // namespace
