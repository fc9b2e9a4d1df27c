// pipe_producer NAME FILE [SECONDS]: a producer on a Windows named pipe,
// \\.\pipe\NAME, for the tests of live footage: it makes the pipe, says
// "listening", waits at most SECONDS (default 20) for one client, writes
// FILE to it until the end or until the client goes, and exits 0 (1 when
// no client came or the pipe could not be made).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pipe_producer NAME FILE [SECONDS]\n");
        return 2;
    }
    const DWORD waitMs = DWORD((argc > 3 ? std::atof(argv[3]) : 20.0) * 1000);
    const std::string name = std::string("\\\\.\\pipe\\") + argv[1];
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 1 << 16, 0, nullptr);
    FILE* file = std::fopen(argv[2], "rb");
    if (pipe == INVALID_HANDLE_VALUE || !file) return 1;
    std::printf("listening\n");
    std::fflush(stdout);
    OVERLAPPED connect = {};
    connect.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!ConnectNamedPipe(pipe, &connect)) {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING && WaitForSingleObject(connect.hEvent, waitMs) != WAIT_OBJECT_0)
            return 1;
        if (error != ERROR_IO_PENDING && error != ERROR_PIPE_CONNECTED) return 1;
    }
    std::vector<char> chunk(1 << 16);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        OVERLAPPED write = {};
        write.hEvent = connect.hEvent;
        ResetEvent(write.hEvent);
        DWORD done = 0;
        if (!WriteFile(pipe, chunk.data(), DWORD(n), &done, &write) &&
            (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(pipe, &write, &done, TRUE)))
            break;  // the client went away
    }
    FlushFileBuffers(pipe);
    DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
    return 0;
}
