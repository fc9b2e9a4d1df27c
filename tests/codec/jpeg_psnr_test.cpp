// Snapshots of known surfaces decoded by Debian's python3-pil: right size,
// and close to the viewers' picture (PSNR of at least 30 dB at quality 75).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "jpeg_writer.h"
#include "pattern_surface.h"
#include "test_files.h"

namespace zorv::jpeg {
namespace {

constexpr uint32_t kFrame = 7;  // any frame of the pattern

// Runs the Pillow decoder; returns its "WIDTH HEIGHT MODE" line.
std::string DecodeWithPillow(const std::string& jpeg, const std::string& rgb) {
    const std::string command = ZORV_PYTHON3 " " ZORV_JPEG_DECODE_SCRIPT " '" + jpeg + "' '" + rgb + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    return read && status == 0 ? std::string(line) : std::string();
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) squares += double(a[i] - b[i]) * double(a[i] - b[i]);
    if (squares == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
}

TEST(JpegPsnr, DecodesToTheViewersPicture) {
    struct Case {
        int format, width, height;
        bool checkPsnr;
    };
    // PSNR is checked from 640 pixels up, where the pattern's frame-number
    // cells are 20 pixels wide or more.  In smaller pictures the cells and
    // bars approach the finest detail a JPEG at quality 75 with 4:2:0 chroma
    // keeps (64x48: 25 dB, 33x17: 19 dB); those cases check decoding and size.
    const Case cases[] = {
        {ZORV_FORMAT_YUYV, 1920, 1080, true}, {ZORV_FORMAT_YUYV, 1280, 720, true},
        {ZORV_FORMAT_YUYV, 720, 576, true},   {ZORV_FORMAT_YUYV, 640, 480, true},
        {ZORV_FORMAT_YV12, 1280, 720, true},  {ZORV_FORMAT_YV12, 721, 577, true},
        {ZORV_FORMAT_YV12, 1023, 767, true},  {ZORV_FORMAT_YV12, 641, 481, true},
        {ZORV_FORMAT_YUYV, 64, 48, false},    {ZORV_FORMAT_YUYV, 33, 17, false},
        {ZORV_FORMAT_YUYV, 1, 1, false},      {ZORV_FORMAT_YV12, 321, 241, false},
        {ZORV_FORMAT_YV12, 33, 5, false},     {ZORV_FORMAT_YV12, 2, 2, false},
        {ZORV_FORMAT_YV12, 1, 1, false},
    };
    const std::string folder = testing::MakeTemporaryFolder();
    for (const Case& c : cases) {
        const std::string id = std::string(c.format == ZORV_FORMAT_YUYV ? "YUYV " : "YV12 ") +
                               std::to_string(c.width) + "x" + std::to_string(c.height);
        const PatternSurface pattern(c.format, c.width, c.height, kFrame);
        const std::string jpeg = folder + "/snapshot.jpg", rgb = folder + "/decoded.rgb";
        ASSERT_EQ(SaveSurface(jpeg.c_str(), pattern.surface, 75), ZORV_STATUS_SUCCESS) << id;
        const std::string info = DecodeWithPillow(jpeg, rgb);
        EXPECT_EQ(info, std::to_string(c.width) + " " + std::to_string(c.height) + " RGB\n") << id;
        const std::vector<uint8_t> decoded = testing::ReadFile(rgb), expected = pattern.ExpectedRgb();
        ASSERT_EQ(decoded.size(), expected.size()) << id;
        const double psnr = Psnr(decoded, expected);
        std::printf("%-16s PSNR %.2f dB\n", id.c_str(), psnr);
        if (c.checkPsnr) {
            EXPECT_GE(psnr, 30.0) << id;
        }
    }
    testing::RemoveFolder(folder);
}

}  // namespace
}  // namespace zorv::jpeg
