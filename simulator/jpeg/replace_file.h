// replace_file.h - a file that is whole or absent: written under a
// temporary name in the target's folder, then renamed over the target.
#pragma once

#include <cstdio>
#include <string>

namespace zorv::jpeg {

class ReplacingFile {
public:
    // Opens a new temporary file beside `path`; Ok() tells whether it worked.
    explicit ReplacingFile(const char* path);
    // Deletes the temporary file unless Commit() succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Ok() const { return file_ != nullptr && !failed_; }
    void Write(const void* data, size_t size);
    // Closes the temporary and renames it over the target (replacing an
    // existing file).  False, and the temporary removed, on any failure.
    bool Commit();

private:
    void Discard();

    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace zorv::jpeg
