// Fuzz target: the display plan and drawing.  Any surface record (sizes,
// plane sizes, format), drawing size and destination goes through one of
// the four entries into a recording window; the outcome must be the one the
// display rules give: nothing for a null window or another format; the
// allocator's failure for a picture that cannot be held; nothing for planes
// that do not cover the layout; else one copy of the right arguments whose
// pixels are the reference conversion.
#include <memory>
#include <new>

#include "conversion_oracle.h"
#include "convert.h"
#include "fake_platform.h"
#include "fuzz_allocator.h"
#include "fuzz_check.h"
#include "surface_display.h"

namespace {

enum class Entry { kDraw, kDisplay, kYuyv, kYv12 };

struct Call {
    Entry entry;
    bool yv12;   // the converter the entry picks (for kDraw: from the format)
    bool drawn;  // the entry draws this format at all
    uint32_t drawWidth = 0, drawHeight = 0;
    int32_t destX = 0, destY = 0;
};

int32_t Side(FuzzedDataProvider& input, bool small, int32_t smallMax) {
    return small ? input.ConsumeIntegralInRange<int32_t>(-3, smallMax) : input.ConsumeIntegral<int32_t>();
}

// The rule of the pixel buffer's size, written out: a negative side or
// 0x40000000 pixels or more ask for SIZE_MAX.
size_t ExpectedBufferBytes(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return SIZE_MAX;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    return pixels >= 0x40000000u ? SIZE_MAX : size_t(pixels * 4);
}

bool PlanesCover(const ZORV_SURFACE& s, const zorv::PlaneNeeds& needs) {
    for (int i = 0; i < 3; ++i)
        if (needs.bytes[i] > 0 && (s.planes[i] == nullptr || s.sizes[i] < needs.bytes[i])) return false;
    return true;
}

void CheckCopy(const WindowCopy& made, const ZORV_SURFACE& s, const Call& call) {
    const zorv::render::DibCopyArgs& a = made.args;
    const uint32_t drawnWidth = call.drawWidth != 0 ? call.drawWidth : uint32_t(s.width);
    const uint32_t drawnHeight = call.drawHeight != 0 ? call.drawHeight : uint32_t(s.height);
    FUZZ_CHECK(a.destX == call.destX && a.destY == call.destY, "destination %d,%d", a.destX, a.destY);
    FUZZ_CHECK(a.width == drawnWidth && a.height == drawnHeight, "drawn %ux%u", a.width, a.height);
    FUZZ_CHECK(a.srcX == 0 && a.srcY == int32_t(int64_t(s.height) - int64_t(drawnHeight)), "source %d,%d",
               a.srcX, a.srcY);
    FUZZ_CHECK(a.startScan == 0 && a.scanLines == uint32_t(s.height), "scans %u+%u", a.startScan,
               a.scanLines);
    FUZZ_CHECK(a.colorUse == zorv::render::kDibRgbColors, "colour use %u", a.colorUse);
    const zorv::render::DibHeader& h = made.header;
    FUZZ_CHECK(h.biSize == 40 && h.biWidth == s.width && h.biHeight == -s.height && h.biPlanes == 1 &&
                   h.biBitCount == 32 && h.biCompression == zorv::render::kBiRgb && h.biSizeImage == 0 &&
                   h.biXPelsPerMeter == 0 && h.biYPelsPerMeter == 0 && h.biClrUsed == 0 &&
                   h.biClrImportant == 0,
               "header %dx%d", h.biWidth, h.biHeight);
    const auto* p = static_cast<const uint8_t*>(s.planes[0]);
    const std::vector<uint32_t> want =
        call.yv12 ? oracle::Yv12(p, static_cast<const uint8_t*>(s.planes[1]),
                                 static_cast<const uint8_t*>(s.planes[2]), s.width, s.height)
                  : oracle::Yuyv(p, s.width, s.height);
    FUZZ_CHECK(made.pixels == want, "pixels of %dx%d differ from the reference", s.width, s.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool small = input.ConsumeIntegralInRange(0, 3) != 0;
    ZORV_SURFACE s{};
    s.width = Side(input, small, 300);
    s.height = Side(input, small, 200);
    const int32_t formats[] = {ZORV_FORMAT_YUYV, ZORV_FORMAT_YV12, ZORV_FORMAT_H264,
                               input.ConsumeIntegral<int32_t>()};
    s.format = formats[input.ConsumeIntegralInRange(0, 3)];
    s.timestamp = input.ConsumeIntegral<uint64_t>();

    Call call;
    call.entry = static_cast<Entry>(input.ConsumeIntegralInRange(0, 3));
    const bool flag = input.ConsumeBool();
    switch (call.entry) {
        case Entry::kDraw:
            call.yv12 = s.format == ZORV_FORMAT_YV12;
            call.drawn = s.format == ZORV_FORMAT_YUYV || s.format == ZORV_FORMAT_YV12;
            break;
        case Entry::kDisplay:
            call.yv12 = flag, call.drawn = true;
            break;
        case Entry::kYuyv:
            call.yv12 = false, call.drawn = true;
            break;
        case Entry::kYv12:
            call.yv12 = true, call.drawn = true;
            break;
    }
    if (call.entry == Entry::kDraw || call.entry == Entry::kDisplay) {
        call.drawWidth =
            small ? input.ConsumeIntegralInRange<uint32_t>(0, 1200) : input.ConsumeIntegral<uint32_t>();
        call.drawHeight =
            small ? input.ConsumeIntegralInRange<uint32_t>(0, 900) : input.ConsumeIntegral<uint32_t>();
        call.destX = input.ConsumeIntegral<int32_t>();
        call.destY = input.ConsumeIntegral<int32_t>();
    }

    // Each plane: null, or bytes that hold the layout's need, one byte less,
    // or a size of the input's choosing; sizes[] says how many there are,
    // or (when lying is allowed) less.
    const zorv::PlaneNeeds needs =
        call.yv12 ? zorv::Yv12PlaneNeeds(s.width, s.height) : zorv::YuyvPlaneNeeds(s.width, s.height);
    std::unique_ptr<ExactBytes> planes[3];
    for (int i = 0; i < 3; ++i) {
        const int kind = input.ConsumeIntegralInRange(0, 7);
        if (kind == 0) continue;
        int64_t bytes = kind == 1   ? needs.bytes[i] - 1
                        : kind == 2 ? input.ConsumeIntegralInRange(0, 64)
                                    : needs.bytes[i];
        if (bytes < 0) bytes = 0;
        if (bytes > (int64_t(1) << 21)) bytes = int64_t(1) << 21;  // a huge plane is only ever short
        planes[i] = std::make_unique<ExactBytes>(size_t(bytes), 0, input);
        s.planes[i] = planes[i]->data();
        s.sizes[i] = int32_t(bytes);
        if (input.ConsumeBool() && input.ConsumeBool()) s.sizes[i] = input.ConsumeIntegral<int32_t>();
        if (s.sizes[i] > bytes) s.sizes[i] = int32_t(bytes);  // sizes[] never claims more than is there
    }

    zorv::render::NativeWindow window;
    zorv::render::NativeWindow* target = input.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : &window;
    bool failed = false;
    try {
        switch (call.entry) {
            case Entry::kDraw:
                DrawSurface(target, &s, call.drawWidth, call.drawHeight, call.destX, call.destY);
                break;
            case Entry::kDisplay:
                DisplaySurface(target, &s, call.yv12, call.drawWidth, call.drawHeight, call.destX,
                               call.destY);
                break;
            case Entry::kYuyv:
                DisplayYUYVSurface(target, &s);
                break;
            case Entry::kYv12:
                DisplayYV12Surface(target, &s);
                break;
        }
    } catch (const std::bad_alloc&) {
        failed = true;
    }

    const bool reached = target != nullptr && call.drawn;
    const size_t bytes = ExpectedBufferBytes(s.width, s.height);
    const bool allocates = reached && bytes <= kFuzzAllocationLimit;
    FUZZ_CHECK(failed == (reached && !allocates), "bad_alloc %d for a buffer of %zu bytes", failed, bytes);
    const bool copies = allocates && PlanesCover(s, needs);
    FUZZ_CHECK(window.copies.size() == (copies ? 1u : 0u), "%zu copies", window.copies.size());
    if (copies) CheckCopy(window.copies[0], s, call);

    const auto plan = zorv::render::PlanSurfaceDisplay(s, call.yv12, call.drawWidth, call.drawHeight,
                                                       call.destX, call.destY);
    FUZZ_CHECK(plan.bufferBytes == bytes, "plan asks %zu bytes, the rule %zu", plan.bufferBytes, bytes);
    return 0;
}
