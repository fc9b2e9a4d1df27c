#include "win32_live.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win32_file.h"

namespace zorv::footage {
namespace {

constexpr DWORD kPipeChunk = 64 * 1024;
constexpr DWORD kRetryMs = 20;  // between tries to reach a producer that is not there yet

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool PipeEnd(DWORD error) {
    return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
           error == ERROR_NO_DATA;
}

// A pipe opened for overlapped reads.  Before the first byte an end of
// file means no producer yet (a FIFO reads as ended until a writer opens
// it); after it, that the producer has ended.
class PipeStream : public LiveStream {
public:
    explicit PipeStream(HANDLE handle) : handle_(handle), chunk_(kPipeChunk) {
        ZeroMemory(&read_, sizeof read_);
        read_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~PipeStream() override {
        if (pending_) {
            CancelIoEx(handle_, &read_);
            DWORD ignored = 0;
            GetOverlappedResult(handle_, &read_, &ignored, TRUE);
        }
        CloseHandle(handle_);
        if (read_.hEvent) CloseHandle(read_.hEvent);
    }
    StreamStatus Read(void* dst, size_t count, uint32_t waitMs, size_t* got) override;

private:
    // A finished read of `n` bytes, or the error that ended it; false when the stream has ended.
    bool Finished(bool ok, DWORD n, DWORD error);

    HANDLE handle_;
    OVERLAPPED read_;
    std::vector<uint8_t> chunk_;
    size_t at_ = 0, have_ = 0;
    bool pending_ = false, everData_ = false, ended_ = false, idle_ = false;
};

bool PipeStream::Finished(bool ok, DWORD n, DWORD error) {
    if (ok && n > 0) {
        at_ = 0;
        have_ = n;
        everData_ = true;
        return true;
    }
    if (!ok && !PipeEnd(error)) return false;  // a failed connection: ended
    if (everData_) return false;
    idle_ = true;  // no producer yet
    return true;
}

StreamStatus PipeStream::Read(void* dst, size_t count, uint32_t waitMs, size_t* got) {
    *got = 0;
    const Deadline deadline(waitMs);
    while (!ended_ && read_.hEvent) {
        if (have_ > 0) {
            const size_t n = std::min(count, have_);
            std::memcpy(dst, chunk_.data() + at_, n);
            at_ += n;
            have_ -= n;
            *got = n;
            return StreamStatus::kData;
        }
        if (idle_) {
            const uint32_t left = deadline.RemainingMs();
            if (left == 0) return StreamStatus::kWaiting;
            Sleep(std::min<DWORD>(left, kRetryMs));
            idle_ = false;
        }
        if (!pending_) {
            ResetEvent(read_.hEvent);
            read_.Offset = read_.OffsetHigh = 0;
            DWORD n = 0;
            const BOOL ok = ReadFile(handle_, chunk_.data(), kPipeChunk, &n, &read_);
            const DWORD error = ok ? 0 : GetLastError();
            if (!ok && error == ERROR_IO_PENDING) {
                pending_ = true;
            } else if (!Finished(ok != FALSE, n, error)) {
                ended_ = true;
            }
            continue;
        }
        if (WaitForSingleObject(read_.hEvent, deadline.RemainingMs()) == WAIT_TIMEOUT)
            return StreamStatus::kWaiting;  // the read stays pending for the next call
        DWORD n = 0;
        const BOOL ok = GetOverlappedResult(handle_, &read_, &n, FALSE);
        pending_ = false;
        if (!Finished(ok != FALSE, n, ok ? 0 : GetLastError())) ended_ = true;
    }
    return StreamStatus::kEnded;
}

class SocketStream : public LiveStream {
public:
    explicit SocketStream(SOCKET socket) : socket_(socket) {}
    ~SocketStream() override { closesocket(socket_); }
    StreamStatus Read(void* dst, size_t count, uint32_t waitMs, size_t* got) override {
        *got = 0;
        if (ended_) return StreamStatus::kEnded;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        timeval wait = {long(waitMs / 1000), long(waitMs % 1000) * 1000};
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        if (ready == 0) return StreamStatus::kWaiting;
        const int n = ready > 0
                          ? recv(socket_, static_cast<char*>(dst), int(std::min<size_t>(count, 1 << 20)), 0)
                          : SOCKET_ERROR;
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return StreamStatus::kWaiting;
        if (n <= 0) {
            ended_ = true;
            return StreamStatus::kEnded;
        }
        *got = size_t(n);
        return StreamStatus::kData;
    }

private:
    SOCKET socket_;
    bool ended_ = false;
};

std::unique_ptr<LiveStream> OpenNamedPipe(const std::string& path, const Deadline& deadline,
                                          std::string* why) {
    const std::wstring name = WideFromUtf8(path);
    while (true) {
        HANDLE h =
            CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (h != INVALID_HANDLE_VALUE) return std::unique_ptr<LiveStream>(new PipeStream(h));
        const DWORD error = GetLastError();
        const uint32_t left = deadline.RemainingMs();
        if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY) || left == 0) {
            *why = error == ERROR_FILE_NOT_FOUND || error == ERROR_PIPE_BUSY
                       ? "no producer made the pipe in time (wait=SECONDS waits longer)"
                       : "the pipe cannot be opened for reading";
            return nullptr;
        }
        if (error == ERROR_PIPE_BUSY)
            WaitNamedPipeW(name.c_str(), left);
        else
            Sleep(std::min<DWORD>(left, kRetryMs));
    }
}

// "tcp://HOST:PORT" into its host and port; false when it is not that.
bool SplitTcp(const std::string& path, std::string* host, std::string* port) {
    const std::string rest = path.substr(6);
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
    *host = rest.substr(0, colon);
    *port = rest.substr(colon + 1);
    if (host->size() > 2 && (*host)[0] == '[' && host->back() == ']')
        *host = host->substr(1, host->size() - 2);
    for (char c : *port)
        if (c < '0' || c > '9') return false;
    return port->size() <= 5 && std::stoi(*port) >= 1 && std::stoi(*port) <= 65535;
}

// One try to connect to `address` within `waitMs`: the socket, or INVALID_SOCKET.
SOCKET TryConnect(const addrinfo& address, uint32_t waitMs) {
    SOCKET s = socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (s == INVALID_SOCKET) return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    if (connect(s, address.ai_addr, int(address.ai_addrlen)) == 0) return s;
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval wait = {long(waitMs / 1000), long(waitMs % 1000) * 1000};
        int error = 0, length = sizeof error;
        if (select(0, nullptr, &writable, &failed, &wait) > 0 && FD_ISSET(s, &writable) &&
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0)
            return s;
    }
    closesocket(s);
    return INVALID_SOCKET;
}

