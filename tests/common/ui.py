"""The Python side of the UI driver (tests/uidriver): working a Wine program's windows.

  Driver()                    one uidriver.exe kept alive, commands over its standard input
  Driver.find / msgbox / ...  one method per driver command (see tests/uidriver/*_commands.cpp)
  Driver.capture(hwnd)        the client area as an (h, w, 3) uint8 RGB array
  Info, MessageBox            what info and msgbox return
  x_window / focus            the X window of a caption, given the keyboard focus (xdotool)
  UiError                     a command answered "error"

The driver and the program under test must run under the same WINEPREFIX (the same
wineserver); ZORV_BIN and ZORV_WINE come from ctest (see runs.py).
"""

import collections
import os
import subprocess
import tempfile
import time

import runs
import screen

DRIVER = os.path.join(runs.BIN, "uidriver.exe")

Info = collections.namedtuple("Info", "text cls id style exstyle enabled visible iconic pid unicode")
MessageBox = collections.namedtuple("MessageBox", "hwnd text buttons")
Client = collections.namedtuple("Client", "width height x y")


class UiError(AssertionError):
    pass


def _escape(text):
    return str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def _unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            i += 1
            c = {"t": "\t", "n": "\n", "r": "\r"}.get(text[i], text[i])
        out.append(c)
        i += 1
    return "".join(out)


