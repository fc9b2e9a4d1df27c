/*
 * Turns a surface into a JPEG file in stages: the arguments and plane sizes are checked, the whole
 * picture is converted into one heap buffer, and the encoder's bytes are streamed into a
 * ReplacingFile. The file is created only after the checks and the conversion, so a rejected call
 * leaves the disk untouched. Commit comes last, and until it succeeds the target keeps its old
 * content.
 */
#include "jpeg_writer.h"

#include <climits>
#include <memory>
#include <new>

#include "replace_file.h"
#include "stb_jpeg.h"
#include "surface_to_rgb.h"

namespace zorv::jpeg {
namespace {

constexpr int kMaxJpegSide = 65535;  // the frame header holds 16-bit sizes

// Size and planes of a YUYV or YV12 surface.
ZORV_STATUS CheckSurface(const ZORV_SURFACE& surface) {
    int64_t required[3];
    // The side limit is tested first, so that the int pitch arithmetic behind RequiredPlaneSizes
    // cannot overflow on a width near INT_MAX.
    if (surface.width > kMaxJpegSide || surface.height > kMaxJpegSide ||
        !RequiredPlaneSizes(surface, required))
        return ZORV_STATUS_INVALID_SIZE;
    // stb indexes the RGB picture with int.
    if (int64_t(surface.width) * surface.height * 3 > INT_MAX) return ZORV_STATUS_INVALID_SIZE;
    const int planes = surface.format == ZORV_FORMAT_YUYV ? 1 : 3;
    for (int i = 0; i < planes; ++i) {
        if (!surface.planes[i]) return ZORV_STATUS_NULL_POINTER;
        if (surface.sizes[i] < required[i]) return ZORV_STATUS_INVALID_SIZE;
    }
    return ZORV_STATUS_SUCCESS;
}

// A sink has no way to report failure, so a short write is remembered inside the ReplacingFile and
// surfaces when Commit returns false.
void WriteToFile(void* context, const void* data, size_t size) {
    static_cast<ReplacingFile*>(context)->Write(data, size);
}

}  // namespace

ZORV_STATUS SaveSurface(const char* path, const ZORV_SURFACE& surface, int quality) {
    if (!path || !*path) return ZORV_STATUS_NULL_POINTER;
    if (surface.format != ZORV_FORMAT_YUYV && surface.format != ZORV_FORMAT_YV12)
        return ZORV_STATUS_INVALID_FORMAT;
    if (quality < 1 || quality > 100) return ZORV_STATUS_INVALID_QUALITY;
    const ZORV_STATUS status = CheckSurface(surface);
    if (status != ZORV_STATUS_SUCCESS) return status;

    const size_t rgbBytes = size_t(surface.width) * size_t(surface.height) * 3;
    std::unique_ptr<uint8_t[]> rgb(new (std::nothrow) uint8_t[rgbBytes]);
    if (!rgb) return ZORV_STATUS_OUT_OF_MEMORY;
    SurfaceToRgb(surface, rgb.get());

    ReplacingFile file(path);
    if (!file.Ok()) return ZORV_STATUS_FILE_ERROR;
    if (!EncodeRgbJpeg(rgb.get(), surface.width, surface.height, quality, WriteToFile, &file))
        return ZORV_STATUS_FILE_ERROR;  // the destructor removes the temporary
    return file.Commit() ? ZORV_STATUS_SUCCESS : ZORV_STATUS_FILE_ERROR;
}

}  // namespace zorv::jpeg
