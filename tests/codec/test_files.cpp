/*
 * Gives the tests throwaway folders and whole-file reads and writes, all built on the standard
 * library. A test takes a fresh folder, works in it and removes it by the returned path.
 */
#include "test_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zorv::jpeg::testing {

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeTemporaryFolder() {
    static int counter = 0;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto folder = base / ("codec-jpeg-" + std::to_string(std::rand()) + "-" + std::to_string(++counter));
        // create_directory returns false for a name already taken, so the loop tries again with
        // the next counter value; other failures throw.
        if (std::filesystem::create_directory(folder)) return folder.string();
    }
}

void RemoveFolder(const std::string& folder) {
    // The error code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace zorv::jpeg::testing
