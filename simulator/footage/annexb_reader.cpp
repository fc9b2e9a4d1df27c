#include "video_footage.h"

namespace zorv::footage {

bool ReadAnnexB(ByteSource&, const std::string&, VideoFootage*, std::string* why) {
    *why = "H.264";
    return false;
}

}  // namespace zorv::footage
