// The operations of zorv.dll.  Each one opens with a Call, which counts it
// for ZORV_SIM_FAIL and (for all but ZorvInitialize and ZorvTerminate)
// checks, in this order, an injected failure, the initialised library and
// the board or channel handle, never dereferencing a handle.  The operation
// then checks its other arguments, does its work and finishes the Call with
// one trace line:  Op(arguments) = status[ -> output][ [note]][ [injected]].
// MISUSE lines come before the line of the call that caused them; LEAK lines
// before the line of the last ZorvTerminate.
#include "zorv.h"

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "audio_channel.h"
#include "channel_advice.h"
#include "jpeg_writer.h"
#include "library_state.h"
#include "trace.h"
#include "video_channel.h"

using namespace zorv::sim;

namespace {

std::string BoardName(ZORV_BOARD board) { return LibraryState::Get().BoardName(board); }
std::string ChannelName(ZORV_CHANNEL channel) { return LibraryState::Get().ChannelName(channel); }
const char* PointerWord(const void* p) { return p ? "set" : "null"; }

// One call of an operation, from its opening checks to its trace line.
class Call {
public:
    // Counts the call for ZORV_SIM_FAIL.  The trace line shows `subject`,
    // then `more`, as the arguments; MISUSE lines show the subject alone (the
    // channel's name for operations on a channel, else every argument).
    Call(const char* operation, std::string subject, const std::string& more = std::string())
        : op_(operation),
          lib_(LibraryState::Get()),
          subject_(std::move(subject)),
          args_(more.empty() ? subject_ : subject_ + ", " + more) {
        lib_.EnsureSettings();
        if (!lib_.Inject(operation, &injected_)) injected_ = ZORV_STATUS_SUCCESS;
    }

    LibraryState& lib() { return lib_; }
    // The status ZORV_SIM_FAIL makes this call fail with, SUCCESS when none
    // (an injected status is never 0).
    ZORV_STATUS Injected() const { return injected_; }

    // For an operation that creates a handle: *out is 0 (when out is not
    // null) unless the call succeeds, and a failed call's line shows "-> 0".
    template <class Handle>
    void CreatesInto(Handle* out) {
        if (out) *out = nullptr;
        creates_ = true;
    }

    // The opening of every operation but ZorvInitialize and ZorvTerminate:
    // the injected status, else NOT_INITIALIZED (with a MISUSE line) while
    // the library is not initialised, else SUCCESS.
    ZORV_STATUS Enter() {
        if (injected_ != ZORV_STATUS_SUCCESS) return injected_;
        if (lib_.Initialized()) return ZORV_STATUS_SUCCESS;
        Misuse("called while the library is not initialized");
        return ZORV_STATUS_NOT_INITIALIZED;
    }

    // Enter, then the board handle: INVALID_HANDLE for 0, and with a MISUSE
    // line for any other handle that is not a live board.
    ZORV_STATUS Enter(ZORV_BOARD board, int32_t* type = nullptr) {
        const ZORV_STATUS status = Enter();
        if (status != ZORV_STATUS_SUCCESS) return status;
        switch (lib_.FindBoard(board, type)) {
            case Found::kLive:
                return ZORV_STATUS_SUCCESS;
            case Found::kNull:
                return ZORV_STATUS_INVALID_HANDLE;
            case Found::kDeleted:
                Misuse("board handle already deleted");
                break;
            default:
                Misuse("unknown board handle");
                break;
        }
        return ZORV_STATUS_INVALID_HANDLE;
    }

    // Enter, then the channel handle, which must be a live channel of `kind`
    // (reported as for boards); SUCCESS gives the channel.
    ZORV_STATUS Enter(ZORV_CHANNEL handle, Channel::Kind kind, std::shared_ptr<Channel>* channel) {
        const ZORV_STATUS status = Enter();
        if (status != ZORV_STATUS_SUCCESS) return status;
        switch (lib_.FindChannel(handle, kind, channel)) {
            case Found::kLive:
                return ZORV_STATUS_SUCCESS;
            case Found::kNull:
                return ZORV_STATUS_INVALID_HANDLE;
            case Found::kDeleted:
                Misuse("channel handle already deleted");
                break;
            case Found::kWrongKind:
                Misuse(kind == Channel::Kind::kVideo ? "audio channel passed to a video operation"
                                                     : "video channel passed to an audio operation");
                break;
            default:
                Misuse("unknown channel handle");
                break;
        }
        return ZORV_STATUS_INVALID_HANDLE;
    }

