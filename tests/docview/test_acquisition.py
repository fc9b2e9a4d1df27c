"""zorvDocumentView acquiring, in one run: live frames one pixel to one pixel, Stop keeping
the last frame, the view scrolled to (100, 40), the keys that change nothing, JPEG
snapshots (extension added, overwrite question, cancel), New while acquiring onto an input
of another size and format, and closing while acquiring.

Pictures are read back from the screen and compared with the board's test pattern, converted
by the renderer's formula; the frame shown is read from the pattern's top band.
"""

import os
import shutil
import sys
import tempfile
import time

import numpy as np
from PIL import Image

import docview_ui as dv
import ui
import zorvtest

# HDMI: packed YUYV; DVI-D: planar YV12 of another size, for New.
WIDTH, HEIGHT = 1280, 720
NEW_WIDTH, NEW_HEIGHT = 800, 600
VIDEO = "0:%dx%d@25/yuyv,1:%dx%d@25/yv12" % (WIDTH, HEIGHT, NEW_WIDTH, NEW_HEIGHT)
INPUT_DVI_D = 1

# id, xdotool key: accelerators whose commands nobody handles here
NO_OP_KEYS = [
    ("print", "ctrl+p"), ("undo", "ctrl+z"), ("undo-alt", "alt+BackSpace"),
    ("cut", "ctrl+x"), ("cut-alt", "shift+Delete"), ("copy", "ctrl+c"), ("copy-alt", "ctrl+Insert"),
    ("paste", "ctrl+v"), ("paste-alt", "shift+Insert"), ("next-pane", "F6"), ("prev-pane", "shift+F6"),
]
DIALOG_CAPTIONS = ["Print", "Print Setup", "Open", "Save As", "Save"]


def check_whole_picture(picture, width, height, fmt, what):
    """The picture at the client's top-left, the background elsewhere; returns its frame
    number, or None when the capture caught no whole frame (a repaint under way)."""
    frame = dv.frame_number_of(picture, width)
    if frame is None:
        return None
    shown = picture[:height, :width]
    expected = zorvtest.pattern_rgb(width, height, frame, fmt)
    if not np.array_equal(shown, expected):
        return None
    right, below = picture[:, width:], picture[height:, :]
    background = picture[-1, -1]
    for part, name in ((right, "right of"), (below, "below")):
        assert part.size == 0 or (part == background).all(), "%s: not the background %s the picture" % (what, name)
    return frame


def live_frames(viewer, width, height, fmt, what, wanted=2, tries=40):
    """Frame numbers of captures that show a whole frame exactly; at least `wanted` distinct."""
    seen, read = [], []
    for _ in range(tries):
        picture = viewer.capture_view()
        read.append(dv.frame_number_of(picture, width))
        frame = check_whole_picture(picture, width, height, fmt, what)
        if frame is not None and frame not in seen:
            seen.append(frame)
            if len(seen) >= wanted:
                return seen
        time.sleep(0.15)
    raise AssertionError("%s: exact live frames seen %r, wanted %d distinct (bands read %r; %d starts)" % (
        what, seen, wanted, read[-5:], viewer.trace_now().count("ZorvStartVideoChannel")))


def stopped_frame(viewer, width, height, fmt, what):
    viewer.command(dv.ID_ACQUISITION_STOP)
    viewer.settle(0.6)
    first = viewer.capture_until(lambda p: check_whole_picture(p, width, height, fmt, what) is not None, what)
    frame = check_whole_picture(first, width, height, fmt, what)
    assert frame is not None, "%s: the stopped view shows no whole frame" % what
    time.sleep(1.0)
    later = viewer.capture_until(lambda p: np.array_equal(p, first), what)
    assert np.array_equal(later, first), "%s: the picture changed after Stop" % what
    return frame


