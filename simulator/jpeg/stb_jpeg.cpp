/*
 * Compiles the stb encoder privately into this translation unit, without its stdio output, and
 * adapts its callback to ByteSink. The result tells only whether stb accepted the picture; a sink
 * must keep track of its own write errors.
 */
#include "stb_jpeg.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace zorv::jpeg {
namespace {

struct SinkCall {
    ByteSink sink;
    void* context;
};

void Forward(void* context, void* data, int size) {
    const auto* call = static_cast<SinkCall*>(context);
    if (size > 0) call->sink(call->context, data, static_cast<size_t>(size));
}

}  // namespace

bool EncodeRgbJpeg(const uint8_t* rgb, int width, int height, int quality, ByteSink sink, void* context) {
    // May live on the stack because stb makes its callbacks before returning.
    SinkCall call{sink, context};
    return stbi_write_jpg_to_func(Forward, &call, width, height, 3, rgb, quality) != 0;
}

}  // namespace zorv::jpeg
