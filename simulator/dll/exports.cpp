// The operations of zorv.dll.  Each one counts itself for ZORV_SIM_FAIL,
// checks its arguments (never dereferencing a handle), does its work and
// writes one trace line:  Op(arguments) = status[ -> output][ [note]][ [injected]].
// MISUSE lines come before the line of the call that caused them; LEAK lines
// before the line of the last ZorvTerminate.
#include "zorv.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio_channel.h"
#include "library_state.h"
#include "trace.h"
#include "video_channel.h"
#ifdef ZORV_SIM_HAVE_JPEG
#include "jpeg_writer.h"
#endif

using namespace zorv::sim;

namespace {

class Call {
public:
    explicit Call(const char* operation) : op_(operation), lib_(LibraryState::Get()) {
        lib_.EnsureSettings();
        injected_ = lib_.Inject(operation, &injectedStatus_);
    }

    LibraryState& lib() { return lib_; }
    bool injected() const { return injected_; }
    ZORV_STATUS injectedStatus() const { return injectedStatus_; }

    void Misuse(const std::string& args, const std::string& what) {
        lib_.trace().Misuse(std::string(op_) + "(" + args + "): " + what);
    }

    // Operations other than initialise/terminate need an initialised library.
    bool RequireInitialized(const std::string& args) {
        if (lib_.Initialized()) return true;
        Misuse(args, "called while the library is not initialized");
        return false;
    }

