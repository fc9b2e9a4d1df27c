// stdio.h comes first: with __USE_MINGW_ANSI_STDIO=0 the messages are
// printed by the Microsoft C runtime, as the programs' own lines are.
#include <errno.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

#include "output_file.h"

int OpenOutput(OutputFile* output, const char* path) {
    const int error = fopen_s(&output->stream, path, "wb+");
    if (output->stream != nullptr) setvbuf(output->stream, nullptr, _IONBF, 0);
    return error;
}

void WriteOutput(OutputFile* output, const void* data, int32_t size) {
    if (output->error != 0) return;
    errno = 0;
    const size_t written = fwrite(data, 1, static_cast<size_t>(size), output->stream);
    output->bytesWritten += written;
    if (written != static_cast<size_t>(size)) output->error = errno != 0 ? errno : EIO;
}

void CloseOutput(OutputFile* output) {
    if (output->stream == nullptr) return;
    FILE* const closing = output->stream;
    output->stream = nullptr;
    const long long length = output->error != 0 ? _filelengthi64(_fileno(closing)) : -1;
    if (length >= 0) output->bytesWritten = static_cast<unsigned long long>(length);
    if (fclose(closing) != 0 && output->error == 0) output->error = errno;
}

bool ReportOutput(const char* path, int openError, const OutputFile& output) {
    if (openError != 0) {
        fprintf(stderr, "Could not open %s for writing (%s): nothing was recorded.\n", path,
                strerror(openError));
        return false;
    }
    if (output.error != 0) {
        fprintf(stderr, "Writing %s failed after %llu bytes (%s): the recording is incomplete.\n", path,
                output.bytesWritten, strerror(output.error));
        return false;
    }
    return true;
}
