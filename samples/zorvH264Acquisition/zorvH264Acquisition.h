// zorvH264Acquisition.h - the callback the tool registers, declared so
// that a test can call it directly with records the board never delivers.
#pragma once

#include <stdio.h>

#include "zorv.h"

// The callback's context: the output file and what became of the writes to
// it.  The callback adds to it on the library's thread; the main thread reads
// it once the channel has been deleted (which joins that thread).
struct OutputFile {
    FILE* stream;
    unsigned long long bytesWritten;
    int error;  // errno of the first write that failed or fell short, else 0
};

void ZORV_CALL VideoCallback(ZORV_VIDEO_CALLBACK_INFO* info);
