"""Distinct frames shown on an X display, read off the frame-number band of the board's
pattern (through ctypes): the check of damage.py's count of paints.

A BandReader reads, every few milliseconds, the middle row of the top band of a picture shown
whole-width at (x, y) of the screen, decodes the frame number (tests/common/pattern.py's
band_value: one cell per bit, the most significant first) and counts how often it
changes.  A row whose cells are not all clearly black or white (a paint under way, a window
over the picture) is skipped.

    with BandReader(":5", (x, y), width, height) as band:
        t0 = time.monotonic(); ...; t1 = time.monotonic()
        shown = band.changes(t0, t1)
"""

import ctypes
import threading
import time

import pattern
import xlib

ALL_PLANES = ctypes.c_ulong(-1).value
Z_PIXMAP = 2
INTERVAL = 0.002


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def _x11():
    x11 = xlib.load()
    x11.XGetImage.restype = ctypes.POINTER(_Image)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
    return x11


class BandReader:
    """Frame numbers read off the screen from a thread of its own, with the time read."""

    def __init__(self, display, origin, width, height):
        self.display = display
        self.row = (origin[0], origin[1] + pattern.band_height(height) // 2, width)
        self.centres = pattern.cell_centres(width)
        self.seen = []  # (monotonic time, frame number) at each change
        self.reads = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(10)

    def _frame_number(self, image):
        """The frame number in the row, or None when a cell is not clearly black or white."""
        stride = image.contents.bits_per_pixel // 8
        data = image.contents.data
        return pattern.band_value(data[x * stride + 1] for x in self.centres)  # green of BGRX

    def _run(self):
        x11 = _x11()
        dpy = x11.XOpenDisplay(self.display.encode())
        root = x11.XDefaultRootWindow(dpy)
        x, y, width = self.row
        last = None
        while not self._stop.is_set():
            image = x11.XGetImage(dpy, root, x, y, width, 1, ALL_PLANES, Z_PIXMAP)
            if image:
                frame = self._frame_number(image)
                x11.XDestroyImage(image)
                self.reads += 1
                if frame is not None and frame != last:
                    self.seen.append((time.monotonic(), frame))
                    last = frame
            time.sleep(INTERVAL)
        x11.XCloseDisplay(dpy)

    def changes(self, t0, t1):
        """How many times a new frame number appeared between t0 and t1."""
        return sum(1 for t, _ in list(self.seen) if t0 <= t < t1)
