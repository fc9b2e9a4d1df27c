/*
 * Delivers one surface per slot of a video channel, either drawn as a test pattern or taken from a
 * feed, raw or as H.264. PrepareRun sizes the plane buffers, opens an encoder where one is needed
 * and starts the feed; Deliver then fills a surface for one position, stamps it and calls the
 * callback, and EndRun drops the encoder. The paths share planes_, layout_ and accessUnit_, so a
 * surface points into buffers that a later delivery overwrites. The compression record changes
 * only between runs and takes effect when the next run is prepared.
 */
#include "video_channel.h"

#include <cstring>
#include <new>

#include "library_state.h"
#include "live_feed.h"
#include "test_pattern.h"

namespace zorv::sim {

ZORV_COMPRESSION_PARAMETERS DefaultCompressionParameters() {
    ZORV_COMPRESSION_PARAMETERS p;
    // Clearing the whole record also zeroes the reserved bytes, which
    // ValidateCompressionParameters insists on, so the defaults pass that check.
    std::memset(&p, 0, sizeof p);
    p.rateControl = 0;
    p.profile = 1;
    p.level = 0;
    p.bitrate = 6000;
    p.idrInterval = 50;
    return p;
}

ZORV_STATUS ValidateCompressionParameters(const ZORV_COMPRESSION_PARAMETERS& p) {
    // Level 0 leaves the choice to the encoder, so it skips the level table; every other level
    // must be listed there. The limits are inclusive: a bitrate of 240000 passes, 0 and 240001 do
    // not.
    bool ok = (p.rateControl == 0 || p.rateControl == 1) && (p.profile == 0 || p.profile == 1) &&
              (p.level == 0 || h264::IsLevel(p.level)) && p.bitrate >= 1 && p.bitrate <= 240000 &&
              p.idrInterval >= 1 && p.idrInterval <= 3600;
    for (uint8_t byte : p.reserved) ok = ok && byte == 0;
    return ok ? ZORV_STATUS_SUCCESS : ZORV_STATUS_INVALID_PARAMETER;
}

bool H264Size(int width, int height) {
    // 0x0 is an input without a signal. It is accepted although nothing can be encoded, because
    // PrepareRun opens no encoder for it and EncodeH264 delivers an empty access unit.
    return (width == 0 && height == 0) || h264::IsEncodableSize(width, height);
}

h264::EncoderConfig EncoderConfigFor(const VideoSignal& signal, const ZORV_COMPRESSION_PARAMETERS& p) {
    h264::EncoderConfig ec;
    ec.width = signal.width;
    ec.height = signal.height;
    ec.fpsNum = signal.fpsNum;
    ec.fpsDen = signal.fpsDen;
    ec.profile = p.profile;
    ec.level = p.level;
    ec.idrInterval = p.idrInterval;
    ec.rateControl = p.rateControl;
    ec.bitrate = p.bitrate;
    return ec;
}

VideoChannel::VideoChannel(uint32_t serial, const VideoChannelConfig& config)
    : Channel(Kind::kVideo, serial), config_(config), compression_(DefaultCompressionParameters()) {
    // At most one feed is made. Without footage feed_ stays null, which the rest of the class
    // reads as "draw the test pattern".
    if (config_.footage && config_.footage->live)
        feed_.reset(new LiveFeed(config_.footage, serial, config_.signal.fpsNum, config_.signal.fpsDen));
    else if (config_.footage)
        feed_.reset(new FootageFeed(config_.footage, serial));
}

std::string VideoChannel::DeleteNote() const { return feed_ ? feed_->Note() : ""; }

bool VideoChannel::PassesH264Through() const {
    // feed_ is set only when config_.footage is, so testing it first also covers the dereference.
    return feed_ && config_.footage->video.container == footage::Container::kH264;
}

// The channel's thread uses this class's overrides and buffers, so it must end here; by the time
// the base destructor runs, the members are gone and virtual calls no longer reach this class.
VideoChannel::~VideoChannel() { Stop(); }

ZORV_STATUS VideoChannel::SetCompression(const ZORV_COMPRESSION_PARAMETERS& p) {
    if (config_.format != ZORV_FORMAT_H264) return ZORV_STATUS_INVALID_FORMAT;
    const h264::EncoderConfig ec = EncoderConfigFor(config_.signal, p);
    // Automatic level and 0x0 signals have nothing to check. The test uses the same
    // EncoderConfigFor as OpenEncoder, so both judge the same size, rate and bitrate.
    if (p.level != 0 && ec.width > 0 && !h264::LevelHolds(p.level, ec)) return ZORV_STATUS_INVALID_PARAMETER;
    return WhileStopped([&] {
        compression_ = p;
        return ZORV_STATUS_SUCCESS;
    });
}

ZORV_STATUS VideoChannel::PrepareRun() {
    const int w = config_.signal.width, h = config_.signal.height;
    try {
        if (PassesH264Through()) {
            layout_ = PlaneLayout();  // the access units come from the file
        } else if (config_.format == ZORV_FORMAT_H264) {
            // Planar 4:2:0 input of the encoder, lines unpadded.
            layout_ = PlaneLayout();
            // Chroma is halved in both directions: 1280x720 gives pitches 1280, 640, 640 and sizes
            // 921600, 230400, 230400.
            layout_.pitches[0] = w;
            layout_.pitches[1] = layout_.pitches[2] = w / 2;
            layout_.sizes[0] = w * h;
            layout_.sizes[1] = layout_.sizes[2] = (w / 2) * (h / 2);
        } else {
            RawLayout(config_.format, w, h, &layout_);
        }
        // The extra byte keeps data() pointing at real storage when a plane's size is 0; the empty
        // surfaces below rely on that for plane 0.
        for (int i = 0; i < 3; ++i) planes_[i].assign(size_t(layout_.sizes[i]) + 1, 0);
        // The buffers have just been zeroed, so the first FillPattern of the run must draw every
        // row.
        planesHoldAFrame_ = false;
    } catch (const std::bad_alloc&) {
        return ZORV_STATUS_OUT_OF_MEMORY;
    }
    // Channels that pass H.264 through or have no picture leave encoder_ null. A failure here
    // returns before the feed has been touched.
    if (config_.format == ZORV_FORMAT_H264 && !PassesH264Through() && w > 0 && h > 0) {
        const ZORV_STATUS status = OpenEncoder();
        if (status != ZORV_STATUS_SUCCESS) return status;
    }
    if (feed_) {
        feed_->Forget();
        // Here the feed, not encoder_, receives the encoder choice and the current compression
        // record, and it needs them before its run begins.
        if (PassesH264Through())
            feed_->UseEncoder(config_.encoder, EncoderConfigFor(config_.signal, compression_));
        feed_->BeginRun();
    }
    return ZORV_STATUS_SUCCESS;
}

ZORV_STATUS VideoChannel::OpenEncoder() {
    h264::OpenResult opened =
        h264::OpenEncoder(config_.encoder, EncoderConfigFor(config_.signal, compression_));
    if (opened.encoder) {
        encoder_ = std::move(opened.encoder);
        return ZORV_STATUS_SUCCESS;
    }
    // Only exhausted memory keeps its own status; any other reason for refusal is reported as an
    // invalid parameter, with the encoder's explanation in the note.
    const bool memory = opened.failure == h264::OpenFailure::kOutOfMemory;
    const VideoSignal& s = config_.signal;
    SayNote(("C" + std::to_string(serial())).c_str(),
            Format("the %s encoder cannot encode %dx%d at %d/%d pictures a second (%s); the channel does not "
                   "start (%s)",
                   config_.encoder == h264::EncoderKind::kX264 ? "x264" : "lossless", s.width, s.height,
                   s.fpsNum, s.fpsDen, opened.why.c_str(),
                   memory ? "ZORV_STATUS_OUT_OF_MEMORY" : "ZORV_STATUS_INVALID_PARAMETER"));
    return memory ? ZORV_STATUS_OUT_OF_MEMORY : ZORV_STATUS_INVALID_PARAMETER;
}

void VideoChannel::EndRun() {
    // Dropping the encoder makes the next PrepareRun open a new stream, which is how each start
    // gets its own IDR picture.
    encoder_.reset();
    if (feed_) feed_->EndRun();
}

uint64_t VideoChannel::DueNs(uint64_t slots) const {
    // Scaling the total count, not adding up rounded frame durations, keeps rounding errors from
    // accumulating. At 25/1, slot 3 is due at 3 * 1000000000 / 25 = 120000000 ns.
    return ScaleCount(slots, 1000000000ull * uint64_t(config_.signal.fpsDen),
                      uint64_t(config_.signal.fpsNum));
}

void VideoChannel::FillPattern(uint32_t frame, uint8_t* y, int yPitch, uint8_t* u, uint8_t* v, int cPitch) {
    const int w = config_.signal.width, h = config_.signal.height;
    int ranges[3][2] = {{0, h}};
    // Once the planes hold a frame, only the rows that change are redrawn. This works only while
    // nothing else writes to the planes between two pattern frames.
    const int count = planesHoldAFrame_ ? pattern::FrameDependentRows(w, h, ranges) : 1;
    for (int r = 0; r < count; ++r) {
        // A null u selects packed YUYV, where yPitch and cPitch are not used.
        if (u) {
            pattern::FillPlanar420Rows(y, yPitch, u, v, cPitch, w, h, frame, ranges[r][0], ranges[r][1]);
        } else {
            pattern::FillYuyvRows(y, w, h, frame, ranges[r][0], ranges[r][1]);
        }
    }
    planesHoldAFrame_ = true;
}

void VideoChannel::FillRaw(uint32_t frame, ZORV_SURFACE* surface) {
    if (config_.format == ZORV_FORMAT_YV12) {
        // Plane 1 is V, plane 2 is U.
        FillPattern(frame, planes_[0].data(), layout_.pitches[0], planes_[2].data(), planes_[1].data(),
                    layout_.pitches[1]);
    } else {
        FillPattern(frame, planes_[0].data(), layout_.pitches[0], nullptr, nullptr, 0);
    }
    DescribePlanes(surface);
}

void VideoChannel::DescribePlanes(ZORV_SURFACE* surface) const {
    for (int i = 0; i < 3; ++i) {
        // Plane 0 gets a pointer even when empty; an empty plane 1 or 2 is given as null.
        surface->planes[i] =
            layout_.sizes[i] > 0 || i == 0 ? const_cast<uint8_t*>(planes_[i].data()) : nullptr;
        surface->sizes[i] = layout_.sizes[i];
        surface->pitches[i] = layout_.pitches[i];
    }
}

void VideoChannel::EncodeH264(uint32_t frame, ZORV_SURFACE* surface) {
    const int w = config_.signal.width, h = config_.signal.height;
    accessUnit_.clear();
    // This guard matches the one in PrepareRun: for a 0x0 signal encoder_ is null and must not be
    // called.
    if (w > 0 && h > 0) {
        // With a feed, FillFootage has already put the picture into the planes, and drawing the
        // pattern would overwrite it.
        if (!feed_)
            FillPattern(frame, planes_[0].data(), layout_.pitches[0], planes_[1].data(), planes_[2].data(),
                        layout_.pitches[1]);
        // A picture the encoder could not make is delivered as an empty access unit, never half.
        encoder_->Encode(planes_[0].data(), layout_.pitches[0], planes_[1].data(), planes_[2].data(),
                         layout_.pitches[1], &accessUnit_);
    }
    surface->planes[0] = accessUnit_.empty() ? planes_[0].data() : accessUnit_.data();
    surface->sizes[0] = int32_t(accessUnit_.size());
}

FeedResult VideoChannel::FillFootage(uint32_t frame, ZORV_SURFACE* surface) {
    FeedResult result;
    if (PassesH264Through()) {
        result = feed_->NextAccessUnit(&accessUnit_);
        surface->planes[0] = accessUnit_.empty() ? planes_[0].data() : accessUnit_.data();
        surface->sizes[0] = int32_t(accessUnit_.size());
    } else if (config_.format == ZORV_FORMAT_H264) {
        result = feed_->FillPicture(frame, planes_[0].data(), layout_.pitches[0], planes_[1].data(),
                                    planes_[2].data(), layout_.pitches[1]);
        if (result == FeedResult::kPicture) EncodeH264(frame, surface);
    } else {
        uint8_t* y = planes_[0].data();
        // YV12: plane 1 is V, plane 2 is U.
        result = config_.format == ZORV_FORMAT_YV12
                     ? feed_->FillPicture(frame, y, layout_.pitches[0], planes_[2].data(), planes_[1].data(),
                                          layout_.pitches[1])
                     : feed_->FillPicture(frame, y, 0, nullptr, nullptr, 0);
        if (result == FeedResult::kPicture) DescribePlanes(surface);
    }
    if (result == FeedResult::kNoSignal) {
        // What a channel without a signal delivers: a 0x0 surface whose plane 0 is a valid byte.
        std::memset(surface, 0, sizeof *surface);
        surface->planes[0] = planes_[0].data();
    }
    return result;
}

bool VideoChannel::Deliver(uint64_t position, void* function, void* context) {
    ZORV_VIDEO_CALLBACK_INFO info;
    std::memset(&info, 0, sizeof info);
    ZORV_SURFACE* surface = &info.surface;
    FeedResult footage = FeedResult::kPicture;
    if (feed_) {
        footage = FillFootage(uint32_t(position), surface);
        // The callback is not called for this slot, and false tells the caller that nothing was
        // delivered.
        if (footage == FeedResult::kNothing) return false;
    } else if (config_.format == ZORV_FORMAT_H264) {
        EncodeH264(uint32_t(position), surface);
    } else {
        FillRaw(uint32_t(position), surface);
    }
    const bool signal = footage != FeedResult::kNoSignal;
    surface->width = signal ? config_.signal.width : 0;
    surface->height = signal ? config_.signal.height : 0;
    surface->format = config_.format;
    // Uses the full 64-bit position, while the frame number passed above is cut to 32 bits. At
    // 25/1, position 3 adds 3 * 10000000 / 25 = 1200000 units of 100 ns.
    surface->timestamp =
        config_.firstTimestamp +
        ScaleCount(position, 10000000ull * uint64_t(config_.signal.fpsDen), uint64_t(config_.signal.fpsNum));
    info.context = context;
    info.channel = config_.handle;
    if (function) reinterpret_cast<ZORV_VIDEO_CALLBACK>(function)(&info);
    return true;
}

}  // namespace zorv::sim
