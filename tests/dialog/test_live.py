"""zorvDialogBased end to end in one run, worked as a user: the source dialog's rows and
states, OK, Snapshot before the first frame (no file, no box), Start, live frames in the
picture control (the pattern at the control's top-left corner, unscaled), Stop keeps the last
frame, Snapshot while acquiring (a JPEG of the pattern), OK while acquiring closes the channel
before the end.  Each test is one step of that run."""

import os
import time

import numpy as np
import pytest

import pattern
import runs
import viewer_pictures as pictures
import viewers

pytestmark = pytest.mark.incremental

BOARD_ROWS = [("Board 0: Varnek Alpha", 0), ("Board 1: Varnek Gamma", 1), ("Board 2: Varnek Delta", 2)]
INPUT_ROWS = [("HDMI", 0), ("DVI-D", 1), ("YPbPr", 2), ("DVI-A", 3), ("HD-SDI", 4), ("COMPOSITE", 5),
              ("S-VIDEO", 6)]
STANDARD_ROWS = [("NONE", 0), ("NTSC-M", 1), ("NTSC-J", 2), ("PAL-B", 16), ("PAL-D", 32), ("PAL-G", 64),
                 ("PAL-H", 128), ("PAL-I", 256), ("PAL-M", 512), ("PAL-N", 1024)]
W, H = 1920, 1080  # the HDMI signal of the simulated board
START, STOP, SNAPSHOT = viewers.DialogViewer.START, viewers.DialogViewer.STOP, viewers.DialogViewer.SNAPSHOT


class Run:
    """The one run of the viewer the steps share."""

    def __init__(self, viewer, folder):
        self.viewer, self.driver = viewer, viewer.driver
        self.early, self.live = os.path.join(folder, "early.jpg"), os.path.join(folder, "live.jpg")
        self.main = None


@pytest.fixture(scope="module")
def run(driver, viewer_bin, tmp_path_factory):
    with viewers.DialogViewer(driver, {"BOARDS": "0,2,3"}, bin=viewer_bin) as viewer:
        yield Run(viewer, tmp_path_factory.mktemp("dialog-live"))


def check_picture(pixels, size, what):
    """The control shows the pattern's top-left part, unscaled; returns the frame number."""
    frame = pictures.frame_of(pixels, W, H)
    assert frame is not None, what + ": no frame number"
    # The capture is the control's client area, which is its window rectangle here.
    assert pixels.shape[:2] == (size[1], size[0]), "%s: captured %r, drawn %r" % (what, pixels.shape, size)
    expected = pictures.expected_view(W, H, frame, "yuyv", pixels.shape)
    try:
        pictures.assert_shows(pixels, expected, "%s (frame %d)" % (what, frame))
    except AssertionError:
        pictures.keep_for_inspection("dialog " + what, captured=pixels, expected=expected)
        raise
    return frame


def test_source_dialog_rows_and_states(run):
    d, viewer = run.driver, run.viewer
    dlg = viewer.source_dialog()
    assert d.combo_rows(dlg.boards) == BOARD_ROWS
    assert d.combo_rows(dlg.inputs) == INPUT_ROWS
    assert d.combo_rows(dlg.standards) == STANDARD_ROWS
    assert [d.combo_sel(c) for c in (dlg.boards, dlg.inputs, dlg.standards)] == [0, 0, 0]
    assert not d.info(dlg.standards).enabled, "the standard list starts disabled"
    trace = viewer.trace_now()
    opened = [c for c in trace.calls if c.op == "ZorvCreateBoard" and c.status == 0]
    released = [c for c in trace.calls if c.op == "ZorvDeleteBoard"]
    assert len(opened) == 3 and len(released) == 3, "a board is open while the user chooses:\n" + trace.text
    # S-VIDEO enables the standard list, PAL-B is chosen, HDMI resets it to NONE.
    d.combo_choose(dlg.inputs, 6)
    assert d.info(dlg.standards).enabled, "S-VIDEO enables the standard list"
    d.combo_choose(dlg.standards, 3)
    d.combo_choose(dlg.inputs, 0)
    assert not d.info(dlg.standards).enabled and d.combo_sel(dlg.standards) == 0, "HDMI resets the standard"
    d.press(dlg.hwnd, viewers.IDOK)
    assert d.gone(dlg.hwnd), "the source dialog stays after OK"


