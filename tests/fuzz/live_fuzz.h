// live_fuzz.h - what the live readers' fuzz targets share: the input's
// first two bytes cut the rest into the pieces a producer sends (1 to 256
// bytes each) and say after which of them it is late, so the readers meet
// every split of a line, a frame, a start code or a chunk.
#pragma once

#include <stdint.h>

#include <memory>

#include "fuzz_check.h"
#include "live_stream.h"
#include "live_video_reader.h"

namespace livefuzz {

using namespace zorv::footage;

// The stream of an input (null when it has fewer than two bytes).
inline std::unique_ptr<ScriptedStream> Stream(const uint8_t* data, size_t size) {
    if (size < 2) return nullptr;
    const size_t piece = size_t(data[0]) + 1;
    const uint8_t late = data[1];
    std::unique_ptr<ScriptedStream> stream(new ScriptedStream());
    int n = 0;
    for (size_t at = 2; at < size; at += piece, ++n) {
        stream->Add(std::vector<uint8_t>(data + at, data + std::min(size, at + piece)));
        if (late & (1u << (n % 8))) stream->AddWait();
    }
    return stream;
}

// The video reader of an input, opened, when it gives `container` (null
// when it refuses, with a reason, or gives the other container); its
// format checked.
inline std::unique_ptr<LiveVideoReader> OpenVideo(const uint8_t* data, size_t size, Container container,
                                                  VideoFootage* format) {
    std::unique_ptr<ScriptedStream> stream = Stream(data, size);
    if (!stream) return nullptr;
    std::unique_ptr<LiveVideoReader> reader(new LiveVideoReader(std::move(stream)));
    std::string why;
    if (!reader->Open("tcp://127.0.0.1:1", Deadline(0), format, &why)) {
        FUZZ_CHECK(!why.empty(), "refused without a reason");
        return nullptr;
    }
    if (format->container != container) return nullptr;
    FUZZ_CHECK(format->width >= 1 && format->height >= 1 && format->width <= 8192 && format->height <= 8192,
               "size %dx%d", format->width, format->height);
    return reader;
}

// Calls the readers make in a run: enough to meet the end of any input.
constexpr int kCalls = 4096;

}  // namespace livefuzz
