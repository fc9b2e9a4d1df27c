// Colour conversion: the values, layouts and sizes that catch real faults,
// each run through every row kernel the processor has; and every kernel
// against the scalar reference over many picture sizes, with inputs that
// end at an inaccessible page and outputs fenced by sentinel words.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "conversion_oracle.h"
#include "convert.h"
#include "cpu_variants.h"
#include "guarded_buffer.h"
#include "row.h"

namespace {

using zorv::Yv12ChromaPitch;
using zorv::Yv12LumaPitch;

constexpr uint32_t kSentinel = 0x5A5A5A5Au;
constexpr int kFence = 16;  // sentinel words on each side of an output

// An output of `words` words with sentinels before and after, starting
// `shift` words past a 64-byte boundary (shift 1..3: not vector-aligned).
class FencedOutput {
public:
    FencedOutput(size_t words, int shift = 0) : m_words(words), m_shift(shift) {
        m_store.assign(words + 2 * kFence + 16, kSentinel);
        uintptr_t p = reinterpret_cast<uintptr_t>(m_store.data() + kFence);
        p = (p + 63) & ~uintptr_t(63);
        m_data = reinterpret_cast<uint32_t*>(p) + shift;
    }
    uint32_t* data() { return m_data; }
    std::vector<uint32_t> Pixels() const { return {m_data, m_data + m_words}; }
    // Every word outside [data, data + words) still holds the sentinel.
    bool FencesIntact() const {
        const uint32_t* end = m_data + m_words;
        for (const uint32_t* p = m_store.data(); p < m_store.data() + m_store.size(); ++p)
            if ((p < m_data || p >= end) && *p != kSentinel) return false;
        return true;
    }

private:
    std::vector<uint32_t> m_store;
    size_t m_words;
    int m_shift;
    uint32_t* m_data;
};

uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// ---- The pixel values ---------------------------------------------------

struct PixelCase {
    const char* id;
    uint8_t y, u, v;
    uint32_t want;
};

const PixelCase kPixelCases[] = {
    {"black", 16, 128, 128, 0xFF000000u},
    {"below black clamps", 0, 128, 128, 0xFF000000u},
    {"mid grey", 128, 128, 128, Rgb(130, 130, 130)},
    {"white drops the fraction", 235, 128, 128, Rgb(254, 254, 254)},
    {"above white clamps", 255, 128, 128, Rgb(255, 255, 255)},
    {"red, green and blue clamp low", 81, 90, 240, Rgb(254, 0, 0)},
    {"green", 145, 54, 34, Rgb(0, 255, 0)},
    {"blue", 41, 240, 110, Rgb(0, 0, 254)},
    {"all zero", 0, 0, 0, Rgb(0, 135, 0)},
    {"all 255", 255, 255, 255, Rgb(255, 125, 255)},
};

TEST(ConvertValues, PixelFunctionGivesTheTableValues) {
    for (const PixelCase& c : kPixelCases) EXPECT_EQ(ConvertYUVPixelToRGB32(c.y, c.u, c.v), c.want) << c.id;
}

// The same values reached through both picture converters and every kernel,
// in pictures wide enough for the vector path (each value fills a picture).
TEST(ConvertValues, PictureConvertersGiveTheTableValues) {
    const int w = 37, h = 3;
    ForEachVariant([&](const KernelChoice&) {
        for (const PixelCase& c : kPixelCases) {
            std::vector<uint8_t> yuyv(2 * w * h);
            for (size_t i = 0; i < yuyv.size(); i += 4) {
                yuyv[i] = c.y, yuyv[i + 1] = c.u;
                if (i + 2 < yuyv.size()) yuyv[i + 2] = c.y, yuyv[i + 3] = c.v;
            }
            std::vector<uint32_t> out(w * h);
            ConvertYUYVToRGB32(w, h, yuyv.data(), out.data());
            for (int i = 0; i + 1 < w * h; ++i) ASSERT_EQ(out[i], c.want) << c.id << " yuyv " << i;

            std::vector<uint8_t> y(Yv12LumaPitch(w) * h, c.y), u(Yv12ChromaPitch(w) * h, c.u),
                v(u.size(), c.v);
            ZORV_SURFACE s{};
            s.planes[0] = y.data(), s.planes[1] = v.data(), s.planes[2] = u.data();
            ConvertYV12ToRGB32(w, h, &s, out.data());
            for (int i = 0; i < w * h; ++i) ASSERT_EQ(out[i], c.want) << c.id << " yv12 " << i;
        }
    });
}

TEST(ConvertValues, AlphaIsAlways255) {
    std::mt19937 rng(7);
    std::vector<uint8_t> yuyv(2 * 1000 * 3);
    for (uint8_t& b : yuyv) b = uint8_t(rng());
    ForEachVariant([&](const KernelChoice&) {
        std::vector<uint32_t> out(1000 * 3, 0);
        ConvertYUYVToRGB32(1000, 3, yuyv.data(), out.data());
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i] >> 24, 0xFFu) << i;
    });
}

