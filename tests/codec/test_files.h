// Files and folders for the JPEG writer's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::jpeg::testing {

// Files in `folder` (names only), sorted.
std::vector<std::string> ListFolder(const std::string& folder);
// A new empty folder under the system's temporary folder.
std::string MakeTemporaryFolder();
void RemoveFolder(const std::string& folder);
std::vector<uint8_t> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zorv::jpeg::testing
