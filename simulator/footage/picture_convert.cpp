/*
 * Turns one picture, seen through the plane pointers and pitches of a SourcePicture, into packed
 * YUYV or planar 4:2:0, and remaps finished output from full to studio range. ViewPicture only
 * computes pointers, so the caller's bytes and the neutral line must outlive the view. The two
 * converters read through it, by whole rows where the layouts match and pixel by pixel elsewhere.
 * The range functions then work in place on the destination and must run once per picture, since a
 * second pass would compress the values again.
 */
#include "picture_convert.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorv::footage {
namespace {

// Mono counts as full horizontal resolution, so its chroma is indexed by x itself and the neutral
// line needs one byte per pixel of width.
int ShiftX(Chroma c) { return c == Chroma::k444 || c == Chroma::kMono ? 0 : 1; }
int ShiftY(Chroma c) { return c == Chroma::k420 ? 1 : 0; }

// Cb (plane 1) or Cr (plane 2) of pixel (x, y).
uint8_t ChromaAt(const SourcePicture& p, int plane, int x, int y) {
    // A pair takes four bytes, Y0 U Y1 V, and x / 2 picks the pair: for x = 5 the U is at byte 4 *
    // 2 + 1 = 9 of the line and the V at byte 11.
    if (p.chroma == Chroma::kYuyv)
        return p.planes[0][int64_t(y) * p.pitches[0] + 4 * (x / 2) + (plane == 1 ? 1 : 3)];
    return p.planes[plane][int64_t(y >> ShiftY(p.chroma)) * p.pitches[plane] + (x >> ShiftX(p.chroma))];
}

uint8_t LumaAt(const SourcePicture& p, int x, int y) {
    if (p.chroma == Chroma::kYuyv) return p.planes[0][int64_t(y) * p.pitches[0] + 2 * x];
    return p.planes[0][int64_t(y) * p.pitches[0] + x];
}

struct RangeTables {
    uint8_t luma[256], chroma[256];
    RangeTables() {
        for (int v = 0; v < 256; ++v) {
            // Adding 127 before the division rounds to nearest. The ends map to 16 and 235 for
            // luma, 16 and 240 for chroma, and chroma 128 stays 128 (28799 / 255 = 112, plus 16),
            // so grey stays grey.
            luma[v] = uint8_t(16 + (219 * v + 127) / 255);
            chroma[v] = uint8_t(16 + (224 * v + 127) / 255);
        }
    }
};
const RangeTables& Tables() {
    // Built on the first call and only read afterwards; the language makes this initialisation
    // happen once even when threads race to it.
    static const RangeTables tables;
    return tables;
}

// One line of YUYV from a luma line and chroma lines of kStep samples per
// pixel pair (1: 4:2:0 and 4:2:2, 2: 4:4:4 and mono), a word per pair.
template <int kStep>
void PackYuyvRow(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int pairs, uint8_t* out) {
    int k = 0;
#if defined(__SSE2__)
    // Only step 1 has its chroma samples adjacent, as the eight-byte loads need; step 2 goes
    // wholly through the scalar loop.
    if (kStep == 1) {
        // Eight pairs at a time: Cb and Cr interleaved, then luma interleaved with them.
        for (; k + 8 <= pairs; k += 8) {
            // The loop condition keeps these 16 luma and 8 + 8 chroma bytes inside the row. With
            // 20 pairs, k stops at 16 and the scalar loop packs the last four.
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + 2 * k));
            const __m128i uv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + k)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + k)));
            // The low halves give pairs k to k + 3 and the high halves pairs k + 4 to k + 7, 16
            // output bytes each.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm_unpacklo_epi8(y, uv));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k + 16), _mm_unpackhi_epi8(y, uv));
        }
    }
#endif
    for (; k < pairs; ++k) {
        // The bytes come out as Y0 Cb Y1 Cr when the word is stored little-endian; memcpy lets out
        // have any alignment.
        const uint32_t word = uint32_t(luma[2 * k]) | uint32_t(cb[k * kStep]) << 8 |
                              uint32_t(luma[2 * k + 1]) << 16 | uint32_t(cr[k * kStep]) << 24;
        std::memcpy(out + 4 * k, &word, 4);
    }
}

void MapRow(uint8_t* row, int count, const uint8_t* table) {
    for (int i = 0; i < count; ++i) row[i] = table[row[i]];
}

}  // namespace

uint8_t StudioLuma(uint8_t full) { return Tables().luma[full]; }
uint8_t StudioChroma(uint8_t full) { return Tables().chroma[full]; }

SourcePicture ViewPicture(const VideoFootage& footage, const uint8_t* bytes, std::vector<uint8_t>* neutral) {
    SourcePicture p;
    p.width = footage.width;
    p.height = footage.height;
    p.chroma = footage.chroma;
    const int w = footage.width, h = footage.height;
    if (p.chroma == Chroma::kYuyv) {
        p.planes[0] = bytes;
        p.pitches[0] = 2 * w;
        return p;
    }
    // Odd sizes round up so that the last column and line still have chroma: a 5x3 picture in
    // 4:2:0 has chroma planes of 3x2.
    const int cw = p.chroma == Chroma::k444 ? w : (w + 1) / 2;
    const int ch = p.chroma == Chroma::k420 ? (h + 1) / 2 : h;
    p.planes[0] = bytes;
    p.pitches[0] = w;
    if (p.chroma == Chroma::kMono) {
        // Both chroma planes point into this vector, so it must not be resized or destroyed while
        // the view is in use.
        neutral->assign(size_t(w), 128);
        p.planes[1] = p.planes[2] = neutral->data();
        return p;  // chroma pitches 0: every line is the neutral one
    }
    const uint8_t* first = bytes + int64_t(w) * h;
    const uint8_t* second = first + int64_t(cw) * ch;
    // Exchanging the pointers here lets the rest of the code take plane 1 as Cb whichever plane
    // the file stores first.
    p.planes[1] = footage.swapChroma ? second : first;
    p.planes[2] = footage.swapChroma ? first : second;
    p.pitches[1] = p.pitches[2] = cw;
    return p;
}

