"""One driver for the two viewers, zorvDialogBased and zorvDocumentView, worked through their
windows as a user works them (the UI driver, and xdotool for keys).

  Viewer            what both share: the program run with its trace, the source dialog,
                    message boxes, keys, the save and open dialogs, the end of the run
  DialogViewer      the main dialog: Start, Stop, Snapshot, OK and its picture control
  DocumentViewer    the main frame: menu commands, the view, its scroll bars, the status bar

Each viewer only takes windows of its own program (the display is shared), found by the
program's file name.  The programs come from the folder given as `bin` (the build's bin
folder by default; tests get it from the viewer_bin fixture), so the same tests can run
against another build of the viewers.
"""

import os
import subprocess
import time
from collections import namedtuple

import numpy as np

import runs
import screen
import ui
import viewer_pictures as pictures

PROGRAMS = ("zorvDialogBased", "zorvDocumentView")
SOURCE_CAPTION = "Select a Video Source"
IDOK, IDCANCEL, IDYES = 1, 2, 6
BOARD_LIST, INPUT_LIST, STANDARD_LIST = 1004, 1005, 1006
SC_MINIMIZE, SC_RESTORE, SC_CLOSE = 0xF020, 0xF120, 0xF060

SourceDialog = namedtuple("SourceDialog", "hwnd boards inputs standards")


def wait_until(predicate, what, timeout=20.0, interval=0.1):
    """The first true value of predicate(); fails naming `what` after timeout seconds."""
    value = ui.wait_until(predicate, timeout, interval)
    assert value, "timed out waiting for %s" % what
    return value