// ---- YUYV pairing ------------------------------------------------------------

TEST(ConvertYuyv, GroupsPairPixelsAcrossLines) {
    const uint8_t bytes[8] = {50, 60, 100, 200, 120, 30, 180, 90};
    const std::vector<uint32_t> want = {
        ConvertYUVPixelToRGB32(50, 60, 200), ConvertYUVPixelToRGB32(100, 60, 200),
        ConvertYUVPixelToRGB32(120, 30, 90), ConvertYUVPixelToRGB32(180, 30, 90)};
    ForEachVariant([&](const KernelChoice&) {
        struct {
            const char* id;
            int w, h;
        } shapes[] = {{"4x1", 4, 1}, {"2x2", 2, 2}, {"1x4", 1, 4}};
        for (const auto& shape : shapes) {
            FencedOutput out(4);
            ConvertYUYVToRGB32(shape.w, shape.h, bytes, out.data());
            EXPECT_EQ(out.Pixels(), want) << shape.id;
            EXPECT_TRUE(out.FencesIntact()) << shape.id;
        }
    });
}

// An odd pixel count ends with Y and U only: that pixel gets V = 128, and no
// byte past the 2n of the plane is read (the plane ends at a guard page).
TEST(ConvertYuyv, UnpairedLastPixelUsesItsUAndNeutralV) {
    struct {
        const char* id;
        int w, h;
    } shapes[] = {{"1x1", 1, 1},   {"3x1", 3, 1},   {"3x3", 3, 3},        {"17x1", 17, 1},
                  {"33x1", 33, 1}, {"15x5", 15, 5}, {"719x575", 719, 575}};
    ForEachVariant([&](const KernelChoice&) {
        for (const auto& shape : shapes) {
            const int n = shape.w * shape.h;
            GuardedBuffer plane(2 * size_t(n));
            for (int i = 0; i < 2 * n; ++i) plane.data()[i] = uint8_t(i * 37 + 11);
            FencedOutput out(n, 1);
            ConvertYUYVToRGB32(shape.w, shape.h, plane.data(), out.data());
            const uint8_t* last = plane.data() + 2 * (n - 1);
            EXPECT_EQ(out.Pixels()[n - 1], ConvertYUVPixelToRGB32(last[0], last[1], 128)) << shape.id;
            EXPECT_EQ(out.Pixels(), oracle::Yuyv(plane.data(), shape.w, shape.h)) << shape.id;
            EXPECT_TRUE(out.FencesIntact()) << shape.id;
        }
    });
}

// ---- YV12 layout -------------------------------------------------------------

TEST(ConvertYv12, PitchesDerivedFromWidth) {
    struct {
        int width, luma, chroma;
    } cases[] = {{720, 720, 368}, {1920, 1920, 960}, {5, 16, 16},       {1366, 1376, 688},
                 {1, 16, 0},      {2, 16, 16},       {16, 16, 16},      {17, 32, 16},
                 {33, 48, 16},    {34, 48, 32},      {3840, 3840, 1920}};
    for (const auto& c : cases) {
        EXPECT_EQ(Yv12LumaPitch(c.width), c.luma) << "width " << c.width;
        EXPECT_EQ(Yv12ChromaPitch(c.width), c.chroma) << "width " << c.width;
    }
}

