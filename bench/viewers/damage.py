"""Frames painted on an X display, counted from the X DAMAGE extension (through ctypes).

A DamageCounter watches the root window with raw rectangles: the X server reports every
drawing request's rectangle, whichever window (Wine's, ffplay's) it lands in, so what is
counted is what reaches the screen.  frames(rect, t0, t1, merge) counts the paints of `rect`
that began between the two times, each as its damaged area inside `rect` in units of the area
of `rect` (at most one): one whole repaint counts one frame however many X requests carried it
(a large image may be split into several), and damage elsewhere on the screen (a status bar,
another window) counts nothing.

Damage that comes within `merge` seconds of the rectangle's previous damage is part of the same
paint: the same picture put twice is one frame for the user.  Wine flushes a window's pixels to
X in pieces as its windows paint (the dialog's picture, then its buttons, then the picture
control's frame, whose bounding box is the whole control again); those come within 6 ms of
each other, 10 ms on a loaded machine (measured at 720x576, 720p, 1080p and 4K).  A new paint
shows a new delivery, and deliveries are a frame period apart, so callers pass half a frame
period (8.3 ms at 60 fps, where paints are 10 ms and more apart at 720p and 1080p); the few
puts that come later than that on a loaded machine count as paints of their own (about 1% at
60 fps).

    with DamageCounter(":5") as counter:
        t0 = time.monotonic(); ...; t1 = time.monotonic()
        painted = counter.frames((x, y, width, height), t0, t1, merge=0.5 / fps)
"""

import ctypes
import ctypes.util
import select
import threading
import time

import xlib

DAMAGE_REPORT_RAW_RECTANGLES = 0
DAMAGE_NOTIFY = 0  # event offset from the extension's event base


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class _DamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", _Rectangle), ("geometry", _Rectangle)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", _DamageNotifyEvent), ("pad", ctypes.c_long * 24)]


def _libraries():
    x11 = xlib.load()
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    return x11, damage


class DamageCounter:
    """Records every damaged rectangle of the screen, with the time it was read, from a
    thread of its own (which alone uses its X connection)."""

    def __init__(self, display):
        self.display = display
        self.rects = []  # (monotonic time, x, y, width, height)
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._ready = threading.Event()
        self._error = None
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        self._ready.wait(10)
        if self._error or not self._ready.is_set():
            raise RuntimeError("X DAMAGE: %s" % (self._error or "no answer from the display"))
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(10)

    def _run(self):
        x11, damage = _libraries()
        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            self._error = "cannot open display %s" % self.display
            self._ready.set()
            return
        base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(dpy, ctypes.byref(base), ctypes.byref(error_base)):
            self._error = "the display has no DAMAGE extension"
            self._ready.set()
            return
        handle = damage.XDamageCreate(dpy, x11.XDefaultRootWindow(dpy), DAMAGE_REPORT_RAW_RECTANGLES)
        x11.XSync(dpy, 0)
        self._ready.set()
        fd = x11.XConnectionNumber(dpy)
        event = _Event()
        while not self._stop.is_set():
            if not x11.XPending(dpy):
                select.select([fd], [], [], 0.05)
                continue
            x11.XNextEvent(dpy, ctypes.byref(event))
            if event.type == base.value + DAMAGE_NOTIFY:
                a = event.damage.area
                with self._lock:
                    self.rects.append((time.monotonic(), a.x, a.y, a.width, a.height))
        damage.XDamageDestroy(dpy, handle)
        x11.XCloseDisplay(dpy)

    def clear(self):
        with self._lock:
            self.rects = []

    def frames(self, rect, t0, t1, merge):
        """Paints of rect (x, y, width, height) that began between t0 and t1 (monotonic):
        damage inside rect, grouped into paints (damage within `merge` seconds of the
        previous), each counted as its damaged area in units of rect's area, at most one.  A
        paint under way at t0 belongs to the time before: its later puts are not a paint of
        their own."""
        x, y, width, height = rect
        with self._lock:
            rects = list(self.rects)
        paints = []  # [start time, damaged area]
        last = None
        for t, rx, ry, rw, rh in rects:
            w = min(x + width, rx + rw) - max(x, rx)
            h = min(y + height, ry + rh) - max(y, ry)
            if w <= 0 or h <= 0:
                continue
            if last is None or t - last > merge:
                paints.append([t, 0])
            paints[-1][1] += w * h
            last = t
        return sum(min(1.0, area / float(width * height)) for start, area in paints if t0 <= start < t1)