std::unique_ptr<LiveStream> OpenTcp(const std::string& path, const Deadline& deadline, std::string* why) {
    std::string host, port;
    if (!SplitTcp(path, &host, &port)) {
        *why = "not tcp://HOST:PORT (a port 1..65535)";
        return nullptr;
    }
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    addrinfo hints, *found = nullptr;
    ZeroMemory(&hints, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    if (!started || getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        *why = "the host " + host + " is not known";
        return nullptr;
    }
    SOCKET s = INVALID_SOCKET;
    while (s == INVALID_SOCKET) {
        for (const addrinfo* a = found; a && s == INVALID_SOCKET; a = a->ai_next)
            s = TryConnect(*a, std::min<uint32_t>(deadline.RemainingMs(), 1000));
        const uint32_t left = deadline.RemainingMs();
        if (s != INVALID_SOCKET || left == 0) break;
        Sleep(std::min<DWORD>(left, kRetryMs));
    }
    freeaddrinfo(found);
    if (s == INVALID_SOCKET) {
        *why = "no producer accepted a connection at " + host + ":" + port +
               " in time (the library connects; the producer listens; wait=SECONDS waits longer)";
        return nullptr;
    }
    return std::unique_ptr<LiveStream>(new SocketStream(s));
}

// A FIFO under Wine: GetFileAttributes does not see it, but it opens (at
// once, with or without a writer) as a pipe.
std::unique_ptr<LiveStream> OpenFifo(const std::string& path) {
    const std::wstring name = WideFromUtf8(path);
    if (name.empty() || GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return nullptr;
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    if (GetFileType(h) != FILE_TYPE_PIPE) {
        CloseHandle(h);
        return nullptr;
    }
    return std::unique_ptr<LiveStream>(new PipeStream(h));
}

}  // namespace

bool IsLiveName(const std::string& path) {
    return StartsWith(path, "tcp://") || StartsWith(path, "\\\\.\\pipe\\");
}

std::unique_ptr<LiveStream> OpenLive(const std::string& path, const Deadline& deadline, bool* isLive,
                                     std::string* why) {
    *isLive = true;
    if (StartsWith(path, "tcp://")) return OpenTcp(path, deadline, why);
    if (StartsWith(path, "\\\\.\\pipe\\")) return OpenNamedPipe(path, deadline, why);
    std::unique_ptr<LiveStream> fifo = OpenFifo(path);
    *isLive = fifo != nullptr;
    return fifo;
}

}  // namespace zorv::footage
