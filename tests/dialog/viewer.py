"""Working zorvDialogBased.exe through its windows: shared by the end-to-end tests.

  start(settings)            the viewer under Wine with a trace (zorvtest.Running)
  session(settings)          start() and a Driver, the viewer killed if the block fails
  source_dialog(d)           the "Select a Video Source" dialog and its three lists
  main_dialog(d)             the visible main dialog
  accept_source(d)           OK in the source dialog; the main dialog
  go_live(d, w, h)           accept_source, Start, and the first frame of a w x h picture
  save_snapshot(d, path)     Snapshot, then the Save As dialog worked as a user does
  picture(d, main)           the picture control's pixels and drawn size
  frame_of(pixels, w, h)     the frame number the picture shows (band, or band and square)
  expected_view(...)         the part of the pattern the picture control shows
"""

import contextlib
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))

import zorvtest  # noqa: E402  (re-executes under Debian's python3 when numpy is missing)
import ui  # noqa: E402

import numpy as np  # noqa: E402

IMAGE = "zorvDialogBased.exe"  # windows of other programs on the display are never taken
SOURCE_CAPTION = "Select a Video Source"
MAIN_CAPTION = "ZorvDialogBased"
IDOK, IDCANCEL = 1, 2
START, STOP, SNAPSHOT, PICTURE = 1000, 1001, 1002, 1003
BOARD_LIST, INPUT_LIST, STANDARD_LIST = 1004, 1005, 1006
WM_SYSCOMMAND = 0x0112
SC_MINIMIZE, SC_RESTORE, SC_CLOSE = 0xF020, 0xF120, 0xF060


def start(settings=None):
    return zorvtest.start("zorvDialogBased", settings or {}, stdin=b"")


@contextlib.contextmanager
def session(settings=None):
    """(running viewer, driver); the viewer is killed when the block fails, so that no
    window of a failed case is left on the display."""
    running = start(settings)
    try:
        with ui.Driver() as d:
            yield running, d
    except BaseException:
        if running.proc.poll() is None:
            running.proc.kill()
        raise


def source_dialog(d, timeout=30.0):
    """(dialog, board list, input list, standard list) once the dialog is on screen."""
    dlg = d.find(SOURCE_CAPTION, timeout, "#32770", IMAGE)
    assert ui.wait_until(lambda: d.info(dlg).visible, 10), "the source dialog is not shown"
    return dlg, d.item(dlg, BOARD_LIST), d.item(dlg, INPUT_LIST), d.item(dlg, STANDARD_LIST)


def main_dialog(d, timeout=30.0):
    main = d.find(MAIN_CAPTION, timeout, "#32770", IMAGE)
    assert ui.wait_until(lambda: d.info(main).visible, 10), "the main dialog is not shown"
    return main


def accept_source(d):
    """Confirms the source dialog as it opens (OK); the main dialog once it is shown."""
    dlg, _, _, _ = source_dialog(d)
    d.press(dlg, IDOK)
    return main_dialog(d)


def go_live(d, width, height):
    """Confirms the source dialog and presses Start; the main dialog once its picture shows
    a frame of the width x height pattern."""
    main = accept_source(d)
    d.press(main, START)
    wait_for_frame(d, main, width, height)
    return main


def save_snapshot(d, main, linux_path):
    """Presses Snapshot, types the path into the Save As dialog and presses Save."""
    d.press(main, SNAPSHOT)
    box = ui.wait_until(lambda: save_dialog(d), 20)
    assert box, "no Save As dialog"
    edit = file_name_edit(d, box)
    d.settext(edit, zorvtest.windows_path(linux_path))
    d.press(box, IDOK)
    assert d.gone(box, 20), "Save As did not close"


def save_dialog(d, image=IMAGE):
    """The visible save dialog of that program, or None: "Save" is Wine's newer
    (Vista-style) one, "Save As" the classic one (and the framework's Save As)."""
    for hwnd, cls, caption, visible, program in d.toplevel():
        if cls == "#32770" and caption in ("Save", "Save As") and visible and program.lower() == image.lower():
            return hwnd
    return None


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


