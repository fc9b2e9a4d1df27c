"""Shared helpers for the end-to-end tests of the Varnek programs.

  run(program, settings, stdin)      run PROGRAM.exe under Wine, wait, return a Result
  start(program, settings, stdin)    the same without waiting (screenshots while it runs)
  Result                             stdout/stderr (text, CRLF folded), exit code as Wine
                                     passes it (exit_code_seen), the parsed trace
  Running.wait_for_stdout            wait for a text in the output of a running program
  TraceFile / parse_trace / TraceCall the ZORV_SIM_TRACE lines (Trace.footage: the FOOTAGE: ones)
  pattern_pixels, pattern_yuv        the board's test pattern (mirror of test_pattern.cpp)
  yuyv_plane, yv12_planes            the surfaces the board delivers, byte for byte
  read_frame_number                  the frame number in the top or bottom band
  yuv_to_rgb                         the BT.601 fixed-point conversion of the renderer
  assert_pictures_equal, psnr        picture comparison
  decode_h264                        ffmpeg: an Annex-B file to planar 4:2:0 pictures
  drive_c, windows_path              where C:\\ and Z:\\ are on the Linux side
  program_path, helper_command       the built programs
  find_windows, window_geometry, root_size, screenshot, close_message_box   the X display

Programs get the environment of the test with every ZORV_SIM_* setting removed, plus the
settings given; WINEDEBUG=-all keeps Wine's diagnostics out of standard error.
"""

import os
import re
import resource
import signal
import subprocess
import tempfile
import threading
import time

import numpy as np

# ---- Where things are ---------------------------------------------------------------------

SOURCE = os.environ.get("ZORV_SOURCE", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BIN = os.environ.get("ZORV_BIN", os.path.join(SOURCE, "build", "windows", "bin"))
WINE = os.environ.get("ZORV_WINE", os.path.join(SOURCE, "tools", "wine-exec"))


def wineprefix():
    """The Wine prefix the programs run in (tools/wine-exec's default when unset)."""
    return os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(os.path.dirname(BIN)), "wineprefix")


def drive_c(name=""):
    """Linux path of C:\\NAME in the prefix, e.g. drive_c("test.h264")."""
    return os.path.join(wineprefix(), "drive_c", name)


def windows_path(linux_path):
    """The name a Windows program uses for a Linux path: Z:\\tmp\\x for /tmp/x."""
    return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


def program_path(program, bin=None):
    """The built PROGRAM.exe, in bin (default: the build's bin folder)."""
    name = program if program.endswith(".exe") else program + ".exe"
    return os.path.join(bin or BIN, name)


def helper_command(name):
    """The command that runs a built helper program: NAME.exe under Wine in the Windows
    build, the native NAME in the host build."""
    path = os.path.join(BIN, name)
    return WINE.split() + [path + ".exe"] if os.path.exists(path + ".exe") else [path]


# ---- The call trace -----------------------------------------------------------------------

# "Op(args) = status -> out [note] [injected]"; ZORV_STATUS_DESCRIPTION has no " = ".
_TRACE_RE = re.compile(r"^(?P<op>\w+)\((?P<args>.*?)\)(?: = (?P<status>-?\d+))?"
                       r"(?: -> (?P<out>\S+))?(?P<notes>(?: \[[^\]]*\])*)$")


def _signed32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


class TraceCall:
    """One parsed trace line.  status is a signed 32-bit value or None."""

    def __init__(self, line, op, args, status, out, notes):
        self.line, self.op, self.args, self.status, self.out, self.notes = line, op, args, status, out, notes

    @property
    def injected(self):
        return "injected" in self.notes

    def __repr__(self):
        return "TraceCall(%r)" % self.line


def parse_trace(lines, footage=None):
    """Returns (calls, misuse, leaks, unparsed): TraceCall list, MISUSE/LEAK texts, odd lines.
    FOOTAGE: lines (a channel's footage starting and ending) go to the list `footage` when
    given, without their prefix."""
    calls, misuse, leaks, unparsed = [], [], [], []
    for line in lines:
        line = line.rstrip("\r\n")
        if not line:
            continue
        if line.startswith("FOOTAGE: "):
            if footage is not None:
                footage.append(line[9:])
            continue
        if line.startswith("MISUSE: "):
            misuse.append(line[8:])
            continue
        if line.startswith("LEAK: "):
            leaks.append(line[6:])
            continue
        m = _TRACE_RE.match(line)
        if not m:
            unparsed.append(line)
            continue
        args = [a.strip() for a in m.group("args").split(",")] if m.group("args").strip() else []
        status = _signed32(int(m.group("status"))) if m.group("status") is not None else None
        notes = re.findall(r"\[([^\]]*)\]", m.group("notes") or "")
        calls.append(TraceCall(line, m.group("op"), args, status, m.group("out"), notes))
    return calls, misuse, leaks, unparsed


