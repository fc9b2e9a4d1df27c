"""zorvDocumentView acquiring.  Closing while acquiring, in a run of its own; then, in one
run: live frames one pixel to one pixel, Stop keeping the last frame, the view scrolled to
(100, 40), the keys that change nothing, JPEG snapshots (extension added, overwrite
question, cancel), New while acquiring onto an input of another size and format.  Each
test marked `step` is one step of that run, which ends balanced once every step passed.

Pictures are read back from the screen and compared with the board's test pattern, converted
by the renderer's formula; the frame shown is read from the pattern's top band.
"""

import os
import time

import numpy as np
import pytest

import pattern
import runs
import viewer_pictures as pictures
import viewers
from viewers import IDCANCEL, IDYES, DocumentViewer as DV, wait_until

step = pytest.mark.incremental

# HDMI: packed YUYV; DVI-D: planar YV12 of another size, for New.
WIDTH, HEIGHT = 1280, 720
NEW_WIDTH, NEW_HEIGHT = 800, 600
VIDEO = "0:%dx%d@25/yuyv,1:%dx%d@25/yv12" % (WIDTH, HEIGHT, NEW_WIDTH, NEW_HEIGHT)
INPUT_DVI_D = 1

# xdotool key, test id: accelerators whose commands nobody handles here
NO_OP_KEYS = [pytest.param(key, id=name) for name, key in [
    ("print", "ctrl+p"), ("undo", "ctrl+z"), ("undo-alt", "alt+BackSpace"),
    ("cut", "ctrl+x"), ("cut-alt", "shift+Delete"), ("copy", "ctrl+c"), ("copy-alt", "ctrl+Insert"),
    ("paste", "ctrl+v"), ("paste-alt", "shift+Insert"), ("next-pane", "F6"), ("prev-pane", "shift+F6"),
]]
DIALOG_CAPTIONS = ["Print", "Print Setup", "Open", "Save As", "Save"]


def check_whole_picture(picture, width, height, fmt, what):
    """The picture at the client's top-left, the background elsewhere; returns its frame
    number, or None when the capture caught no whole frame (a repaint under way)."""
    frame = pictures.frame_number_of(picture, width)
    if frame is None:
        return None
    shown = picture[:height, :width]
    expected = pattern.pattern_rgb(width, height, frame, fmt)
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
        read.append(pictures.frame_number_of(picture, width))
        frame = check_whole_picture(picture, width, height, fmt, what)
        if frame is not None and frame not in seen:
            seen.append(frame)
            if len(seen) >= wanted:
                return seen
        time.sleep(0.15)
    raise AssertionError("%s: exact live frames seen %r, wanted %d distinct (bands read %r; %d starts)" % (
        what, seen, wanted, read[-5:], viewer.trace_now().count("ZorvStartVideoChannel")))


class Run:
    """The one run of the viewer the steps share, and what a step hands to the next."""

    def __init__(self, viewer, folder):
        self.viewer, self.driver, self.folder = viewer, viewer.driver, folder
        self.shot = os.path.join(folder, "shot.jpg")
        self.frame = self.picture = None


def jpeg_saves(trace):
    """The arguments of the run's JPEG saves so far."""
    return [c.args for c in trace.calls if c.op == "ZorvSaveSurfaceToJpegFile"]


@pytest.mark.settings(VIDEO=VIDEO)
def test_closing_while_acquiring_closes_the_channel_before_the_end(document):
    document.go_live(WIDTH, HEIGHT)
    document.driver.post(document.frame, DV.WM_CLOSE)
    assert document.ended(30), "closing the frame did not end the program"
    trace = document.finish("close while acquiring").trace
    tail = [(c.op, c.args) for c in trace.calls[-3:]]
    assert tail == [("ZorvStopVideoChannel", ["C1"]), ("ZorvDeleteVideoChannel", ["C1"]), ("ZorvTerminate", [])], \
        "the run ends with %r" % trace.calls[-3:]


@pytest.fixture(scope="module")
def run(request, driver, viewer_bin, tmp_path_factory):
    with DV(driver, {"VIDEO": VIDEO}, bin=viewer_bin) as viewer:
        yield Run(viewer, str(tmp_path_factory.mktemp("docview-acquisition")))
        if getattr(request.node, "failed_step", None) is None:
            viewer.driver.post(viewer.frame, DV.WM_CLOSE)
            assert viewer.ended(30), "closing the frame did not end the program"
            viewer.finish("the steps' run")