def frame_of(pixels, width, height):
    """The frame number of a width x height picture shown unscaled at the top-left corner of
    `pixels`.  A picture that fits is read from its top band.  A wider one shows only the
    band's high bits; the moving square (4 pixels per frame) then picks the lowest frame
    with those high bits whose square sits where it is shown, and every frame that matches
    both shows the same picture in the control.  None when no frame is shown."""
    h, w = pixels.shape[:2]
    if width <= w and height <= h:
        return zorvtest.read_frame_number(pixels[:height, :width, 1])
    high, low_bits = _visible_frame_bits(pixels, width, height)
    x0, y0, size = zorvtest.square_of(width, height, 0)
    square = zorvtest.yuv_to_rgb(*[np.array(c, dtype=np.uint8) for c in zorvtest.SQUARE])
    row = pixels[min(y0 + size // 2, h - 1)]
    hits = np.nonzero(np.all(row == square, axis=-1))[0]
    shown_at = int(hits[0]) if hits.size else None  # None: right of the visible part
    for low in range(1 << min(low_bits, 16)):
        frame = (high << low_bits) | low
        at = zorvtest.square_of(width, height, frame)[0]
        if (at == shown_at) if shown_at is not None else (at >= w):
            return frame
    return None


def _visible_frame_bits(pixels, width, height):
    """(value of the top band's bits that lie in the shown part, count of bits not shown)."""
    if zorvtest.band_height(height) == 0:
        return 0, zorvtest.FRAME_BITS
    cell = zorvtest.cell_width(width)
    row = zorvtest.band_height(height) // 2
    shown = min(zorvtest.FRAME_BITS, (pixels.shape[1] + cell - 1) // cell)
    value = 0
    for bit in range(shown):
        x = min(bit * cell + cell // 2, pixels.shape[1] - 2)  # inside the control's edge
        value = (value << 1) | (1 if pixels[row, x, 1] >= 128 else 0)
    return value, zorvtest.FRAME_BITS - shown


def expected_view(width, height, frame, fmt, shape):
    """The pattern as the picture control of `shape` (h, w) shows it: the picture at the
    control's top-left corner, unscaled, cut to the control."""
    rgb = zorvtest.pattern_rgb(width, height, frame, fmt)
    h, w = min(height, shape[0]), min(width, shape[1])
    return rgb[:h, :w]


def assert_shows(pixels, expected, what):
    """The picture control shows `expected` at its top-left corner.  Its one-pixel edge is
    the control's own frame (SS_BLACKFRAME), which the control redraws over the picture
    in whatever part of it is repainted (another window passing over part of the control
    repaints that part only), so each edge pixel is either the picture or the frame's one
    colour."""
    h, w = expected.shape[:2]
    zorvtest.assert_pictures_equal(pixels[1:h - 1, 1:w - 1], expected[1:h - 1, 1:w - 1], what)
    edge = np.zeros(pixels.shape[:2], dtype=bool)
    edge[0, :] = edge[-1, :] = edge[:, 0] = edge[:, -1] = True
    edge[h:, :] = edge[:, w:] = False
    shown = pixels[:h, :w][edge[:h, :w]]
    not_picture = shown[~np.all(shown == expected[edge[:h, :w]], axis=-1)]
    colours = np.unique(not_picture.reshape(-1, pixels.shape[-1]), axis=0)
    assert len(colours) <= 1, "%s: %d edge pixels are neither picture nor frame (%d colours)" % (
        what, len(not_picture), len(colours))


def wait_for_frame(d, main, width, height, timeout=20.0, after=None):
    """Pixels of the picture control once it shows a frame of a width x height picture (and,
    with `after`, a frame number other than that)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        pixels, _ = picture(d, main)
        if shows_a_frame(pixels, width) and (after is None or frame_of(pixels, width, height) != after):
            return pixels
        time.sleep(0.1)
    keep_for_inspection("no new frame", captured=pixels, display=zorvtest.screenshot())
    raise AssertionError("no (new) frame appeared in the picture control; %s" % windows_above(d, main))


def keep_for_inspection(what, **pictures):
    """Saves each named picture as $TMPDIR/zorv-dialog-WHAT-NAME.png for a failure's reader."""
    from PIL import Image
    name = os.path.join(tempfile.gettempdir(), "zorv-dialog-%s" % what.replace(" ", "-"))
    for label, pixels in pictures.items():
        Image.fromarray(pixels).save("%s-%s.png" % (name, label))
    print("pictures kept in %s-*.png" % name)


def windows_above(d, main):
    """The visible top-level windows above the main dialog, for a failure message: a window
    of another test over the picture hides its frames from a screen capture."""
    above = []
    for hwnd, cls, caption, visible, program in d.toplevel():
        if hwnd == main:
            return "visible windows above it: %r" % above if above else "no window above it"
        if visible:
            above.append((caption, cls, program))
    return "the main dialog is not among the top-level windows"


def shows_a_frame(pixels, width):
    """True when the top band holds only black and white cells: a frame is shown.  The
    control's one-pixel edge is left out: it may show the control's frame (see
    assert_shows)."""
    band = pixels[4, 1:min(width, pixels.shape[1] - 1), 1]
    return bool(np.all((band < 40) | (band > 215)))


def trace_lines(running):
    return running.trace_file.read()