    void Misuse(const std::string& what) {
        lib_.trace().Misuse(std::string(op_) + "(" + subject_ + "): " + what);
    }

    // Writes the call's trace line and returns `status`.
    ZORV_STATUS Finish(ZORV_STATUS status, const std::string& output = std::string(),
                       const std::string& note = std::string(),
                       const std::string& secondNote = std::string()) {
        std::string line = Format("%s(%s) = %d", op_, args_.c_str(), int(status));
        const std::string shown = creates_ && status != ZORV_STATUS_SUCCESS ? "0" : output;
        if (!shown.empty()) line += " -> " + shown;
        if (!note.empty()) line += " [" + note + "]";
        if (!secondNote.empty()) line += " [" + secondNote + "]";
        if (injected_ != ZORV_STATUS_SUCCESS) line += " [injected]";
        lib_.trace().Line(line);
        return status;
    }

private:
    const char* op_;
    LibraryState& lib_;
    const std::string subject_, args_;
    ZORV_STATUS injected_ = ZORV_STATUS_SUCCESS;
    bool creates_ = false;
};

bool IsStandard(int32_t standard) {
    switch (standard) {
        case ZORV_STANDARD_NONE:
        case ZORV_STANDARD_NTSC_M:
        case ZORV_STANDARD_NTSC_J:
        case ZORV_STANDARD_PAL_B:
        case ZORV_STANDARD_PAL_D:
        case ZORV_STANDARD_PAL_G:
        case ZORV_STANDARD_PAL_H:
        case ZORV_STANDARD_PAL_I:
        case ZORV_STANDARD_PAL_M:
        case ZORV_STANDARD_PAL_N:
            return true;
        default:
            return false;
    }
}

// Footage on the input is its signal: its size, its rate (when it gives
// one) and, for H.264 footage, the H.264 format.
VideoSignal FootageSignal(VideoSignal signal, const LoadedFootage& loaded) {
    const zorv::footage::VideoFootage& video = loaded.video;
    signal.width = video.width;
    signal.height = video.height;
    if (video.fpsNum > 0) {
        signal.fpsNum = video.fpsNum;
        signal.fpsDen = video.fpsDen;
    }
    if (video.container == zorv::footage::Container::kH264) signal.format = ZORV_FORMAT_H264;
    return signal;
}

// What a channel on `input` at `standard` delivers for the requested size and
// format.  The board has no scaler: a size is either 0x0 (the signal's) or
// exactly the signal's.
ZORV_STATUS ResolveVideo(LibraryState& lib, int32_t input, int32_t standard, int32_t width, int32_t height,
                         int32_t format, VideoChannelConfig* config) {
    VideoSignal signal = SignalFor(input, standard, lib.VideoOverrides());
    const std::shared_ptr<const LoadedFootage> footage = lib.FootageFor(input);
    if (footage) signal = FootageSignal(signal, *footage);
    int32_t delivered = format;
    if (format == ZORV_FORMAT_ANY) {
        delivered = signal.format;
    } else if (format != ZORV_FORMAT_YUYV && format != ZORV_FORMAT_YV12 && format != ZORV_FORMAT_H264) {
        return ZORV_STATUS_INVALID_FORMAT;
    }
    if (!((width == 0 && height == 0) || (width == signal.width && height == signal.height)))
        return ZORV_STATUS_INVALID_SIZE;
    const bool passthrough = footage && footage->video.container == zorv::footage::Container::kH264;
    // The board has no H.264 decoder: H.264 footage comes only as H.264, and an
    // "any format" channel gets it too, which a viewer cannot show.
    if (passthrough && format != ZORV_FORMAT_H264) {
        SayH264FootageNeedsAnH264Channel(*footage, input, format);
        if (delivered != ZORV_FORMAT_H264) return ZORV_STATUS_INVALID_FORMAT;
    }
    if ((delivered == ZORV_FORMAT_YV12 && signal.width % 2 != 0) ||
        (delivered == ZORV_FORMAT_H264 && !passthrough && !H264Size(signal.width, signal.height))) {
        SaySizeNotCarried(footage.get(), input, signal, format, delivered);
        return ZORV_STATUS_INVALID_SIZE;
    }
    config->signal = signal;
    config->footage = footage;
    config->format = delivered;
    config->firstTimestamp = lib.FirstTimestamp();
    config->encoder = lib.Encoder();
    return ZORV_STATUS_SUCCESS;
}

// Numbers a new channel of type C, builds it from `config` and adds it to the
// handle table; *channel and *name get its handle and its trace name.
template <class C, class Config>
ZORV_STATUS AddChannel(LibraryState& lib, Channel::Kind kind, Config config, ZORV_CHANNEL* channel,
                       std::string* name) {
    const uint32_t serial = lib.NextChannelSerial();
    if (serial == 0) return ZORV_STATUS_OUT_OF_MEMORY;
    config.handle = ChannelHandle(kind, serial);
    try {
        lib.AddChannel(std::make_shared<C>(serial, config));
    } catch (const std::bad_alloc&) {
        return ZORV_STATUS_OUT_OF_MEMORY;
    }
    *channel = config.handle;
    *name = "C" + std::to_string(serial);
    return ZORV_STATUS_SUCCESS;
}

ZORV_STATUS CreateVideo(Call& call, ZORV_BOARD board, int32_t input, int32_t standard, bool sd, int32_t width,
                        int32_t height, int32_t format, ZORV_CHANNEL* channel, std::string* name) {
    ZORV_STATUS status = call.Enter(board);
    if (status != ZORV_STATUS_SUCCESS) return status;
    if (!channel) return ZORV_STATUS_NULL_POINTER;
    const bool sdInput = input == ZORV_INPUT_COMPOSITE || input == ZORV_INPUT_S_VIDEO;
    if (input < 0 || input > ZORV_INPUT_S_VIDEO || sdInput != sd) return ZORV_STATUS_INVALID_INPUT;
    if (sd && !IsStandard(standard)) return ZORV_STATUS_INVALID_STANDARD;
    VideoChannelConfig config;
    status = ResolveVideo(call.lib(), input, standard, width, height, format, &config);
    if (status != ZORV_STATUS_SUCCESS) return status;
    return AddChannel<VideoChannel>(call.lib(), Channel::Kind::kVideo, config, channel, name);
}

ZORV_STATUS RegisterCallback(const char* op, Channel::Kind kind, ZORV_CHANNEL handle, void* callback,
                             void* context) {
    Call call(op, ChannelName(handle), std::string(PointerWord(callback)) + ", " + PointerWord(context));
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = call.Enter(handle, kind, &channel);
    if (status == ZORV_STATUS_SUCCESS) status = channel->SetCallback(callback, context);
    return call.Finish(status);
}

ZORV_STATUS StartChannel(const char* op, Channel::Kind kind, ZORV_CHANNEL handle) {
    Call call(op, ChannelName(handle));
    std::shared_ptr<Channel> channel;
    const ZORV_STATUS status = call.Enter(handle, kind, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    return channel->Start([&call](ZORV_STATUS started) {
        if (started == ZORV_STATUS_WRONG_STATE) call.Misuse("channel already running");
        call.Finish(started);
    });
}

ZORV_STATUS StopChannel(const char* op, Channel::Kind kind, ZORV_CHANNEL handle) {
    Call call(op, ChannelName(handle));
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = call.Enter(handle, kind, &channel);
    if (status == ZORV_STATUS_SUCCESS) {
        status = channel->Stop();
        if (status == ZORV_STATUS_WRONG_STATE) call.Misuse("called from the channel's own callback");
    }
    return call.Finish(status);
}

ZORV_STATUS DeleteChannel(const char* op, Channel::Kind kind, ZORV_CHANNEL handle) {
    Call call(op, ChannelName(handle));
    std::shared_ptr<Channel> channel;
    const ZORV_STATUS status = call.Enter(handle, kind, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (channel->OnOwnThread()) {
        call.Misuse("called from the channel's own callback");
        return call.Finish(ZORV_STATUS_WRONG_STATE);
    }
    if (!call.lib().RemoveChannel(handle)) {  // a concurrent delete won
        call.Misuse("channel handle already deleted");
        return call.Finish(ZORV_STATUS_INVALID_HANDLE);
    }
    if (channel->Running()) call.Misuse("deleted while running; stopped first");
    channel->Stop();
    const uint64_t delivered = channel->Delivered();
    const std::string note = channel->DeleteNote();
    channel.reset();
    return call.Finish(ZORV_STATUS_SUCCESS, std::string(),
                       Format("delivered %llu", (unsigned long long)delivered), note);
}

// The last ZorvTerminate's clean-up, called without the life lock (a leaked
// channel's callback may itself be waiting in ZorvInitialize or
// ZorvTerminate): stops each leaked channel, so that no callback runs once
// the terminate has returned.
void StopLeakedChannels(LibraryState& lib, const std::vector<std::shared_ptr<Channel>>& leaked) {
    for (const std::shared_ptr<Channel>& channel : leaked) {
        if (channel->OnOwnThread()) {
            // Called from this channel's callback: its thread ends when the
            // callback returns, and the table keeps the channel until then.
            lib.trace().Misuse("ZorvTerminate: last terminate called from a callback of C" +
                               std::to_string(channel->serial()));
            channel->StopFromOwnThread();
            lib.RetireChannel(channel);
        } else {
            channel->Stop();
        }
    }
}

}  // namespace

extern "C" {

ZORV_API ZORV_STATUS ZORV_CALL ZorvInitialize(void) {
    LibraryState& lib = LibraryState::Get();
    std::lock_guard<std::mutex> life(lib.lifeMutex);
    if (lib.InitCount() == 0) lib.ReloadSettings();
    Call call("ZorvInitialize", "");
    lib.OpenPair(call.Injected() == ZORV_STATUS_SUCCESS);
    return call.Finish(call.Injected());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvTerminate(void) {
    LibraryState& lib = LibraryState::Get();
    std::vector<std::shared_ptr<Channel>> leaked;
    std::unique_lock<std::mutex> life(lib.lifeMutex);
    Call call("ZorvTerminate", "");
    if (call.Injected() != ZORV_STATUS_SUCCESS) return call.Finish(call.Injected());
    bool pairSucceeded = false;
    if (!lib.ClosePair(&pairSucceeded)) {
        lib.trace().Misuse("ZorvTerminate without ZorvInitialize");
        return call.Finish(ZORV_STATUS_NOT_INITIALIZED);
    }
    // Closing the pair of a failed initialise changes nothing else.
    if (!pairSucceeded) return call.Finish(ZORV_STATUS_SUCCESS);
    if (lib.InitCount() == 0) {
        // The last terminate releases whatever the program left open.
        for (const std::string& board : lib.TakeOpenBoards())
            lib.trace().Leak(board + " open at last ZorvTerminate");
        leaked = lib.TakeOpenChannels();
        for (const std::shared_ptr<Channel>& channel : leaked)
            lib.trace().Leak("C" + std::to_string(channel->serial()) + " open at last ZorvTerminate");
    }
    life.unlock();
    StopLeakedChannels(lib, leaked);
    return call.Finish(ZORV_STATUS_SUCCESS);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateBoard(int32_t index, ZORV_BOARD* board) {
    Call call("ZorvCreateBoard", std::to_string(index));
    call.CreatesInto(board);
    const ZORV_STATUS status = call.Enter();
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (!board) return call.Finish(ZORV_STATUS_NULL_POINTER);
    int32_t type = 0;
    if (!call.lib().BoardTypeAt(index, &type)) return call.Finish(ZORV_STATUS_NO_BOARD);
    *board = call.lib().AddBoard(type);
    if (!*board) return call.Finish(ZORV_STATUS_OUT_OF_MEMORY);
    return call.Finish(ZORV_STATUS_SUCCESS, BoardName(*board));
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvGetBoardType(ZORV_BOARD board, int32_t* type) {
    Call call("ZorvGetBoardType", BoardName(board));
    int32_t value = 0;
    const ZORV_STATUS status = call.Enter(board, &value);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (!type) return call.Finish(ZORV_STATUS_NULL_POINTER);
    *type = value;
    return call.Finish(ZORV_STATUS_SUCCESS, std::to_string(value));
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteBoard(ZORV_BOARD board) {
    Call call("ZorvDeleteBoard", BoardName(board));
    const ZORV_STATUS status = call.Enter(board);
    if (status == ZORV_STATUS_SUCCESS) call.lib().RemoveBoard(board);
    return call.Finish(status);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateVideoChannel(ZORV_BOARD board, int32_t input, int32_t width,
                                                      int32_t height, int32_t format, ZORV_CHANNEL* channel) {
    Call call("ZorvCreateVideoChannel", Format("%s, %d, %d, %d, %d", BoardName(board).c_str(), int(input),
                                               int(width), int(height), int(format)));
    call.CreatesInto(channel);
    std::string name;
    const ZORV_STATUS status =
        CreateVideo(call, board, input, 0, false, width, height, format, channel, &name);
    return call.Finish(status, name);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateSdVideoChannel(ZORV_BOARD board, int32_t input, int32_t standard,
                                                        int32_t width, int32_t height, int32_t format,
                                                        ZORV_CHANNEL* channel) {
    Call call("ZorvCreateSdVideoChannel",
              Format("%s, %d, %d, %d, %d, %d", BoardName(board).c_str(), int(input), int(standard),
                     int(width), int(height), int(format)));
    call.CreatesInto(channel);
    std::string name;
    const ZORV_STATUS status =
        CreateVideo(call, board, input, standard, true, width, height, format, channel, &name);
    return call.Finish(status, name);
}

ZORV_API ZORV_STATUS ZORV_CALL
ZorvSetVideoChannelCompressionParameters(ZORV_CHANNEL handle, const ZORV_COMPRESSION_PARAMETERS* parameters) {
    Call call("ZorvSetVideoChannelCompressionParameters", ChannelName(handle),
              parameters
                  ? Format("%d, %d, %d, %d, %d", int(parameters->rateControl), int(parameters->profile),
                           int(parameters->level), int(parameters->bitrate), int(parameters->idrInterval))
                  : "null");
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = call.Enter(handle, Channel::Kind::kVideo, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (!parameters) return call.Finish(ZORV_STATUS_NULL_POINTER);
    auto* video = static_cast<VideoChannel*>(channel.get());
    if (video->config().format != ZORV_FORMAT_H264) return call.Finish(ZORV_STATUS_INVALID_FORMAT);
    status = ValidateCompressionParameters(*parameters);
    if (status == ZORV_STATUS_SUCCESS) status = video->SetCompression(*parameters);
    return call.Finish(status);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvGetVideoChannelResolution(ZORV_CHANNEL handle,
                                                             ZORV_RESOLUTION* resolution) {
    Call call("ZorvGetVideoChannelResolution", ChannelName(handle));
    std::shared_ptr<Channel> channel;
    const ZORV_STATUS status = call.Enter(handle, Channel::Kind::kVideo, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (!resolution) return call.Finish(ZORV_STATUS_NULL_POINTER);
    const VideoSignal& signal = static_cast<VideoChannel*>(channel.get())->config().signal;
    resolution->width = signal.width;
    resolution->height = signal.height;
    return call.Finish(ZORV_STATUS_SUCCESS, Format("%dx%d", signal.width, signal.height));
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvRegisterVideoChannelCallback(ZORV_CHANNEL channel,
                                                                ZORV_VIDEO_CALLBACK callback, void* context) {
    return RegisterCallback("ZorvRegisterVideoChannelCallback", Channel::Kind::kVideo, channel,
                            reinterpret_cast<void*>(callback), context);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvStartVideoChannel(ZORV_CHANNEL channel) {
    return StartChannel("ZorvStartVideoChannel", Channel::Kind::kVideo, channel);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvStopVideoChannel(ZORV_CHANNEL channel) {
    return StopChannel("ZorvStopVideoChannel", Channel::Kind::kVideo, channel);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteVideoChannel(ZORV_CHANNEL channel) {
    return DeleteChannel("ZorvDeleteVideoChannel", Channel::Kind::kVideo, channel);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateAudioChannel(ZORV_BOARD board, int32_t sampleFormat,
                                                      int32_t sampleRate, ZORV_CHANNEL* channel) {
    Call call("ZorvCreateAudioChannel",
              Format("%s, %d, %d", BoardName(board).c_str(), int(sampleFormat), int(sampleRate)));
    call.CreatesInto(channel);
    const ZORV_STATUS status = call.Enter(board);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (!channel) return call.Finish(ZORV_STATUS_NULL_POINTER);
    if (sampleFormat != 1) return call.Finish(ZORV_STATUS_INVALID_FORMAT);
    if (sampleRate < 8000 || sampleRate > 96000) return call.Finish(ZORV_STATUS_INVALID_PARAMETER);
    AudioChannelConfig config;
    config.sound = call.lib().Sound();
    if (config.sound && config.sound->sound.rate != sampleRate) {
        // The board does not resample: the file must come at the channel's rate.
        const std::string& path = config.sound->entry.path;
        const zorv::footage::RawSound& raw = config.sound->entry.raw;
        const std::string input =
            raw.rate > 0 ? Format("-f s16le -ar %d -ac %d", raw.rate, raw.channels) : std::string();
        // A live producer has no file to convert: its ffmpeg is to resample.
        const std::string fix =
            config.sound->live
                ? "the producer's ffmpeg needs the output option -ar " + std::to_string(sampleRate)
                : "convert it with: " + zorv::footage::FixCommand(path, "-ar " + std::to_string(sampleRate),
                                                                  "-" + std::to_string(sampleRate) + ".wav",
                                                                  input);
        SayNote("ZORV_SIM_SOUND", Format("%s is %d Hz, the channel %d Hz; %s", path.c_str(),
                                         config.sound->sound.rate, int(sampleRate), fix.c_str()));
        return call.Finish(ZORV_STATUS_INVALID_PARAMETER);
    }
    config.sampleRate = sampleRate;
    config.frameBytes = call.lib().AudioFrameBytes();
    config.firstTimestamp = call.lib().FirstTimestamp();
    std::string name;
    return call.Finish(AddChannel<AudioChannel>(call.lib(), Channel::Kind::kAudio, config, channel, &name),
                       name);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvRegisterAudioChannelCallback(ZORV_CHANNEL channel,
                                                                ZORV_AUDIO_CALLBACK callback, void* context) {
    return RegisterCallback("ZorvRegisterAudioChannelCallback", Channel::Kind::kAudio, channel,
                            reinterpret_cast<void*>(callback), context);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvStartAudioChannel(ZORV_CHANNEL channel) {
    return StartChannel("ZorvStartAudioChannel", Channel::Kind::kAudio, channel);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvStopAudioChannel(ZORV_CHANNEL channel) {
    return StopChannel("ZorvStopAudioChannel", Channel::Kind::kAudio, channel);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteAudioChannel(ZORV_CHANNEL channel) {
    return DeleteChannel("ZorvDeleteAudioChannel", Channel::Kind::kAudio, channel);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvSaveSurfaceToJpegFile(const char* path, const ZORV_SURFACE* surface,
                                                         int32_t quality) {
    Call call("ZorvSaveSurfaceToJpegFile", (path ? "\"" + std::string(path) + "\"" : std::string("null")) +
                                               ", " + std::to_string(quality));
    const ZORV_STATUS status = call.Enter();
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(status);
    if (!path || !surface) return call.Finish(ZORV_STATUS_NULL_POINTER);
    if (surface->format != ZORV_FORMAT_YUYV && surface->format != ZORV_FORMAT_YV12)
        return call.Finish(ZORV_STATUS_INVALID_FORMAT);
    if (quality < 1 || quality > 100) return call.Finish(ZORV_STATUS_INVALID_QUALITY);
    return call.Finish(zorv::jpeg::SaveSurface(path, *surface, quality));
}

}  // extern "C"
