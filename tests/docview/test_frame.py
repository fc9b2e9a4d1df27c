"""zorvDocumentView's shell in one run: caption, status bar with its lock panes, the prompts
of the menu items, View / Status Bar with its check mark, the About box, File / Exit.  Each
test is one step of that run and leaves the frame as it found it, the last one ends it.

The run ends through File / Exit; the trace then shows the idle channel stopped and deleted
before the document's ZorvTerminate.
"""

import time

import numpy as np
import pytest

import viewers
from viewers import wait_until

pytestmark = pytest.mark.incremental

LIVE_DOT = (230, 30, 30)  # samples/zorvDocumentView/res/make_icon.py
EXIT_PROMPT = "Quit the application; prompts to save documents"

# xdotool key, pane (also the lock's place in the driver's locks), text while the lock is on
LOCKS = [
    pytest.param("Caps_Lock", 1, "CAP", id="caps"),
    pytest.param("Num_Lock", 2, "NUM", id="num"),
    pytest.param("Scroll_Lock", 3, "SCRL", id="scroll"),
]

# keys that open the menu and move in it, pane 0 expected
PROMPTS = [
    pytest.param(["alt+f"], EXIT_PROMPT, id="file-exit"),
    pytest.param(["alt+a"], "", id="acquisition-start"),
    pytest.param(["alt+a", "Down"], "", id="acquisition-stop"),
    pytest.param(["alt+a", "Down", "Down"], "", id="acquisition-snapshot"),
]


@pytest.fixture(scope="module")
def viewer(driver, viewer_bin):
    with viewers.DocumentViewer(driver, {"VIDEO": "0:720x576@25/yuyv"}, bin=viewer_bin) as viewer:
        viewer.accept_source()
        viewer.attach()
        # The lock panes show their texts until the frame's first idle update, which comes
        # once the frame has handled the "Ready" message it posts itself on creation.
        wait_until(lambda: viewer.pane_text(0) == "Ready", "the Ready message")
        viewer.handled()
        yield viewer


def close_menus(viewer):
    viewer.keys("Escape", "Escape")
    wait_until(lambda: not viewer.menu_open(), "the menu to close")


def test_caption_and_status_bar(viewer):
    info = viewer.driver.info(viewer.frame)
    assert info.text == viewer.CAPTION and info.visible, "frame: %r" % (info,)
    assert viewer.driver.info(viewer.bar).visible, "the status bar is hidden at start-up"
    panes = viewer.panes()
    assert len(panes) == 4, "status bar panes %r" % panes
    assert panes[0][0] == "Ready", "pane 0 %r, expected Ready" % panes[0][0]
    edges = [edge if edge >= 0 else viewer.driver.client(viewer.bar).width for _, edge in panes]
    widths = [edges[0]] + [b - a for a, b in zip(edges, edges[1:])]
    assert all(w > 0 for w in widths[1:]) and widths[0] > 2 * sum(widths[1:]), \
        "pane widths %r: indicators as wide as their text, the message pane the rest" % widths


def test_frame_and_view_are_of_the_build_s_character_set(viewer, viewer_unicode):
    for name, hwnd in (("frame", viewer.frame), ("view", viewer.view)):
        assert viewer.driver.info(hwnd).unicode == viewer_unicode, \
            "the %s is %s Unicode window" % (name, "not a" if viewer_unicode else "a")


@pytest.mark.parametrize("key, pane, text", LOCKS)
def test_lock_key_shows_in_its_pane(viewer, key, pane, text):
    # The frame's thread knows the lock's state; the pane follows it at the frame's idle
    # updates, the first of which may still be to come.
    before = text if viewer.driver.locks(viewer.frame)[pane - 1] else ""
    wait_until(lambda: viewer.pane_text(pane) == before, "pane %d to show %r" % (pane, before))
    want = "" if before else text
    viewer.keys(key)
    wait_until(lambda: viewer.pane_text(pane) == want, "pane %d to show %r" % (pane, want))
    viewer.keys(key)
    wait_until(lambda: viewer.pane_text(pane) == before, "pane %d back to %r" % (pane, before))


@pytest.mark.parametrize("keys, text", PROMPTS)
def test_menu_item_prompt(viewer, keys, text):
    viewer.keys(*keys)
    wait_until(viewer.menu_open, "the menu to open")
    wait_until(lambda: viewer.pane_text(0) == text, "pane 0 to show %r (shows %r)" % (text, viewer.pane_text(0)))
    close_menus(viewer)
    wait_until(lambda: viewer.pane_text(0) == "Ready", "pane 0 back to Ready")


def test_status_bar_toggle(viewer):
    height_with_bar = viewer.view_client().height
    for case, marked_before, visible_after in (("hide", True, False), ("show", False, True)):
        viewer.keys("alt+v")
        wait_until(viewer.menu_open, "%s: the View menu to open" % case)
        time.sleep(0.3)
        marked = viewer.popup_check_marked()
        assert marked == marked_before, "%s: check mark %r, expected %r" % (case, marked, marked_before)
        viewer.keys("Return")
        wait_until(lambda: viewer.driver.info(viewer.bar).visible == visible_after,
                   "%s: status bar visible %r" % (case, visible_after))
        # The bar's visibility changes before the frame lays out the view again, and this
        # process sees both as they happen: wait for the layout, not just for the bar.
        if visible_after:
            wait_until(lambda: viewer.view_client().height == height_with_bar,
                       "%s: the view's height back to %d" % (case, height_with_bar))
        else:
            wait_until(lambda: viewer.view_client().height > height_with_bar,
                       "%s: the view to take the bar's place (height %d)" % (case, height_with_bar))


def test_about_box(viewer):
    driver = viewer.driver
    viewer.command(viewer.ID_APP_ABOUT)
    # Shown once its initialisation (and so its controls) is complete.
    box = viewer.shown(viewer.find("About zorvDocumentView", 20), "the About box")
    children = driver.children(box)
    statics = [(h, text) for h, cid, cls, text in children if cls == "Static"]
    buttons = [(cid, text) for h, cid, cls, text in children if cls == "Button"]
    texts = [text for _, text in statics]
    assert "zorvDocumentView Version 3.0" in texts, "About texts %r" % texts
    assert any(t.startswith("Copyright") for t in texts), "About texts %r: no legal notice" % texts
    icons = [h for h, _ in statics if driver.info(h).style & 0x1F == 0x3]  # SS_ICON
    assert len(icons) == 1, "About box: %d icon controls" % len(icons)

    # Icon 128 is ours: its red "live" dot shows in the icon control.
    def shows_live_dot():
        pixels = driver.capture(icons[0]).astype(np.int32)
        return int((np.abs(pixels - LIVE_DOT).sum(axis=2) < 40).sum()) > 8
    wait_until(shows_live_dot, "the icon's red dot in the About box")
    assert buttons == [(viewers.IDOK, "OK")], "About buttons %r" % buttons
    driver.press(box, viewers.IDOK)
    assert driver.gone(box), "the About box stayed open after OK"


def test_file_exit_closes_the_idle_channel(viewer):
    viewer.keys("alt+f", "x")
    assert viewer.ended(30), "File / Exit did not end the program"
    trace = viewer.finish("exit").trace
    ops = [c.op for c in trace.calls]
    assert ops[-3:] == ["ZorvStopVideoChannel", "ZorvDeleteVideoChannel", "ZorvTerminate"], \
        "the run ends with %r" % trace.calls[-3:]
    assert trace.count("ZorvStartVideoChannel") == 0, "a channel was started"
