"""Both viewers showing a Y4M clip (ffmpeg's testsrc2, 4:2:0) that the board plays with
band=on: zorvDialogBased on HDMI (YUYV) and zorvDocumentView on DVI-D (YV12).  The window's
pixels equal the renderer's formula applied to the frame the board delivers (the clip's
frame n, converted by the documented rule, under the bands of frame number n that the
window shows), and the snapshot JPEG is that frame.  When the clip ends without a signal,
each viewer keeps the last picture it drew."""

import time

import numpy as np
import pytest

import footage
import pattern
import runs
import viewer_pictures as pictures
import viewers

W, H, FRAMES = 320, 240, 50
HDMI, DVI_D = 0, 1


@pytest.fixture(scope="module")
def clip(tmp_path_factory):
    path = str(tmp_path_factory.mktemp("footage") / "clip.y4m")
    footage.make_video(path, ["-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=25" % (W, H), "-frames:v",
                              str(FRAMES), "-pix_fmt", "yuv420p"])
    return path, footage.read_y4m(path)


def settings(path):
    return {"FOOTAGE": runs.windows_path(path) + "?band=on"}


def expected_rgb(clip, n, fmt):
    """What the window shows for channel frame n delivered as fmt ("yuyv" or "yv12")."""
    y, u, v = (p.copy() for p in footage.delivered(clip, n % FRAMES))
    if fmt == "yuyv":
        first = np.arange(W) & ~1
        u, v = u[:, first], v[:, first]
    else:
        rows, cols = np.arange(H) & ~1, np.arange(W) & ~1
        u, v = u[rows][:, cols], v[rows][:, cols]
    band = pattern.band_height(H)
    py, pu, pv = pattern.pattern_yuv(W, H, n, fmt)
    for plane, drawn in ((y, py), (u, pu), (v, pv)):
        plane[:band], plane[H - band:] = drawn[:band], drawn[H - band:]
    return pattern.yuv_to_rgb(y, u, v)


def check_jpeg(path, clip, fmt, what):
    # The clip's fine detail costs a JPEG at quality 75 some dB; its neighbours are far off.
    return pictures.snapshot_frame(path, W, H, lambda frame: expected_rgb(clip, frame, fmt), what, min_psnr=24,
                                   apart=5)


def test_dialog_viewer_shows_the_footage(driver, viewer_bin, clip, tmp_path):
    path, frames = clip
    with viewers.DialogViewer(driver, settings(path), bin=viewer_bin) as viewer:
        main = viewer.go_live(W, H)

        def shown():
            pixels, _ = viewer.picture(main)
            frame = pictures.frame_of(pixels, W, H)
            assert frame is not None, "no frame number in the picture"
            expected = expected_rgb(frames, frame, "yuyv")
            try:
                pictures.assert_shows(pixels, expected[:pixels.shape[0], :pixels.shape[1]], "frame %d" % frame)
            except AssertionError:
                pictures.keep_for_inspection("footage dialog", captured=pixels, expected=expected)
                raise
            return frame
        first = pictures.retried(shown, attempts=4, pause=0.4)
        viewer.wait_for_frame(main, W, H, after=first)
        assert pictures.retried(shown, attempts=4, pause=0.4) != first
        shot = str(tmp_path / "shot.jpg")
        viewer.save_snapshot(main, shot)
        check_jpeg(shot, frames, "yuyv", "dialog snapshot")
        driver.press(main, viewers.IDOK)
        viewer.finish("zorvDialogBased with footage")


def test_document_viewer_shows_the_footage(driver, viewer_bin, clip, tmp_path):
    path, frames = clip
    with viewers.DocumentViewer(driver, settings(path), bin=viewer_bin) as viewer:
        viewer.accept_source(DVI_D)
        viewer.attach()
        viewer.size_view(W, H)
        viewer.command(viewer.ID_ACQUISITION_START)
        seen = []

        def shown():
            picture = viewer.capture_view()[:H, :W]
            frame = pictures.frame_number_of(picture, W)
            assert frame is not None, "no frame number in the view"
            pattern.assert_pictures_equal(picture, expected_rgb(frames, frame, "yv12"), "view, frame %d" % frame)
            return frame
        deadline = time.time() + 30
        while len(set(seen)) < 2 and time.time() < deadline:
            seen.append(pictures.retried(shown, attempts=4, pause=0.4))
        assert len(set(seen)) >= 2, "frames shown %r" % seen
        viewer.acquisition(viewer.ID_ACQUISITION_STOP, "ZorvStopVideoChannel")
        stopped = pictures.retried(shown, attempts=4, pause=0.4)
        shot = str(tmp_path / "shot.jpg")
        viewer.command(viewer.ID_ACQUISITION_TAKESNAPSHOT)
        assert driver.gone(viewer.save_as(shot)), "the Save As dialog stayed open"
        assert check_jpeg(shot, frames, "yv12", "document snapshot") == stopped, "the snapshot is not the frame shown"
        viewer.command(viewer.ID_APP_EXIT)
        viewer.finish("zorvDocumentView with footage")


def ended(viewer):
    """Whether the trace shows the footage's end (end=nosignal: 0x0 surfaces from there)."""
    return any(" end " in line for line in viewer.trace_now().footage)


@pytest.mark.parametrize("program", viewers.PROGRAMS)
def test_when_the_signal_ends(driver, viewer_bin, clip, program):
    """The clip plays once, then the channel has no signal (0x0 surfaces): each viewer keeps
    the last picture it drew, a frame of the clip (a 0x0 surface draws nothing over it)."""
    path, _ = clip
    cls = viewers.DialogViewer if program == "zorvDialogBased" else viewers.DocumentViewer
    with cls(driver, {"FOOTAGE": runs.windows_path(path) + "?band=on,end=nosignal"}, bin=viewer_bin) as viewer:
        if program == "zorvDialogBased":
            main = viewer.go_live(W, H)
        else:
            viewer.go_live(W, H)
        viewers.wait_until(lambda: ended(viewer), "the end of the footage", timeout=30)
        time.sleep(0.6)  # surfaces of no signal have come and been painted
        if program == "zorvDialogBased":
            frame = pictures.frame_of(viewer.picture(main)[0], W, H)
            driver.press(main, viewers.IDOK)
        else:
            frame = pictures.frame_number_of(viewer.capture_view()[:H, :W], W)
            viewer.command(viewer.ID_APP_EXIT)
        assert frame is not None and frame < FRAMES, "%s shows frame %r after the end" % (program, frame)
        viewer.finish(program + " after the footage's end")