def test_main_dialog_has_its_own_taskbar_button(run):
    run.main = run.viewer.main_dialog()
    assert run.driver.info(run.main).exstyle & 0x40000, "WS_EX_APPWINDOW"


def test_main_dialog_is_of_the_build_s_character_set(run, viewer_unicode):
    assert run.driver.info(run.main).unicode == viewer_unicode, \
        "the main dialog is %s Unicode window" % ("not a" if viewer_unicode else "a")


def test_snapshot_before_the_first_frame_writes_nothing(run):
    run.viewer.save_snapshot(run.main, run.early)
    # Silently: no box once the viewer takes its messages again.
    run.driver.sync(run.main)
    assert not run.viewer.find_all("Error : Could not save snapshot"), "Snapshot before the first frame said so"
    run.driver.press(run.main, START)
    run.viewer.wait_for_frame(run.main, W, H)
    # Start was handled after the snapshot had finished (one user-interface thread).
    assert not os.path.exists(run.early), "Snapshot before the first frame wrote a file"


def test_live_frames_show_the_pattern_unscaled(run):
    viewer, main = run.viewer, run.main
    _, size = viewer.picture(main)
    first = pictures.retried(lambda: check_picture(viewer.wait_for_frame(main, W, H), size, "first live frame"))
    later = pictures.retried(lambda: check_picture(viewer.wait_for_frame(main, W, H, after=first), size,
                                          "later live frame"))
    assert later != first


def test_stop_keeps_the_last_frame(run):
    viewer, main = run.viewer, run.main
    run.driver.press(main, STOP)
    time.sleep(0.5)  # a surface already on its way may still land

    def unchanged():
        before, size = viewer.picture(main)
        time.sleep(1.0)
        after, _ = viewer.picture(main)
        check_picture(after, size, "after Stop")
        assert np.array_equal(before, after), "the picture changed after Stop"
    pictures.retried(unchanged)


def test_snapshot_while_acquiring_saves_the_pattern(run):
    run.driver.press(run.main, START)
    run.viewer.wait_for_frame(run.main, W, H)
    run.viewer.save_snapshot(run.main, run.live)
    pictures.snapshot_frame(run.live, W, H, lambda frame: pattern.pattern_rgb(W, H, frame, "yuyv"),
                            "Snapshot while acquiring")


def test_ok_while_acquiring_closes_the_channel_before_the_end(run):
    run.driver.press(run.main, viewers.IDOK)
    assert run.driver.gone(run.main), "the main dialog stays after OK"
    trace = run.viewer.finish("zorvDialogBased").trace
    ops = trace.ops()
    assert ops.count("ZorvSaveSurfaceToJpegFile") == 1, "one snapshot saved:\n" + trace.text
    save = trace.first("ZorvSaveSurfaceToJpegFile")
    assert save.args[0].strip('"').lower() == runs.windows_path(run.live).lower(), save.line
    assert save.args[-1] == "75", save.line
    create = trace.first("ZorvCreateVideoChannel")
    assert create.args[1:] == ["0", "0", "0", "-1"], create.line
    delete = max(i for i, c in enumerate(trace.calls) if c.op == "ZorvDeleteVideoChannel")
    last_terminate = max(i for i, c in enumerate(trace.calls) if c.op == "ZorvTerminate")
    assert trace.calls[delete - 1].op == "ZorvStopVideoChannel" and delete < last_terminate, trace.text
    assert ops.count("ZorvStartVideoChannel") == 2, trace.text
