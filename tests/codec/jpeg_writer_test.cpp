// The JPEG writer's file handling and argument checks, in both builds (under
// Wine the rename is MoveFileExA).  Decoding quality: jpeg_psnr_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "pattern_surface.h"
#include "test_files.h"

namespace zorv::jpeg {
namespace {

constexpr uint32_t kFrame = 7;  // any frame of the pattern

using testing::ListFolder;
using testing::ReadFile;

// Gives each test an empty folder of its own, so a test can compare the complete folder listing
// and notice any stray file. The folder is removed even when an ASSERT ends the test early.
class JpegWriter : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing::MakeTemporaryFolder(); }
    void TearDown() override { testing::RemoveFolder(folder_); }
    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

    std::string folder_;
};

// Checks the start marker FF D8 and the end marker FF D9, so a file cut short is caught without
// decoding it. The size test comes first because an empty or tiny file must not be indexed.
bool IsWholeJpeg(const std::vector<uint8_t>& file) {
    return file.size() > 4 && file[0] == 0xFF && file[1] == 0xD8 && file[file.size() - 2] == 0xFF &&
           file.back() == 0xD9;
}

TEST_F(JpegWriter, WritesWholeFileAndNothingElse) {
    // Both formats save to the same name, so the second pass also replaces the first one's file.
    for (int format : {ZORV_FORMAT_YUYV, ZORV_FORMAT_YV12}) {
        SCOPED_TRACE(format == ZORV_FORMAT_YUYV ? "YUYV" : "YV12");
        const std::string path = PathOf("snapshot.jpg");
        // The temporary PatternSurface lives until the end of this full expression, so its surface
        // is valid throughout the save.
        ASSERT_EQ(SaveSurface(path.c_str(), PatternSurface(format, 64, 48, kFrame).surface, 75),
                  ZORV_STATUS_SUCCESS);
        EXPECT_TRUE(IsWholeJpeg(ReadFile(path)));
        // Comparing the whole listing also catches a temporary file left behind.
        EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"snapshot.jpg"});
    }
}

TEST_F(JpegWriter, ReplacesAnExistingFileWhole) {
    const std::string path = PathOf("old.jpg");
    // The old file is 1 MiB, far more than a 32x32 picture needs. Writing over it without
    // truncating would keep that size and leave 0xAB bytes at the end, failing both checks below.
    ASSERT_TRUE(testing::WriteFile(path, std::vector<uint8_t>(1 << 20, 0xAB)));
    ASSERT_EQ(SaveSurface(path.c_str(), PatternSurface(ZORV_FORMAT_YV12, 32, 32, kFrame).surface, 75),
              ZORV_STATUS_SUCCESS);
    const std::vector<uint8_t> file = ReadFile(path);
    EXPECT_TRUE(IsWholeJpeg(file));
    EXPECT_LT(file.size(), 1u << 20);
    EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"old.jpg"});
}

TEST_F(JpegWriter, QualityReachesTheEncoder) {
    // The same surface is saved twice, so only the quality can account for the difference in size.
    const PatternSurface pattern(ZORV_FORMAT_YUYV, 320, 240, kFrame);
    const std::string low = PathOf("low.jpg"), high = PathOf("high.jpg");
    ASSERT_EQ(SaveSurface(low.c_str(), pattern.surface, 10), ZORV_STATUS_SUCCESS);
    ASSERT_EQ(SaveSurface(high.c_str(), pattern.surface, 95), ZORV_STATUS_SUCCESS);
    EXPECT_LT(ReadFile(low).size(), ReadFile(high).size());
}

