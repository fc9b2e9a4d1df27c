// h264_dump: encodes test-pattern sequences for h264_decode_test.py.
//
//   h264_dump OUTDIR CASE...
//   CASE = ID:WIDTHxHEIGHT:FPSNUM/FPSDEN:PROFILE:LEVEL:IDRINTERVAL:FRAMES
//
// Writes OUTDIR/ID.h264 (the encoder's access units) and OUTDIR/ID.yuv (the
// encoded pictures as raw yuv420p, width x height samples a line), so that
// a decoder's output can be compared with the input byte for byte.
#include <cstdio>
#include <string>
#include <vector>

#include "h264_encoder.h"
#include "test_pattern.h"
#include "zorv_surface.h"

namespace {

// One command-line case. The id also names both output files, so a second case with the same ID in
// one run replaces the first one's files.
struct Case {
    char id[64] = {};
    zorv::h264::EncoderConfig config;
    int frames = 0;
};

// Nine conversions must succeed, so a missing or malformed field fails the case. An ID of 64 or
// more characters fails too: the scan stops after 63, which leaves room for the terminator, and
// then finds no colon. Whether the sizes and rates make sense is decided later by the encoder's
// IsValid.
bool ParseCase(const char* text, Case* c) {
    auto& k = c->config;
    return std::sscanf(text, "%63[^:]:%dx%d:%d/%d:%d:%d:%d:%d", c->id, &k.width, &k.height, &k.fpsNum,
                       &k.fpsDen, &k.profile, &k.level, &k.idrInterval, &c->frames) == 9;
}

// Writes only the first `width` bytes of each line, so the padding up to the pitch never reaches
// the raw file.
void WritePlane(std::FILE* file, const uint8_t* plane, int pitch, int width, int height) {
    for (int line = 0; line < height; ++line)
        std::fwrite(plane + size_t(line) * pitch, 1, size_t(width), file);
}

bool Dump(const std::string& folder, const Case& c) {
    const int width = c.config.width, height = c.config.height;
    const int yPitch = zorv::Yv12LumaPitch(width), cPitch = zorv::Yv12ChromaPitch(width);
    std::vector<uint8_t> y(size_t(yPitch) * height), u(size_t(cPitch) * height / 2),
        v(size_t(cPitch) * height / 2), au;
    zorv::h264::Encoder encoder(c.config);
    // Checked before either file is opened, so a rejected configuration creates no output.
    if (!encoder.IsValid()) return false;
    const std::string base = folder + "/" + c.id;
    std::FILE* stream = std::fopen((base + ".h264").c_str(), "wb");
    std::FILE* raw = std::fopen((base + ".yuv").c_str(), "wb");
    bool ok = stream && raw;
    for (int frame = 0; ok && frame < c.frames; ++frame) {
        zorv::pattern::FillPlanar420(y.data(), yPitch, u.data(), v.data(), cPitch, width, height,
                                     uint32_t(frame));
        encoder.Encode(y.data(), yPitch, u.data(), v.data(), cPitch, &au);
        // An empty access unit means the encoder refused the picture; that or a short write ends
        // the loop.
        ok = !au.empty() && std::fwrite(au.data(), 1, au.size(), stream) == au.size();
        // Planar yuv420p wants Y, then U, then V, with the chroma planes halved both ways.
        WritePlane(raw, y.data(), yPitch, width, height);
        WritePlane(raw, u.data(), cPitch, width / 2, height / 2);
        WritePlane(raw, v.data(), cPitch, width / 2, height / 2);
    }
    // Closing flushes buffered data, so a write error may show up only here. Either pointer may be
    // null if its open failed.
    if (stream && std::fclose(stream) != 0) ok = false;
    if (raw && std::fclose(raw) != 0) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: h264_dump OUTDIR ID:WxH:NUM/DEN:PROFILE:LEVEL:IDR:FRAMES...\n");
        return 2;
    }
    // The first failing case ends the run with status 1; files of earlier cases stay.
    for (int i = 2; i < argc; ++i) {
        Case c;
        if (!ParseCase(argv[i], &c) || !Dump(argv[1], c)) {
            std::fprintf(stderr, "h264_dump: case %s failed\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
