// output_file.h - the recorders' output file: opened unbuffered, written
// until the first write that fails or falls short, closed, and what became of
// it said on the standard error stream.
#pragma once

#include <stdio.h>

#include <stdint.h>

// The callback's context: the output file and what became of the writes to
// it.  The callback adds to it on the library's thread; the main thread reads
// it once the channel has been deleted (which joins that thread).
struct OutputFile {
    FILE* stream;
    unsigned long long bytesWritten;
    int error;  // errno of the first write that failed or fell short, else 0
};

// Opens path for writing, unbuffered, so that each write reaches the file at
// once and a failure shows at the write: the errno of a failed open, else 0.
int OpenOutput(OutputFile* output, const char* path);
// Appends size bytes to the file.  After a write that fails or falls short
// nothing more is written, so the file holds the stream up to that point.
void WriteOutput(OutputFile* output, const void* data, int32_t size);
// Closes the file, if open.  After a failed write bytesWritten becomes the
// file's length, since that write may still have put part of its bytes there.
void CloseOutput(OutputFile* output);
// Says on the standard error stream what went wrong with the file at path,
// if anything; false then.
bool ReportOutput(const char* path, int openError, const OutputFile& output);