class Viewer:
    """One run of a viewer with its trace, worked through `driver`.  A context manager: the
    program is killed at the end of the block if it still runs, so that no window of a
    failed test stays on the display."""

    PROGRAM = None
    CAPTION = None  # of the main window, as it opens

    def __init__(self, driver, settings=None, trace=True, bin=None, args=(), env=None):
        self.driver = driver
        self.image = os.path.basename(runs.program_path(self.PROGRAM, bin))
        self.caption = self.CAPTION
        self.running = runs.start(self.PROGRAM, settings or {}, stdin=b"", args=args, trace=trace, bin=bin,
                                  env=env)
        self.result = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.running.proc.poll() is None:
            self.running.proc.kill()
            self.running.wait(30)

    # ---- the run ----

    def wait(self, timeout=60):
        """Waits for the program's end; its Result (with the parsed trace)."""
        self.result = self.running.wait(timeout)
        return self.result

    def finish(self, what, timeout=60):
        """Waits for the end and checks that the trace is balanced; the Result."""
        result = self.wait(timeout)
        result.trace.assert_balanced(what)
        return result

    def handled(self, hwnd):
        """Returns once the thread of window hwnd has handled the messages posted to it
        before (commands, scroll clicks, keys).  A sent message is taken before posted ones
        still queued, so the first sent WM_NULL may pass them; the second, sent once that
        one is answered, finds the thread back at its queue with them taken."""
        self.driver.sync(hwnd)
        self.driver.sync(hwnd)

    def ended(self, timeout=30.0):
        """True once the program has ended by itself."""
        return bool(ui.wait_until(lambda: self.running.proc.poll() is not None, timeout))

    def trace_now(self):
        """The trace as written so far (the program still running)."""
        return self.running.trace_file.read()

    # ---- windows of this program ----

    def find(self, caption, timeout=20.0, cls="#32770"):
        return self.driver.find(caption, timeout, cls, self.image)

    def find_all(self, caption, cls="#32770"):
        return self.driver.find_all(caption, cls, self.image)

    def visible(self, caption, cls="#32770"):
        """The visible windows with this caption (and class)."""
        return [h for h in self.find_all(caption, cls) if self.driver.info(h).visible]

    def shown(self, hwnd, what, timeout=10.0):
        """hwnd once it is visible (a dialog shows once its controls exist)."""
        wait_until(lambda: self.driver.info(hwnd).visible, what + " to be shown", timeout)
        return hwnd

    def msgbox(self, caption, timeout=30.0):
        return self.driver.msgbox(caption, timeout, self.image)

    def menu_open(self):
        """A popup menu of this program is on the screen (it has the keyboard while it is)."""
        return bool(self.visible("", "#32768"))

    def keys(self, *names):
        """Presses the xdotool key names on the main window, each only while that window (or
        a menu of ours) has the X focus: a window of another test may have taken it."""
        window = ui.x_window(self.caption)
        for name in names:
            if not ui.focus(window, also_ok=self.menu_open):
                raise ui.UiError("%r does not keep the keyboard focus" % self.caption)
            subprocess.run(["xdotool", "key", name], check=True)

    # ---- the source dialog (shared by both programs) ----

    def source_dialog(self, timeout=40.0):
        """The source dialog and its three lists, once it is shown."""
        dialog = self.shown(self.find(SOURCE_CAPTION, timeout), "the source dialog")
        item = self.driver.item
        return SourceDialog(dialog, item(dialog, BOARD_LIST), item(dialog, INPUT_LIST), item(dialog, STANDARD_LIST))

    def choose_input(self, dialog, input_code):
        """Chooses the row of the input list whose item data is input_code."""
        rows = self.driver.combo_rows(dialog.inputs)
        self.driver.combo_choose(dialog.inputs, next(i for i, (_, data) in enumerate(rows) if data == input_code))

    def accept_source(self, input_code=None, timeout=40.0):
        """OK in the source dialog, after choosing the input when given."""
        dialog = self.source_dialog(timeout)
        if input_code is not None:
            self.choose_input(dialog, input_code)
        self.driver.press(dialog.hwnd, IDOK)
        assert self.driver.gone(dialog.hwnd), "the source dialog stayed open after OK"

    def cancel_source(self, timeout=40.0):
        dialog = self.source_dialog(timeout)
        self.driver.press(dialog.hwnd, IDCANCEL)
        assert self.driver.gone(dialog.hwnd), "the source dialog stayed open after Cancel"

    # ---- file dialogs ----

    def save_dialog(self, timeout=20.0):
        """The visible file dialog for saving: "Save As" (the classic dialog, the framework's
        Save As) or "Save" (Wine's title of the newer dialog); under another language, the
        dialog of this program with a file-name edit."""
        def found():
            for hwnd, cls, caption, visible, program in self.driver.toplevel():
                if cls == "#32770" and visible and program.lower() == self.image.lower() and \
                        (caption in ("Save", "Save As") or self.file_name_edit_of(hwnd)):
                    return hwnd
            return None
        return wait_until(found, "a Save As dialog", timeout)

    def file_name_edit_of(self, box):
        """The file-name edit among the dialog's own controls, or None."""
        for hwnd, control_id, cls, _ in self.driver.children(box):
            if cls == "Edit" and control_id in (0x480, 0x47c):
                return hwnd
        return None

    def file_name_edit(self, box):
        """The file-name edit of a file dialog (plain or the newer kind)."""
        return self.file_name_edit_of(box) or self.driver.descendant(box, "Edit")

    def fill_file_dialog(self, box, linux_path):
        """Types the Windows name of linux_path as the file name and presses the default
        button (Save, Open)."""
        self.driver.settext(self.file_name_edit(box), runs.windows_path(linux_path))
        self.driver.press(box, IDOK)

    def save_as(self, linux_path):
        """Fills the Save As dialog that is opening with linux_path; the dialog."""
        box = self.save_dialog()
        self.fill_file_dialog(box, linux_path)
        return box


