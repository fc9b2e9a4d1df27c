// x264 behind the PictureEncoder interface, configured as a capture board's
// low-latency encoder: no B-frames and no look-ahead (each Encode returns
// the access unit of the picture it was given), an IDR exactly every
// idrInterval pictures and no scene-cut ones, SPS and PPS before each IDR,
// an access unit delimiter first in each access unit.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "picture_encoder.h"

extern "C" {
#include <x264.h>
}

namespace zorv::h264 {
namespace {

// The preset chosen by bench/simulator's measurements (bench/README.md).
constexpr const char* kPreset = "superfast";

// Macroblocks a second per x264 thread: half of 1920x1080 at 60 pictures a
// second, so that a costly picture (an IDR) still comes within its slot.
constexpr int64_t kMacroblocksPerThread = 120 * 68 * 60 / 2;
constexpr int kMaxThreads = 8;

// x264's threads for a picture size and rate: one up to half of 1080p60's
// macroblocks a second, then one more per half of it, at most one per
// processor and 8.
int ThreadsFor(const EncoderConfig& config) {
    const int64_t mbs = int64_t(MacroblocksFor(config.width)) * MacroblocksFor(config.height);
    const int64_t perSecond = config.fpsDen > 0 ? mbs * config.fpsNum / config.fpsDen : mbs;
    const int64_t wanted = (perSecond + kMacroblocksPerThread - 1) / kMacroblocksPerThread;
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<int64_t>(wanted, 1, std::min(processors, kMaxThreads)));
}

// x264's messages are kept, not printed: the last error names the reason
// when the encoder cannot be opened.
void KeepMessage(void* private_, int level, const char* format, va_list args) {
    if (level > X264_LOG_ERROR) return;
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    std::string* last = static_cast<std::string*>(private_);
    *last = text;
    while (!last->empty() && (last->back() == '\n' || last->back() == '\r')) last->pop_back();
}

void Configure(const EncoderConfig& config, x264_param_t* p) {
    p->i_csp = X264_CSP_I420;
    p->i_width = config.width;
    p->i_height = config.height;
    p->i_fps_num = uint32_t(config.fpsNum > 0 ? config.fpsNum : 60);
    p->i_fps_den = uint32_t(config.fpsDen > 0 ? config.fpsDen : 1);
    p->i_timebase_num = p->i_fps_den;
    p->i_timebase_den = p->i_fps_num;
    p->b_vfr_input = 0;
    p->i_threads = ThreadsFor(config);
    p->b_sliced_threads = p->i_threads > 1;  // threads share a picture: no frame of delay
    p->i_sync_lookahead = 0;
    p->rc.i_lookahead = 0;
    p->rc.b_mb_tree = 0;
    p->i_bframe = 0;
    p->i_keyint_max = std::max(config.idrInterval, 1);
    p->i_keyint_min = p->i_keyint_max;
    p->i_scenecut_threshold = 0;
    p->b_intra_refresh = 0;
    p->b_open_gop = 0;
    p->i_level_idc = ChooseLevel(config);
    p->b_aud = 1;
    p->b_repeat_headers = 1;
    p->b_annexb = 1;
    // The pattern's and the viewers' colours: studio range BT.601.
    p->vui.i_sar_width = p->vui.i_sar_height = 1;
    p->vui.i_vidformat = 5;
    p->vui.b_fullrange = 0;
    p->vui.i_colorprim = p->vui.i_transfer = p->vui.i_colmatrix = 6;
    p->rc.i_rc_method = X264_RC_ABR;
    p->rc.i_bitrate = config.bitrate;
    if (config.rateControl == 0) {
        // Constant bit rate as a board delivers it: the decoder's buffer
        // drains at the bitrate and holds half a second (so that no second
        // carries more than 1.5 times it), and filler data makes up what a
        // still picture leaves unused, so the rate holds on any content.
        p->rc.i_vbv_max_bitrate = config.bitrate;
        p->rc.i_vbv_buffer_size = std::max(config.bitrate / 2, 1);
        p->i_nal_hrd = X264_NAL_HRD_CBR;
        p->rc.b_filler = 1;
    } else {
        // Variable bit rate: the average held to the bitrate over seconds, not
        // over the whole recording (x264's default tolerance lets a costly
        // stretch run 10 % and more above it).
        p->rc.f_rate_tolerance = 0.1f;
    }
}

// x264's own SEI, user data naming its version and options: not a board's.
bool IsX264Signature(const x264_nal_t& nal) {
    if (nal.i_type != NAL_SEI) return false;
    const uint8_t* p = nal.p_payload;
    const uint8_t* end = p + nal.i_payload;
    while (p < end && *p == 0) ++p;  // the start code's zeros, then its one
    constexpr int kUserDataUnregistered = 5;
    return end - p >= 3 && p[1] == 0x06 && p[2] == kUserDataUnregistered;
}

class X264Encoder : public PictureEncoder {
public:
    ~X264Encoder() override {
        if (encoder_) x264_encoder_close(encoder_);  // joins x264's threads
    }

