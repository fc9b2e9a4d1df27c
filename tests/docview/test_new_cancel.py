"""zorvDocumentView: New (Ctrl+N) while acquiring, then Cancel in the source dialog, in one
run; then Save (Ctrl+S) of the untitled document and File / Exit.

  - the channel is stopped and deleted, no other is opened, and the view shows the
    background from then on;
  - Start afterwards passes no channel to the library and shows nothing;
  - Save writes an empty file and the caption takes its name; Open of another file reads
    nothing, calls nothing of the library and renames the document; at exit both files are
    in the recent-file list under the viewers' registry key, the last one first.
"""

import os
import re
import subprocess

import pytest

import runs
import viewer_pictures as pictures
from viewers import DocumentViewer as DV, wait_until

RECENT_FILES_KEY = r"HKCU\Software\Local AppWizard-Generated Applications\zorvDocumentView\Recent File List"


def recent_file(name):
    """Value `name` of the recent-file list in the prefix's registry, or None (read with
    Wine's reg tool: the wineserver writes its registry files only now and then)."""
    proc = subprocess.run(runs.WINE.split() + ["reg", "query", RECENT_FILES_KEY, "/v", name],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          env=runs.program_env(), text=True, errors="replace")
    found = re.search(r"^\s*%s\s+REG_SZ\s+(.*?)\s*$" % re.escape(name), proc.stdout, re.MULTILINE)
    return found.group(1) if found else None


def wait_for_open_dialog(viewer):
    return wait_until(lambda: (viewer.visible("Open") or [None])[0], "the Open dialog")


@pytest.mark.settings(VIDEO="0:720x576@25/yuyv")
def test_new_cancel_then_save_open_and_the_recent_files(document, tmp_path):
    viewer, driver = document, document.driver
    viewer.go_live(800, 640)

    viewer.keys("ctrl+n")
    viewer.cancel_source()
    viewer.attach()
    wait_until(lambda: pictures.background_only(viewer.capture_view()),
               "the view to show the background after the cancel")
    trace = viewer.trace_now()
    assert trace.count("ZorvCreateVideoChannel") == 1, "a second channel was opened"
    stop = find_trace(trace, "ZorvStopVideoChannel", ["C1"])
    delete = find_trace(trace, "ZorvDeleteVideoChannel", ["C1"])
    assert 0 <= stop < delete, "C1 not stopped and deleted: %r" % trace.calls[-6:]

    viewer.command(DV.ID_ACQUISITION_START)
    wait_until(lambda: find_trace(viewer.trace_now(), "ZorvStartVideoChannel", ["0"]) >= 0,
               "Start with no channel")
    viewer.handled()
    assert pictures.background_only(viewer.capture_until(pictures.background_only)), \
        "Start without a channel showed something"

    saved = str(tmp_path / "capture.doc")
    viewer.keys("ctrl+s")
    dialog = viewer.save_as(saved)
    assert driver.gone(dialog), "the Save As dialog stayed open"
    viewer.attach("capture.doc - zorvDocumentView")
    assert os.path.getsize(saved) == 0, "the saved document is not empty"

    # Open reads nothing and leaves the library alone; the document takes the name.
    other = tmp_path / "other.bin"
    other.write_bytes(b"not a document")
    calls = len(viewer.trace_now().calls)
    viewer.keys("ctrl+o")
    box = wait_for_open_dialog(viewer)
    viewer.fill_file_dialog(box, str(other))
    assert driver.gone(box), "the Open dialog stayed open"
    viewer.attach("other.bin - zorvDocumentView")
    assert len(viewer.trace_now().calls) == calls, "Open called the library"

    viewer.keys("alt+f", "x")
    assert viewer.ended(30), "File / Exit did not end the program"
    trace = viewer.finish("new-cancel").trace
    assert trace.calls[-1].op == "ZorvTerminate", "last call %r" % trace.calls[-1:]
    for entry, path in (("File1", str(other)), ("File2", saved)):
        listed = recent_file(entry)
        assert listed and listed.lower() == runs.windows_path(path).lower(), \
            "recent file %s is %r, expected %r" % (entry, listed, runs.windows_path(path))


def find_trace(trace, op, args=None, start=0):
    """Index of the first call of op (with these leading args) from start, or -1."""
    for i in range(start, len(trace.calls)):
        c = trace.calls[i]
        if c.op == op and (args is None or c.args[:len(args)] == list(args)):
            return i
    return -1