// Each failing case leaves the folder as it was: no file, no temporary.
TEST_F(JpegWriter, FailuresWriteNothing) {
    // Each case starts from a valid surface of the given format and size, which `spoil` then
    // damages in one respect. nullPath comes last with a default, so just the row that needs it
    // has to set it.
    struct Case {
        const char* id;
        int format, width, height;
        std::function<void(ZORV_SURFACE*)> spoil;
        int quality;
        ZORV_STATUS expected;
        bool nullPath = false;
    };
    const auto nothing = [](ZORV_SURFACE*) {};
    // Where two arguments are bad, the row fixes which error wins: an H.264 surface with quality 0
    // reports the format. The YV12 rows rest on the last line of a plane not needing its padding:
    // at 30x10 with a luma pitch of 32, luma needs 9 * 32 + 30 = 318 bytes, and each chroma plane
    // 4 * 16 + 15 = 79.
    const Case cases[] = {
        {"null path", ZORV_FORMAT_YUYV, 16, 16, nothing, 75, ZORV_STATUS_NULL_POINTER, true},
        {"quality 0", ZORV_FORMAT_YUYV, 16, 16, nothing, 0, ZORV_STATUS_INVALID_QUALITY},
        {"quality 101", ZORV_FORMAT_YV12, 16, 16, nothing, 101, ZORV_STATUS_INVALID_QUALITY},
        {"quality -75", ZORV_FORMAT_YV12, 16, 16, nothing, -75, ZORV_STATUS_INVALID_QUALITY},
        {"H.264 surface", ZORV_FORMAT_YUYV, 16, 16, [](ZORV_SURFACE* s) { s->format = ZORV_FORMAT_H264; }, 75,
         ZORV_STATUS_INVALID_FORMAT},
        {"H.264 surface and quality 0", ZORV_FORMAT_YUYV, 16, 16,
         [](ZORV_SURFACE* s) { s->format = ZORV_FORMAT_H264; }, 0, ZORV_STATUS_INVALID_FORMAT},
        {"unknown format 3", ZORV_FORMAT_YUYV, 16, 16, [](ZORV_SURFACE* s) { s->format = 3; }, 75,
         ZORV_STATUS_INVALID_FORMAT},
        {"format ANY", ZORV_FORMAT_YV12, 16, 16, [](ZORV_SURFACE* s) { s->format = ZORV_FORMAT_ANY; }, 75,
         ZORV_STATUS_INVALID_FORMAT},
        {"width 0", ZORV_FORMAT_YUYV, 16, 16, [](ZORV_SURFACE* s) { s->width = 0; }, 75,
         ZORV_STATUS_INVALID_SIZE},
        {"height -1", ZORV_FORMAT_YV12, 16, 16, [](ZORV_SURFACE* s) { s->height = -1; }, 75,
         ZORV_STATUS_INVALID_SIZE},
        {"width above 65535", ZORV_FORMAT_YUYV, 16, 16,
         [](ZORV_SURFACE* s) {
             // JPEG stores width and height in 16 bits, so 65535 is the maximum. The plane size is
             // raised well above the 2 * 65536 bytes this line needs, so a short plane cannot be
             // what causes the error.
             s->width = 65536;
             s->height = 1;
             s->sizes[0] = 1 << 20;
         },
         75, ZORV_STATUS_INVALID_SIZE},
        {"YUYV plane null", ZORV_FORMAT_YUYV, 16, 16, [](ZORV_SURFACE* s) { s->planes[0] = nullptr; }, 75,
         ZORV_STATUS_NULL_POINTER},
        {"YV12 U plane null", ZORV_FORMAT_YV12, 16, 16, [](ZORV_SURFACE* s) { s->planes[2] = nullptr; }, 75,
         ZORV_STATUS_NULL_POINTER},
        {"YUYV plane a byte short", ZORV_FORMAT_YUYV, 30, 10,
         [](ZORV_SURFACE* s) { s->sizes[0] = 2 * 30 * 10 - 1; }, 75, ZORV_STATUS_INVALID_SIZE},
        {"YV12 luma a byte short", ZORV_FORMAT_YV12, 30, 10,
         [](ZORV_SURFACE* s) { s->sizes[0] = 9 * 32 + 30 - 1; }, 75, ZORV_STATUS_INVALID_SIZE},
        {"YV12 V a byte short", ZORV_FORMAT_YV12, 30, 10,
         [](ZORV_SURFACE* s) { s->sizes[1] = 4 * 16 + 15 - 1; }, 75, ZORV_STATUS_INVALID_SIZE},
        {"YV12 sizes exactly the layout", ZORV_FORMAT_YV12, 30, 10,
         [](ZORV_SURFACE* s) {
             // The smallest sizes that still hold the picture. The row expects the quality error,
             // so a size error here would mean the limit is one byte or more too strict.
             s->sizes[0] = 9 * 32 + 30;
             s->sizes[1] = s->sizes[2] = 4 * 16 + 15;
         },
         0, ZORV_STATUS_INVALID_QUALITY},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because spoiling changes the surface.
        PatternSurface pattern(c.format, c.width, c.height, kFrame);
        c.spoil(&pattern.surface);
        const std::string path = PathOf("x.jpg");
        EXPECT_EQ(SaveSurface(c.nullPath ? nullptr : path.c_str(), pattern.surface, c.quality), c.expected)
            << c.id;
        EXPECT_TRUE(ListFolder(folder_).empty()) << c.id;
    }
}

TEST_F(JpegWriter, EmptyPathIsRejected) {
    // An empty path gives the same status as a null one.
    EXPECT_EQ(SaveSurface("", PatternSurface(ZORV_FORMAT_YUYV, 16, 16, kFrame).surface, 75),
              ZORV_STATUS_NULL_POINTER);
}

TEST_F(JpegWriter, UnwritableTargetsGiveFileErrorAndLeaveNoTemporary) {
    const PatternSurface pattern(ZORV_FORMAT_YUYV, 16, 16, kFrame);
    // The parent folder does not exist, and saving must not create it.
    EXPECT_EQ(SaveSurface(PathOf("missing/x.jpg").c_str(), pattern.surface, 75), ZORV_STATUS_FILE_ERROR);
    EXPECT_TRUE(ListFolder(folder_).empty());
    // A folder in the target's place: the temporary is written, the rename fails.
    const std::string folderTarget = PathOf("taken.jpg");
    std::filesystem::create_directory(folderTarget);
    EXPECT_EQ(SaveSurface(folderTarget.c_str(), pattern.surface, 75), ZORV_STATUS_FILE_ERROR);
    // Only the folder made above may remain: the temporary has to be deleted after the failed
    // rename.
    EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"taken.jpg"});
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
}

TEST_F(JpegWriter, FailedSaveKeepsTheExistingFile) {
    const std::string path = PathOf("keep.jpg");
    // Recognisable contents that are no JPEG, so any write to the file would show in the
    // comparison at the end.
    const std::vector<uint8_t> old(1000, 0x5A);
    ASSERT_TRUE(testing::WriteFile(path, old));
    EXPECT_EQ(SaveSurface(path.c_str(), PatternSurface(ZORV_FORMAT_YUYV, 16, 16, kFrame).surface, 0),
              ZORV_STATUS_INVALID_QUALITY);
    PatternSurface shortPlane(ZORV_FORMAT_YV12, 16, 16, kFrame);
    // A 16x16 picture has 8x8 chroma samples, at least 64 bytes a plane, so 10 is too few. This
    // second failure concerns the surface, the first one the quality argument.
    shortPlane.surface.sizes[2] = 10;
    EXPECT_EQ(SaveSurface(path.c_str(), shortPlane.surface, 75), ZORV_STATUS_INVALID_SIZE);
    // Compared only after both failures, so neither may have touched the file.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"keep.jpg"});
}

}  // namespace
}  // namespace zorv::jpeg
