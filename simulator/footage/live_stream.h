// live_stream.h - bytes as a live producer sends them: a named pipe or a
// loopback socket (win32_live.h in zorv.dll), or scripted pieces in the
// native tests and the fuzz targets.
//
// A live source is read as it comes and never indexed: a reader asks for
// what it needs next and waits for it no longer than a deadline, keeping
// what has come so far for the next try.  Nothing is read ahead of what the
// channel asks for, so a producer faster than the channel's clock is held
// back by the pipe or the socket.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::footage {

enum class StreamStatus { kData, kWaiting, kEnded };

class LiveStream {
public:
    virtual ~LiveStream() = default;
    // Up to `count` bytes into dst, waiting at most `waitMs` for the first:
    // kData with *got >= 1; kWaiting when none came in time; kEnded when the
    // producer has closed its end (or the connection failed).
    virtual StreamStatus Read(void* dst, size_t count, uint32_t waitMs, size_t* got) = 0;
};

// A point in time on the steady clock that waits must not pass.
class Deadline {
public:
    explicit Deadline(uint32_t ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    uint32_t RemainingMs() const;

private:
    std::chrono::steady_clock::time_point end_;
};

// Scripted pieces (tests, fuzz targets): each Read gives bytes of the next
// piece; an empty piece answers one Read with kWaiting (a producer that is
// late); after the last piece, kEnded.
class ScriptedStream : public LiveStream {
public:
    void Add(std::vector<uint8_t> piece) { pieces_.push_back(std::move(piece)); }
    void AddWait() { pieces_.emplace_back(); }
    StreamStatus Read(void* dst, size_t count, uint32_t waitMs, size_t* got) override;

private:
    std::vector<std::vector<uint8_t>> pieces_;
    size_t piece_ = 0, at_ = 0;
};

// What has come from a stream and is not yet taken, for readers that need
// whole lines, frames or NAL units.
class StreamBuffer {
public:
    explicit StreamBuffer(LiveStream& stream) : stream_(stream) {}

    // Reads until at least `want` bytes are held: kData when they are,
    // kWaiting at the deadline, kEnded when the producer ended first.
    StreamStatus Fill(size_t want, const Deadline& deadline);
    const uint8_t* data() const { return bytes_.data() + first_; }
    size_t size() const { return bytes_.size() - first_; }
    // Drops the first `count` bytes held.
    void Take(size_t count);
    bool Ended() const { return ended_; }

private:
    LiveStream& stream_;
    std::vector<uint8_t> bytes_;
    size_t first_ = 0;
    bool ended_ = false;
};

// A live reader shared by the channel threads of a setting (each reads
// under the lock): the reader of one stream.
template <class Reader>
struct SharedReader {
    explicit SharedReader(std::unique_ptr<LiveStream> stream) : reader(std::move(stream)) {}
    std::mutex mutex;
    Reader reader;
};

// A reader's refusal of a live source without the file fix that the
// file readers end it with (a live source has no file to convert): the
// text up to that advice, then what the producer's ffmpeg must be given.
std::string LiveAdvice(const std::string& why, const std::string& outputOptions);

}  // namespace zorv::footage
