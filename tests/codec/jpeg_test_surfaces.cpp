/*
 * Builds surfaces filled with a test pattern, computes the RGB picture expected from them, and
 * handles the files and folders the tests use. The constructor fills the vectors first and then
 * points the surface record at them, so the record can be altered without touching the samples.
 * The expected picture reads samples from the vectors but takes format, size and pitches from the
 * record, so altering those changes the result. The folder helpers create a new folder, list it in
 * sorted order and remove it again.
 */
#include "jpeg_test_surfaces.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_pattern.h"

namespace zorv::jpeg::testing {
namespace {

// The viewers' formula, written out per pixel as the reference.
void Rgb(int y, int u, int v, uint8_t* out) {
    auto clamp = [](int x) { return uint8_t(std::min(255, std::max(0, x))); };
    // Factors are scaled by 1024 and the shift by 10 removes that. With y 235 and neutral chroma,
    // 1192 * 219 = 261048 gives 254 in each channel. Values below black go negative and are
    // clamped to 0.
    const int c = 1192 * (y - 16);
    out[0] = clamp((c + 1634 * (v - 128)) >> 10);
    out[1] = clamp((c - 401 * (u - 128) - 833 * (v - 128)) >> 10);
    out[2] = clamp((c + 2065 * (u - 128)) >> 10);
}

}  // namespace

TestSurface::TestSurface(int format, int width, int height, uint32_t frame) {
    surface_.format = format;
    surface_.width = width;
    surface_.height = height;
    if (format == ZORV_FORMAT_YUYV) {
        // Two bytes a pixel without line padding, so with an odd width a four-byte group runs on
        // into the next line.
        planes_[0].resize(size_t(2) * width * height);
        pattern::FillYuyv(planes_[0].data(), width, height, frame);
        surface_.pitches[0] = 2 * width;
    } else {
        const int lumaPitch = (width + 15) & ~15, chromaPitch = (width / 2 + 15) & ~15;
        // Room for ceil(width / 2) chroma samples on the last line.
        planes_[0].resize(size_t(lumaPitch) * height);
        // Width 33 gives a chroma pitch of 16 but 17 samples a line, so the last sample of the
        // last line falls just past pitch times lines.
        planes_[1].resize(size_t(chromaPitch) * ((height + 1) / 2) + 16);
        planes_[2].resize(planes_[1].size());
        // Planes 1 and 2 of YV12 are V and U.
        pattern::FillPlanar420(planes_[0].data(), lumaPitch, planes_[2].data(), planes_[1].data(),
                               chromaPitch, width, height, frame);
        surface_.pitches[0] = lumaPitch;
        surface_.pitches[1] = surface_.pitches[2] = chromaPitch;
    }
    for (int i = 0; i < 3; ++i) {
        // Set after the last resize, since resizing may move the data. YUYV leaves planes 1 and 2
        // empty, so they get null and size 0.
        surface_.planes[i] = planes_[i].empty() ? nullptr : planes_[i].data();
        surface_.sizes[i] = int32_t(planes_[i].size());
    }
}

std::vector<uint8_t> TestSurface::ExpectedRgb() const {
    const int w = surface_.width, h = surface_.height;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            uint8_t* out = &rgb[(size_t(r) * w + c) * 3];
            if (surface_.format == ZORV_FORMAT_YUYV) {
                const size_t i = size_t(r) * w + c, group = i / 2 * 4;
                const std::vector<uint8_t>& p = planes_[0];
                // An odd pixel count ends in half a group without V, so neutral 128 stands in; a
                // 1x1 surface has only 2 bytes.
                const int v = group + 3 < p.size() ? p[group + 3] : 128;
                Rgb(p[group + (i % 2) * 2], p[group + 1], v, out);
            } else {
                const size_t chroma = size_t(r / 2) * surface_.pitches[1] + c / 2;
                Rgb(planes_[0][size_t(r) * surface_.pitches[0] + c], planes_[2][chroma], planes_[1][chroma],
                    out);
            }
        }
    }
    return rgb;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order, and callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string MakeTemporaryFolder() {
    // The counter gives each attempt in a process a different name.
    static int counter = 0;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto folder = base / ("codec-jpeg-" + std::to_string(std::rand()) + "-" + std::to_string(++counter));
        // Returns false when the folder already exists, so the loop tries another name and never
        // hands out a used folder.
        if (std::filesystem::create_directory(folder)) return folder.string();
    }
}

void RemoveFolder(const std::string& folder) {
    // The error_code overload reports failure without throwing, so cleanup cannot fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace zorv::jpeg::testing
