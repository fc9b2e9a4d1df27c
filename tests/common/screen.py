"""The X display the windowed programs show on: windows, their geometry, screenshots.

  find_windows, wait_for_window, window_geometry   X windows by name (xdotool)
  root_size, screenshot                            the screen's pixels (ImageMagick)
  close_message_box                                a box answered with Return
"""

import re
import subprocess
import time

import numpy as np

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