    ZORV_STATUS Finish(const std::string& args, ZORV_STATUS status, const char* out = nullptr,
                       const std::string& note = std::string()) {
        std::string line = Format("%s(%s) = %d", op_, args.c_str(), int(status));
        if (out) line += std::string(" -> ") + out;
        if (!note.empty()) line += " [" + note + "]";
        if (injected_) line += " [injected]";
        lib_.trace().Line(line);
        return status;
    }

private:
    const char* op_;
    LibraryState& lib_;
    bool injected_ = false;
    ZORV_STATUS injectedStatus_ = 0;
};

// Handle checks shared by every operation: SUCCESS, or INVALID_HANDLE with a
// MISUSE line for anything but 0.
ZORV_STATUS CheckBoard(Call& call, const std::string& args, ZORV_BOARD board, int32_t* type = nullptr) {
    switch (call.lib().FindBoard(board, type)) {
        case Found::kLive: return ZORV_STATUS_SUCCESS;
        case Found::kNull: return ZORV_STATUS_INVALID_HANDLE;
        case Found::kDeleted: call.Misuse(args, "board handle already deleted"); break;
        default: call.Misuse(args, "unknown board handle"); break;
    }
    return ZORV_STATUS_INVALID_HANDLE;
}

ZORV_STATUS CheckChannel(Call& call, const std::string& args, ZORV_CHANNEL handle, Channel::Kind kind,
                         std::shared_ptr<Channel>* channel) {
    switch (call.lib().FindChannel(handle, kind, channel)) {
        case Found::kLive: return ZORV_STATUS_SUCCESS;
        case Found::kNull: return ZORV_STATUS_INVALID_HANDLE;
        case Found::kDeleted: call.Misuse(args, "channel handle already deleted"); break;
        case Found::kWrongKind:
            call.Misuse(args, kind == Channel::Kind::kVideo ? "audio channel passed to a video operation"
                                                            : "video channel passed to an audio operation");
            break;
        default: call.Misuse(args, "unknown channel handle"); break;
    }
    return ZORV_STATUS_INVALID_HANDLE;
}

// The start of every operation on a channel, in order: injection,
// initialisation, the handle check.  SUCCESS with the channel, or the status
// the call ends with (an injected status is never 0).
ZORV_STATUS EnterChannelCall(Call& call, const std::string& name, ZORV_CHANNEL handle, Channel::Kind kind,
                             std::shared_ptr<Channel>* channel) {
    if (call.injected()) return call.injectedStatus();
    if (!call.RequireInitialized(name)) return ZORV_STATUS_NOT_INITIALIZED;
    return CheckChannel(call, name, handle, kind, channel);
}

const char* PointerWord(const void* p) { return p ? "set" : "null"; }

bool IsStandard(int32_t standard) {
    switch (standard) {
        case ZORV_STANDARD_NONE: case ZORV_STANDARD_NTSC_M: case ZORV_STANDARD_NTSC_J:
        case ZORV_STANDARD_PAL_B: case ZORV_STANDARD_PAL_D: case ZORV_STANDARD_PAL_G:
        case ZORV_STANDARD_PAL_H: case ZORV_STANDARD_PAL_I: case ZORV_STANDARD_PAL_M:
        case ZORV_STANDARD_PAL_N: return true;
        default: return false;
    }
}

// What a channel on `input` at `standard` delivers for the requested size and
// format.  The board has no scaler: a size is either 0x0 (the signal's) or
// exactly the signal's.
ZORV_STATUS ResolveVideo(Call& call, int32_t input, int32_t standard, int32_t width, int32_t height,
                         int32_t format, VideoChannelConfig* config) {
    const VideoSignal signal = SignalFor(input, standard, call.lib().VideoOverrides());
    int32_t delivered = format;
    if (format == ZORV_FORMAT_ANY) {
        delivered = signal.format;
    } else if (format != ZORV_FORMAT_YUYV && format != ZORV_FORMAT_YV12 && format != ZORV_FORMAT_H264) {
        return ZORV_STATUS_INVALID_FORMAT;
    }
    if (!((width == 0 && height == 0) || (width == signal.width && height == signal.height)))
        return ZORV_STATUS_INVALID_SIZE;
    if (delivered == ZORV_FORMAT_YV12 && signal.width % 2 != 0) return ZORV_STATUS_INVALID_SIZE;
    if (delivered == ZORV_FORMAT_H264) {
        if (!H264Available()) return ZORV_STATUS_INVALID_FORMAT;
        if (!H264Size(signal.width, signal.height)) return ZORV_STATUS_INVALID_SIZE;
    }
    config->signal = signal;
    config->format = delivered;
    config->firstTimestamp = call.lib().FirstTimestamp();
    return ZORV_STATUS_SUCCESS;
}

ZORV_STATUS CreateVideo(Call& call, const std::string& args, ZORV_BOARD board, int32_t input,
                        int32_t standard, bool sd, int32_t width, int32_t height, int32_t format,
                        ZORV_CHANNEL* channel, std::string* name) {
    if (!call.RequireInitialized(args)) return ZORV_STATUS_NOT_INITIALIZED;
    ZORV_STATUS status = CheckBoard(call, args, board);
    if (status != ZORV_STATUS_SUCCESS) return status;
    if (!channel) return ZORV_STATUS_NULL_POINTER;
    const bool sdInput = input == ZORV_INPUT_COMPOSITE || input == ZORV_INPUT_S_VIDEO;
    if (input < 0 || input > ZORV_INPUT_S_VIDEO || sdInput != sd) return ZORV_STATUS_INVALID_INPUT;
    if (sd && !IsStandard(standard)) return ZORV_STATUS_INVALID_STANDARD;
    VideoChannelConfig config;
    status = ResolveVideo(call, input, standard, width, height, format, &config);
    if (status != ZORV_STATUS_SUCCESS) return status;
    const uint32_t serial = call.lib().NextChannelSerial();
    if (serial == 0) return ZORV_STATUS_OUT_OF_MEMORY;
    config.handle = ChannelHandle(Channel::Kind::kVideo, serial);
    try {
        call.lib().AddChannel(std::make_shared<VideoChannel>(serial, config));
    } catch (const std::bad_alloc&) {
        return ZORV_STATUS_OUT_OF_MEMORY;
    }
    *channel = config.handle;
    *name = "C" + std::to_string(serial);
    return ZORV_STATUS_SUCCESS;
}

ZORV_STATUS RegisterCallback(const char* op, Channel::Kind kind, ZORV_CHANNEL handle, void* callback,
                             void* context) {
    Call call(op);
    const std::string name = call.lib().ChannelName(handle);
    const std::string args = name + ", " + PointerWord(callback) + ", " + PointerWord(context);
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = EnterChannelCall(call, name, handle, kind, &channel);
    if (status == ZORV_STATUS_SUCCESS) status = channel->SetCallback(callback, context);
    return call.Finish(args, status);
}

ZORV_STATUS StartChannel(const char* op, Channel::Kind kind, ZORV_CHANNEL handle) {
    Call call(op);
    const std::string name = call.lib().ChannelName(handle);
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = EnterChannelCall(call, name, handle, kind, &channel);
    if (status == ZORV_STATUS_SUCCESS) {
        status = channel->Start();
        if (status == ZORV_STATUS_WRONG_STATE) call.Misuse(name, "channel already running");
    }
    return call.Finish(name, status);
}

ZORV_STATUS StopChannel(const char* op, Channel::Kind kind, ZORV_CHANNEL handle) {
    Call call(op);
    const std::string name = call.lib().ChannelName(handle);
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = EnterChannelCall(call, name, handle, kind, &channel);
    if (status == ZORV_STATUS_SUCCESS) {
        status = channel->Stop();
        if (status == ZORV_STATUS_WRONG_STATE) call.Misuse(name, "called from the channel's own callback");
    }
    return call.Finish(name, status);
}

ZORV_STATUS DeleteChannel(const char* op, Channel::Kind kind, ZORV_CHANNEL handle) {
    Call call(op);
    const std::string name = call.lib().ChannelName(handle);
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = EnterChannelCall(call, name, handle, kind, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(name, status);
    if (channel->OnOwnThread()) {
        call.Misuse(name, "called from the channel's own callback");
        return call.Finish(name, ZORV_STATUS_WRONG_STATE);
    }
    if (!call.lib().RemoveChannel(handle)) {  // a concurrent delete won
        call.Misuse(name, "channel handle already deleted");
        return call.Finish(name, ZORV_STATUS_INVALID_HANDLE);
    }
    if (channel->Running()) call.Misuse(name, "deleted while running; stopped first");
    channel->Stop();
    const uint64_t delivered = channel->Delivered();
    channel.reset();
    return call.Finish(name, ZORV_STATUS_SUCCESS, nullptr,
                       Format("delivered %llu", (unsigned long long)delivered));
}

}  // namespace

extern "C" {

ZORV_API ZORV_STATUS ZORV_CALL ZorvInitialize(void) {
    LibraryState& lib = LibraryState::Get();
    std::lock_guard<std::mutex> life(lib.lifeMutex);
    if (lib.InitCount() == 0) lib.ReloadSettings();
    Call call("ZorvInitialize");
    lib.OpenPair(!call.injected());
    return call.Finish("", call.injected() ? call.injectedStatus() : ZORV_STATUS_SUCCESS);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvTerminate(void) {
    LibraryState& lib = LibraryState::Get();
    std::vector<std::shared_ptr<Channel>> leaked;
    std::unique_lock<std::mutex> life(lib.lifeMutex);
    Call call("ZorvTerminate");
    if (call.injected()) return call.Finish("", call.injectedStatus());
    bool pairSucceeded = false;
    if (!lib.ClosePair(&pairSucceeded)) {
        lib.trace().Misuse("ZorvTerminate without ZorvInitialize");
        return call.Finish("", ZORV_STATUS_NOT_INITIALIZED);
    }
    // Closing the pair of a failed initialise changes nothing else.
    if (!pairSucceeded) return call.Finish("", ZORV_STATUS_SUCCESS);
    if (lib.InitCount() == 0) {
        // The last terminate releases whatever the program left open, so no
        // callback runs after it returns.
        for (const std::string& board : lib.TakeOpenBoards())
            lib.trace().Leak(board + " open at last ZorvTerminate");
        leaked = lib.TakeOpenChannels();
        for (const std::shared_ptr<Channel>& channel : leaked)
            lib.trace().Leak("C" + std::to_string(channel->serial()) + " open at last ZorvTerminate");
    }
    // Joined without the lock: a leaked channel's callback may itself be
    // waiting in ZorvInitialize or ZorvTerminate.
    life.unlock();
    for (std::shared_ptr<Channel>& channel : leaked) {
        if (channel->OnOwnThread()) {
            // Called from this channel's callback: its thread ends when the
            // callback returns, and the channel must outlive it.
            lib.trace().Misuse("ZorvTerminate: last terminate called from a callback of C" +
                               std::to_string(channel->serial()));
            channel->StopFromOwnThread();
            new std::shared_ptr<Channel>(channel);
        } else {
            channel->Stop();
        }
    }
    return call.Finish("", ZORV_STATUS_SUCCESS);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateBoard(int32_t index, ZORV_BOARD* board) {
    Call call("ZorvCreateBoard");
    const std::string args = std::to_string(index);
    if (board) *board = nullptr;
    if (call.injected()) return call.Finish(args, call.injectedStatus(), "0");
    if (!call.RequireInitialized(args)) return call.Finish(args, ZORV_STATUS_NOT_INITIALIZED, "0");
    if (!board) return call.Finish(args, ZORV_STATUS_NULL_POINTER, "0");
    int32_t type = 0;
    if (!call.lib().BoardTypeAt(index, &type)) return call.Finish(args, ZORV_STATUS_NO_BOARD, "0");
    *board = call.lib().AddBoard(type);
    if (!*board) return call.Finish(args, ZORV_STATUS_OUT_OF_MEMORY, "0");
    return call.Finish(args, ZORV_STATUS_SUCCESS, call.lib().BoardName(*board).c_str());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvGetBoardType(ZORV_BOARD board, int32_t* type) {
    Call call("ZorvGetBoardType");
    const std::string args = call.lib().BoardName(board);
    if (call.injected()) return call.Finish(args, call.injectedStatus());
    if (!call.RequireInitialized(args)) return call.Finish(args, ZORV_STATUS_NOT_INITIALIZED);
    int32_t value = 0;
    const ZORV_STATUS status = CheckBoard(call, args, board, &value);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(args, status);
    if (!type) return call.Finish(args, ZORV_STATUS_NULL_POINTER);
    *type = value;
    return call.Finish(args, ZORV_STATUS_SUCCESS, std::to_string(value).c_str());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvDeleteBoard(ZORV_BOARD board) {
    Call call("ZorvDeleteBoard");
    const std::string args = call.lib().BoardName(board);
    if (call.injected()) return call.Finish(args, call.injectedStatus());
    if (!call.RequireInitialized(args)) return call.Finish(args, ZORV_STATUS_NOT_INITIALIZED);
    const ZORV_STATUS status = CheckBoard(call, args, board);
    if (status == ZORV_STATUS_SUCCESS) call.lib().RemoveBoard(board);
    return call.Finish(args, status);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateVideoChannel(ZORV_BOARD board, int32_t input, int32_t width,
                                                      int32_t height, int32_t format, ZORV_CHANNEL* channel) {
    Call call("ZorvCreateVideoChannel");
    const std::string args = Format("%s, %d, %d, %d, %d", call.lib().BoardName(board).c_str(), int(input),
                                    int(width), int(height), int(format));
    if (channel) *channel = nullptr;
    if (call.injected()) return call.Finish(args, call.injectedStatus(), "0");
    std::string name = "0";
    const ZORV_STATUS status = CreateVideo(call, args, board, input, 0, false, width, height, format, channel, &name);
    return call.Finish(args, status, name.c_str());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateSdVideoChannel(ZORV_BOARD board, int32_t input, int32_t standard,
                                                        int32_t width, int32_t height, int32_t format,
                                                        ZORV_CHANNEL* channel) {
    Call call("ZorvCreateSdVideoChannel");
    const std::string args = Format("%s, %d, %d, %d, %d, %d", call.lib().BoardName(board).c_str(), int(input),
                                    int(standard), int(width), int(height), int(format));
    if (channel) *channel = nullptr;
    if (call.injected()) return call.Finish(args, call.injectedStatus(), "0");
    std::string name = "0";
    const ZORV_STATUS status =
        CreateVideo(call, args, board, input, standard, true, width, height, format, channel, &name);
    return call.Finish(args, status, name.c_str());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvSetVideoChannelCompressionParameters(
    ZORV_CHANNEL handle, const ZORV_COMPRESSION_PARAMETERS* parameters) {
    Call call("ZorvSetVideoChannelCompressionParameters");
    const std::string name = call.lib().ChannelName(handle);
    const std::string args =
        parameters ? Format("%s, %d, %d, %d, %d, %d", name.c_str(), int(parameters->rateControl),
                            int(parameters->profile), int(parameters->level), int(parameters->bitrate),
                            int(parameters->idrInterval))
                   : name + ", null";
    std::shared_ptr<Channel> channel;
    ZORV_STATUS status = EnterChannelCall(call, name, handle, Channel::Kind::kVideo, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(args, status);
    if (!parameters) return call.Finish(args, ZORV_STATUS_NULL_POINTER);
    auto* video = static_cast<VideoChannel*>(channel.get());
    if (video->config().format != ZORV_FORMAT_H264) return call.Finish(args, ZORV_STATUS_INVALID_FORMAT);
    status = ValidateCompressionParameters(*parameters);
    if (status == ZORV_STATUS_SUCCESS) status = video->SetCompression(*parameters);
    return call.Finish(args, status);
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvGetVideoChannelResolution(ZORV_CHANNEL handle, ZORV_RESOLUTION* resolution) {
    Call call("ZorvGetVideoChannelResolution");
    const std::string name = call.lib().ChannelName(handle);
    std::shared_ptr<Channel> channel;
    const ZORV_STATUS status = EnterChannelCall(call, name, handle, Channel::Kind::kVideo, &channel);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(name, status);
    if (!resolution) return call.Finish(name, ZORV_STATUS_NULL_POINTER);
    const VideoSignal& signal = static_cast<VideoChannel*>(channel.get())->config().signal;
    resolution->width = signal.width;
    resolution->height = signal.height;
    return call.Finish(name, ZORV_STATUS_SUCCESS, Format("%dx%d", signal.width, signal.height).c_str());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvRegisterVideoChannelCallback(ZORV_CHANNEL channel, ZORV_VIDEO_CALLBACK callback,
                                                                void* context) {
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

ZORV_API ZORV_STATUS ZORV_CALL ZorvCreateAudioChannel(ZORV_BOARD board, int32_t sampleFormat, int32_t sampleRate,
                                                      ZORV_CHANNEL* channel) {
    Call call("ZorvCreateAudioChannel");
    const std::string args =
        Format("%s, %d, %d", call.lib().BoardName(board).c_str(), int(sampleFormat), int(sampleRate));
    if (channel) *channel = nullptr;
    if (call.injected()) return call.Finish(args, call.injectedStatus(), "0");
    if (!call.RequireInitialized(args)) return call.Finish(args, ZORV_STATUS_NOT_INITIALIZED, "0");
    const ZORV_STATUS status = CheckBoard(call, args, board);
    if (status != ZORV_STATUS_SUCCESS) return call.Finish(args, status, "0");
    if (!channel) return call.Finish(args, ZORV_STATUS_NULL_POINTER, "0");
    if (sampleFormat != 1) return call.Finish(args, ZORV_STATUS_INVALID_FORMAT, "0");
    if (sampleRate < 8000 || sampleRate > 96000) return call.Finish(args, ZORV_STATUS_INVALID_PARAMETER, "0");
    const uint32_t serial = call.lib().NextChannelSerial();
    if (serial == 0) return call.Finish(args, ZORV_STATUS_OUT_OF_MEMORY, "0");
    AudioChannelConfig config;
    config.sampleRate = sampleRate;
    config.frameBytes = call.lib().AudioFrameBytes();
    config.firstTimestamp = call.lib().FirstTimestamp();
    config.handle = ChannelHandle(Channel::Kind::kAudio, serial);
    try {
        call.lib().AddChannel(std::make_shared<AudioChannel>(serial, config));
    } catch (const std::bad_alloc&) {
        return call.Finish(args, ZORV_STATUS_OUT_OF_MEMORY, "0");
    }
    *channel = config.handle;
    return call.Finish(args, ZORV_STATUS_SUCCESS, ("C" + std::to_string(serial)).c_str());
}

ZORV_API ZORV_STATUS ZORV_CALL ZorvRegisterAudioChannelCallback(ZORV_CHANNEL channel, ZORV_AUDIO_CALLBACK callback,
                                                                void* context) {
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
    Call call("ZorvSaveSurfaceToJpegFile");
    const std::string args = (path ? "\"" + std::string(path) + "\"" : std::string("null")) + ", " +
                             std::to_string(quality);
    if (call.injected()) return call.Finish(args, call.injectedStatus());
    if (!call.RequireInitialized(args)) return call.Finish(args, ZORV_STATUS_NOT_INITIALIZED);
    if (!path || !surface) return call.Finish(args, ZORV_STATUS_NULL_POINTER);
    if (surface->format != ZORV_FORMAT_YUYV && surface->format != ZORV_FORMAT_YV12)
        return call.Finish(args, ZORV_STATUS_INVALID_FORMAT);
    if (quality < 1 || quality > 100) return call.Finish(args, ZORV_STATUS_INVALID_QUALITY);
#ifdef ZORV_SIM_HAVE_JPEG
    return call.Finish(args, zorv::jpeg::SaveSurface(path, *surface, quality));
#else
    return call.Finish(args, ZORV_STATUS_FILE_ERROR);  // this build has no JPEG writer
#endif
}

}  // extern "C"