class Driver:
    """A running uidriver.exe.  Use as a context manager, or call close()."""

    def __init__(self):
        env = dict(os.environ)
        env.setdefault("WINEDEBUG", "-all")
        self.proc = subprocess.Popen(runs.WINE.split() + [DRIVER], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"quit\n")
                self.proc.stdin.close()
                self.proc.wait(timeout=20)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
        self.proc.stdin.close()
        self.proc.stdout.close()

    def call(self, *fields):
        """Runs one command; returns its result fields, raises UiError on "error"."""
        line = "\t".join(_escape(f) for f in fields) + "\n"
        self.proc.stdin.write(line.encode("utf-8"))
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().decode("utf-8").rstrip("\r\n")
        if not answer:
            raise UiError("uidriver ended during %r" % (fields,))
        parts = [_unescape(p) for p in answer.split("\t")]
        if parts[0] != "ok":
            raise UiError("%s: %s" % (" ".join(str(f) for f in fields), " ".join(parts[1:])))
        return parts[1:]

    def try_call(self, *fields):
        """call(), but None instead of UiError."""
        try:
            return self.call(*fields)
        except UiError:
            return None

    # ---- windows ----

    def find(self, caption, timeout=20.0, cls="", image=""):
        """The handle (text) of the first top-level window with exactly this caption (and
        class, and program file name such as "zorvDialogBased.exe", when given)."""
        return self.call("find", caption, int(timeout * 1000), cls, image)[0]

    def find_all(self, caption, cls="", image=""):
        return self.call("find_all", caption, cls, image)

    def toplevel(self, pid=0):
        """[(hwnd, class, caption, visible, program)] of every top-level window (of process
        pid); program is the file name of the window's program."""
        f = self.call("toplevel", pid)
        return [(f[i], f[i + 1], f[i + 2], f[i + 3] == "1", f[i + 4]) for i in range(0, len(f), 5)]

    def gone(self, hwnd, timeout=20.0):
        """True once the window no longer exists (False after timeout)."""
        return self.try_call("gone", hwnd, int(timeout * 1000)) is not None

    def item(self, hwnd, control_id):
        return self.call("item", hwnd, control_id)[0]

    def info(self, hwnd):
        f = self.call("info", hwnd)
        return Info(f[0], f[1], int(f[2]), int(f[3], 16), int(f[4], 16), f[5] == "1", f[6] == "1",
                    f[7] == "1", int(f[8]), f[9] == "1")

    def rect(self, hwnd):
        """(left, top, right, bottom) of the window rectangle in screen pixels."""
        return tuple(int(v) for v in self.call("rect", hwnd))

    def client(self, hwnd):
        return Client(*(int(v) for v in self.call("client", hwnd)))

    def children(self, hwnd):
        """[(hwnd, id, class, text)] of the direct children."""
        f = self.call("children", hwnd)
        return [(f[i], int(f[i + 1]), f[i + 2], f[i + 3]) for i in range(0, len(f), 4)]

    def descendant(self, hwnd, cls, index=0):
        return self.call("descendant", hwnd, cls, index)[0]

    def post(self, hwnd, message, wparam=0, lparam=0):
        self.call("post", hwnd, message, wparam, lparam)

    def syscommand(self, hwnd, command):
        self.call("syscommand", hwnd, command)

    def settext(self, hwnd, text):
        self.call("settext", hwnd, text)

    def locks(self, hwnd):
        """(Caps, Num, Scroll) Lock as the thread of window hwnd sees them: True when on."""
        return tuple(f == "1" for f in self.call("locks", hwnd))

    def sync(self, hwnd):
        """Returns once the window's thread has taken its messages again (a sent WM_NULL):
        a window that thread opened before then exists."""
        self.call("sync", hwnd)

    def icon(self, hwnd):
        """The icon handle (text) a static control shows, "0x0" for none."""
        return self.call("icon", hwnd)[0]

    def owner(self, hwnd):
        return self.call("owner", hwnd)[0]

    def describe(self, status):
        """ZORV_STATUS_DESCRIPTION(status) of the library the programs use."""
        return self.call("describe", status)[0]

    def statusbar(self, bar):
        """[(text, right edge)] of every pane of a status bar."""
        f = self.call("statusbar", bar)
        return [(f[1 + 2 * i], int(f[2 + 2 * i])) for i in range(int(f[0]))]

    # ---- controls ----

    def combo_rows(self, combo):
        """[(text, item data)] of every row."""
        f = self.call("combo_rows", combo)
        return [(f[1 + 2 * i], int(f[2 + 2 * i])) for i in range(int(f[0]))]

    def combo_sel(self, combo):
        return int(self.call("combo_sel", combo)[0])

    def combo_choose(self, combo, row):
        self.call("combo_choose", combo, row)

    def press(self, hwnd, control_id):
        self.call("press", hwnd, control_id)

    def msgbox(self, caption, timeout=20.0, image=""):
        """The visible message box (#32770) with this caption (of that program, when given):
        handle, text, button ids."""
        f = self.call("msgbox", caption, int(timeout * 1000), image)
        return MessageBox(f[0], f[1], [int(b) for b in f[2:]])

    # ---- pixels ----

    def capture(self, hwnd, source="screen"):
        """The client area as (h, w, 3) uint8 RGB: "screen" reads the display, "window" the
        window's own device context."""
        import numpy as np
        fd, path = tempfile.mkstemp(prefix="zorv-capture-", suffix=".ppm")
        os.close(fd)
        try:
            width, height = (int(v) for v in self.call("capture", hwnd, runs.windows_path(path), source))
            with open(path, "rb") as f:
                data = f.read()
        finally:
            os.unlink(path)
        # "P6\n<w> <h>\n255\n" then the samples
        header_end = data.index(b"\n", data.index(b"\n", data.index(b"\n") + 1) + 1) + 1
        return np.frombuffer(data[header_end:], dtype=np.uint8).reshape(height, width, 3)


# ---- keyboard through X --------------------------------------------------------------------

def x_window(caption, timeout=20.0):
    """The X window of a Wine top-level window with this caption (exact match)."""
    import re
    window = screen.wait_for_window("^%s$" % re.escape(caption), timeout)
    if window is None:
        raise UiError("no X window named %r" % caption)
    return window


def focus(window, attempts=5, also_ok=None):
    """Gives the X focus to window unless it has it (or also_ok() says the keys may go out
    anyway); True once it has it.  The display may be shared with other tests' windows, so
    keys go out only while the focus is ours."""
    def ours():
        focused = subprocess.run(["xdotool", "getwindowfocus"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True).stdout.strip()
        return focused == str(window) or (also_ok is not None and also_ok())
    for _ in range(attempts):
        if ours():
            return True
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], stderr=subprocess.DEVNULL)
        time.sleep(0.1)
    return ours()


def wait_until(predicate, timeout=20.0, interval=0.1):
    """Polls predicate until it returns something true; returns it (None after timeout)."""
    deadline = time.time() + timeout
    while True:
        value = predicate()
        if value or time.time() >= deadline:
            return value
        time.sleep(interval)
