"""zorvDocumentView: New (Ctrl+N) while acquiring, then Cancel in the source dialog, in one
run; then Save (Ctrl+S) of the untitled document and File / Exit.

  - the channel is stopped and deleted, no other is opened, and the view shows the
    background from then on;
  - Start afterwards passes no channel to the library and shows nothing;
  - Save writes an empty file, the caption takes its name, and at exit the file is the
    first entry of the recent-file list under the viewers' registry key.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import docview_ui as dv
import ui
import zorvtest

RECENT_FILES_KEY = r"HKCU\Software\Local AppWizard-Generated Applications\zorvDocumentView\Recent File List"


def recent_file(name):
    """Value `name` of the recent-file list in the prefix's registry, or None (read with
    Wine's reg tool: the wineserver writes its registry files only now and then)."""
    proc = subprocess.run(zorvtest.WINE.split() + ["reg", "query", RECENT_FILES_KEY, "/v", name],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          env=zorvtest.program_env(), text=True, errors="replace")
    found = re.search(r"^\s*%s\s+REG_SZ\s+(.*?)\s*$" % re.escape(name), proc.stdout, re.MULTILINE)
    return found.group(1) if found else None


def main():
    folder = tempfile.mkdtemp(prefix="zorv-docview-")
    try:
        with ui.Driver() as driver, dv.Viewer(driver, {"VIDEO": "0:720x576@25/yuyv"}) as viewer:
            viewer.accept_source()
            viewer.attach()
            viewer.size_view(800, 640)
            viewer.command(dv.ID_ACQUISITION_START)
            dv.wait_until(lambda: not dv.background_only(viewer.capture_view()), "a frame in the view")

            viewer.keys("ctrl+n")
            viewer.cancel_source()
            viewer.attach()
            dv.wait_until(lambda: dv.background_only(viewer.capture_view()),
                          "the view to show the background after the cancel")
            trace = viewer.trace_now()
            assert trace.count("ZorvCreateVideoChannel") == 1, "a second channel was opened"
            stop = dv.find_trace(trace, "ZorvStopVideoChannel", ["C1"])
            delete = dv.find_trace(trace, "ZorvDeleteVideoChannel", ["C1"])
            assert 0 <= stop < delete, "C1 not stopped and deleted: %r" % trace.calls[-6:]

            viewer.command(dv.ID_ACQUISITION_START)
            dv.wait_until(lambda: dv.find_trace(viewer.trace_now(), "ZorvStartVideoChannel", ["0"]) >= 0,
                          "Start with no channel")
            viewer.settle(0.8)
            assert dv.background_only(viewer.capture_until(dv.background_only, "Start without a channel")), \
                "Start without a channel showed something"

            saved = os.path.join(folder, "capture.doc")
            viewer.keys("ctrl+s")
            dialog = viewer.save_as(zorvtest.windows_path(saved))
            assert driver.gone(dialog), "the Save As dialog stayed open"
            viewer.attach("capture.doc - zorvDocumentView")
            assert os.path.getsize(saved) == 0, "the saved document is not empty"

            viewer.keys("alt+f", "x")
            assert viewer.ended(30), "File / Exit did not end the program"
            trace = viewer.wait().trace
            trace.assert_balanced("new-cancel")
            assert trace.calls[-1].op == "ZorvTerminate", "last call %r" % trace.calls[-1:]
            listed = recent_file("File1")
            assert listed and listed.lower() == zorvtest.windows_path(saved).lower(), \
                "recent file 1 is %r, expected %r" % (listed, zorvtest.windows_path(saved))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("new-cancel: channel closed, background, Start without channel, Save, recent file passed")


if __name__ == "__main__":
    sys.exit(main())
