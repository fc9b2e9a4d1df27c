// zorvAudioAcquisition: records ten seconds of audio from board 0 into
// C:\test.pcm, logging every frame the library delivers.
//
// The exit code is the status of the first library call that failed, else
// kOutputFailed when the file could not be opened or written, else 0.

// stdio.h comes first, before any C++ library header: with
// __USE_MINGW_ANSI_STDIO=0 (CMakeLists.txt) printf is then the Microsoft C
// runtime's, which prints %p as 8 upper-case hex digits (0012FF40) and takes
// 64 bits for %llu.  libstdc++'s headers switch mingw's own printf on for
// every later declaration.
#include <stdio.h>

#include <windows.h>

#include "zorv.h"
#include "zorvAudioAcquisition.h"

namespace {

const char kOutputPath[] = "C:\\test.pcm";
const DWORD kAcquisitionMs = 10000;
// The exit code of a run whose file could not be opened or written; no
// library status has this value (sysexits.h calls it EX_IOERR).
const int kOutputFailed = 74;
// 16-bit signed little-endian mono PCM at 32000 Hz.
const int32_t kSampleFormat = 1;
const int32_t kSampleRate = 32000;

}  // namespace

// Runs on the library's thread; the context is the output file or null.
// Each block goes out in one printf so that nothing can come between its lines.
void ZORV_CALL AudioCallback(ZORV_AUDIO_CALLBACK_INFO* info) {
    const ZORV_AUDIO_FRAME& frame = info->frame;
    printf(
        "Callback for audio channel %p\n"
        "  Frame data @ %p\n"
        "        size = %i\n"
        "        timestamp = %llu\n",
        static_cast<void*>(info->channel), frame.data, frame.size,
        static_cast<unsigned long long>(frame.timestamp));
    OutputFile* output = static_cast<OutputFile*>(info->context);
    // A negative size would turn into a huge count and read past the frame.
    if (output != nullptr && frame.data != nullptr && frame.size > 0)
        WriteOutput(output, frame.data, frame.size);
    printf("\n");
}

namespace {

// Creates the audio channel on board 0 and releases the board.
ZORV_STATUS OpenChannel(ZORV_CHANNEL* channel) {
    ZORV_BOARD board = 0;
    ZORV_STATUS status = ZorvCreateBoard(0, &board);
    if (status != 0) return status;
    status = ZorvCreateAudioChannel(board, kSampleFormat, kSampleRate, channel);
    ZorvDeleteBoard(board);
    return status;
}

// Everything up to the end of the acquisition; the caller cleans up what
// exists whatever this returns.
ZORV_STATUS Acquire(ZORV_CHANNEL* channel, OutputFile* output, int* openError) {
    ZORV_STATUS status = ZorvInitialize();
    if (status != 0) return status;
    status = OpenChannel(channel);
    if (status != 0) return status;
    // A file that cannot be opened fails no library call: the log goes on
    // without it, and main says so at the end.
    *openError = OpenOutput(output, kOutputPath);
    status = ZorvRegisterAudioChannelCallback(*channel, AudioCallback,
                                              output->stream != nullptr ? output : nullptr);
    if (status != 0) return status;
    status = ZorvStartAudioChannel(*channel);
    if (status != 0) return status;
    Sleep(kAcquisitionMs);
    return 0;
}

}  // namespace

int main() {
    ZORV_CHANNEL channel = 0;
    OutputFile output = {nullptr, 0, 0};
    int openError = 0;
    const ZORV_STATUS status = Acquire(&channel, &output, &openError);

    if (channel != 0) {
        ZorvStopAudioChannel(channel);
        ZorvDeleteAudioChannel(channel);
        channel = 0;
    }
    CloseOutput(&output);
    ZorvTerminate();

    if (status != 0) fprintf(stderr, "%s\n", ZORV_STATUS_DESCRIPTION(status));
    const bool recorded = ReportOutput(kOutputPath, openError, output);
    printf("\nPress Enter to Continue...\n");
    fflush(stdout);  // a piped stdout is fully buffered: show the prompt before waiting
    getchar();
    if (status != 0) return status;
    return recorded ? 0 : kOutputFailed;
}
