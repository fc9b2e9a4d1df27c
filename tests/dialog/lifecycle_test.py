"""zorvDialogBased end to end: how it ends and its system menu.

  no board          "No Varnek Board detected in the system" alone; the program ends
  open failure      the failing step's message, owned by the main dialog; the program ends
  cancel            cancelling the source dialog ends the program without a message
  running           About from the system menu, minimise and restore, then the close box
                    while acquiring stops and deletes the channel before the end
  Escape            the same for Escape while acquiring
  format 7          surfaces of another format leave the picture area as it was
"""

import time

import viewer
from viewer import ui, zorvtest

ABOUT_CAPTION = "About zorvDialogBased"
SS_ICON = 3


def finish(running, what):
    result = running.wait(60)
    result.trace.assert_balanced(what)
    return result


def no_board():
    with viewer.session({"BOARDS": "none"}) as (running, d):
        box = d.msgbox("Error", 30, viewer.IMAGE)
        assert box.text == "No Varnek Board detected in the system", box
        assert box.buttons == [1], "OK only: %r" % box.buttons
        for main in d.find_all(viewer.MAIN_CAPTION, "#32770", viewer.IMAGE):
            assert not d.info(main).visible, "the main dialog is shown"
        d.press(box.hwnd, viewer.IDOK)
    result = finish(running, "no board")
    assert result.trace.count("ZorvCreateBoard") == 1, result.trace.text
    assert "ZorvCreateVideoChannel" not in result.trace.ops(), result.trace.text


def open_failure():
    with viewer.session({"FAIL": "ZorvRegisterVideoChannelCallback=10"}) as (running, d):
        dlg, _, _, _ = viewer.source_dialog(d)
        d.press(dlg, viewer.IDOK)
        box = d.msgbox("Error : Could not register callback", 30, viewer.IMAGE)
        assert box.text == d.call("describe", "10")[0], box
        assert box.buttons == [1], "OK only: %r" % box.buttons
        main = d.find(viewer.MAIN_CAPTION, 5, "#32770", viewer.IMAGE)
        assert d.owner(box.hwnd) == main, "the main dialog owns the message box"
        assert not d.info(main).visible, "the main dialog is shown"
        d.press(box.hwnd, viewer.IDOK)
    result = finish(running, "open failure")
    ops = result.trace.ops()
    assert ops.count("ZorvDeleteBoard") == 2, result.trace.text  # enumeration and the opening
    assert "ZorvDeleteVideoChannel" in ops, result.trace.text


def cancel():
    with viewer.session({}) as (running, d):
        dlg, _, _, _ = viewer.source_dialog(d)
        d.press(dlg, viewer.IDCANCEL)
        assert d.gone(dlg)
        time.sleep(0.5)
        assert not [b for b in d.find_all("Error", "#32770", viewer.IMAGE) if d.info(b).visible], "a message after cancel"
    result = finish(running, "cancel")
    assert result.trace.count("ZorvCreateBoard") == 2, result.trace.text


def about_box(d, main):
    """Opens the About box through the system menu with the keyboard, as a user would; checks
    its texts and closes it."""
    about = about_from_system_menu(d)
    # Shown once its initialisation (and so its controls) is complete.
    assert ui.wait_until(lambda: d.info(about).visible, 10), "the About box is not shown"
    statics = [(hwnd, text) for hwnd, _, cls, text in d.children(about) if cls == "Static"]
    icons = [hwnd for hwnd, _ in statics if d.info(hwnd).style & 0x1F == SS_ICON]
    texts = [text for hwnd, text in statics if hwnd not in icons]
    assert len(icons) == 1, "one icon control: %r" % statics
    assert texts == ["zorvDialogBased Version 3.0", "Varnek capture board sample"], texts
    d.press(about, viewer.IDOK)
    assert d.gone(about), "the About box stays"
    assert d.info(main).visible


