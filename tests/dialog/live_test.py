"""zorvDialogBased end to end, worked as a user: the source dialog's rows and states, OK,
Snapshot before the first frame, Start, live frames in the picture control (the pattern at
the control's top-left corner, unscaled), Stop keeps the last frame, Snapshot while
acquiring (a JPEG of the pattern), OK while acquiring closes the channel before the end."""

import os
import shutil
import tempfile
import time

import viewer
from viewer import ui, zorvtest, np

BOARD_ROWS = [("Board 0: Varnek Alpha", 0), ("Board 1: Varnek Gamma", 1), ("Board 2: Varnek Delta", 2)]
INPUT_ROWS = [("HDMI", 0), ("DVI-D", 1), ("YPbPr", 2), ("DVI-A", 3), ("HD-SDI", 4), ("COMPOSITE", 5),
              ("S-VIDEO", 6)]
STANDARD_ROWS = [("NONE", 0), ("NTSC-M", 1), ("NTSC-J", 2), ("PAL-B", 16), ("PAL-D", 32), ("PAL-G", 64),
                 ("PAL-H", 128), ("PAL-I", 256), ("PAL-M", 512), ("PAL-N", 1024)]
W, H = 1920, 1080  # the HDMI signal of the simulated board


def check_source_dialog(d, running):
    dlg, boards, inputs, standards = viewer.source_dialog(d)
    assert d.combo_rows(boards) == BOARD_ROWS, d.combo_rows(boards)
    assert d.combo_rows(inputs) == INPUT_ROWS, d.combo_rows(inputs)
    assert d.combo_rows(standards) == STANDARD_ROWS, d.combo_rows(standards)
    assert [d.combo_sel(c) for c in (boards, inputs, standards)] == [0, 0, 0]
    assert not d.info(standards).enabled, "the standard list starts disabled"
    trace = viewer.trace_lines(running)
    opened = [c for c in trace.calls if c.op == "ZorvCreateBoard" and c.status == 0]
    released = [c for c in trace.calls if c.op == "ZorvDeleteBoard"]
    assert len(opened) == 3 and len(released) == 3, "a board is open while the user chooses:\n" + trace.text
    # S-VIDEO enables the standard list, PAL-B is chosen, HDMI resets it to NONE.
    d.combo_choose(inputs, 6)
    assert d.info(standards).enabled, "S-VIDEO enables the standard list"
    d.combo_choose(standards, 3)
    d.combo_choose(inputs, 0)
    assert not d.info(standards).enabled and d.combo_sel(standards) == 0, "HDMI resets the standard"
    d.press(dlg, viewer.IDOK)
    assert d.gone(dlg), "the source dialog stays after OK"


def check_picture(pixels, size, what):
    """The control shows the pattern's top-left part, unscaled; returns the frame number."""
    frame = viewer.frame_of(pixels, W, H)
    assert frame is not None, what + ": no frame number"
    # The capture is the control's client area, which is its window rectangle here.
    assert pixels.shape[:2] == (size[1], size[0]), "%s: captured %r, drawn %r" % (what, pixels.shape, size)
    expected = viewer.expected_view(W, H, frame, "yuyv", pixels.shape)
    h, w = expected.shape[:2]
    try:
        viewer.assert_shows(pixels, expected, "%s (frame %d)" % (what, frame))
    except AssertionError:
        viewer.keep_for_inspection(what, captured=pixels, expected=expected)
        raise
    return frame


def retried(check, attempts=3):
    """Runs check() until it passes, at most `attempts` times.  A capture reads the screen
    while the viewer paints, so one capture may meet a paint half done; a fault of the
    viewer fails every attempt."""
    for attempt in range(attempts):
        try:
            return check()
        except AssertionError:
            if attempt == attempts - 1:
                raise
            time.sleep(0.5)


def check_live(d, main):
    _, size = viewer.picture(d, main)
    first = retried(lambda: check_picture(viewer.wait_for_frame(d, main, W, H), size, "first live frame"))
    later = retried(lambda: check_picture(viewer.wait_for_frame(d, main, W, H, after=first), size,
                                          "later live frame"))
    assert later != first


def check_stop_keeps_last_frame(d, main):
    d.press(main, viewer.STOP)
    time.sleep(0.5)  # a surface already on its way may still land

    def unchanged():
        before, size = viewer.picture(d, main)
        time.sleep(1.0)
        after, _ = viewer.picture(d, main)
        check_picture(after, size, "after Stop")
        assert np.array_equal(before, after), "the picture changed after Stop"
    retried(unchanged)


def check_jpeg(path, what):
    from PIL import Image
    # The handler saves after the dialog has gone; the library writes the whole file at once.
    assert ui.wait_until(lambda: os.path.exists(path), 20), what + ": no file written"
    image = np.asarray(Image.open(path).convert("RGB"))
    assert image.shape == (H, W, 3), "%s: %r" % (what, image.shape)
    frame = zorvtest.read_frame_number(image[..., 1])
    assert frame is not None, what + ": no frame number in the JPEG"
    expected = zorvtest.pattern_rgb(W, H, frame, "yuyv")
    quality = zorvtest.psnr(image, expected)
    assert quality > 30, "%s: PSNR %.1f dB against frame %d" % (what, quality, frame)


def main():
    folder = tempfile.mkdtemp(prefix="zorv-dialog-")
    early, live = os.path.join(folder, "early.jpg"), os.path.join(folder, "live.jpg")
    with viewer.session({"BOARDS": "0,2,3"}) as (running, d):
        check_source_dialog(d, running)
        main_dlg = viewer.main_dialog(d)
        info = d.info(main_dlg)
        assert info.exstyle & 0x40000, "WS_EX_APPWINDOW: the dialog has its own taskbar button"

        viewer.save_snapshot(d, main_dlg, early)
        d.press(main_dlg, viewer.START)
        check_live(d, main_dlg)
        # Start was handled after the snapshot had finished (one user-interface thread).
        assert not os.path.exists(early), "Snapshot before the first frame wrote a file"
        check_stop_keeps_last_frame(d, main_dlg)

        d.press(main_dlg, viewer.START)
        viewer.wait_for_frame(d, main_dlg, W, H)
        viewer.save_snapshot(d, main_dlg, live)
        check_jpeg(live, "Snapshot while acquiring")

        d.press(main_dlg, viewer.IDOK)  # OK while acquiring
        assert d.gone(main_dlg), "the main dialog stays after OK"
    shutil.rmtree(folder)
    result = running.wait(60)
    trace = result.trace
    trace.assert_balanced("zorvDialogBased")
    ops = trace.ops()
    assert ops.count("ZorvSaveSurfaceToJpegFile") == 1, "one snapshot saved:\n" + trace.text
    save = trace.first("ZorvSaveSurfaceToJpegFile")
    assert save.args[0].strip('"').lower() == zorvtest.windows_path(live).lower(), save.line
    assert save.args[-1] == "75", save.line
    create = trace.first("ZorvCreateVideoChannel")
    assert create.args[1:] == ["0", "0", "0", "-1"], create.line
    delete = max(i for i, c in enumerate(trace.calls) if c.op == "ZorvDeleteVideoChannel")
    last_terminate = max(i for i, c in enumerate(trace.calls) if c.op == "ZorvTerminate")
    assert trace.calls[delete - 1].op == "ZorvStopVideoChannel" and delete < last_terminate, trace.text
    assert ops.count("ZorvStartVideoChannel") == 2, trace.text
    print("ok: source dialog, live frames, Stop, snapshots, OK while acquiring")


if __name__ == "__main__":
    main()
