"""Working zorvDocumentView in the end-to-end tests.

  Viewer                 one run of the program with a UI driver: source dialog, frame,
                         view, status bar, menu commands, keys, pictures
  statusbar_panes        the panes of a status bar: [(text, right edge)]
  describe               the library's text for a status
  expected_picture       what the view shows of a frame at a scroll position
  frame_number_of        the frame number in the top band of a captured picture
  popup_check_marked     whether the open popup menu's first item carries a check mark

Every program run is slow under Wine, so each test script starts the program few times
and asserts a lot per run.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialog"))

import numpy as np  # noqa: E402  (zorvtest picks a python3 that has numpy)

import ui  # noqa: E402
import viewer as dialog_viewer  # noqa: E402  (the Save As dialog, worked as its tests do)
import zorvtest  # noqa: E402

PROGRAM = "zorvDocumentView"
IMAGE = PROGRAM + ".exe"  # windows of this program only: the display is shared
TITLE = "zorvDocumentView"
CAPTION = "Untitled - zorvDocumentView"
SOURCE_CAPTION = "Select a Video Source"

IDOK, IDCANCEL, IDYES = 1, 2, 6
IDC_BOARD_COMBO, IDC_INPUT_COMBO, IDC_STANDARD_COMBO = 1004, 1005, 1006
VIEW_ID = 0xE900          # AFX_IDW_PANE_FIRST
STATUS_BAR_ID = 59393     # AFX_IDW_STATUS_BAR

ID_FILE_NEW, ID_APP_ABOUT, ID_APP_EXIT = 57600, 57664, 57665
ID_VIEW_STATUS_BAR = 59393
ID_ACQUISITION_START, ID_ACQUISITION_STOP, ID_ACQUISITION_TAKESNAPSHOT = 32773, 32774, 32775

WM_CLOSE, WM_COMMAND, WM_HSCROLL, WM_VSCROLL = 0x0010, 0x0111, 0x0114, 0x0115
SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN = 0, 1, 2, 3


def statusbar_panes(driver, bar):
    """[(text, right edge)] of every pane of a status bar."""
    fields = driver.call("statusbar", bar)
    count = int(fields[0])
    return [(fields[1 + 2 * i], int(fields[2 + 2 * i])) for i in range(count)]


def describe(driver, status):
    """ZORV_STATUS_DESCRIPTION(status) of the library the programs use."""
    return driver.call("describe", status)[0]


def expected_picture(width, height, frame, fmt, scroll=(0, 0), size=None):
    """The RGB picture of `frame` as the view shows it scrolled to `scroll`, cut to `size`
    (width, height) of the client area; None where the picture does not reach."""
    rgb = zorvtest.pattern_rgb(width, height, frame, fmt)
    x, y = scroll
    part = rgb[y:, x:]
    if size is not None:
        part = part[:size[1], :size[0]]
    return part


def frame_number_of(picture, width):
    """The frame number in the top band of a captured picture that shows the whole band
    (the picture's top-left is the frame's top-left), or None when the band is unreadable."""
    cell = zorvtest.cell_width(width)
    row = zorvtest.band_height(picture.shape[0]) // 2
    value = 0
    for bit in range(zorvtest.FRAME_BITS):
        level = int(picture[row, bit * cell + cell // 2].astype(np.int32).sum()) // 3
        if 64 < level < 192:
            return None  # not a cell: the band is not there
        value = (value << 1) | (1 if level >= 192 else 0)
    return value


def popup_check_marked(driver):
    """Whether the first item of the open popup menu shows a check mark: any pixel of its
    check column that differs from the column's own background."""
    popups = [h for h in driver.find_all("", "#32768", IMAGE) if driver.info(h).visible]
    assert popups, "no popup menu open"
    left, top, right, bottom = driver.rect(popups[0])
    picture = zorvtest.screenshot(left, top, right - left, bottom - top).astype(np.int32)
    column = picture[4:bottom - top - 4, 3:16]
    colours, counts = np.unique(column.reshape(-1, 3), axis=0, return_counts=True)
    background = colours[np.argmax(counts)]
    differs = np.abs(column - background).sum(axis=2) > 96
    return int(differs.sum()) > 4


def wait_until(predicate, what, timeout=20.0, interval=0.1):
    value = ui.wait_until(predicate, timeout, interval)
    assert value, "timed out waiting for %s" % what
    return value


