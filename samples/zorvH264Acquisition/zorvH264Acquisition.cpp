// zorvH264Acquisition: records ten seconds of H.264 from the HD-SDI input of
// board 0 into C:\test.h264, logging every surface the library delivers.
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
#include "zorvH264Acquisition.h"

namespace {

const char kOutputPath[] = "C:\\test.h264";
const DWORD kAcquisitionMs = 10000;
// The exit code of a run whose file could not be opened or written; no
// library status has this value (sysexits.h calls it EX_IOERR).
const int kOutputFailed = 74;

}  // namespace

// Runs on the library's thread; the context is the output file or null.
// Each block goes out in one printf so that nothing can come between its lines.
void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info) {
    const ZORV_SURFACE& surface = info->surface;
    const bool h264 = surface.format == ZORV_FORMAT_H264;
    printf(
        "Callback for Video channel %p\n"
        "  Surface data @ %p\n"
        "          size = %i\n"
        "          resolution = %ix%i\n"
        "          pitch = %i\n"
        "          timestamp = %llu\n"
        "%s",
        static_cast<void*>(info->channel), surface.planes[0], surface.sizes[0], surface.width, surface.height,
        surface.pitches[0], static_cast<unsigned long long>(surface.timestamp),
        h264 ? "          format = H264\n" : "          format = Unknown\n");
    OutputFile* output = static_cast<OutputFile*>(info->context);
    // A negative size would turn into a huge count and read past the plane.
    if (h264 && output != nullptr && surface.planes[0] != nullptr && surface.sizes[0] > 0)
        WriteOutput(output, surface.planes[0], surface.sizes[0]);
    printf("\n");
}

namespace {

// Creates the HD-SDI H.264 channel on board 0, sets its compression
// parameters and releases the board.
ZORV_STATUS OpenChannel(ZORV_CHANNEL* channel) {
    ZORV_BOARD board = 0;
    ZORV_STATUS status = ZorvCreateBoard(0, &board);
    if (status != 0) return status;
    status = ZorvCreateVideoChannel(board, ZORV_INPUT_HD_SDI, 0, 0, ZORV_FORMAT_H264, channel);
    if (status != 0) {
        ZorvDeleteBoard(board);
        return status;
    }
    // Zero-filled, then CBR, Main profile, 6000 kbit/s, an IDR picture every
    // 50; the level (word at 8) stays 0, the library's choice.
    ZORV_COMPRESSION_PARAMETERS parameters = {};
    parameters.rateControl = 0;
    parameters.profile = 1;
    parameters.bitrate = 6000;
    parameters.idrInterval = 50;
    status = ZorvSetVideoChannelCompressionParameters(*channel, &parameters);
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
    status = ZorvRegisterVideoChannelCallback(*channel, VideoCallback,
                                              output->stream != nullptr ? output : nullptr);
    if (status != 0) return status;
    status = ZorvStartVideoChannel(*channel);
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
        ZorvStopVideoChannel(channel);
        ZorvDeleteVideoChannel(channel);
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