class DialogViewer(Viewer):
    """zorvDialogBased: the source dialog, then the main dialog."""

    PROGRAM = "zorvDialogBased"
    CAPTION = "ZorvDialogBased"
    START, STOP, SNAPSHOT, PICTURE = 1000, 1001, 1002, 1003

    def main_dialog(self, timeout=30.0):
        return self.shown(self.find(self.CAPTION, timeout), "the main dialog")

    def accept_source(self, input_code=None, timeout=40.0):
        """OK in the source dialog; the main dialog once it is shown."""
        super().accept_source(input_code, timeout)
        return self.main_dialog()

    def go_live(self, width, height):
        """OK in the source dialog and Start; the main dialog once its picture shows a frame
        of the width x height pattern."""
        main = self.accept_source()
        self.driver.press(main, self.START)
        self.wait_for_frame(main, width, height)
        return main

    def save_snapshot(self, main, linux_path):
        """Snapshot, then the Save As dialog filled with linux_path; waits for it to close."""
        self.driver.press(main, self.SNAPSHOT)
        box = self.save_as(linux_path)
        assert self.driver.gone(box, 20), "Save As did not close"

    def picture(self, main, source="screen"):
        """(pixels, (drawn width, drawn height)) of the picture control; the drawn size is its
        window rectangle, what the paint handler passes as the drawing size."""
        control = self.driver.item(main, self.PICTURE)
        left, top, right, bottom = self.driver.rect(control)
        return self.driver.capture(control, source), (right - left, bottom - top)

    def wait_for_frame(self, main, width, height, timeout=20.0, after=None):
        """Pixels of the picture control once it shows a frame of a width x height picture
        (and, with `after`, a frame number other than that)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            pixels, _ = self.picture(main)
            if pictures.shows_a_frame(pixels, width) and \
                    (after is None or pictures.frame_of(pixels, width, height) != after):
                return pixels
            time.sleep(0.1)
        pictures.keep_for_inspection("dialog no new frame", captured=pixels, display=screen.screenshot())
        raise AssertionError("no (new) frame appeared in the picture control; %s" % self.windows_above(main))

    def windows_above(self, main):
        """The visible top-level windows above the main dialog, for a failure message: a
        window of another test over the picture hides its frames from a screen capture."""
        above = []
        for hwnd, cls, caption, visible, program in self.driver.toplevel():
            if hwnd == main:
                return "visible windows above it: %r" % above if above else "no window above it"
            if visible:
                above.append((caption, cls, program))
        return "the main dialog is not among the top-level windows"


class DocumentViewer(Viewer):
    """zorvDocumentView: the source dialog, then the main frame with its view and status
    bar."""

    PROGRAM = "zorvDocumentView"
    CAPTION = "Untitled - zorvDocumentView"
    VIEW_ID = 0xE900          # AFX_IDW_PANE_FIRST
    STATUS_BAR_ID = 59393     # AFX_IDW_STATUS_BAR
    ID_FILE_NEW, ID_APP_ABOUT, ID_APP_EXIT = 57600, 57664, 57665
    ID_ACQUISITION_START, ID_ACQUISITION_STOP, ID_ACQUISITION_TAKESNAPSHOT = 32773, 32774, 32775
    WM_CLOSE, WM_COMMAND, WM_HSCROLL, WM_VSCROLL = 0x0010, 0x0111, 0x0114, 0x0115
    SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN = 0, 1, 2, 3

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.frame = self.view = self.bar = None

    def attach(self, caption=CAPTION, timeout=30.0):
        """Finds the main frame with its view and status bar."""
        self.frame = self.find(caption, timeout, "")
        self.caption = caption
        self.view = self.driver.item(self.frame, self.VIEW_ID)
        self.bar = self.driver.item(self.frame, self.STATUS_BAR_ID)
        return self.frame

    def go_live(self, width, height):
        """OK in the source dialog, the view sized to width x height, Acquisition / Start,
        and a wait for the first frame in the view."""
        self.accept_source()
        self.attach()
        self.size_view(width, height)
        self.command(self.ID_ACQUISITION_START)
        wait_until(lambda: not pictures.background_only(self.capture_view()), "a frame in the view")

    def command(self, command_id):
        """A menu command as the frame receives it from its menu."""
        self.driver.post(self.frame, self.WM_COMMAND, command_id, 0)

    def panes(self):
        return self.driver.statusbar(self.bar)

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

    def capture_until(self, accept, tries=12, interval=0.25):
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

    def handled(self, hwnd=None):
        """Viewer.handled for the main frame by default."""
        super().handled(hwnd or self.frame)

    def acquisition(self, command_id, op):
        """Acquisition / Start or Stop while that makes a library call `op`
        (ZorvStartVideoChannel, ZorvStopVideoChannel): returns once the library has had it
        and the frame has handled what was posted meanwhile."""
        calls = self.trace_now().count(op)
        self.command(command_id)
        wait_until(lambda: self.trace_now().count(op) > calls, "%s after the command" % op)
        self.handled()

    def popup_check_marked(self):
        """Whether the first item of the open popup menu shows a check mark: any pixel of its
        check column that differs from the column's own background."""
        popups = self.visible("", "#32768")
        assert popups, "no popup menu open"
        left, top, right, bottom = self.driver.rect(popups[0])
        picture = screen.screenshot(left, top, right - left, bottom - top).astype(np.int32)
        column = picture[4:bottom - top - 4, 3:16]
        colours, counts = np.unique(column.reshape(-1, 3), axis=0, return_counts=True)
        background = colours[np.argmax(counts)]
        differs = np.abs(column - background).sum(axis=2) > 96
        return int(differs.sum()) > 4