@step
def test_view_is_empty_before_start(run):
    viewer = run.viewer
    viewer.accept_source()
    viewer.attach()
    viewer.size_view(1400, 800)
    assert pictures.background_only(viewer.capture_until(pictures.background_only)), \
        "the view shows something before Start"


@step
def test_live_frames_one_pixel_to_one_pixel(run):
    run.viewer.command(DV.ID_ACQUISITION_START)
    live_frames(run.viewer, WIDTH, HEIGHT, "yuyv", "live HDMI")


@step
def test_stop_keeps_the_last_frame(run):
    viewer, what = run.viewer, "stopped HDMI"
    viewer.acquisition(DV.ID_ACQUISITION_STOP, "ZorvStopVideoChannel")
    first = viewer.capture_until(lambda p: check_whole_picture(p, WIDTH, HEIGHT, "yuyv", what) is not None)
    run.frame = check_whole_picture(first, WIDTH, HEIGHT, "yuyv", what)
    assert run.frame is not None, "%s: the stopped view shows no whole frame" % what
    time.sleep(1.0)
    later = viewer.capture_until(lambda p: np.array_equal(p, first))
    assert np.array_equal(later, first), "%s: the picture changed after Stop" % what


@step
def test_scrolled_view(run):
    viewer = run.viewer
    client = viewer.size_view(900, 500)
    style = viewer.driver.info(viewer.view).style
    assert style & 0x00300000 == 0x00300000, "a 900x500 view of 1280x720 has no two scroll bars"
    # 1280x720 gives pages of 128x72 and lines of 12x7: 19 lines right and one page back
    # is 100, 16 lines down and one page back is 40.
    viewer.scroll(DV.WM_HSCROLL, DV.SB_LINEDOWN, 19)
    viewer.scroll(DV.WM_HSCROLL, DV.SB_PAGEUP)
    viewer.scroll(DV.WM_VSCROLL, DV.SB_LINEDOWN, 16)
    viewer.scroll(DV.WM_VSCROLL, DV.SB_PAGEUP)
    viewer.handled()
    expected = pictures.expected_picture(WIDTH, HEIGHT, run.frame, "yuyv", (100, 40), (client.width, client.height))
    run.picture = viewer.capture_until(lambda p: np.array_equal(p, expected))
    pattern.assert_pictures_equal(run.picture, expected, "scrolled to (100, 40), frame %d" % run.frame)


def view_state(viewer):
    driver = viewer.driver
    dialogs = [c for c in DIALOG_CAPTIONS if viewer.find_all(c, "")]
    return (driver.info(viewer.frame).text, driver.info(viewer.bar).visible, tuple(viewer.view_client()),
            dialogs, len(viewer.trace_now().calls))


@step
@pytest.mark.parametrize("key", NO_OP_KEYS)
def test_key_without_a_handler_changes_nothing(run, key):
    viewer = run.viewer
    before = view_state(viewer)
    viewer.keys(key)
    viewer.handled()
    assert view_state(viewer) == before
    shown = viewer.capture_until(lambda p: np.array_equal(p, run.picture))
    assert np.array_equal(shown, run.picture), "the picture changed"


def saved_as(linux_path):
    """How the trace shows the file name of a save to linux_path."""
    return '"%s"' % runs.windows_path(linux_path)


def take_snapshot(viewer, linux_path):
    """Take Snapshot, with linux_path given in the Save As dialog; the dialog."""
    viewer.command(DV.ID_ACQUISITION_TAKESNAPSHOT)
    return viewer.save_as(linux_path)


def jpeg_frame(path, what):
    return pictures.snapshot_frame(path, WIDTH, HEIGHT, lambda frame: pattern.pattern_rgb(WIDTH, HEIGHT, frame, "yuyv"),
                                   what)


