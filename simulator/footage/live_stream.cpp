/*
 * Stands between a producer's uneven reads and readers that need whole units. Fill appends what
 * the stream sends until enough is held or the deadline passes; Take steps over what a reader has
 * used, and a later Fill reclaims that space. Once the stream has reported its end it is not read
 * again.
 */
#include "live_stream.h"

#include <algorithm>
#include <cstring>

namespace zorv::footage {
namespace {

// Bytes asked of the stream at a time: a pipe's buffer.
constexpr size_t kPiece = 64 * 1024;

}  // namespace

uint32_t Deadline::RemainingMs() const {
    const auto left = end_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    // Rounded down: 0.9 ms left gives 0, a read that does not wait.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

StreamStatus ScriptedStream::Read(void* dst, size_t count, uint32_t, size_t* got) {
    *got = 0;
    if (piece_ >= pieces_.size()) return StreamStatus::kEnded;
    const std::vector<uint8_t>& piece = pieces_[piece_];
    if (piece.empty()) {
        ++piece_;
        return StreamStatus::kWaiting;
    }
    // A long piece is spread over several reads: 10 bytes asked for 4 at a time come as 4, 4 and
    // 2.
    const size_t n = std::min(count, piece.size() - at_);
    std::memcpy(dst, piece.data() + at_, n);
    at_ += n;
    if (at_ == piece.size()) {
        ++piece_;
        at_ = 0;
    }
    *got = n;
    return StreamStatus::kData;
}

StreamStatus StreamBuffer::Fill(size_t want, const Deadline& deadline) {
    while (size() < want) {
        if (ended_) return StreamStatus::kEnded;
        // Erasing waits until the taken bytes are at least half of the store, so it never moves
        // more than it frees. Pointers from data() do not survive a Fill that reads.
        if (first_ > 0 && first_ >= bytes_.size() / 2) {
            bytes_.erase(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(first_));
            first_ = 0;
        }
        const size_t old = bytes_.size();
        const size_t ask = std::max(kPiece, want - size());
        bytes_.resize(old + ask);
        size_t got = 0;
        // Tried even after the deadline, with a wait of 0, so bytes that have already come are
        // still collected.
        const StreamStatus status = stream_.Read(bytes_.data() + old, ask, deadline.RemainingMs(), &got);
        bytes_.resize(old + (status == StreamStatus::kData ? got : 0));
        if (status == StreamStatus::kEnded) ended_ = true;
        if (status == StreamStatus::kWaiting) return status;
    }
    return StreamStatus::kData;
}

void StreamBuffer::Take(size_t count) {
    first_ += std::min(count, size());
    if (first_ == bytes_.size()) {
        bytes_.clear();
        first_ = 0;
    }
}

std::string LiveAdvice(const std::string& why, const std::string& outputOptions) {
    // Text such as "no H.264; re-encode it with: ffmpeg" is cut at the "; " before the advice;
    // text without it is kept whole.
    const size_t fix = why.find(" with: ffmpeg");
    const size_t cut = fix == std::string::npos ? std::string::npos : why.rfind("; ", fix);
    return why.substr(0, cut) + "; the producer's ffmpeg needs the output options " + outputOptions;
}

}  // namespace zorv::footage
