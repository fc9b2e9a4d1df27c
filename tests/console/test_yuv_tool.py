"""End-to-end tests of zorvYuvAcquisition under Wine on the simulated board.

Complete runs (ten seconds each, so each checks a lot):
  yv12       default DVI-D signal (1280x720@60, YV12): while it runs, the preview window's
             class, styles and geometry (popup at 50,50, outer size = resolution, as Win32
             and X see it) and a screenshot of its client area against the pattern through
             the BT.601 formula (colour bars and the frame-number band); afterwards every
             block, the block count, the exact call sequence; the prompt waits for Enter.
  yuyv       640x480@30 YUYV with timestamps crossing 2^63: the YUYV branch, its log, its
             picture and geometry.
  unknown    format code 7: blocks of the unrecognised-format line only, the window stays
             unpainted.
  zero       0x0 YV12 surfaces with ignored failures of ZorvDeleteBoard, the stop and ZorvTerminate.
  (unknown and zero run at the same time.)
Failure injection, one short run per library call whose status counts.

Not tested: the "Window Registration Failed!" and "Window Creation Failed!" paths.  Nothing
the simulated board can be set to makes RegisterClassExA or CreateWindowExA fail under Wine
(sizes up to 8192 lines and columns, and 0x0, all give a window).  The message box watcher
below would close such a box and fail the run that showed it.
"""

import numpy as np
import pytest

import pattern
import screen
import runs
import tooltest
import ui

PROGRAM = "zorvYuvAcquisition"
TITLE = "ZORV Test Window"
CLASS = "zorvTestWindowClass"
TWO63 = 1 << 63

WS_POPUP, WS_VISIBLE, WS_BORDER = 0x80000000, 0x10000000, 0x00800000
WS_DLGFRAME, WS_SYSMENU, WS_THICKFRAME, WS_CHILD = 0x00400000, 0x00080000, 0x00040000, 0x40000000
WS_EX_CLIENTEDGE = 0x200


def no_message_box(what):
    """Closes any "Error!" box (so the run can end) and fails if there was one."""
    boxes = screen.find_windows("^Error!$")
    for _ in boxes:
        screen.close_message_box("Error!", timeout=1)
    assert not boxes, "%s: a message box \"Error!\" appeared" % what


def visible_info(driver, hwnd):
    """The window's info once it is visible, else None."""
    info = driver.info(hwnd)
    return info if info.style & WS_VISIBLE else None


def preview_windows(driver, count):
    """The preview windows on the display once there are `count` of them, else None."""
    found = driver.find_all(TITLE)
    return found if len(found) == count else None


def check_window(driver, width, height, what):
    """The preview window: class, title, popup styles, position and outer size."""
    hwnd = driver.find(TITLE, timeout=30)
    # The window exists from CreateWindowExA on; ShowWindow follows.
    info = ui.wait_until(lambda: visible_info(driver, hwnd), 10) or driver.info(hwnd)
    assert info.cls == CLASS, "%s: class %r" % (what, info.cls)
    assert info.style & (WS_POPUP | WS_BORDER | WS_VISIBLE) == WS_POPUP | WS_BORDER | WS_VISIBLE, \
        "%s: style %08X lacks popup, border or visible" % (what, info.style)
    assert info.style & (WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME | WS_CHILD) == 0, \
        "%s: style %08X has a caption, system menu, sizing frame or child bit" % (what, info.style)
    assert info.exstyle & WS_EX_CLIENTEDGE, "%s: exstyle %08X" % (what, info.exstyle)
    assert driver.rect(hwnd) == (50, 50, 50 + width, 50 + height), "%s: window rectangle %r" % (
        what, driver.rect(hwnd))
    x_window = screen.wait_for_window("^%s$" % TITLE, timeout=5)
    assert x_window is not None, "%s: no X window" % what
    assert screen.window_geometry(x_window) == (50, 50, width, height), "%s: X geometry %r" % (
        what, screen.window_geometry(x_window))
    return hwnd


def painted(driver, hwnd):
    """Whether the window's own device context shows more than one colour (a frame drawn)."""
    shot = driver.capture(hwnd, "window")
    return len(np.unique(shot.reshape(-1, 3), axis=0)) > 1