void ToYuyv(const SourcePicture& p, uint8_t* dst) {
    const int w = p.width, h = p.height;
    if (p.chroma == Chroma::kYuyv) {
        // One copy is enough because ViewPicture sets the pitch to 2 * w, with no padding between
        // lines; a view with any other pitch would not fit this branch.
        std::memcpy(dst, p.planes[0], size_t(2) * w * h);
        return;
    }
    // With an even width no pair crosses a line end, so each line can be packed by itself.
    if (w % 2 == 0) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* luma = p.planes[0] + int64_t(y) * p.pitches[0];
            const int64_t row = int64_t(y >> ShiftY(p.chroma));
            const uint8_t* cb = p.planes[1] + row * p.pitches[1];
            const uint8_t* cr = p.planes[2] + row * p.pitches[2];
            uint8_t* out = dst + int64_t(y) * 2 * w;
            if (ShiftX(p.chroma))
                PackYuyvRow<1>(luma, cb, cr, w / 2, out);
            else
                PackYuyvRow<2>(luma, cb, cr, w / 2, out);
        }
        return;
    }
    // Odd width: pixel i of the picture at byte 2i; the pair's first pixel
    // may lie at the end of the line above.
    const int64_t count = int64_t(w) * h;
    // With w = 3, pixels 2 and 3 form a pair: pixel 3 is (0, 1), yet its Cr comes from pixel (2,
    // 0). Even i carries Cb and odd i carries Cr, so an odd pixel count ends with a Cb alone.
    for (int64_t i = 0; i < count; ++i) {
        const int x = int(i % w), y = int(i / w);
        dst[2 * i] = LumaAt(p, x, y);
        const int64_t first = i & ~int64_t(1);
        dst[2 * i + 1] = ChromaAt(p, i == first ? 1 : 2, int(first % w), int(first / w));
    }
}

void ToPlanar420(const SourcePicture& p, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    const int w = p.width, h = p.height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    for (int row = 0; row < h; ++row) {
        uint8_t* out = y + int64_t(row) * yPitch;
        if (p.chroma == Chroma::kYuyv) {
            for (int x = 0; x < w; ++x) out[x] = LumaAt(p, x, row);
        } else {
            std::memcpy(out, p.planes[0] + int64_t(row) * p.pitches[0], size_t(w));
        }
    }
    for (int j = 0; j < ch; ++j) {
        uint8_t* cb = u + int64_t(j) * cPitch;
        uint8_t* cr = v + int64_t(j) * cPitch;
        if (p.chroma == Chroma::k420 || p.chroma == Chroma::k422) {
            const int64_t row = p.chroma == Chroma::k420 ? j : 2 * j;
            std::memcpy(cb, p.planes[1] + row * p.pitches[1], size_t(cw));
            std::memcpy(cr, p.planes[2] + row * p.pitches[2], size_t(cw));
            continue;
        }
        // Handles 4:4:4, mono and YUYV, whose chroma rows cannot be copied as they are. 2 * i and
        // 2 * j stay below w and h because cw and ch are rounded up by at most half a block.
        for (int i = 0; i < cw; ++i) {
            cb[i] = ChromaAt(p, 1, 2 * i, 2 * j);
            cr[i] = ChromaAt(p, 2, 2 * i, 2 * j);
        }
    }
}

void YuyvToStudioRange(uint8_t* dst, int width, int height) {
    const RangeTables& t = Tables();
    const int64_t count = int64_t(width) * height;
    for (int64_t i = 0; i < count; ++i) {
        dst[2 * i] = t.luma[dst[2 * i]];
        dst[2 * i + 1] = t.chroma[dst[2 * i + 1]];
    }
}

void PlanarToStudioRange(uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch, int width, int height) {
    const RangeTables& t = Tables();
    // Only the first width bytes of a row are mapped; what lies between them and the pitch is left
    // as it was.
    for (int row = 0; row < height; ++row) MapRow(y + int64_t(row) * yPitch, width, t.luma);
    for (int j = 0; j < (height + 1) / 2; ++j) {
        MapRow(u + int64_t(j) * cPitch, (width + 1) / 2, t.chroma);
        MapRow(v + int64_t(j) * cPitch, (width + 1) / 2, t.chroma);
    }
}

void FillBlackYuyv(uint8_t* dst, int width, int height) {
    const int64_t count = int64_t(width) * height;
    for (int64_t i = 0; i < count; ++i) {
        dst[2 * i] = 16;
        dst[2 * i + 1] = 128;
    }
}

void FillBlackPlanar(uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch, int width, int height) {
    for (int row = 0; row < height; ++row) std::memset(y + int64_t(row) * yPitch, 16, size_t(width));
    for (int j = 0; j < (height + 1) / 2; ++j) {
        std::memset(u + int64_t(j) * cPitch, 128, size_t((width + 1) / 2));
        std::memset(v + int64_t(j) * cPitch, 128, size_t((width + 1) / 2));
    }
}

}  // namespace zorv::footage
