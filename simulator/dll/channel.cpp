/*
 * Runs one thread per started channel, which calls Deliver slot after slot on a steady-clock
 * schedule. Start launches the thread held, announces the status and then releases it; Run waits
 * out that hold, paces the slots and finishes with EndRun, while Stop raises a flag and joins.
 * control_ orders the callers among themselves, and wakeMutex_ guards the two flags the waiting
 * thread tests. Code on the channel's own thread must not wait for control_, since Stop holds it
 * while joining.
 */
#include "channel.h"

#include <chrono>
#include <new>
#include <system_error>

namespace zorv::sim {
namespace {

thread_local const Channel* tDeliveringChannel = nullptr;

constexpr std::chrono::seconds kMaxLag(1);

}  // namespace

Channel::~Channel() {
    // The owner stops the channel before dropping it; a thread still
    // joinable here would end the process in std::thread's destructor.
    if (thread_.joinable() && !OnOwnThread()) Stop();
    // Reached only when the destructor runs on the channel's own thread, which cannot join itself.
    if (thread_.joinable()) thread_.detach();
}

ZORV_STATUS Channel::Start(const std::function<void(ZORV_STATUS)>& announce) {
    if (OnOwnThread()) {  // running; see WhileStopped
        announce(ZORV_STATUS_WRONG_STATE);
        return ZORV_STATUS_WRONG_STATE;
    }
    std::lock_guard<std::mutex> lock(control_);
    const ZORV_STATUS status = Launch();
    announce(status);
    if (status == ZORV_STATUS_SUCCESS) {
        {
            std::lock_guard<std::mutex> wakeLock(wakeMutex_);
            held_ = false;
        }
        wake_.notify_all();
    }
    return status;
}

ZORV_STATUS Channel::Launch() {
    if (running_) return ZORV_STATUS_WRONG_STATE;
    const ZORV_STATUS status = PrepareRun();
    if (status != ZORV_STATUS_SUCCESS) return status;
    {
        std::lock_guard<std::mutex> wakeLock(wakeMutex_);
        stopRequested_ = false;
        held_ = true;
    }
    threadInLoop_ = true;
    try {
        thread_ = std::thread(&Channel::Run, this);
    } catch (const std::system_error&) {
        threadInLoop_ = false;
        EndRun();
        return ZORV_STATUS_OUT_OF_MEMORY;
    } catch (const std::bad_alloc&) {
        threadInLoop_ = false;
        EndRun();
        return ZORV_STATUS_OUT_OF_MEMORY;
    }
    running_ = true;
    return ZORV_STATUS_SUCCESS;
}

ZORV_STATUS Channel::Stop() {
    if (OnOwnThread()) return ZORV_STATUS_WRONG_STATE;
    std::lock_guard<std::mutex> lock(control_);
    // running_ stays true after StopFromOwnThread, so a later Stop still joins that finished
    // thread.
    if (!running_) return ZORV_STATUS_SUCCESS;
    {
        std::lock_guard<std::mutex> wakeLock(wakeMutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    thread_.join();
    running_ = false;
    return ZORV_STATUS_SUCCESS;
}

void Channel::StopFromOwnThread() {
    std::lock_guard<std::mutex> wakeLock(wakeMutex_);
    // No notify is needed: the caller is the only thread that waits on wake_, and it reads the
    // flag after the callback returns.
    stopRequested_ = true;
}

bool Channel::Running() {
    std::lock_guard<std::mutex> lock(control_);
    return running_;
}

bool Channel::OnOwnThread() const { return tDeliveringChannel == this; }

ZORV_STATUS Channel::SetCallback(void* function, void* context) {
    return WhileStopped([&] {
        function_ = function;
        context_ = context;
        return ZORV_STATUS_SUCCESS;
    });
}

void Channel::Run() {
    using Clock = std::chrono::steady_clock;
    tDeliveringChannel = this;
    {
        std::unique_lock<std::mutex> lock(wakeMutex_);
        wake_.wait(lock, [this] { return !held_ || stopRequested_; });
    }
    Clock::time_point origin = Clock::now();
    for (uint64_t slot = 0;; ++slot) {
        const Clock::time_point due = origin + std::chrono::nanoseconds(DueNs(slot + 1));
        {
            std::unique_lock<std::mutex> lock(wakeMutex_);
            if (wake_.wait_until(lock, due, [this] { return stopRequested_; })) break;
        }
        const Clock::time_point now = Clock::now();
        // A slot due at 5 s but reached at 7.5 s moves the origin by 2.5 s; a lag of 0.4 s leaves
        // it, and the next slots catch up.
        if (now - due > kMaxLag) origin += now - due;
        // position_ advances even when nothing is delivered; delivered_ counts only slots that
        // reached a callback.
        if (Deliver(position_++, function_, context_) && function_) delivered_.fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            if (stopRequested_) break;
        }
    }
    EndRun();
    tDeliveringChannel = nullptr;
    threadInLoop_ = false;  // the last touch of the channel by this thread
}

}  // namespace zorv::sim
