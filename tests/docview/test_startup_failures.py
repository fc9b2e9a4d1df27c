"""zorvDocumentView start-up that ends before the main window: no board, a cancelled
source dialog, and a library failure injected at each step of opening the source.

Each case is one run of the program.  What every case asserts:
  - the main window never appears and the program ends by itself;
  - the message box (when there is one) has the step's caption, the library's own text for
    the injected status and the OK button only; the opening step's boxes have no owner;
  - the library's trace is balanced: every initialise terminated, the board released once,
    a created channel stopped and deleted before the last ZorvTerminate, nothing leaked.
"""

import sys

import docview_ui as dv
import ui

NO_BOARD_TEXT = "No Varnek Board detected in the system"

# id, ZORV_SIM_FAIL, caption, status, input chosen (None: the dialog's first input).
# The source dialog counts the boards with ZorvCreateBoard(0) and (1) before the opening
# step creates board 0: the third call.
INJECTED = [
    ("create-board", "ZorvCreateBoard#3=4", "Error : Could not create board", 4, None),
    ("create-channel", "ZorvCreateVideoChannel=8", "Error : Could not create video channel", 8, None),
    ("create-sd-channel", "ZorvCreateSdVideoChannel=6", "Error : Could not create video channel", 6, 5),
    ("resolution", "ZorvGetVideoChannelResolution=2",
     "Error : Could not retrieve video channel resolution", 2, None),
    ("register", "ZorvRegisterVideoChannelCallback=3",
     "Error : Could not register video channel callback", 3, None),
]


def assert_no_main_window(driver, case):
    assert not driver.find_all(dv.CAPTION, "", dv.IMAGE), "%s: the main window appeared" % case


def check_message_box(driver, case, caption, text, unowned=True):
    box = driver.msgbox(caption, 30, dv.IMAGE)
    assert box.text == text, "%s: box text %r, expected %r" % (case, box.text, text)
    assert box.buttons == [dv.IDOK], "%s: buttons %r, expected OK only" % (case, box.buttons)
    if unowned:
        assert driver.owner(box.hwnd) == "0x0", "%s: the box has an owner" % case
    assert_no_main_window(driver, case)
    driver.press(box.hwnd, dv.IDOK)


def check_ended(viewer, case):
    assert viewer.ended(30), "%s: the program did not end" % case
    result = viewer.wait()
    trace = result.trace
    trace.assert_balanced(case)
    assert trace.calls and trace.calls[-1].op == "ZorvTerminate", \
        "%s: last call %r, expected ZorvTerminate" % (case, trace.calls[-1:])
    return trace


def test_no_board(driver):
    case = "no-board"
    with dv.Viewer(driver, {"BOARDS": "none"}) as viewer:
        check_message_box(driver, case, "Error", NO_BOARD_TEXT, unowned=False)
        trace = check_ended(viewer, case)
        opened = [c.line for c in trace.calls if c.op == "ZorvCreateBoard" and c.status == 0]
        assert not opened, "%s: boards opened %r" % (case, opened)


def test_cancel(driver):
    case = "cancel"
    with dv.Viewer(driver) as viewer:
        viewer.cancel_source()
        assert viewer.ended(30), "%s: the program did not end" % case
        assert not driver.find_all("Error", "#32770", dv.IMAGE), "%s: a message box appeared" % case
        assert_no_main_window(driver, case)
        trace = check_ended(viewer, case)
        channels = [c.line for c in trace.calls if "Channel" in c.op]
        assert not channels, "%s: channel calls after a cancel %r" % (case, channels)


def test_injected(driver, case, fail, caption, status, input_code):
    with dv.Viewer(driver, {"FAIL": fail}) as viewer:
        viewer.accept_source(input_code)
        check_message_box(driver, case, caption, dv.describe(driver, status))
        trace = check_ended(viewer, case)
        op = fail.split("=")[0].split("#")[0]
        failed = [c for c in trace.calls if c.op == op and c.injected]
        assert len(failed) == 1 and failed[0].status == status, \
            "%s: injected calls of %s: %r" % (case, op, failed)
        described = [c for c in trace.calls if c.op == "ZORV_STATUS_DESCRIPTION"]
        assert [c.args for c in described] == [[str(status)]], \
            "%s: descriptions asked %r" % (case, [c.line for c in described])
        # Nothing of the channel happens after the failing step but the clean-up.
        after = [c.op for c in trace.calls[trace.calls.index(failed[0]) + 1:]]
        assert "ZorvRegisterVideoChannelCallback" not in after and "ZorvStartVideoChannel" not in after, \
            "%s: the opening went on after the failure: %r" % (case, after)


def main():
    with ui.Driver() as driver:
        test_no_board(driver)
        test_cancel(driver)
        for case in INJECTED:
            test_injected(driver, *case)
    print("startup failures: %d cases passed" % (2 + len(INJECTED)))


if __name__ == "__main__":
    sys.exit(main())
