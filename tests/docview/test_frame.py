"""zorvDocumentView's shell in one run: caption, status bar with its lock panes, the prompts
of the menu items, View / Status Bar with its check mark, the About box, File / Exit.

The run ends through File / Exit; the trace then shows the idle channel stopped and deleted
before the document's ZorvTerminate.
"""

import subprocess
import sys
import time

import numpy as np

import docview_ui as dv
import ui

LIVE_DOT = (230, 30, 30)  # samples/zorvDocumentView/res/make_icon.py
EXIT_PROMPT = "Quit the application; prompts to save documents"

# id, xdotool key, pane, text while the lock is on
LOCKS = [
    ("caps", "Caps_Lock", 1, "CAP"),
    ("num", "Num_Lock", 2, "NUM"),
    ("scroll", "Scroll_Lock", 3, "SCRL"),
]

# id, keys that open the menu and move in it, pane 0 expected
PROMPTS = [
    ("file-exit", ["alt+f"], EXIT_PROMPT),
    ("acquisition-start", ["alt+a"], ""),
    ("acquisition-stop", ["alt+a", "Down"], ""),
    ("acquisition-snapshot", ["alt+a", "Down", "Down"], ""),
]


def popup_open(driver):
    return any(driver.info(h).visible for h in driver.find_all("", "#32768", dv.IMAGE))


def close_menus(viewer):
    viewer.keys("Escape", "Escape")
    dv.wait_until(lambda: not popup_open(viewer.driver), "the menu to close")


def check_caption_and_bar(viewer):
    info = viewer.driver.info(viewer.frame)
    assert info.text == dv.CAPTION and info.visible, "frame: %r" % (info,)
    assert viewer.driver.info(viewer.bar).visible, "the status bar is hidden at start-up"
    panes = viewer.panes()
    assert len(panes) == 4, "status bar panes %r" % panes
    assert panes[0][0] == "Ready", "pane 0 %r, expected Ready" % panes[0][0]
    edges = [edge if edge >= 0 else viewer.driver.client(viewer.bar).width for _, edge in panes]
    widths = [edges[0]] + [b - a for a, b in zip(edges, edges[1:])]
    assert all(w > 0 for w in widths[1:]) and widths[0] > 2 * sum(widths[1:]), \
        "pane widths %r: indicators as wide as their text, the message pane the rest" % widths


def check_locks(viewer):
    for case, key, pane, text in LOCKS:
        before = viewer.pane_text(pane)
        assert before in ("", text), "%s: pane %d shows %r" % (case, pane, before)
        want = "" if before else text
        viewer.keys(key)
        dv.wait_until(lambda: viewer.pane_text(pane) == want, "%s: pane %d to show %r" % (case, pane, want))
        viewer.keys(key)
        dv.wait_until(lambda: viewer.pane_text(pane) == before, "%s: pane %d back to %r" % (case, pane, before))


def check_prompts(viewer):
    for case, keys, text in PROMPTS:
        viewer.keys(*keys)
        dv.wait_until(lambda: popup_open(viewer.driver), "%s: the menu to open" % case)
        dv.wait_until(lambda: viewer.pane_text(0) == text,
                      "%s: pane 0 to show %r (shows %r)" % (case, text, viewer.pane_text(0)))
        close_menus(viewer)
        dv.wait_until(lambda: viewer.pane_text(0) == "Ready", "%s: pane 0 back to Ready" % case)


def check_status_bar_toggle(viewer):
    height_with_bar = viewer.view_client().height
    for case, marked_before, visible_after in (("hide", True, False), ("show", False, True)):
        viewer.keys("alt+v")
        dv.wait_until(lambda: popup_open(viewer.driver), "%s: the View menu to open" % case)
        time.sleep(0.3)
        marked = dv.popup_check_marked(viewer.driver)
        assert marked == marked_before, "%s: check mark %r, expected %r" % (case, marked, marked_before)
        viewer.keys("Return")
        dv.wait_until(lambda: viewer.driver.info(viewer.bar).visible == visible_after,
                      "%s: status bar visible %r" % (case, visible_after))
        height = viewer.view_client().height
        if visible_after:
            assert height == height_with_bar, "%s: view height %d, expected %d" % (case, height, height_with_bar)
        else:
            assert height > height_with_bar, "%s: the view did not take the bar's place" % case


def check_about(viewer):
    driver = viewer.driver
    viewer.command(dv.ID_APP_ABOUT)
    box = driver.find("About zorvDocumentView", 20, "#32770", dv.IMAGE)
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
    dv.wait_until(shows_live_dot, "the icon's red dot in the About box")
    assert buttons == [(dv.IDOK, "OK")], "About buttons %r" % buttons
    driver.press(box, dv.IDOK)
    assert driver.gone(box), "the About box stayed open after OK"


def check_exit(viewer):
    viewer.keys("alt+f", "x")
    assert viewer.ended(30), "File / Exit did not end the program"
    trace = viewer.wait().trace
    trace.assert_balanced("exit")
    ops = [c.op for c in trace.calls]
    assert ops[-3:] == ["ZorvStopVideoChannel", "ZorvDeleteVideoChannel", "ZorvTerminate"], \
        "the run ends with %r" % trace.calls[-3:]
    assert trace.count("ZorvStartVideoChannel") == 0, "a channel was started"


def main():
    with ui.Driver() as driver, dv.Viewer(driver, {"VIDEO": "0:720x576@25/yuyv"}) as viewer:
        viewer.accept_source()
        viewer.attach()
        check_caption_and_bar(viewer)
        check_locks(viewer)
        check_prompts(viewer)
        check_status_bar_toggle(viewer)
        check_about(viewer)
        check_exit(viewer)
    print("frame: caption, status bar, locks, prompts, status bar toggle, About, Exit passed")


if __name__ == "__main__":
    sys.exit(main())
