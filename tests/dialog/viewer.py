"""Working zorvDialogBased.exe through its windows: shared by the end-to-end tests.

  start(settings)            the viewer under Wine with a trace (zorvtest.Running)
  source_dialog(d)           the "Select a Video Source" dialog and its three lists
  main_dialog(d)             the visible main dialog
  save_snapshot(d, path)     Snapshot, then the Save As dialog worked as a user does
  picture(d, main)           the picture control's pixels and drawn size
  frame_of(pixels)           the frame number shown in the picture's top band
  expected_view(...)         the part of the pattern the picture control shows
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))

import zorvtest  # noqa: E402  (re-executes under Debian's python3 when numpy is missing)
import ui  # noqa: E402

import numpy as np  # noqa: E402

SOURCE_CAPTION = "Select a Video Source"
MAIN_CAPTION = "ZorvDialogBased"
IDOK, IDCANCEL = 1, 2
START, STOP, SNAPSHOT, PICTURE = 1000, 1001, 1002, 1003
BOARD_LIST, INPUT_LIST, STANDARD_LIST = 1004, 1005, 1006
WM_SYSCOMMAND = 0x0112
SC_MINIMIZE, SC_RESTORE, SC_CLOSE = 0xF020, 0xF120, 0xF060


def start(settings=None):
    return zorvtest.start("zorvDialogBased", settings or {}, stdin=b"")


def source_dialog(d, timeout=30.0):
    """(dialog, board list, input list, standard list) once the dialog is on screen."""
    dlg = d.find(SOURCE_CAPTION, timeout, "#32770")
    assert ui.wait_until(lambda: d.info(dlg).visible, 10), "the source dialog is not shown"
    return dlg, d.item(dlg, BOARD_LIST), d.item(dlg, INPUT_LIST), d.item(dlg, STANDARD_LIST)


def main_dialog(d, timeout=30.0):
    main = d.find(MAIN_CAPTION, timeout, "#32770")
    assert ui.wait_until(lambda: d.info(main).visible, 10), "the main dialog is not shown"
    return main


def save_snapshot(d, main, linux_path):
    """Presses Snapshot, types the path into the Save As dialog and presses Save."""
    d.press(main, SNAPSHOT)
    box = d.find("Save As", 20, "#32770")
    assert ui.wait_until(lambda: d.info(box).visible, 10), "Save As is not shown"
    edit = file_name_edit(d, box)
    d.settext(edit, zorvtest.windows_path(linux_path))
    d.press(box, IDOK)
    assert d.gone(box, 20), "Save As did not close"


def file_name_edit(d, box):
    """The file-name edit of a Save As dialog (plain or the newer kind)."""
    for hwnd, control_id, cls, _ in d.children(box):
        if cls == "Edit" and control_id in (0x480, 0x47c, 1152, 1148):
            return hwnd
    return d.descendant(box, "Edit")


def picture(d, main, source="screen"):
    """(pixels, (drawn width, drawn height)) of the picture control; the drawn size is its
    window rectangle, what the paint handler passes as the drawing size."""
    control = d.item(main, PICTURE)
    left, top, right, bottom = d.rect(control)
    return d.capture(control, source), (right - left, bottom - top)


def frame_of(pixels):
    """The frame number in the top band of a picture that shows the pattern unscaled."""
    green = pixels[..., 1]
    return zorvtest.read_frame_number(green)


def expected_view(width, height, frame, fmt, shape):
    """The pattern as the picture control of `shape` (h, w) shows it: the picture at the
    control's top-left corner, unscaled, cut to the control."""
    rgb = zorvtest.pattern_rgb(width, height, frame, fmt)
    h, w = min(height, shape[0]), min(width, shape[1])
    return rgb[:h, :w]


def wait_for_frame(d, main, width, timeout=20.0, after=None):
    """Pixels of the picture control once it shows a frame of a picture `width` wide (and,
    with `after`, a frame number other than that)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        pixels, _ = picture(d, main)
        if shows_a_frame(pixels, width) and (after is None or frame_of(pixels) != after):
            return pixels
        time.sleep(0.1)
    raise AssertionError("no (new) frame appeared in the picture control")


def shows_a_frame(pixels, width):
    """True when the top band holds only black and white cells: a frame is shown."""
    band = pixels[4, :min(width, pixels.shape[1]), 1]
    return bool(np.all((band < 40) | (band > 215)))


def trace_lines(running):
    return running.trace_file.read()