class Trace:
    """The parsed trace of one run."""

    def __init__(self, text):
        self.text = text
        self.footage = []  # the FOOTAGE: lines' texts
        self.calls, self.misuse, self.leaks, self.unparsed = parse_trace(text.splitlines(), self.footage)

    def ops(self):
        return [c.op for c in self.calls]

    def count(self, op):
        return sum(1 for c in self.calls if c.op == op)

    def first(self, op):
        return next((c for c in self.calls if c.op == op), None)

    def index(self, op):
        """Position of the first call of op, or -1."""
        return next((i for i, c in enumerate(self.calls) if c.op == op), -1)

    def assert_balanced(self, what=""):
        """No misuse, no leak, one ZorvTerminate per ZorvInitialize, every board created is
        deleted once, every channel created is deleted once and the call just before its
        deletion is its stop (a viewer may have stopped it earlier too)."""
        tag = "%s: " % what if what else ""
        assert not self.unparsed, "%sunparsed trace lines %r" % (tag, self.unparsed)
        assert not self.misuse, "%smisuse in trace: %r" % (tag, self.misuse)
        assert not self.leaks, "%sleaks in trace: %r" % (tag, self.leaks)
        assert self.count("ZorvInitialize") == self.count("ZorvTerminate"), \
            "%sZorvInitialize x%d, ZorvTerminate x%d" % (tag, self.count("ZorvInitialize"), self.count("ZorvTerminate"))
        for c in self.calls:
            if c.op == "ZorvCreateBoard" and c.status == 0:
                n = sum(1 for d in self.calls if d.op == "ZorvDeleteBoard" and d.args[:1] == [c.out])
                assert n == 1, "%sboard %s deleted %d times" % (tag, c.out, n)
            if c.op.startswith("ZorvCreate") and c.op.endswith("Channel") and c.status == 0:
                kind = "Audio" if "Audio" in c.op else "Video"
                deletes = [i for i, d in enumerate(self.calls)
                           if d.op == "ZorvDelete%sChannel" % kind and d.args[:1] == [c.out]]
                assert len(deletes) == 1, "%schannel %s deleted %d times" % (tag, c.out, len(deletes))
                before = self.calls[deletes[0] - 1]
                assert before.op == "ZorvStop%sChannel" % kind and before.args[:1] == [c.out], \
                    "%schannel %s not stopped just before its deletion:\n%s" % (tag, c.out, self.text)


class TraceFile:
    """A fresh, empty trace file: .linux for reading, .windows for ZORV_SIM_TRACE."""

    def __init__(self):
        fd, self.linux = tempfile.mkstemp(prefix="zorv-trace-", suffix=".txt")
        os.close(fd)
        os.unlink(self.linux)  # the library creates it; absent means no call was traced
        self.windows = windows_path(self.linux)

    def read(self):
        try:
            with open(self.linux, encoding="latin-1") as f:
                return Trace(f.read())
        except FileNotFoundError:
            return Trace("")

    def remove(self):
        try:
            os.unlink(self.linux)
        except FileNotFoundError:
            pass


# ---- Running programs ---------------------------------------------------------------------

class Result:
    """stdout_raw/stderr_raw: bytes as written; stdout/stderr: text with CRLF folded to LF."""

    def __init__(self, program, stdout, stderr, code, trace):
        self.program = program
        self.stdout_raw, self.stderr_raw = stdout, stderr
        self.stdout = stdout.decode("latin-1").replace("\r\n", "\n")
        self.stderr = stderr.decode("latin-1").replace("\r\n", "\n")
        self.code = code
        self.trace = trace

    def __repr__(self):
        return "Result(%s, code=%d, stderr=%r, stdout[:200]=%r)" % (
            self.program, self.code, self.stderr, self.stdout[:200])


