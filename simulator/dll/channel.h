// channel.h - a running channel: one library thread that delivers paced
// pictures or audio frames to the registered callback.
//
// Pacing: slot k of a run is due DueNs(k + 1) after the run's start, measured
// against the steady clock from that one origin, so waiting never accumulates
// drift.  A callback slower than the slot rate makes the following slots come
// back to back until the schedule is caught up; when the thread falls more
// than a second behind (a stalled machine) the origin moves up instead, so no
// burst of hundreds of calls follows.  Nothing is ever skipped: the stream
// position (frame number, sample count) advances by one slot per delivery and
// continues across stop and start.
//
// Stop sets a flag, wakes the thread and joins it; once Stop returns the
// callback is not running and will not run again.  Stop from the channel's
// own callback cannot join and fails with ZORV_STATUS_WRONG_STATE.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "zorv.h"

namespace zorv::sim {

class Channel {
public:
    enum class Kind { kVideo, kAudio };

    Channel(Kind kind, uint32_t serial) : kind_(kind), serial_(serial) {}
    virtual ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    Kind kind() const { return kind_; }
    uint32_t serial() const { return serial_; }
    uint64_t Delivered() const { return delivered_.load(); }

    // WRONG_STATE when running; else as PrepareRun, or OUT_OF_MEMORY.
    // `announce` gets the status before the channel's thread delivers
    // anything, so what it writes (the call's trace line) comes before
    // whatever the first callbacks write.
    ZORV_STATUS Start(const std::function<void(ZORV_STATUS)>& announce);
    // SUCCESS also when not running; WRONG_STATE from the channel's own thread.
    ZORV_STATUS Stop();
    bool Running();
    bool OnOwnThread() const;
    // From the channel's own callback, where Stop cannot join: asks the
    // thread to end once the callback returns.  The caller must keep the
    // channel alive until ThreadEnded (the thread still uses it).
    void StopFromOwnThread();
    // True when no thread of this channel is in its delivery loop: before
    // the first start, and from the moment a thread has left its loop.
    bool ThreadEnded() const { return !threadInLoop_.load(); }

    // What the delete line adds to its "delivered N" note ("" for none).
    virtual std::string DeleteNote() const { return std::string(); }

    // Registration and parameter changes are refused while running (also
    // from the channel's own callback), so the thread reads them without locks.
    ZORV_STATUS SetCallback(void* function, void* context);

protected:
    // On the caller's thread at start: buffers, encoder.  A failure keeps
    // the channel stopped.
    virtual ZORV_STATUS PrepareRun() = 0;
    // Nanoseconds from a run's start to the end of its first `slots` slots.
    virtual uint64_t DueNs(uint64_t slots) const = 0;
    // Produces slot `position` of the stream and calls `function` with it
    // (if set); false when the slot delivers nothing (footage that ended
    // with end=stop).  Runs on the channel's thread.
    virtual bool Deliver(uint64_t position, void* function, void* context) = 0;
    // On the channel's thread after its last delivery of a run (or on the
    // caller's when the thread could not start): releases what PrepareRun
    // made for the run alone, such as an encoder and its threads.
    virtual void EndRun() {}

    // Runs f while the channel is stopped, under the control lock.
    // From the channel's own callback the channel is running by definition;
    // answering before taking the lock keeps a concurrent Stop (which holds
    // it while joining this thread) from deadlocking.
    template <class F>
    ZORV_STATUS WhileStopped(F f) {
        if (OnOwnThread()) return ZORV_STATUS_WRONG_STATE;
        std::lock_guard<std::mutex> lock(control_);
        if (running_) return ZORV_STATUS_WRONG_STATE;
        return f();
    }

private:
    // Start under the control lock: a thread that waits while held_.
    ZORV_STATUS Launch();
    void Run();

    const Kind kind_;
    const uint32_t serial_;
    std::mutex control_;  // Start, Stop, SetCallback, parameter changes
    bool running_ = false;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    bool held_ = false;  // a new thread waits until its start is announced
    void* function_ = nullptr;
    void* context_ = nullptr;
    uint64_t position_ = 0;
    std::atomic<uint64_t> delivered_{0};
    std::atomic<bool> threadInLoop_{false};
};

}  // namespace zorv::sim