// Each chroma sample distinct: output line r and column c must show the U
// and V of chroma line r / 2 and column c / 2, and the luma of (r, c).
TEST(ConvertYv12, LinePairsAndColumnPairsShareChroma) {
    struct {
        const char* id;
        int w, h;
    } shapes[] = {{"4x4", 4, 4}, {"5x5", 5, 5}, {"720x6", 720, 6}, {"33x7", 33, 7}, {"1x3", 1, 3}};
    ForEachVariant([&](const KernelChoice&) {
        for (const auto& shape : shapes) {
            const int lp = Yv12LumaPitch(shape.w), cp = Yv12ChromaPitch(shape.w);
            const zorv::PlaneNeeds needs = zorv::Yv12PlaneNeeds(shape.w, shape.h);
            GuardedBuffer y(needs.bytes[0]), v(needs.bytes[1]), u(needs.bytes[2]);
            for (size_t i = 0; i < y.size(); ++i) y.data()[i] = uint8_t(16 + i % 220);
            for (size_t i = 0; i < u.size(); ++i)
                u.data()[i] = uint8_t(i * 7), v.data()[i] = uint8_t(255 - i * 5);
            ZORV_SURFACE s{};
            s.planes[0] = y.data(), s.planes[1] = v.data(), s.planes[2] = u.data();
            FencedOutput out(size_t(shape.w) * shape.h, 3);
            ConvertYV12ToRGB32(shape.w, shape.h, &s, out.data());
            const std::vector<uint32_t> got = out.Pixels();
            for (int r = 0; r < shape.h; ++r)
                for (int c = 0; c < shape.w; ++c) {
                    const int k = (r / 2) * cp + c / 2;
                    ASSERT_EQ(got[r * shape.w + c],
                              ConvertYUVPixelToRGB32(y.data()[r * lp + c], u.data()[k], v.data()[k]))
                        << shape.id << " line " << r << " column " << c;
                }
            EXPECT_TRUE(out.FencesIntact()) << shape.id;
        }
    });
}

// ---- Sizes that convert nothing -----------------------------------------

TEST(ConvertSizes, ZeroAndNegativeSizesTouchNoWord) {
    struct {
        const char* id;
        int w, h;
    } cases[] = {{"0x0", 0, 0},   {"0x576", 0, 576},       {"720x0", 720, 0},        {"-1x5", -1, 5},
                 {"5x-1", 5, -1}, {"-720x576", -720, 576}, {"min x 1", INT32_MIN, 1}};
    ZORV_SURFACE s{};  // null planes: a read would crash
    ForEachVariant([&](const KernelChoice&) {
        for (const auto& c : cases) {
            FencedOutput out(0);
            ConvertYUYVToRGB32(c.w, c.h, nullptr, out.data());
            ConvertYV12ToRGB32(c.w, c.h, &s, out.data());
            EXPECT_TRUE(out.FencesIntact()) << c.id;
        }
        // YUYV counts pixels as the 32-bit product: 65536 x 65536 is 0.
        FencedOutput out(0);
        ConvertYUYVToRGB32(65536, 65536, nullptr, out.data());
        EXPECT_TRUE(out.FencesIntact()) << "65536x65536";
    });
}

// ---- Every kernel against the scalar reference ---------------------------

struct Shape {
    int w, h;
};

std::vector<Shape> KernelShapes() {
    std::vector<Shape> shapes;
    for (int w : {1,  2,  3,  4,  5,  6,  7,  8,  9,  14, 15,  16,  17,  18,  23,  24,  25,
                  31, 32, 33, 34, 47, 48, 49, 63, 64, 65, 100, 127, 129, 719, 720, 721, 1366})
        for (int h : {1, 2, 3, 5, 8}) shapes.push_back({w, h});
    for (Shape s :
         {Shape{720, 576}, Shape{1280, 720}, Shape{1919, 1081}, Shape{1920, 1080}, Shape{3840, 2160}})
        shapes.push_back(s);
    return shapes;
}

std::string Id(const Shape& s, int shift) {
    return std::to_string(s.w) + "x" + std::to_string(s.h) + " shift " + std::to_string(shift);
}

void FillRandom(uint8_t* p, size_t n, std::mt19937& rng) {
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t(rng() >> 13);
}