def client_shot(driver, hwnd):
    client = driver.client(hwnd)
    return screen.screenshot(client.x, client.y, client.width, client.height)


def occluding_windows(x_window, width, height):
    """Other visible X windows over the preview area (another test's window, say)."""
    found = []
    for other in screen.find_windows(".*"):
        if other == x_window:
            continue
        ox, oy, ow, oh = screen.window_geometry(other)
        if (ox, oy, ow, oh) == (0, 0) + screen.root_size():
            continue  # the root window
        if ox < 50 + width and 50 < ox + ow and oy < 50 + height and 50 < oy + oh:
            found.append(other)
    return found


def check_picture(driver, hwnd, width, height, fmt, what):
    """The client area shows the pattern of the surface through the conversion formula, its
    right and bottom edges clipped by the border: the colour bars exactly (rows that every
    frame shares) and a frame-number band that is one frame's band exactly.  Checked on the
    screen (ImageMagick's import of the root window) and in the window's own device context
    (the UI driver), which another test's window cannot cover."""
    shots = {"window DC": driver.capture(hwnd, "window")}
    x_window = screen.wait_for_window("^%s$" % TITLE, timeout=5)
    covering = occluding_windows(x_window, width, height)
    if covering:
        print("note: %s: screen check skipped, windows %r cover the preview" % (what, covering))
    else:
        shots["screen"] = client_shot(driver, hwnd)
    for source, shot in shots.items():
        check_shot(shot, width, height, fmt, "%s (%s)" % (what, source))


def check_shot(shot, width, height, fmt, what):
    ch, cw = shot.shape[:2]
    assert 0 < cw < width and 0 < ch < height, "%s: client %dx%d for a %dx%d window" % (what, cw, ch, width, height)
    expected = pattern.pattern_rgb(width, height, 0, fmt)[:ch, :cw]
    band = pattern.band_height(height)
    _, square_y, square = pattern.square_of(width, height, 0)
    bars = np.r_[band:square_y, square_y + square:min(ch, height - band)]
    pattern.assert_pictures_equal(shot[bars], expected[bars], "%s: colour bars" % what)
    # The top band: read the frame number it shows, then the whole band must be that frame's.
    frame = pattern.read_frame_number(_band_luma(shot, width, height))
    assert frame is not None and frame < 2000, "%s: frame number %r in the band" % (what, frame)
    pattern.assert_pictures_equal(shot[:band], pattern.pattern_rgb(width, height, frame, fmt)[:band, :cw],
                                   "%s: band of frame %d" % (what, frame))


def _band_luma(shot, width, height):
    """A luma-like picture of the surface's size for read_frame_number: the red channel of
    the screenshot (the cells are RGB 254 or 0), padded where the border clipped it."""
    luma = np.zeros((height, width), dtype=np.uint8)
    rows, cols = min(height, shot.shape[0]), min(width, shot.shape[1])
    luma[:rows, :cols] = shot[:rows, :cols, 0]
    return luma


