/*
 * Fills the pictures with the same pseudo-random bytes on every run, then describes them with
 * surfaces that point into those vectors, so resizing a vector, or copying the object and
 * destroying the source, leaves a surface dangling.
 */
#include "bench_frames.h"

#include "convert.h"

BenchFrames::BenchFrames(int w, int h)
    : width(w), height(h), lumaPitch(zorv::Yv12LumaPitch(w)), chromaPitch(zorv::Yv12ChromaPitch(w)) {
    uint32_t seed = 12345;
    // Keeps the top byte because the low bits of a generator modulo 2^32 repeat after very few
    // steps.
    auto next = [&] { return uint8_t((seed = seed * 1664525u + 1013904223u) >> 24); };
    yuyv.resize(2 * size_t(w) * h);
    for (uint8_t& b : yuyv) b = next();
    y.resize(size_t(lumaPitch) * h);
    u.resize(size_t(chromaPitch) * zorv::Yv12ChromaLines(h));
    v.resize(u.size());
    for (uint8_t& b : y) b = next();
    for (uint8_t& b : u) b = next();
    for (uint8_t& b : v) b = next();
    out.assign(size_t(w) * h, 0);
    copySource.assign(out.size(), 0x12345678u);

    yuyvSurface.planes[0] = yuyv.data();
    yuyvSurface.sizes[0] = int32_t(yuyv.size());
    yuyvSurface.pitches[0] = 2 * w;
    yuyvSurface.format = ZORV_FORMAT_YUYV;
    yv12Surface.planes[0] = y.data();
    // V comes before U in YV12, and the sizes below must follow the same order.
    yv12Surface.planes[1] = v.data();
    yv12Surface.planes[2] = u.data();
    yv12Surface.sizes[0] = int32_t(y.size());
    yv12Surface.sizes[1] = int32_t(v.size());
    yv12Surface.sizes[2] = int32_t(u.size());
    yv12Surface.pitches[0] = lumaPitch;
    yv12Surface.pitches[1] = yv12Surface.pitches[2] = chromaPitch;
    yv12Surface.format = ZORV_FORMAT_YV12;
    for (ZORV_SURFACE* s : {&yuyvSurface, &yv12Surface}) s->width = w, s->height = h;
}