class Viewer:
    """One run of zorvDocumentView with a UI driver of its own."""

    def __init__(self, driver, settings=None, args=()):
        self.driver = driver
        self.running = zorvtest.start(PROGRAM, settings, stdin="", args=args)
        self.frame = self.view = self.bar = None
        self.caption = CAPTION
        self.result = None

    # ---- start-up ----

    def source_dialog(self, timeout=40.0):
        """The source dialog once it is shown (its controls exist by then)."""
        dialog = self.driver.find(SOURCE_CAPTION, timeout, "#32770", IMAGE)
        assert ui.wait_until(lambda: self.driver.info(dialog).visible, 10), "the source dialog is not shown"
        return dialog

    def choose_input(self, dialog, input_code):
        combo = self.driver.item(dialog, IDC_INPUT_COMBO)
        rows = self.driver.combo_rows(combo)
        row = next(i for i, (_, data) in enumerate(rows) if data == input_code)
        self.driver.combo_choose(combo, row)

    def accept_source(self, input_code=None, timeout=40.0):
        """OK in the source dialog, after choosing the input when given."""
        dialog = self.source_dialog(timeout)
        if input_code is not None:
            self.choose_input(dialog, input_code)
        self.driver.press(dialog, IDOK)
        assert self.driver.gone(dialog), "the source dialog stayed open after OK"

    def go_live(self, width, height):
        """OK in the source dialog, the view sized to width x height, Acquisition / Start,
        and a wait for the first frame in the view."""
        self.accept_source()
        self.attach()
        self.size_view(width, height)
        self.command(ID_ACQUISITION_START)
        wait_until(lambda: not background_only(self.capture_view()), "a frame in the view")

    def cancel_source(self, timeout=40.0):
        dialog = self.source_dialog(timeout)
        self.driver.press(dialog, IDCANCEL)
        assert self.driver.gone(dialog), "the source dialog stayed open after Cancel"

    def attach(self, caption=CAPTION, timeout=30.0):
        """Finds the main frame with its view and status bar."""
        self.frame = self.driver.find(caption, timeout, "", IMAGE)
        self.caption = caption
        self.view = self.driver.item(self.frame, VIEW_ID)
        self.bar = self.driver.item(self.frame, STATUS_BAR_ID)
        return self.frame

    def wait(self, timeout=60):
        """Waits for the program's end; its Result (with the parsed trace)."""
        self.result = self.running.wait(timeout)
        return self.result

    def ended(self, timeout=30.0):
        """True once the program has ended by itself."""
        deadline = time.time() + timeout
        while self.running.proc.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        return self.running.proc.poll() is not None

    def trace_now(self):
        """The trace as written so far (the program still running)."""
        return self.running.trace_file.read()

    def close(self):
        if self.running.proc.poll() is None:
            self.running.proc.kill()
            self.running.wait(30)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- working the frame ----

    def command(self, command_id):
        """A menu command as the frame receives it from its menu."""
        self.driver.post(self.frame, WM_COMMAND, command_id, 0)

    def keys(self, *names):
        """Keys pressed on the main frame.  Before each key the frame's X window gets the
        focus back if another window (of a test running beside this one) took it."""
        window = ui.x_window(self.caption)
        for name in names:
            ui.focus(window, also_ok=self.menu_open)  # an open menu has the keyboard
            subprocess.run(["xdotool", "key", name], check=True)

    def menu_open(self):
        """A popup menu is on the screen (it has the keyboard while it is)."""
        return any(self.driver.info(h).visible for h in self.driver.find_all("", "#32768", IMAGE))

    def panes(self):
        return statusbar_panes(self.driver, self.bar)

    def pane_text(self, index):
        return self.panes()[index][0]

    def scroll(self, message, code, times=1):
        """Clicks on a scroll bar's arrow (line) or trough (page) `times` times."""
        for _ in range(times):
            self.driver.post(self.view, message, code, 0)

    def view_client(self):
        return self.driver.client(self.view)

    def capture_view(self):
        """The view's client area as the screen shows it."""
        return self.driver.capture(self.view)

    def capture_until(self, accept, what, tries=12, interval=0.25):
        """A capture of the view that `accept` takes.  The display is shared with other
        tests, whose windows may pass over the view, so a few captures are tried; the last
        one is returned either way, for the caller's own assertion."""
        picture = None
        for _ in range(tries):
            picture = self.capture_view()
            if accept(picture):
                break
            time.sleep(interval)
        return picture

    def size_view(self, width, height):
        """Sizes the frame so that the view's client area is width x height (scroll bars,
        which come and go with the size, are outside the client area)."""
        left, top, right, bottom = self.driver.rect(self.frame)
        for _ in range(4):
            client = self.view_client()
            if (client.width, client.height) == (width, height):
                return client
            right += width - client.width
            bottom += height - client.height
            self.driver.call("move", self.frame, left, top, right - left, bottom - top)
            time.sleep(0.3)
        return self.view_client()

    def settle(self, seconds=0.4):
        time.sleep(seconds)

    def save_dialog(self, timeout=20.0):
        """The visible file dialog for saving: "Save As" (the classic dialog, the framework's
        Save As) or "Save" (Wine's title of the newer dialog)."""
        return wait_until(lambda: dialog_viewer.save_dialog(self.driver, IMAGE), "a Save As dialog", timeout)

    def save_as(self, windows_name):
        """Fills the visible Save As dialog's file name and presses Save; the dialog."""
        box = self.save_dialog()
        self.driver.settext(dialog_viewer.file_name_edit(self.driver, box), windows_name)
        self.driver.press(box, IDOK)
        return box


def background_only(picture):
    """Whether a captured picture holds one colour only (the window background)."""
    flat = picture.reshape(-1, 3)
    return bool((flat == flat[0]).all())


def trace_lines_between(trace, first_index, op_list):
    return [c for c in trace.calls[first_index:] if c.op in op_list]


def find_trace(trace, op, args=None, start=0):
    """Index of the first call of op (with these leading args) from start, or -1."""
    for i in range(start, len(trace.calls)):
        c = trace.calls[i]
        if c.op == op and (args is None or c.args[:len(args)] == list(args)):
            return i
    return -1

