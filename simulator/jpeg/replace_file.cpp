/*
 * Writes go to a uniquely named temporary beside the target, and only Commit moves it into place.
 * An open or write failure is sticky: later writes are ignored and Commit refuses. An empty
 * temporary_ means there is nothing to delete, which lets Discard run again from the destructor
 * without harm.
 */
#include "replace_file.h"

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zorv::jpeg {
namespace {

unsigned long ProcessId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// A name no other save uses at the same time: process id and a counter.
std::string TemporaryName(const std::string& target) {
    // Atomic, so concurrent saves in one process get different numbers: in process 12 the first
    // save of a.jpg writes a.jpg.~12-1.tmp.
    static std::atomic<unsigned> counter{0};
    return target + ".~" + std::to_string(ProcessId()) + "-" + std::to_string(++counter) + ".tmp";
}

bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

ReplacingFile::ReplacingFile(const char* path) : target_(path), temporary_(TemporaryName(target_)) {
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_) temporary_.clear();  // nothing was created
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Write(const void* data, size_t size) {
    if (!Ok() || size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool ReplacingFile::Commit() {
    if (!Ok()) {
        Discard();
        return false;
    }
    // Closing flushes the stdio buffer, so a full disk may show up only here. It must also precede
    // the rename, since Windows does not rename a file held open this way.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed || !RenameOver(temporary_, target_)) {
        failed_ = true;
        Discard();
        return false;
    }
    temporary_.clear();  // now the target: nothing left to discard
    return true;
}

void ReplacingFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace zorv::jpeg