def program_env(settings=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZORV_SIM_")}
    env.setdefault("WINEDEBUG", "-all")
    for key, value in (settings or {}).items():
        env[key if key.startswith("ZORV_SIM_") else "ZORV_SIM_" + key] = str(value)
    return env


def _limit_file_size(limit):
    """For Popen's preexec_fn: no file of the program grows beyond limit bytes (a write that
    would fails with EFBIG instead of raising SIGXFSZ); None for no limit."""
    if limit is None:
        return None

    def apply():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    return apply


class Running:
    """A program started by start(): its output is collected as it comes, so a test can
    wait for a text (wait_for_stdout) before it feeds the standard input (wait).  trace is
    True (a trace file of its own, removed at the end), a TraceFile of the caller's, or
    False."""

    def __init__(self, program, settings, stdin, args, trace, bin=None, file_limit=None):
        self.program = program
        self.own_trace = trace is True
        self.trace_file = TraceFile() if trace is True else (trace or None)
        settings = dict(settings or {})
        if self.trace_file:
            settings["ZORV_SIM_TRACE"] = self.trace_file.windows
        self.stdin = stdin.encode("latin-1") if isinstance(stdin, str) else stdin
        self.proc = subprocess.Popen(WINE.split() + [program_path(program, bin)] + list(args),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=program_env(settings), preexec_fn=_limit_file_size(file_limit))
        self._out, self._err = bytearray(), bytearray()
        self._readers = [threading.Thread(target=self._read, args=(self.proc.stdout, self._out), daemon=True),
                         threading.Thread(target=self._read, args=(self.proc.stderr, self._err), daemon=True)]
        for reader in self._readers:
            reader.start()

    @staticmethod
    def _read(stream, into):
        for chunk in iter(lambda: stream.read1(65536), b""):
            into.extend(chunk)

    def stdout_so_far(self):
        return bytes(self._out).decode("latin-1").replace("\r\n", "\n")

    def wait_for_stdout(self, text, timeout=60.0):
        """True once the standard output holds text (False after timeout or exit)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if text in self.stdout_so_far():
                return True
            if self.proc.poll() is not None:
                for reader in self._readers:
                    reader.join(5)
                return text in self.stdout_so_far()
            time.sleep(0.05)
        return False

    def running(self):
        return self.proc.poll() is None

    def wait(self, timeout=120):
        """Feeds the standard input, waits for the end and returns the Result."""
        try:
            if self.stdin:
                self.proc.stdin.write(self.stdin)
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("%s did not end within %d s; stdout tail %r" % (
                self.program, timeout, bytes(self._out[-500:])))
        for reader in self._readers:
            reader.join(30)
        self.proc.stdout.close()
        self.proc.stderr.close()
        code = self.proc.returncode & 0xFF if self.proc.returncode >= 0 else self.proc.returncode
        trace = self.trace_file.read() if self.trace_file else None
        if self.own_trace:
            self.trace_file.remove()
        return Result(self.program, bytes(self._out), bytes(self._err), code, trace)


def exit_code_seen(status):
    """The exit code a Linux parent sees for a Windows exit code: Wine passes the low 8
    bits, but 1 when those are 0 and the code is not (0x100 and 0x40000000 give 1)."""
    status &= 0xFFFFFFFF
    return (status & 0xFF) or (1 if status else 0)


def start(program, settings=None, stdin="\n", args=(), trace=True, bin=None):
    """Starts PROGRAM.exe (of bin, default the build's) under Wine.  The standard input is
    written when wait() is called, so a program that reads it early blocks until then."""
    return Running(program, settings, stdin, args, trace, bin)


def run(program, settings=None, stdin="\n", args=(), trace=True, timeout=120, file_limit=None):
    """Runs PROGRAM.exe under Wine with the ZORV_SIM_* settings (keys with or without the
    prefix), feeds stdin and returns the Result (with its parsed trace unless trace=False).
    file_limit: no file the program writes grows beyond that many bytes."""
    return Running(program, settings, stdin, args, trace, file_limit=file_limit).wait(timeout)


# ---- The test pattern (mirror of simulator/pattern/test_pattern.cpp) ---------------------

BARS = np.array([
    (180, 128, 128),  # white
    (162, 44, 142),   # yellow
    (131, 156, 44),   # cyan
    (112, 72, 58),    # green
    (84, 184, 198),   # magenta
    (65, 100, 212),   # red
    (35, 212, 114),   # blue
    (16, 128, 128),   # black
], dtype=np.uint8)
CELL_ONE = (235, 128, 128)
CELL_ZERO = (16, 128, 128)
SQUARE = (200, 128, 128)
BAND_HEIGHT = 16
FRAME_BITS = 32


def band_height(height):
    return 0 if height < 4 else min(BAND_HEIGHT, height // 4)


def cell_width(width):
    return max(1, width // FRAME_BITS)


def square_of(width, height, frame):
    """(x0, y0, size) of the moving grey square."""
    size = min(64, width // 8, height // 8) & ~1
    if size <= 0:
        return 0, 0, 0
    span = width - size
    x0 = ((frame * 4) % span) & ~1 if span > 0 else 0
    y0 = (height // 2 - size // 2) & ~1
    return x0, y0, size


def pattern_pixels(width, height, frame):
    """Per-pixel Y, U, V of Pixel(width, height, x, y, frame): three (height, width) uint8 arrays."""
    frame &= 0xFFFFFFFF
    out = np.empty((height, width, 3), dtype=np.uint8)
    if width <= 0 or height <= 0:
        return out[..., 0], out[..., 1], out[..., 2]
    xs = np.arange(width)
    out[:, :] = BARS[(xs * 8) // width][None, :, :]
    x0, y0, size = square_of(width, height, frame)
    if size > 0:
        out[y0:y0 + size, x0:x0 + size] = SQUARE
    band = band_height(height)
    if band > 0:
        bit = xs // cell_width(width)
        in_bits = bit < FRAME_BITS
        ones = np.zeros(width, dtype=bool)
        ones[in_bits] = ((frame >> (FRAME_BITS - 1 - bit[in_bits])) & 1).astype(bool)
        line = out[0].copy()
        line[in_bits & ones] = CELL_ONE
        line[in_bits & ~ones] = CELL_ZERO
        rows = np.r_[0:band, max(band, height - band):height]
        out[rows] = line[None, :, :]
    return out[..., 0].copy(), out[..., 1].copy(), out[..., 2].copy()


def pattern_yuv(width, height, frame, fmt=None):
    """Y, U, V per pixel ((height, width) uint8 each) as a surface of format fmt carries them:
    None: the pattern itself; "yuyv": U and V of the first pixel of each pixel pair (pairs run
    through the picture, across line ends when the width is odd); "yv12", "i420" or "h264":
    U and V of the top-left pixel of each 2x2 block."""
    y, u, v = pattern_pixels(width, height, frame)
    if fmt is None or width <= 0 or height <= 0:
        return y, u, v
    fmt = fmt.lower()
    if fmt == "yuyv":
        fu, fv = u.reshape(-1), v.reshape(-1)
        first = np.arange(fu.size) & ~1
        return y, fu[first].reshape(height, width), fv[first].reshape(height, width)
    if fmt in ("yv12", "i420", "h264", "420"):
        rows = np.arange(height) & ~1
        cols = np.arange(width) & ~1
        return y, u[rows][:, cols], v[rows][:, cols]
    raise ValueError("unknown format %r" % fmt)


def yuyv_plane(width, height, frame):
    """Plane 0 of a YUYV surface (FillYuyv): 2 * width * height bytes."""
    y, u, v = pattern_pixels(width, height, frame)
    n = width * height
    out = np.empty(2 * n, dtype=np.uint8)
    out[0::2] = y.reshape(-1)
    idx = np.arange(n)
    first = idx & ~1
    out[1::2] = np.where(idx & 1, v.reshape(-1)[first], u.reshape(-1)[first])
    return out


def yv12_pitches(width):
    """Luma and chroma pitches of a YV12 surface: width and width/2, raised to multiples of 16."""
    return (width + 15) & ~15, (width // 2 + 15) & ~15


def yv12_planes(width, height, frame):
    """(Y, V, U) planes of a 4:2:0 picture, unpadded: (h, w), (ceil(h/2), ceil(w/2)) x 2."""
    y, u, v = pattern_pixels(width, height, frame)
    return y, v[0::2, 0::2], u[0::2, 0::2]


def read_frame_number(luma, bottom=False):
    """The frame number in a luma picture ((h, w) array), or None without a band."""
    height, width = luma.shape
    band = band_height(height)
    if band == 0 or width < FRAME_BITS:
        return None
    cell = cell_width(width)
    row = height - 1 - band // 2 if bottom else band // 2
    value = 0
    for bit in range(FRAME_BITS):
        value = (value << 1) | (1 if luma[row, bit * cell + cell // 2] >= 128 else 0)
    return value


# ---- Colour conversion (BT.601 studio range, 10 fractional bits) --------------------------

def yuv_to_rgb(y, u, v):
    """(..., 3) uint8 RGB of the renderer's fixed-point formula; inputs are uint8 arrays."""
    c = 1192 * (np.asarray(y, dtype=np.int32) - 16)
    d = np.asarray(u, dtype=np.int32) - 128
    e = np.asarray(v, dtype=np.int32) - 128
    r = (c + 1634 * e) >> 10
    g = (c - 401 * d - 833 * e) >> 10
    b = (c + 2065 * d) >> 10
    return np.clip(np.stack([r, g, b], axis=-1), 0, 255).astype(np.uint8)


def rgb_to_words(rgb):
    """32-bit pixels 0xFFRRGGBB of an (..., 3) RGB array."""
    rgb = rgb.astype(np.uint32)
    return 0xFF000000 | (rgb[..., 0] << 16) | (rgb[..., 1] << 8) | rgb[..., 2]


def pattern_rgb(width, height, frame, fmt):
    """The picture a renderer shows for frame `frame` delivered as fmt ("yuyv" or "yv12")."""
    return yuv_to_rgb(*pattern_yuv(width, height, frame, fmt))


# ---- Picture comparison -------------------------------------------------------------------

def assert_pictures_equal(actual, expected, what, tolerance=0, max_bad=0):
    """Fails with the first differing position when more than max_bad samples differ by more
    than tolerance (arrays of equal shape)."""
    actual, expected = np.asarray(actual), np.asarray(expected)
    assert actual.shape == expected.shape, "%s: shape %r, expected %r" % (what, actual.shape, expected.shape)
    diff = np.abs(actual.astype(np.int32) - expected.astype(np.int32))
    bad = diff > tolerance
    if bad.sum() > max_bad:
        pos = tuple(int(i) for i in np.argwhere(bad)[0])
        raise AssertionError("%s: %d samples differ (first at %r: %r, expected %r; max diff %d)" % (
            what, int(bad.sum()), pos, actual[pos], expected[pos], int(diff.max())))


def psnr(actual, expected):
    diff = np.asarray(actual, dtype=np.float64) - np.asarray(expected, dtype=np.float64)
    mse = float(np.mean(diff * diff))
    return float("inf") if mse == 0 else 10 * np.log10(255.0 * 255.0 / mse)


# ---- H.264 --------------------------------------------------------------------------------

def decode_h264(path, width, height):
    """Decodes an Annex-B file with ffmpeg; returns a list of (Y, U, V) planes (4:2:0)."""
    proc = subprocess.run(["ffmpeg", "-v", "error", "-f", "h264", "-i", path, "-f", "rawvideo",
                           "-pix_fmt", "yuv420p", "-vsync", "passthrough", "-"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert proc.returncode == 0, "ffmpeg failed on %s: %s" % (path, proc.stderr.decode(errors="replace"))
    cw, ch = (width + 1) // 2, (height + 1) // 2
    size = width * height + 2 * cw * ch
    data = np.frombuffer(proc.stdout, dtype=np.uint8)
    assert data.size % size == 0, "ffmpeg gave %d bytes, not a multiple of %d" % (data.size, size)
    frames = []
    for k in range(data.size // size):
        p = data[k * size:(k + 1) * size]
        y = p[:width * height].reshape(height, width)
        u = p[width * height:width * height + cw * ch].reshape(ch, cw)
        v = p[width * height + cw * ch:].reshape(ch, cw)
        frames.append((y, u, v))
    return frames


# ---- The X display ------------------------------------------------------------------------

def find_windows(name, visible=True):
    """X window ids whose name matches the regular expression name (xdotool search)."""
    cmd = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return [int(w) for w in proc.stdout.split()]


def wait_for_window(name, timeout=20.0, visible=True):
    """The first window matching name, or None after timeout seconds."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = find_windows(name, visible)
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def window_geometry(window):
    """(x, y, width, height) of an X window: its position on the root and its outer size."""
    proc = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                          stdout=subprocess.PIPE, text=True, check=True)
    values = dict(line.split("=", 1) for line in proc.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def root_size():
    """(width, height) of the X screen."""
    root = subprocess.run(["xwininfo", "-root"], stdout=subprocess.PIPE, text=True).stdout
    return int(re.search(r"Width: (\d+)", root).group(1)), int(re.search(r"Height: (\d+)", root).group(1))


def screenshot(x=None, y=None, width=None, height=None):
    """(h, w, 3) uint8 RGB of the root window, or of the given rectangle of it."""
    cmd = ["import", "-window", "root"]
    if width is not None:
        cmd += ["-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage"]
    cmd += ["-depth", "8", "rgb:-"]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    data = np.frombuffer(proc.stdout, dtype=np.uint8)
    if width is None:
        width, height = root_size()
    return data.reshape(height, width, 3)


def close_message_box(caption, timeout=20.0):
    """Waits for a window named caption, focuses it and presses Return.  True if one was found."""
    window = wait_for_window("^%s$" % re.escape(caption), timeout)
    if window is None:
        return False
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "Return"], stderr=subprocess.DEVNULL)
    return True