TEST(ConvertKernels, YuyvEveryKernelMatchesScalar) {
    std::mt19937 rng(1);
    const std::vector<KernelChoice> variants = AvailableKernelChoices();
    int shift = 0;
    for (const Shape& shape : KernelShapes()) {
        const size_t n = size_t(shape.w) * shape.h;
        GuardedBuffer plane(2 * n);
        FillRandom(plane.data(), plane.size(), rng);
        shift = (shift + 1) % 4;
        std::vector<uint32_t> reference;
        for (const KernelChoice& v : variants)
            for (const int64_t streamAbove : {int64_t(0), int64_t(1)}) {
                // 0: the cache's own threshold; 1: every picture streamed past it.
                ScopedCpuMask mask(v.mask);
                ScopedStreamingThreshold threshold(streamAbove);
                FencedOutput out(n, shift);
                ConvertYUYVToRGB32(shape.w, shape.h, plane.data(), out.data());
                const std::string id =
                    std::string(v.name) + (streamAbove ? " streamed " : " ") + Id(shape, shift);
                ASSERT_TRUE(out.FencesIntact()) << id;
                if (reference.empty()) {
                    reference = out.Pixels();
                    if (n <= 4096) {
                        ASSERT_EQ(reference, oracle::Yuyv(plane.data(), shape.w, shape.h));
                    }
                } else {
                    ASSERT_TRUE(out.Pixels() == reference) << id;
                }
            }
    }
}

TEST(ConvertKernels, Yv12EveryKernelMatchesScalar) {
    std::mt19937 rng(2);
    const std::vector<KernelChoice> variants = AvailableKernelChoices();
    int shift = 0;
    for (const Shape& shape : KernelShapes()) {
        const zorv::PlaneNeeds needs = zorv::Yv12PlaneNeeds(shape.w, shape.h);
        GuardedBuffer y(needs.bytes[0]), v(needs.bytes[1]), u(needs.bytes[2]);
        FillRandom(y.data(), y.size(), rng);
        FillRandom(v.data(), v.size(), rng);
        FillRandom(u.data(), u.size(), rng);
        ZORV_SURFACE s{};
        s.planes[0] = y.data(), s.planes[1] = v.data(), s.planes[2] = u.data();
        shift = (shift + 1) % 4;
        const size_t n = size_t(shape.w) * shape.h;
        std::vector<uint32_t> reference;
        for (const KernelChoice& variant : variants)
            for (const int64_t streamAbove : {int64_t(0), int64_t(1)}) {
                // 0: the cache's own threshold; 1: every picture streamed past it.
                ScopedCpuMask mask(variant.mask);
                ScopedStreamingThreshold threshold(streamAbove);
                FencedOutput out(n, shift);
                ConvertYV12ToRGB32(shape.w, shape.h, &s, out.data());
                const std::string id =
                    std::string(variant.name) + (streamAbove ? " streamed " : " ") + Id(shape, shift);
                ASSERT_TRUE(out.FencesIntact()) << id;
                if (reference.empty()) {
                    reference = out.Pixels();
                    if (n <= 4096) {
                        ASSERT_EQ(reference, oracle::Yv12(y.data(), v.data(), u.data(), shape.w, shape.h));
                    }
                } else {
                    ASSERT_TRUE(out.Pixels() == reference) << id;
                }
            }
    }
}

// ---- Choosing the kernel ----------------------------------------------------------

// ZORV_CPU_SCALAR=1 (a ctest entry of its own runs this with it) leaves
// only the scalar rows; otherwise an x86 processor offers at least SSE2,
// so the kernel tests above do compare vector rows.
TEST(ConvertCpu, ScalarSwitchAndDetection) {
    const char* scalar = getenv("ZORV_CPU_SCALAR");
    if (scalar && strcmp(scalar, "1") == 0) {
        EXPECT_EQ(zorv::render::DetectedCpuFeatures(), 0u);
        EXPECT_EQ(AvailableKernelChoices().size(), 1u);
    } else {
        EXPECT_TRUE(zorv::render::DetectedCpuFeatures() & zorv::render::kCpuSse2);
    }
    zorv::render::SetCpuMask(0);
    EXPECT_EQ(zorv::render::ActiveCpuFeatures(), 0u);
    zorv::render::SetCpuMask(zorv::render::kCpuAll);
    EXPECT_EQ(zorv::render::ActiveCpuFeatures(), zorv::render::DetectedCpuFeatures());
}

// ---- Which kernels this processor tests -------------------------------------

