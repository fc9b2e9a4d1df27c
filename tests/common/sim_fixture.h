// sim_fixture.h - what the tests of zorv.dll, and the tests of the code
// that calls it, share: a fixture that gives each case a clean library
// state and its own settings, a trace file, and callbacks that copy what
// the library delivers.
//
// The library reads its ZORV_SIM_* settings at every outermost
// ZorvInitialize (from the Win32 environment), so each case sets the
// environment with Settings() and then initialises, itself or through the
// code under test; cases run in one process or each in its own (ctest)
// alike.  Boards and channels are numbered in order of creation in the
// process, so the fixture's trace names them in order of creation in the
// case (B1, C1, ...), as a process of the case's own would.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zorv.h"

namespace simtest {

// The ZORV_SIM_* names the library reads.
extern const char* const kSettingNames[9];

class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the given settings (keys without the ZORV_SIM_ prefix), clears the
    // others, and points ZORV_SIM_TRACE at this case's trace file.
    void Settings(const std::map<std::string, std::string>& values);
    // ZorvInitialize that must succeed; the fixture balances it at the end.
    void Init();
    void Term();

    // Lines of the trace so far (handles named as the case made them), and
    // the lines from index `from` on.
    std::vector<std::string> TraceLines();
    std::vector<std::string> TraceLinesFrom(size_t from);
    // The trace name ("B3", "C7") the library printed as output of the last
    // successful call of `op`.
    std::string LastOutputOf(const std::string& op);

    ZORV_BOARD OpenBoard(int32_t index = 0);

    std::string tracePath_;
    int initDepth_ = 0;
};

// Number of lines that start with `prefix`.
int CountLines(const std::vector<std::string>& lines, const std::string& prefix);
// Index of the first line starting with `prefix` at or after `from`, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& prefix, int from = 0);
// All lines joined, for failure messages.
std::string Joined(const std::vector<std::string>& lines);

// A copied surface: the record and its plane bytes.
struct SurfaceCopy {
    ZORV_SURFACE surface;
    std::vector<uint8_t> planes[3];
    ZORV_CHANNEL channel;
    void* context;
};

// Collects copies of the first `keep` surfaces delivered and counts all.
class VideoSink {
public:
    explicit VideoSink(size_t keep = 8) : keep_(keep) {}
    static void ZORV_CALL Callback(ZORV_VIDEO_CALLBACK_INFO* info);
    std::vector<SurfaceCopy> Copies();
    int Count() const { return count_.load(); }
    DWORD ThreadId() const { return threadId_.load(); }

private:
    size_t keep_;
    std::mutex mutex_;
    std::vector<SurfaceCopy> copies_;
    std::atomic<int> count_{0};
    std::atomic<DWORD> threadId_{0};
};

struct AudioCopy {
    std::vector<uint8_t> data;
    int32_t size;
    uint64_t timestamp;
};

class AudioSink {
public:
    static void ZORV_CALL Callback(ZORV_AUDIO_CALLBACK_INFO* info);
    std::vector<AudioCopy> Copies();
    int Count() const { return count_.load(); }

private:
    std::mutex mutex_;
    std::vector<AudioCopy> copies_;
    std::atomic<int> count_{0};
};

// Waits up to `ms` for `pred`, polling.
template <class P>
bool WaitFor(P pred, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (pred()) return true;
        Sleep(5);
    }
    return pred();
}

// A handle value no call ever returned.
inline ZORV_CHANNEL UnknownChannel() { return reinterpret_cast<ZORV_CHANNEL>(uintptr_t(0x12345678)); }
inline ZORV_BOARD UnknownBoard() { return reinterpret_cast<ZORV_BOARD>(uintptr_t(0x12345678)); }

}  // namespace simtest