def check_scrolled(viewer, frame):
    client = viewer.size_view(900, 500)
    style = viewer.driver.info(viewer.view).style
    assert style & 0x00300000 == 0x00300000, "a 900x500 view of 1280x720 has no two scroll bars"
    # 1280x720 gives pages of 128x72 and lines of 12x7: 19 lines right and one page back
    # is 100, 16 lines down and one page back is 40.
    viewer.scroll(dv.WM_HSCROLL, dv.SB_LINEDOWN, 19)
    viewer.scroll(dv.WM_HSCROLL, dv.SB_PAGEUP)
    viewer.scroll(dv.WM_VSCROLL, dv.SB_LINEDOWN, 16)
    viewer.scroll(dv.WM_VSCROLL, dv.SB_PAGEUP)
    viewer.settle()
    expected = dv.expected_picture(WIDTH, HEIGHT, frame, "yuyv", (100, 40), (client.width, client.height))
    picture = viewer.capture_until(lambda p: np.array_equal(p, expected), "scrolled")
    zorvtest.assert_pictures_equal(picture, expected, "scrolled to (100, 40), frame %d" % frame)
    return picture


def view_state(viewer):
    driver = viewer.driver
    dialogs = [c for c in DIALOG_CAPTIONS if driver.find_all(c, "", dv.IMAGE)]
    return (driver.info(viewer.frame).text, driver.info(viewer.bar).visible, tuple(viewer.view_client()),
            dialogs, len(viewer.trace_now().calls))


def check_no_op_keys(viewer, picture):
    before = view_state(viewer)
    for case, key in NO_OP_KEYS:
        viewer.keys(key)
        viewer.settle(0.3)
        after = view_state(viewer)
        assert after == before, "%s (%s): state %r, expected %r" % (case, key, after, before)
        shown = viewer.capture_until(lambda p: np.array_equal(p, picture), case)
        assert np.array_equal(shown, picture), "%s (%s): the picture changed" % (case, key)


def save_as(viewer, typed_name):
    """Take Snapshot, with the name given in the Save As dialog."""
    viewer.command(dv.ID_ACQUISITION_TAKESNAPSHOT)
    return viewer.save_as(typed_name)


def jpeg_frame(path, what):
    image = Image.open(path)
    assert image.format == "JPEG" and image.size == (WIDTH, HEIGHT), "%s: %s %r" % (what, image.format, image.size)
    luma = np.asarray(image.convert("L"))
    frame = zorvtest.read_frame_number(luma)
    expected = zorvtest.pattern_rgb(WIDTH, HEIGHT, frame, "yuyv")
    quality = zorvtest.psnr(np.asarray(image.convert("RGB")), expected)
    assert quality > 30, "%s: PSNR %.1f dB against frame %d" % (what, quality, frame)
    return frame


def check_snapshots(viewer, folder, frame):
    driver = viewer.driver
    shot = os.path.join(folder, "shot.jpg")
    # A name typed without extension gets ".jpg".
    dialog = save_as(viewer, zorvtest.windows_path(os.path.join(folder, "shot")))
    assert driver.gone(dialog), "the Save As dialog stayed open"
    dv.wait_until(lambda: os.path.exists(shot), "the snapshot file")
    assert sorted(os.listdir(folder)) == ["shot.jpg"], "files %r" % os.listdir(folder)
    assert jpeg_frame(shot, "snapshot") == frame, "the snapshot is not the stopped frame %d" % frame

    # Cancel: nothing is saved.
    saves = viewer.trace_now().count("ZorvSaveSurfaceToJpegFile")
    viewer.command(dv.ID_ACQUISITION_TAKESNAPSHOT)
    dialog = viewer.save_dialog()
    driver.press(dialog, dv.IDCANCEL)
    assert driver.gone(dialog), "the Save As dialog stayed open after Escape"
    viewer.settle()
    assert viewer.trace_now().count("ZorvSaveSurfaceToJpegFile") == saves, "a cancelled snapshot saved"

    # A new frame over the existing file: the overwrite question, then the new frame.
    viewer.command(dv.ID_ACQUISITION_START)
    viewer.settle(0.8)
    viewer.command(dv.ID_ACQUISITION_STOP)
    viewer.settle(0.6)
    dialog = save_as(viewer, zorvtest.windows_path(shot))
    caption = driver.info(dialog).text
    question = dv.wait_until(lambda: [h for h in driver.find_all(caption, "#32770", dv.IMAGE) if h != dialog],
                             "the overwrite question")[0]
    texts = [text for _, _, cls, text in driver.children(question) if cls == "Static" and text]
    assert any("already exists" in t for t in texts), "overwrite question %r" % texts
    driver.press(question, dv.IDYES)
    assert driver.gone(dialog), "the Save As dialog stayed open after Yes"
    dv.wait_until(lambda: viewer.trace_now().count("ZorvSaveSurfaceToJpegFile") == saves + 1,
                  "the second save")
    second = jpeg_frame(shot, "replaced snapshot")
    assert second > frame, "the replaced snapshot shows frame %d, not one after %d" % (second, frame)
    return shot