def about_from_system_menu(d, attempts=3):
    """Alt+Space opens the system menu at its first item, Up wraps to the last one, our
    appended item (not its mnemonic: Wine's own "About Wine" item also answers to A).  The
    keyboard follows the X focus, which windows of tests running meanwhile may take, so a
    menu that did not open (or keys that went astray) is tried again."""
    def our_menu():
        return [w for w in d.toplevel() if w[1] == "#32768" and w[3] and w[4].lower() == viewer.IMAGE.lower()]
    for _ in range(attempts):
        ui.keys(viewer.MAIN_CAPTION, "alt+space")
        if ui.wait_until(our_menu, 3):
            ui.keys(viewer.MAIN_CAPTION, "Up", "Return")
            found = d.try_call("find", ABOUT_CAPTION, 5000, "#32770", viewer.IMAGE)
            if found:
                return found[0]
        if our_menu():
            ui.keys(viewer.MAIN_CAPTION, "Escape")
    raise AssertionError("the system menu gave no About box")


def press_escape(d, main, attempts=3):
    """Escape on the main dialog, again if the X focus was elsewhere."""
    for _ in range(attempts):
        ui.keys(viewer.MAIN_CAPTION, "Escape")
        if d.gone(main, 5):
            return
    raise AssertionError("Escape did not end the dialog")


def minimise_and_restore(d, main):
    d.syscommand(main, viewer.SC_MINIMIZE)
    assert ui.wait_until(lambda: d.info(main).iconic, 10), "SC_MINIMIZE did not minimise"
    d.syscommand(main, viewer.SC_RESTORE)
    assert ui.wait_until(lambda: not d.info(main).iconic, 10), "SC_RESTORE did not restore"


def running_session():
    with viewer.session({"VIDEO": "0:640x360@30/yuyv"}) as (running, d):
        main = viewer.accept_source(d)
        about_box(d, main)
        d.press(main, viewer.START)
        viewer.wait_for_frame(d, main, 640, 360)
        minimise_and_restore(d, main)
        # Frames keep coming after the restore.
        pixels = viewer.wait_for_frame(d, main, 640, 360)
        viewer.wait_for_frame(d, main, 640, 360, after=viewer.frame_of(pixels, 640, 360))
        d.syscommand(main, viewer.SC_CLOSE)  # the close box while acquiring
        assert d.gone(main)
    result = finish(running, "close box")
    assert_closed_before_the_end(result.trace)


def escape_while_acquiring():
    with viewer.session({"VIDEO": "0:320x240@30/yuyv"}) as (running, d):
        main = viewer.go_live(d, 320, 240)
        press_escape(d, main)
    result = finish(running, "Escape")
    assert result.trace.count("ZorvStartVideoChannel") == 1, result.trace.text
    assert_closed_before_the_end(result.trace)


def unknown_format():
    """Surfaces whose format code is neither YUYV nor YV12 are stored but never drawn: the
    picture area stays as it was."""
    with viewer.session({"VIDEO": "0:640x360@30/7"}) as (running, d):
        main = viewer.accept_source(d)
        time.sleep(0.5)
        before, _ = viewer.picture(d, main)
        d.press(main, viewer.START)
        time.sleep(1.5)
        after, _ = viewer.picture(d, main)
        assert (before == after).all(), "a surface of format 7 changed the picture area"
        d.press(main, viewer.IDOK)
        assert d.gone(main)
    result = finish(running, "format 7")
    delete = result.trace.first("ZorvDeleteVideoChannel")
    assert delete.notes and delete.notes[0] != "delivered 0", "no surface arrived: " + delete.line


def assert_closed_before_the_end(trace):
    """The destructor stopped and deleted the channel before the last ZorvTerminate."""
    calls = trace.calls
    delete = max(i for i, c in enumerate(calls) if c.op == "ZorvDeleteVideoChannel")
    terminate = max(i for i, c in enumerate(calls) if c.op == "ZorvTerminate")
    assert calls[delete - 1].op == "ZorvStopVideoChannel" and delete < terminate, trace.text


def main():
    for case in (no_board, open_failure, cancel, running_session, escape_while_acquiring, unknown_format):
        case()
        print("ok:", case.__name__)


if __name__ == "__main__":
    main()
