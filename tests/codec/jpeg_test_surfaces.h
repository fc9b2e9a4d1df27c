// Test-pattern surfaces with the layouts of zorv.h, and the viewers'
// conversion of them to RGB, for the JPEG writer's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zorv.h"

namespace zorv::jpeg::testing {

// A surface that owns its planes (filled with the test pattern).
class TestSurface {
public:
    TestSurface(int format, int width, int height, uint32_t frame = 7);
    const ZORV_SURFACE& Get() const { return surface_; }
    ZORV_SURFACE& Mutable() { return surface_; }

    // The picture as the viewers paint it: R, G, B bytes per pixel.
    std::vector<uint8_t> ExpectedRgb() const;

private:
    std::vector<uint8_t> planes_[3];
    ZORV_SURFACE surface_ = {};
};

// Files in `folder` (names only), sorted.
std::vector<std::string> ListFolder(const std::string& folder);
// A new empty folder under the system's temporary folder.
std::string MakeTemporaryFolder();
void RemoveFolder(const std::string& folder);
std::vector<uint8_t> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zorv::jpeg::testing
