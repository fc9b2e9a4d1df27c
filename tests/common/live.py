"""Live producers for the simulated board's live sources, made and stopped by the tests
themselves: a FIFO (mkfifo, seen by the program under Z:\\) or a listening socket on the
loopback address, fed from a thread with bounded waits.

  fifo(tmp_path)              a FIFO; (linux path, Windows path)
  FifoProducer(path, pieces)  writes the pieces into the FIFO once a reader opens it
  TcpProducer(pieces)         listens on 127.0.0.1 (a free port), sends the pieces to the
                              one client; .url is tcp://127.0.0.1:PORT
  ffmpeg_producer(args)       ffmpeg itself as the producer (Popen), stopped by stop()
A piece is bytes, or a number: seconds to pause.  Each producer stops by itself when its
pieces are sent, its reader goes away or its time runs out, and stop() ends it in any case.
"""

import fcntl
import os
import socket
import subprocess
import threading
import time

F_SETPIPE_SZ = 1031  # Linux: a FIFO's buffer, so a loaded machine does not starve the reader
PIPE_BYTES = 1 << 20


def _widen_pipe(fd):
    """Gives the FIFO's pipe a buffer of PIPE_BYTES where the system allows it."""
    try:
        fcntl.fcntl(fd, F_SETPIPE_SZ, PIPE_BYTES)
    except OSError:
        pass


def fifo(tmp_path, name="live.fifo"):
    path = str(tmp_path / name)
    os.mkfifo(path)
    return path, "Z:" + path.replace("/", "\\")


def y4m_frames(path):
    """A Y4M file as (header line, [frame bytes with their FRAME lines])."""
    with open(path, "rb") as f:
        data = f.read()
    end = data.index(b"\n") + 1
    tags = dict((t[:1], t[1:]) for t in data[:end].split()[1:])
    width, height = int(tags[b"W"]), int(tags[b"H"])
    size = width * height + 2 * ((width + 1) // 2) * ((height + 1) // 2)
    frames, at = [], end
    while at < len(data):
        line = data.index(b"\n", at) + 1
        frames.append(data[at:line + size])
        at = line + size
    return data[:end], frames


class _Producer:
    def __init__(self, pieces, seconds):
        self.pieces, self.deadline = list(pieces), time.time() + seconds
        self.sent = 0          # bytes written
        self.done = threading.Event()
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _send(self, write):
        for piece in self.pieces:
            if self.stopping or time.time() > self.deadline:
                return
            if isinstance(piece, (int, float)):
                time.sleep(piece)
                continue
            view = memoryview(piece)
            while view and not self.stopping:
                n = write(view[:65536])
                self.sent += n
                view = view[n:]


class FifoProducer(_Producer):
    def __init__(self, path, pieces, seconds=60):
        super().__init__(pieces, seconds)
        self.path = path
        self.thread.start()

    def _run(self):
        try:
            fd = os.open(self.path, os.O_WRONLY)  # blocks until the reader opens it (or stop())
            try:
                _widen_pipe(fd)
                if not self.stopping:
                    self._send(lambda view: os.write(fd, view))
            finally:
                os.close(fd)
        except (BrokenPipeError, OSError):
            pass
        finally:
            self.done.set()

    def stop(self, timeout=10):
        self.stopping = True
        if not self.done.is_set():
            # A writer still waiting in open() for a reader: open the reading end ourselves.
            try:
                os.close(os.open(self.path, os.O_RDONLY | os.O_NONBLOCK))
            except OSError:
                pass
        self.thread.join(timeout)
        assert not self.thread.is_alive(), "the FIFO producer did not stop"


class TcpProducer(_Producer):
    """listen_after: seconds before it listens (the port is its own from the start, so a
    client's connect is refused until then)."""

    def __init__(self, pieces, seconds=60, listen_after=0):
        super().__init__(pieces, seconds)
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.bind(("127.0.0.1", 0))
        self.server.settimeout(0.2)
        self.listen_after = listen_after
        self.url = "tcp://127.0.0.1:%d" % self.server.getsockname()[1]
        self.thread.start()

    def _run(self):
        try:
            began = time.time()
            while not self.stopping and time.time() - began < self.listen_after:
                time.sleep(0.05)
            self.server.listen(1)
            client = None
            while client is None and not self.stopping and time.time() < self.deadline:
                try:
                    client, _ = self.server.accept()
                except socket.timeout:
                    pass
            if client:
                with client:
                    client.settimeout(5)
                    self._send(client.send)
        except OSError:
            pass
        finally:
            self.server.close()
            self.done.set()

    def stop(self, timeout=10):
        self.stopping = True
        self.thread.join(timeout)
        assert not self.thread.is_alive(), "the TCP producer did not stop"


def ffmpeg_producer(args):
    """ffmpeg -v error ARGS as a producer (it writes to a FIFO or listens itself)."""
    return subprocess.Popen(["ffmpeg", "-v", "error", "-nostdin"] + list(args), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def stop_process(proc, timeout=10):
    if proc.poll() is None:
        proc.kill()
    proc.wait(timeout)
    proc.stderr.close()


class hold_fifo_open:
    """Keeps a FIFO's pipe in being with a buffer of PIPE_BYTES, through a reading end that
    never reads (so writers may open it before the program does)."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        _widen_pipe(self.fd)

    def close(self):
        os.close(self.fd)
