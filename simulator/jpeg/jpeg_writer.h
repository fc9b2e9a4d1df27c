// jpeg_writer.h - snapshots of video surfaces as baseline JPEG files.
//
// Converts a YUYV or YV12 surface (layouts of zorv.h: YUYV lines packed,
// 2 * width bytes; YV12 lines raised to 16-byte multiples, plane 1 V, plane 2
// U) to RGB with the BT.601 studio-range formula the viewers paint with, and
// encodes it as a baseline JPEG with Debian's stb_image_write (4:2:0 chroma
// up to quality 90, 4:4:4 above).  The file is written under a temporary name
// in the target's folder and renamed over `path`, so that `path` holds either
// its previous content or the whole new file, never a part of one.
#pragma once

#include "zorv.h"

namespace zorv::jpeg {

// Returns ZORV_STATUS_SUCCESS, or without writing anything (checked in
// this order: path, format, quality, size, planes):
//   ZORV_STATUS_NULL_POINTER    path null or empty, a plane the format needs is null;
//   ZORV_STATUS_INVALID_FORMAT  format other than YUYV or YV12;
//   ZORV_STATUS_INVALID_QUALITY quality outside 1..100;
//   ZORV_STATUS_INVALID_SIZE    width or height <= 0 or above 65535, or a plane
//                               (sizes[]) smaller than the layout needs;
//   ZORV_STATUS_OUT_OF_MEMORY   no memory for the RGB picture;
//   ZORV_STATUS_FILE_ERROR      the file could not be written or renamed.
ZORV_STATUS SaveSurface(const char* path, const ZORV_SURFACE& surface, int quality);

}  // namespace zorv::jpeg
