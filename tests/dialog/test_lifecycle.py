"""zorvDialogBased end to end: how it ends and its system menu, one run of the program each.

  no board          "No Varnek Board detected in the system" alone; the program ends
  open failure      the failing step's message, owned by the main dialog; the program ends
  cancel            cancelling the source dialog ends the program without a message
  running           About from the system menu, minimise and restore, then the close box
                    while acquiring stops and deletes the channel before the end
  Escape            the same for Escape while acquiring
  format 7          surfaces of another format leave the picture area as it was
"""

import pytest

import ui
import viewer_pictures as pictures
import viewers

ABOUT_CAPTION = "About zorvDialogBased"
SS_ICON = 3
START = viewers.DialogViewer.START


@pytest.mark.settings(BOARDS="none")
def test_no_board_shows_the_message_alone(dialog):
    d = dialog.driver
    box = dialog.msgbox("Error")
    assert box.text == "No Varnek Board detected in the system", box
    assert box.buttons == [viewers.IDOK], "OK only: %r" % box.buttons
    for main in dialog.find_all(dialog.CAPTION):
        assert not d.info(main).visible, "the main dialog is shown"
    d.press(box.hwnd, viewers.IDOK)
    trace = dialog.finish("no board").trace
    assert trace.count("ZorvCreateBoard") == 1, trace.text
    assert "ZorvCreateVideoChannel" not in trace.ops(), trace.text


@pytest.mark.settings(FAIL="ZorvRegisterVideoChannelCallback=10")
def test_open_failure_shows_the_step_owned_by_the_main_dialog(dialog):
    d = dialog.driver
    d.press(dialog.source_dialog().hwnd, viewers.IDOK)
    box = dialog.msgbox("Error : Could not register callback")
    assert box.text == d.describe(10), box
    assert box.buttons == [viewers.IDOK], "OK only: %r" % box.buttons
    main = dialog.find(dialog.CAPTION, 5)
    assert d.owner(box.hwnd) == main, "the main dialog owns the message box"
    assert not d.info(main).visible, "the main dialog is shown"
    d.press(box.hwnd, viewers.IDOK)
    ops = dialog.finish("open failure").trace.ops()
    assert ops.count("ZorvDeleteBoard") == 2, dialog.result.trace.text  # enumeration and the opening
    assert "ZorvDeleteVideoChannel" in ops, dialog.result.trace.text


def test_cancel_ends_without_a_message(dialog):
    dialog.cancel_source()
    # A message box would hold the program until it is answered.
    assert dialog.ended(), "the program did not end after cancel; message boxes %r" % dialog.visible("Error")
    trace = dialog.finish("cancel").trace
    assert trace.count("ZorvCreateBoard") == 2, trace.text


def about_from_system_menu(dialog, attempts=3):
    """Alt+Space opens the system menu at its first item, Up wraps to the last one, our
    appended item (not its mnemonic: Wine's own "About Wine" item also answers to A).  The
    keyboard follows the X focus, which windows of tests running meanwhile may take, so a
    menu that did not open (or keys that went astray) is tried again."""
    for _ in range(attempts):
        dialog.keys("alt+space")
        if ui.wait_until(dialog.menu_open, 3):
            dialog.keys("Up", "Return")
            found = dialog.driver.try_call("find", ABOUT_CAPTION, 5000, "#32770", dialog.image)
            if found:
                return found[0]
        if dialog.menu_open():
            dialog.keys("Escape")
    raise AssertionError("the system menu gave no About box")


def check_about_box(dialog, main):
    """Opens the About box through the system menu with the keyboard, as a user would; checks
    its texts and closes it."""
    d = dialog.driver
    # Shown once its initialisation (and so its controls) is complete.
    about = dialog.shown(about_from_system_menu(dialog), "the About box")
    statics = [(hwnd, text) for hwnd, _, cls, text in d.children(about) if cls == "Static"]
    icons = [hwnd for hwnd, _ in statics if d.info(hwnd).style & 0x1F == SS_ICON]
    texts = [text for hwnd, text in statics if hwnd not in icons]
    assert len(icons) == 1, "one icon control: %r" % statics
    assert texts == ["zorvDialogBased Version 3.0", "Varnek capture board sample"], texts
    d.press(about, viewers.IDOK)
    assert d.gone(about), "the About box stays"
    assert d.info(main).visible


def minimise_and_restore(d, main):
    d.syscommand(main, viewers.SC_MINIMIZE)
    assert ui.wait_until(lambda: d.info(main).iconic, 10), "SC_MINIMIZE did not minimise"
    d.syscommand(main, viewers.SC_RESTORE)
    assert ui.wait_until(lambda: not d.info(main).iconic, 10), "SC_RESTORE did not restore"


@pytest.mark.settings(VIDEO="0:640x360@30/yuyv")
def test_about_minimise_restore_and_the_close_box_while_acquiring(dialog):
    d = dialog.driver
    main = dialog.accept_source()
    check_about_box(dialog, main)
    d.press(main, START)
    dialog.wait_for_frame(main, 640, 360)
    minimise_and_restore(d, main)
    # Frames keep coming after the restore.
    pixels = dialog.wait_for_frame(main, 640, 360)
    dialog.wait_for_frame(main, 640, 360, after=pictures.frame_of(pixels, 640, 360))
    d.syscommand(main, viewers.SC_CLOSE)  # the close box while acquiring
    assert d.gone(main)
    dialog.finish("close box")  # the channel stopped and deleted before the last terminate


def press_escape(dialog, main, attempts=3):
    """Escape on the main dialog, again if the X focus was elsewhere."""
    for _ in range(attempts):
        dialog.keys("Escape")
        if dialog.driver.gone(main, 5):
            return
    raise AssertionError("Escape did not end the dialog")


@pytest.mark.settings(VIDEO="0:320x240@30/yuyv")
def test_escape_while_acquiring_closes_the_channel_before_the_end(dialog):
    press_escape(dialog, dialog.go_live(320, 240))
    trace = dialog.finish("Escape").trace  # balanced: closed before the last terminate
    assert trace.count("ZorvStartVideoChannel") == 1, trace.text


@pytest.mark.settings(VIDEO="0:640x360@30/7")
def test_surfaces_of_an_unknown_format_leave_the_picture_area_as_it_was(dialog):
    """Surfaces whose format code is neither YUYV nor YV12 are stored but never drawn."""
    d = dialog.driver
    main = dialog.accept_source()
    dialog.handled(main)
    # The dialog's first paint reaches the screen after its messages have been handled:
    # the picture area as it was is the one that two captures in a row agree on.
    shown = [dialog.picture(main)[0]]

    def settled():
        shown.append(dialog.picture(main)[0])
        return (shown[-1] == shown[-2]).all()
    viewers.wait_until(settled, "the picture area to be painted")
    before = shown[-1]
    d.press(main, START)
    viewers.wait_until(lambda: dialog.trace_now().count("ZorvStartVideoChannel") == 1, "the channel's start")
    # Surfaces come at 30 a second from the start on: none may change the picture area.
    changed = ui.wait_until(lambda: not (dialog.picture(main)[0] == before).all(), 1.5)
    assert not changed, "a surface of format 7 changed the picture area"
    d.press(main, viewers.IDOK)
    assert d.gone(main)
    delete = dialog.finish("format 7").trace.first("ZorvDeleteVideoChannel")
    assert delete.notes and delete.notes[0] != "delivered 0", "no surface arrived: " + delete.line
