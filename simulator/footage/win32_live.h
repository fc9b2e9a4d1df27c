// win32_live.h - the live sources of zorv.dll: a named pipe (a FIFO made
// with mkfifo, seen under Z:\ in Wine, or \\.\pipe\NAME on Windows) or
// tcp://HOST:PORT, to which the library connects as a client (it never
// listens).  Reads wait on an overlapped read or select(), never longer
// than asked, so a channel's thread is never blocked by a silent producer;
// what a pending pipe read brings is kept for the next Read.
#pragma once

#include <memory>
#include <string>

#include "live_stream.h"

namespace zorv::footage {

// Whether `path` names a live source by its form (tcp://, \\.\pipe\); a
// FIFO is known only once opened.
bool IsLiveName(const std::string& path);

// Connects to the live source `path`, waiting for its producer until the
// deadline: the stream, or null with the reason in *why.  A path that is
// no live source gives null with *isLive false (a file: open it as one).
std::unique_ptr<LiveStream> OpenLive(const std::string& path, const Deadline& deadline, bool* isLive,
                                     std::string* why);

}  // namespace zorv::footage