def check_new_while_acquiring(viewer):
    viewer.command(dv.ID_ACQUISITION_START)
    viewer.settle(0.5)
    before = len(viewer.trace_now().calls)
    viewer.keys("ctrl+n")
    dialog = viewer.source_dialog()
    # The open channel is closed before the new source is chosen.
    trace = viewer.trace_now()
    ops = [c.op for c in trace.calls[before:]]
    assert ops[:2] == ["ZorvStopVideoChannel", "ZorvDeleteVideoChannel"] and \
        trace.calls[before].args == ["C1"], "New did not close C1 first: %r" % trace.calls[before:before + 3]
    viewer.choose_input(dialog, INPUT_DVI_D)
    viewer.driver.press(dialog, dv.IDOK)
    assert viewer.driver.gone(dialog), "the source dialog stayed open"
    viewer.attach()
    viewer.size_view(1000, 700)
    viewer.command(dv.ID_ACQUISITION_START)
    live_frames(viewer, NEW_WIDTH, NEW_HEIGHT, "yv12", "DVI-D after New")


def check_close_while_acquiring(viewer, shot):
    viewer.driver.post(viewer.frame, dv.WM_CLOSE)
    assert viewer.ended(30), "closing the frame did not end the program"
    trace = viewer.wait().trace
    trace.assert_balanced("close while acquiring")
    tail = [(c.op, c.args) for c in trace.calls[-3:]]
    assert tail == [("ZorvStopVideoChannel", ["C2"]), ("ZorvDeleteVideoChannel", ["C2"]), ("ZorvTerminate", [])], \
        "the run ends with %r" % trace.calls[-3:]
    created = [c for c in trace.calls if c.op == "ZorvCreateVideoChannel"]
    assert [c.args[1] for c in created] == ["0", "1"], "channels created on inputs %r" % [c.args for c in created]
    saves = [c for c in trace.calls if c.op == "ZorvSaveSurfaceToJpegFile"]
    expected_path = '"%s"' % zorvtest.windows_path(shot)
    assert [c.args for c in saves] == [[expected_path, "75"]] * 2, "saves %r" % [c.line for c in saves]


def main():
    folder = tempfile.mkdtemp(prefix="zorv-docview-")
    try:
        with ui.Driver() as driver, dv.Viewer(driver, {"VIDEO": VIDEO}) as viewer:
            viewer.accept_source()
            viewer.attach()
            viewer.size_view(1400, 800)
            assert dv.background_only(viewer.capture_until(dv.background_only, "before Start")), \
                "the view shows something before Start"

            viewer.command(dv.ID_ACQUISITION_START)
            live_frames(viewer, WIDTH, HEIGHT, "yuyv", "live HDMI")
            frame = stopped_frame(viewer, WIDTH, HEIGHT, "yuyv", "stopped HDMI")
            picture = check_scrolled(viewer, frame)
            check_no_op_keys(viewer, picture)
            shot = check_snapshots(viewer, folder, frame)
            check_new_while_acquiring(viewer)
            check_close_while_acquiring(viewer, shot)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("acquisition: live, stop, scroll, keys, snapshots, new, close passed")


if __name__ == "__main__":
    sys.exit(main())