    // False with *result's failure and why set when x264 refuses the
    // configuration or cannot open.
    bool Open(const EncoderConfig& config, OpenResult* result) {
        idrInterval_ = uint64_t(std::max(config.idrInterval, 1));
        x264_param_t p;
        if (x264_param_default_preset(&p, kPreset, "zerolatency") < 0) return Refuse("preset", result);
        p.pf_log = KeepMessage;
        p.p_log_private = &lastError_;
        p.i_log_level = X264_LOG_ERROR;
        Configure(config, &p);
        if (x264_param_apply_profile(&p, config.profile == 0 ? "baseline" : "main") < 0)
            return Refuse("profile", result);
        encoder_ = x264_encoder_open(&p);
        if (!encoder_) {
            // x264 names a refused parameter through pf_log; an allocation that
            // failed it reports only on stderr itself ("malloc of size N failed").
            const bool memory = lastError_.empty();
            result->failure = memory ? OpenFailure::kOutOfMemory : OpenFailure::kRefused;
            result->why = memory ? "x264 could not allocate its pictures" : lastError_;
            return false;
        }
        return true;
    }

    bool Encode(const uint8_t* y, int yPitch, const uint8_t* u, const uint8_t* v, int cPitch,
                std::vector<uint8_t>* accessUnit) override {
        accessUnit->clear();
        x264_picture_t in, out;
        x264_picture_init(&in);
        in.img.i_csp = X264_CSP_I420;
        in.img.i_plane = 3;
        in.img.plane[0] = const_cast<uint8_t*>(y);
        in.img.plane[1] = const_cast<uint8_t*>(u);
        in.img.plane[2] = const_cast<uint8_t*>(v);
        in.img.i_stride[0] = yPitch;
        in.img.i_stride[1] = in.img.i_stride[2] = cPitch;
        in.i_pts = int64_t(pictures_);
        in.i_type = pictures_ % idrInterval_ == 0 ? X264_TYPE_IDR : X264_TYPE_P;
        x264_nal_t* nals = nullptr;
        int count = 0;
        const int bytes = x264_encoder_encode(encoder_, &nals, &count, &in, &out);
        ++pictures_;
        // Without look-ahead every picture comes straight back; anything else
        // (an error, a held picture) is no access unit at all.
        if (bytes <= 0 || out.i_pts != in.i_pts) return false;
        try {
            accessUnit->reserve(size_t(bytes));
            for (int i = 0; i < count; ++i) {
                if (IsX264Signature(nals[i])) continue;
                accessUnit->insert(accessUnit->end(), nals[i].p_payload,
                                   nals[i].p_payload + nals[i].i_payload);
            }
        } catch (const std::bad_alloc&) {
            accessUnit->clear();
            return false;
        }
        return true;
    }

private:
    bool Refuse(const char* what, OpenResult* result) {
        result->failure = OpenFailure::kRefused;
        result->why = std::string("x264 refused the ") + what;
        return false;
    }

    uint64_t idrInterval_ = 1;  // as i_keyint_max
    x264_t* encoder_ = nullptr;
    uint64_t pictures_ = 0;
    std::string lastError_;
};

}  // namespace

OpenResult OpenX264(const EncoderConfig& config) {
    OpenResult result;
    try {
        std::unique_ptr<X264Encoder> encoder(new X264Encoder());
        if (encoder->Open(config, &result)) result.encoder = std::move(encoder);
    } catch (const std::bad_alloc&) {
        result.failure = OpenFailure::kOutOfMemory;
        result.why = "no memory for the encoder";
    }
    return result;
}

}  // namespace zorv::h264