namespace coverage {

using zorv::render::KnownKernelChoices;

// A kernel's instruction set as the processor reports it through the
// compiler's own cpu model (which also asks the OS for the register state),
// independent of the detection under test; and the rows that kernel's mask
// must select for a cached and for a streamed picture.
struct KernelIsa {
    const char* name;
    bool (*cpuHas)();
    zorv::render::YuyvRowFn yuyv, yuyvStreamed;
    zorv::render::Yv12RowFn yv12Line;
    zorv::render::Yv12RowsFn yv12Pair, yv12PairStreamed;
};

namespace r = zorv::render;
#if defined(ZORV_ROW_X86)
const KernelIsa kKernelIsas[] = {
    {"scalar", [] { return true; }, r::YuyvToArgbRow_C, r::YuyvToArgbRow_C, r::Yv12ToArgbRow_C,
     r::Yv12ToArgbRows_C, r::Yv12ToArgbRows_C},
    {"sse2", [] { return bool(__builtin_cpu_supports("sse2")); }, r::YuyvToArgbRow_Any_SSE2,
     r::YuyvToArgbRow_Any_SSE2, r::Yv12ToArgbRow_Any_SSE2, r::Yv12ToArgbRows_Any_SSE2,
     r::Yv12ToArgbRows_Any_SSE2},
    {"avx2", [] { return bool(__builtin_cpu_supports("avx2")); }, r::YuyvToArgbRow_Any_AVX2,
     r::YuyvToArgbRow_AnyStream_AVX2, r::Yv12ToArgbRow_Any_AVX2, r::Yv12ToArgbRows_Any_AVX2,
     r::Yv12ToArgbRows_AnyStream_AVX2},
    {"avx512", [] { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); },
     r::YuyvToArgbRow_Any_AVX512, r::YuyvToArgbRow_AnyStream_AVX512, r::Yv12ToArgbRow_Any_AVX512,
     r::Yv12ToArgbRows_Any_AVX512, r::Yv12ToArgbRows_AnyStream_AVX512},
};
#else
const KernelIsa kKernelIsas[] = {
    {"scalar", [] { return true; }, r::YuyvToArgbRow_C, r::YuyvToArgbRow_C, r::Yv12ToArgbRow_C,
     r::Yv12ToArgbRows_C, r::Yv12ToArgbRows_C},
};
#endif

const KernelIsa* IsaOf(const char* name) {
    for (const KernelIsa& isa : kKernelIsas)
        if (strcmp(isa.name, name) == 0) return &isa;
    return nullptr;
}

// Every kernel test goes through AvailableKernelChoices (ForEachVariant and
// the kernel-against-scalar tests): a kernel whose instruction set this
// processor has must be among them and select its own rows, or it would go
// untested here without anyone seeing it.  The verdict line is printed for
// tools/test, which shows it after the run.
TEST(ConvertCoverage, EveryKernelThisCpuCanRunIsTested) {
    __builtin_cpu_init();
    std::string tested, lacking, missed;
    for (const KernelChoice& known : KnownKernelChoices()) {
        const KernelIsa* isa = IsaOf(known.name);
        ASSERT_NE(isa, nullptr) << "kernel " << known.name << " has no instruction-set check here";
        bool available = false;
        for (const KernelChoice& choice : AvailableKernelChoices())
            if (strcmp(choice.name, known.name) == 0) available = true;
        EXPECT_EQ(available, isa->cpuHas())
            << known.name << ": the processor " << (isa->cpuHas() ? "has" : "lacks")
            << " its instruction set, but the kernel is " << (available ? "" : "not ") << "tested"
            << (getenv("ZORV_CPU_SCALAR") ? " (ZORV_CPU_SCALAR is set)" : "");
        if (available) {
            ScopedCpuMask mask(known.mask);
            const int64_t cached = 1, streamed = zorv::render::StreamingThresholdBytes() + 1;
            EXPECT_TRUE(r::SelectYuyvRow(cached) == isa->yuyv) << known.name << " mask, YUYV row";
            EXPECT_TRUE(r::SelectYuyvRow(streamed) == isa->yuyvStreamed)
                << known.name << " mask, streamed YUYV";
            EXPECT_TRUE(r::SelectYv12Rows(cached).line == isa->yv12Line) << known.name << " mask, YV12 line";
            EXPECT_TRUE(r::SelectYv12Rows(cached).pair == isa->yv12Pair) << known.name << " mask, YV12 lines";
            EXPECT_TRUE(r::SelectYv12Rows(streamed).pair == isa->yv12PairStreamed)
                << known.name << " mask, streamed YV12 lines";
        }
        (available ? tested : isa->cpuHas() ? missed : lacking) += std::string(" ") + known.name;
    }
    printf("conversion kernels tested on this CPU:%s; not run, the CPU lacks their instruction set:%s%s%s\n",
           tested.c_str(), lacking.empty() ? " none" : lacking.c_str(),
           missed.empty() ? "" : "; NOT TESTED although the CPU has them:", missed.c_str());
}

}  // namespace coverage

}  // namespace