@step
def test_snapshot_gets_the_jpg_extension(run):
    viewer, driver = run.viewer, run.driver
    # A name typed without extension gets ".jpg".
    dialog = take_snapshot(viewer, os.path.join(run.folder, "shot"))
    assert driver.gone(dialog), "the Save As dialog stayed open"
    wait_until(lambda: os.path.exists(run.shot), "the snapshot file")
    assert sorted(os.listdir(run.folder)) == ["shot.jpg"], "files %r" % os.listdir(run.folder)
    assert jpeg_frame(run.shot, "snapshot") == run.frame, "the snapshot is not the stopped frame %d" % run.frame
    assert jpeg_saves(viewer.trace_now()) == [[saved_as(run.shot), "75"]], "saves %r" % jpeg_saves(viewer.trace_now())


@step
def test_cancelled_snapshot_saves_nothing(run):
    viewer, driver = run.viewer, run.driver
    saves = viewer.trace_now().count("ZorvSaveSurfaceToJpegFile")
    viewer.command(DV.ID_ACQUISITION_TAKESNAPSHOT)
    dialog = viewer.save_dialog()
    driver.press(dialog, IDCANCEL)
    assert driver.gone(dialog), "the Save As dialog stayed open after Cancel"
    viewer.handled()
    assert viewer.trace_now().count("ZorvSaveSurfaceToJpegFile") == saves, "a cancelled snapshot saved"


@step
def test_snapshot_over_an_existing_file_asks_and_replaces_it(run):
    viewer, driver = run.viewer, run.driver
    saves = viewer.trace_now().count("ZorvSaveSurfaceToJpegFile")
    # A new frame over the existing file: the overwrite question, then the new frame.
    viewer.acquisition(DV.ID_ACQUISITION_START, "ZorvStartVideoChannel")
    # The view is scrolled past the frame-number band; the moving square shows a new frame.
    wait_until(lambda: not np.array_equal(viewer.capture_view(), run.picture), "a frame after the stopped one")
    viewer.acquisition(DV.ID_ACQUISITION_STOP, "ZorvStopVideoChannel")
    dialog = take_snapshot(viewer, run.shot)
    caption = driver.info(dialog).text
    # The question's controls exist once it is shown.
    question = wait_until(lambda: [h for h in viewer.visible(caption) if h != dialog], "the overwrite question")[0]
    texts = [text for _, _, cls, text in driver.children(question) if cls == "Static" and text]
    assert any("already exists" in t for t in texts), "overwrite question %r" % texts
    driver.press(question, IDYES)
    assert driver.gone(dialog), "the Save As dialog stayed open after Yes"
    wait_until(lambda: viewer.trace_now().count("ZorvSaveSurfaceToJpegFile") == saves + 1, "the second save")
    second = jpeg_frame(run.shot, "replaced snapshot")
    assert second > run.frame, "the replaced snapshot shows frame %d, not one after %d" % (second, run.frame)
    assert jpeg_saves(viewer.trace_now())[-1] == [saved_as(run.shot), "75"], "saves %r" % jpeg_saves(viewer.trace_now())


@step
def test_new_while_acquiring_closes_the_channel_first(run):
    viewer = run.viewer
    viewer.acquisition(DV.ID_ACQUISITION_START, "ZorvStartVideoChannel")
    before = len(viewer.trace_now().calls)
    viewer.keys("ctrl+n")
    dialog = viewer.source_dialog()
    # The open channel is closed before the new source is chosen.
    trace = viewer.trace_now()
    ops = [c.op for c in trace.calls[before:]]
    assert ops[:2] == ["ZorvStopVideoChannel", "ZorvDeleteVideoChannel"] and \
        trace.calls[before].args == ["C1"], "New did not close C1 first: %r" % trace.calls[before:before + 3]
    viewer.choose_input(dialog, INPUT_DVI_D)
    viewer.driver.press(dialog.hwnd, viewers.IDOK)
    assert viewer.driver.gone(dialog.hwnd), "the source dialog stayed open"
    created = wait_until(lambda: [c.args for c in viewer.trace_now().calls[before:]
                                  if c.op == "ZorvCreateVideoChannel"], "the new channel")
    assert [args[1] for args in created] == [str(INPUT_DVI_D)], "channels created after New %r" % created
    viewer.attach()
    viewer.size_view(1000, 700)
    viewer.command(DV.ID_ACQUISITION_START)
    live_frames(viewer, NEW_WIDTH, NEW_HEIGHT, "yv12", "DVI-D after New")

