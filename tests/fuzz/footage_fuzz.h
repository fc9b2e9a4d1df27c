// footage_fuzz.h - what the footage readers' fuzz targets share: the checks
// that whatever a reader accepts lies inside the file, and a play of it
// through the player and the converters into buffers of exactly the bytes
// the layouts need (ASan reports a byte past them).
#pragma once

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "footage_player.h"
#include "fuzz_check.h"
#include "picture_convert.h"
#include "video_footage.h"

namespace footagefuzz {

using namespace zorv::footage;

inline void CheckInside(const VideoFootage& v, uint64_t size) {
    FUZZ_CHECK(v.width >= 1 && v.height >= 1 && v.width <= 8192 && v.height <= 8192, "size %dx%d", v.width,
               v.height);
    FUZZ_CHECK((v.fpsNum == 0) == (v.fpsDen == 0) && int64_t(v.fpsNum) <= int64_t(v.fpsDen) * 1000,
               "rate %d/%d", v.fpsNum, v.fpsDen);
    FUZZ_CHECK(v.FrameCount() > 0, "no frame accepted");
    if (v.container == Container::kH264) {
        uint64_t end = 0;
        for (const AccessUnit& u : v.units) {
            FUZZ_CHECK(u.offset >= end && u.offset + u.size <= size && u.size > 0, "unit at %llu+%u",
                       (unsigned long long)u.offset, u.size);
            FUZZ_CHECK(u.audBytes <= u.size, "delimiter of %u bytes in a unit of %u", u.audBytes, u.size);
            FUZZ_CHECK(!u.idr || u.parameters < v.parameterSets.size(), "parameter sets %u", u.parameters);
            end = u.offset + u.size;
        }
        FUZZ_CHECK(v.units[0].idr, "the first unit is no IDR");
        return;
    }
    for (uint64_t f = 0; f < v.FrameCount(); ++f)
        FUZZ_CHECK(v.FrameOffset(f) + v.pictureBytes <= size, "frame %llu past the end",
                   (unsigned long long)f);
}

// Plays `slots` slots of the footage as a channel would, converting each
// picture that is not too large into YUYV and planar 4:2:0.
inline void Play(const VideoFootage& v, ByteSource& file, EndMode end, int slots) {
    FootageEntry entry;
    entry.end = end;
    entry.frames = 2;
    FootagePlayer player(v, entry);
    player.BeginRun();
    const bool convert = v.container != Container::kH264 && v.pictureBytes <= (1u << 20);
    std::vector<uint8_t> neutral;
    for (int i = 0; i < slots; ++i) {
        const Slot slot = player.Next();
        FUZZ_CHECK(slot.frame < v.FrameCount(), "slot frame %llu", (unsigned long long)slot.frame);
        if (slot.kind != SlotKind::kFrame || !convert) continue;
        // Fresh vectors hold exactly their size: ASan reports a byte read or written past them.
        std::vector<uint8_t> picture(size_t(v.pictureBytes));
        FUZZ_CHECK(file.ReadExactly(v.FrameOffset(slot.frame), picture.data(), picture.size()),
                   "frame unread");
        const SourcePicture view = ViewPicture(v, picture.data(), &neutral);
        const size_t w = size_t(v.width), h = size_t(v.height), cw = (w + 1) / 2, ch = (h + 1) / 2;
        std::vector<uint8_t> yuyv(2 * w * h), y(w * h), u(cw * ch), vv(cw * ch);
        ToYuyv(view, yuyv.data());
        ToPlanar420(view, y.data(), int(w), u.data(), vv.data(), int(cw));
        if (v.fullRange) {
            YuyvToStudioRange(yuyv.data(), v.width, v.height);
            PlanarToStudioRange(y.data(), int(w), u.data(), vv.data(), int(cw), v.width, v.height);
        }
    }
}

}  // namespace footagefuzz
