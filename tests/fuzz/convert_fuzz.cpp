// Fuzz target: both picture converters through every row kernel this
// processor runs.  Planes hold exactly the bytes the layout reads and the
// output exactly width x height words (ASan reports any access past them),
// at any alignment; every word must equal the scalar reference's.
#include <string.h>

#include <memory>

#include "conversion_oracle.h"
#include "convert.h"
#include "fuzz_check.h"

namespace {

using zorv::render::KernelChoice;

struct Picture {
    bool yv12;
    int32_t width, height;
};

void CheckWords(const uint32_t* got, const std::vector<uint32_t>& want, const Picture& p,
                const KernelChoice& kernel) {
    for (size_t i = 0; i < want.size(); ++i)
        FUZZ_CHECK(got[i] == want[i], "%s %dx%d %s: word %zu is 0x%08x, the reference 0x%08x",
                   p.yv12 ? "yv12" : "yuyv", p.width, p.height, kernel.name, i, got[i], want[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Picture p;
    p.yv12 = input.ConsumeBool();
    p.width = input.ConsumeIntegralInRange<int32_t>(-2, 2000);
    p.height = input.ConsumeIntegralInRange<int32_t>(-2, 40);
    if (int64_t(p.width) * p.height > 40000) p.height = 40000 / p.width;
    const size_t planeShift = input.ConsumeIntegralInRange<size_t>(0, 63);
    const size_t outShift = input.ConsumeIntegralInRange<size_t>(0, 15);

    const zorv::PlaneNeeds needs =
        p.yv12 ? zorv::Yv12PlaneNeeds(p.width, p.height) : zorv::YuyvPlaneNeeds(p.width, p.height);
    ExactBytes plane0(size_t(needs.bytes[0]), planeShift, input);
    ExactBytes plane1(size_t(needs.bytes[1]), planeShift, input);
    ExactBytes plane2(size_t(needs.bytes[2]), planeShift, input);
    ZORV_SURFACE surface{};
    surface.planes[0] = plane0.data(), surface.planes[1] = plane1.data(), surface.planes[2] = plane2.data();

    // The words the caller must give: YUYV converts the signed product
    // (-2 x -2 is four pixels), YV12 nothing unless both sides are positive.
    const int64_t product = int64_t(p.width) * p.height;
    const size_t words =
        p.yv12 ? (p.width > 0 && p.height > 0 ? size_t(product) : 0) : (product > 0 ? size_t(product) : 0);
    const std::vector<uint32_t> want =
        words == 0 ? std::vector<uint32_t>()
        : p.yv12   ? oracle::Yv12(plane0.data(), plane1.data(), plane2.data(), p.width, p.height)
                   : oracle::Yuyv(plane0.data(), p.width, p.height);

    const std::unique_ptr<uint32_t[]> store(new uint32_t[words + outShift]);
    uint32_t* out = store.get() + outShift;
    for (const KernelChoice& kernel : zorv::render::AvailableKernelChoices()) {
        zorv::render::SetCpuMask(kernel.mask);
        memset(out, 0x5A, words * sizeof(uint32_t));
        if (p.yv12)
            ConvertYV12ToRGB32(p.width, p.height, &surface, out);
        else
            ConvertYUYVToRGB32(p.width, p.height, plane0.data(), out);
        CheckWords(out, want, p, kernel);
    }
    zorv::render::SetCpuMask(zorv::render::kCpuAll);
    return 0;
}