def check_log(result, fmt, width, height, fps, first, what):
    formats = [tooltest.YV12_BLOCK if fmt == "yv12" else tooltest.YUYV_BLOCK]
    blocks = tooltest.parse_log(result, formats, what)
    assert blocks, "%s: no block" % what
    assert len({b["channel"] for b in blocks}) == 1, "%s: several channels" % what
    if fmt == "yv12":
        luma, chroma = pattern.yv12_pitches(width)
        layout = (luma, chroma, chroma, luma * height, chroma * ((height + 1) // 2), chroma * ((height + 1) // 2))
        keys = ("pitch", "pitch1", "pitch2", "size", "size1", "size2")
    else:
        layout, keys = (2 * width, 2 * width * height), ("pitch", "size")
    for i, b in enumerate(blocks):
        assert (b["width"], b["height"]) == (width, height), "%s: block %d resolution" % (what, i)
        assert tuple(b[k] for k in keys) == layout, "%s: block %d pitches and sizes %r, expected %r" % (
            what, i, tuple(b[k] for k in keys), layout)
    tooltest.check_timestamps(blocks, first, 1e7 / fps, what)
    return blocks


def check_call_sequence(trace, width, height, delivered, what):
    expected = [
        ("ZorvInitialize", [], None),
        ("ZorvCreateBoard", ["0"], "B1"),
        ("ZorvCreateVideoChannel", ["B1", "1", "0", "0", "-1"], "C1"),
        ("ZorvDeleteBoard", ["B1"], None),
        ("ZorvRegisterVideoChannelCallback", ["C1", "set", "null"], None),
        ("ZorvGetVideoChannelResolution", ["C1"], "%dx%d" % (width, height)),
        ("ZorvStartVideoChannel", ["C1"], None),
        ("ZorvStopVideoChannel", ["C1"], None),
        ("ZorvDeleteVideoChannel", ["C1"], None),
        ("ZorvTerminate", [], None),
    ]
    tooltest.check_calls(trace, expected, delivered, what)


def finish(running, what):
    """Waits for the prompt, checks that the program then waits for Enter and that the
    preview window is gone, and feeds Enter."""
    assert running.wait_for_stdout(tooltest.PROMPT, timeout=60), "%s: no prompt" % what
    assert not running.ends_within(1.0), "%s: ended without waiting for Enter" % what
    assert ui.wait_until(lambda: not screen.find_windows("^%s$" % TITLE), 10), \
        "%s: the preview window outlives the run" % what
    assert running.running(), "%s: ended without waiting for Enter" % what
    return running.wait()


def complete_run(driver, settings, fmt, width, height, fps, first, what):
    running = runs.start(PROGRAM, settings)
    try:
        hwnd = check_window(driver, width, height, what)
        # The callback paints each frame into the window; any one of them will do.
        assert ui.wait_until(lambda: painted(driver, hwnd), 20), "%s: no frame painted" % what
        no_message_box(what)
        check_picture(driver, hwnd, width, height, fmt, what)
    finally:
        result = finish(running, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    blocks = check_log(result, fmt, width, height, fps, first, what)
    check_call_sequence(result.trace, width, height, len(blocks), what)
    tooltest.check_frame_count(blocks, fps, what)


# ZORV_SIM_* settings, surface format, width, height, frames per second, first timestamp
COMPLETE_RUNS = [
    pytest.param({}, "yv12", 1280, 720, 60, 0, id="yv12-default"),
    pytest.param({"VIDEO": "1:640x480@30/yuyv", "TIMESTAMP": TWO63 - 2 * 333333 - 5}, "yuyv", 640, 480, 30,
                 TWO63 - 2 * 333333 - 5, id="yuyv-at-2^63"),
]


@pytest.mark.parametrize("sim, fmt, width, height, fps, first", COMPLETE_RUNS)
def test_complete_run(driver, sim, fmt, width, height, fps, first):
    complete_run(driver, sim, fmt, width, height, fps, first, "%s run" % fmt)


def test_unknown_format_and_zero_sized_surfaces(driver):
    unknown = runs.start(PROGRAM, {"VIDEO": "1:320x240@30/7"})
    zero = runs.start(PROGRAM, {"VIDEO": "1:0x0@30/yv12", "FAIL": "ZorvDeleteBoard=9,ZorvStopVideoChannel=5,ZorvTerminate=300"})
    try:
        hwnds = ui.wait_until(lambda: preview_windows(driver, 2), 30) or driver.find_all(TITLE)
        assert len(hwnds) == 2, "unknown/zero: %d preview windows" % len(hwnds)
        sizes = sorted((r[2] - r[0], r[3] - r[1]) for r in (driver.rect(h) for h in hwnds))
        assert sizes == [(0, 0), (320, 240)], "unknown/zero: window sizes %r" % sizes
        # Surfaces have come to both (their blocks reach the piped output a few kilobytes
        # at a time); the unknown ones after their window was shown.
        for running, block in ((unknown, "format = Unknown"), (zero, "format = YV12")):
            assert running.wait_for_stdout(block, 30), "unknown/zero: no %r block" % block
        no_message_box("unknown/zero")
        big = next(h for h in hwnds if driver.rect(h)[2] - driver.rect(h)[0] == 320)
        shot = client_shot(driver, big)
        colours = np.unique(shot.reshape(-1, 3), axis=0)
        assert len(colours) == 1, "unknown format: the window was painted (%d colours)" % len(colours)
    finally:
        unknown_result = finish(unknown, "unknown format")
        zero_result = finish(zero, "zero-sized")

    what = "unknown format"
    blocks = tooltest.parse_log(unknown_result, [tooltest.UNKNOWN_BLOCK], what)
    assert unknown_result.code == 0 and unknown_result.stderr == "", "%s: %r" % (what, unknown_result)
    check_call_sequence(unknown_result.trace, 320, 240, len(blocks), what)
    tooltest.check_frame_count(blocks, 30, what)

    what = "zero-sized"
    assert zero_result.code == 0 and zero_result.stderr == "", "%s: %r" % (what, zero_result)
    blocks = check_log(zero_result, "yv12", 0, 0, 30, 0, what)
    assert all(b["size"] == b["size1"] == b["size2"] == 0 for b in blocks), "%s: sizes not 0" % what
    trace = zero_result.trace
    assert [c.op for c in trace.calls if c.injected] == ["ZorvDeleteBoard", "ZorvStopVideoChannel", "ZorvTerminate"], "%s: %r" % (
        what, trace.calls)
    assert trace.count("ZORV_STATUS_DESCRIPTION") == 0, "%s: a description was asked for" % what
    assert trace.count("ZorvStopVideoChannel") == 1 and trace.count("ZorvDeleteVideoChannel") == 1, \
        "%s: channel not released" % what
    tooltest.check_frame_count(blocks, 30, what)


I, B, V, D = "ZorvInitialize", "ZorvCreateBoard", "ZorvCreateVideoChannel", "ZorvDeleteBoard"
R, G, S = "ZorvRegisterVideoChannelCallback", "ZorvGetVideoChannelResolution", "ZorvStartVideoChannel"
STOP, DEL, T, DESC = "ZorvStopVideoChannel", "ZorvDeleteVideoChannel", "ZorvTerminate", "ZORV_STATUS_DESCRIPTION"
# op that fails, its status, the calls expected in order.
FAILURES = [
    pytest.param(I, 1, [I, T, DESC], id="initialize"),
    pytest.param(B, 4, [I, B, T, DESC], id="create-board"),
    pytest.param(V, 0x100, [I, B, V, D, T, DESC], id="create-channel"),
    pytest.param(R, 2, [I, B, V, D, R, STOP, DEL, T, DESC], id="register"),
    pytest.param(G, -3, [I, B, V, D, R, G, STOP, DEL, T, DESC], id="resolution"),
    pytest.param(S, 555, [I, B, V, D, R, G, S, STOP, DEL, T, DESC], id="start"),
]


def test_console_program_importing_zorv():
    tooltest.check_console_program(PROGRAM)


def test_window_class_calls_of_the_character_set():
    """The window class takes its icon and cursor through the generic LoadIcon and LoadCursor:
    the W forms in the Unicode build, the A forms in the multi-byte one."""
    width = "W" if runs.CHARSET == "unicode" else "A"
    _, functions = tooltest.imports(PROGRAM)
    calls = sorted(f for f in functions if f.startswith(("LoadIcon", "LoadCursor")))
    assert calls == ["LoadCursor" + width, "LoadIcon" + width], "%s build: imports %r" % (runs.CHARSET, calls)


@pytest.mark.parametrize("op, status, ops", FAILURES)
def test_injected_failure(driver, op, status, ops):
    what = "failure of %s=%d" % (op, status)
    result = runs.run(PROGRAM, {"FAIL": "%s=%d" % (op, status)})
    assert tooltest.parse_log(result, tooltest.YUV_FORMATS, what) == [], "%s: blocks logged" % what
    tooltest.check_failure_run(result, op, status, driver.describe(status), what)
    assert result.trace.ops() == ops, "%s: calls %r, expected %r" % (what, result.trace.ops(), ops)
    no_message_box(what)
