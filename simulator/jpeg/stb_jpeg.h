// stb_jpeg.h - baseline JPEG encoding by Debian's stb_image_write.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::jpeg {

using ByteSink = void (*)(void* context, const void* data, size_t size);

// Encodes width x height packed RGB pixels at quality 1..100 (4:2:0 chroma
// up to 90, 4:4:4 above), handing the bytes to `sink`.  False when stb
// refuses the picture.
bool EncodeRgbJpeg(const uint8_t* rgb, int width, int height, int quality, ByteSink sink, void* context);

}  // namespace zorv::jpeg
