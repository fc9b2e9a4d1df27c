"""zorvDocumentView start-up that ends before the main window: no board, a cancelled
source dialog, and a library failure injected at each step of opening the source.

Each case is one run of the program.  What every case asserts:
  - the main window never appears and the program ends by itself;
  - the message box (when there is one) has the step's caption, the library's own text for
    the injected status and the OK button only; the opening step's boxes have no owner;
  - the library's trace is balanced: every initialise terminated, the board released once,
    a created channel stopped and deleted before the last ZorvTerminate, nothing leaked.
"""

import pytest

import viewers

NO_BOARD_TEXT = "No Varnek Board detected in the system"

# settings (ZORV_SIM_FAIL), caption, status, input chosen (None: the dialog's first input).
# The source dialog counts the boards with ZorvCreateBoard(0) and (1) before the opening
# step creates board 0: the third call.
INJECTED = [
    pytest.param({"FAIL": "ZorvCreateBoard#3=4"}, "Error : Could not create board", 4, None, id="create-board"),
    pytest.param({"FAIL": "ZorvCreateVideoChannel=8"}, "Error : Could not create video channel", 8, None,
                 id="create-channel"),
    pytest.param({"FAIL": "ZorvCreateSdVideoChannel=6"}, "Error : Could not create video channel", 6, 5,
                 id="create-sd-channel"),
    pytest.param({"FAIL": "ZorvGetVideoChannelResolution=2"}, "Error : Could not retrieve video channel resolution", 2,
                 None, id="resolution"),
    pytest.param({"FAIL": "ZorvRegisterVideoChannelCallback=3"}, "Error : Could not register video channel callback", 3,
                 None, id="register"),
]


def assert_no_main_window(viewer):
    assert not viewer.find_all(viewer.CAPTION, ""), "the main window appeared"


def check_message_box(viewer, caption, text, unowned=True):
    box = viewer.msgbox(caption)
    assert box.text == text
    assert box.buttons == [viewers.IDOK], "OK only"
    if unowned:
        assert viewer.driver.owner(box.hwnd) == "0x0", "the box has an owner"
    assert_no_main_window(viewer)
    viewer.driver.press(box.hwnd, viewers.IDOK)


def check_ended(viewer, case):
    assert viewer.ended(30), "the program did not end"
    trace = viewer.finish(case).trace
    assert trace.calls and trace.calls[-1].op == "ZorvTerminate", \
        "last call %r, expected ZorvTerminate" % trace.calls[-1:]
    return trace


@pytest.mark.settings(BOARDS="none")
def test_no_board(document):
    check_message_box(document, "Error", NO_BOARD_TEXT, unowned=False)
    trace = check_ended(document, "no-board")
    opened = [c.line for c in trace.calls if c.op == "ZorvCreateBoard" and c.status == 0]
    assert not opened, "boards opened"


def test_cancel(document):
    document.cancel_source()
    assert document.ended(30), "the program did not end"
    assert not document.find_all("Error"), "a message box appeared"
    assert_no_main_window(document)
    trace = check_ended(document, "cancel")
    channels = [c.line for c in trace.calls if "Channel" in c.op]
    assert not channels, "channel calls after a cancel"


@pytest.mark.parametrize("settings, caption, status, input_code", INJECTED, indirect=["settings"])
def test_injected_failure(document, settings, caption, status, input_code, request):
    document.accept_source(input_code)
    check_message_box(document, caption, document.driver.describe(status))
    trace = check_ended(document, request.node.callspec.id)
    op = settings["FAIL"].split("=")[0].split("#")[0]
    failed = [c for c in trace.calls if c.op == op and c.injected]
    assert len(failed) == 1 and failed[0].status == status, "injected calls of %s: %r" % (op, failed)
    described = [c for c in trace.calls if c.op == "ZORV_STATUS_DESCRIPTION"]
    assert [c.args for c in described] == [[str(status)]], "descriptions asked"
    # Nothing of the channel happens after the failing step but the clean-up.
    after = [c.op for c in trace.calls[trace.calls.index(failed[0]) + 1:]]
    assert "ZorvRegisterVideoChannelCallback" not in after and "ZorvStartVideoChannel" not in after, \
        "the opening went on after the failure: %r" % after
