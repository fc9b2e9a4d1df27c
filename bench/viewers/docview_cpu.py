#!/usr/bin/env python3
"""CPU cost of zorvDocumentView showing live 1080p60 YUYV, against zorvDialogBased and
ffplay showing the same, all three in one run on one display.

  1. zorvDocumentView.exe under Wine on the simulated board (ZORV_SIM_VIDEO=1920x1080@60/yuyv),
     source dialog confirmed and Acquisition / Start chosen through the UI driver, the frame
     sized so that the view shows the whole picture; after a settling second, the whole
     process's CPU time (user + system, all threads, the simulated board's included) over ten
     seconds of wall time.
  2. zorvDialogBased.exe, the same measurement (bench/viewers/dialog_cpu.py).
  3. ffplay (Debian's ffmpeg) showing the board's test pattern as raw 1920x1080 YUYV at 60 fps
     (one second of frames, looped), the same measurement, with SDL's default renderer
     (OpenGL, which Mesa runs in software on Xvfb) and with SDL's software renderer.
Prints the three figures and the ratios document viewer / dialog viewer and document viewer /
ffplay (target: at most 1.0 against ffplay).

    bench/viewers/docview_cpu.py            (uses $DISPLAY, else starts an Xvfb of its own)

Needs the Windows build (ZORV_BIN, default build/windows/bin) and a Wine prefix
(WINEPREFIX, default as tools/wine-exec); run from a shell where tools/run works.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "common"))

import ui  # noqa: E402
import dialog_cpu  # noqa: E402  (the shared measurement and the two references)
import viewer_pictures  # noqa: E402
import viewers  # noqa: E402

WIDTH, HEIGHT, FPS = dialog_cpu.WIDTH, dialog_cpu.HEIGHT, dialog_cpu.FPS


def measure_docview():
    with ui.Driver() as driver, viewers.DocumentViewer(driver, {"VIDEO": "%dx%d@%d/yuyv" % (WIDTH, HEIGHT, FPS)}) as viewer:
        viewer.accept_source()
        viewer.attach()
        viewer.driver.call("move", viewer.frame, 0, 0, 1920, 1200)
        viewer.command(viewer.ID_ACQUISITION_START)
        viewers.wait_until(lambda: not viewer_pictures.background_only(viewer.capture_view()), "a live frame", 30)
        pid = dialog_cpu.process_named(viewer.running.proc.pid, viewer.image)
        client = viewer.view_client()
        cpu, wall = dialog_cpu.measure(pid)
        viewer.command(viewer.ID_APP_EXIT)
        result = viewer.wait(60)
    delete = result.trace.first("ZorvDeleteVideoChannel")
    delivered = delete.notes[0] if delete and delete.notes else "?"
    return cpu, wall, client, delivered


def main():
    xvfb = dialog_cpu.with_display()
    subprocess.run(["wineserver", "-p"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stream = tempfile.NamedTemporaryFile(prefix="zorv-1080p-", suffix=".yuyv", dir="/dev/shm"
                                         if os.path.isdir("/dev/shm") else None, delete=False).name
    try:
        dialog_cpu.write_pattern_stream(stream)
        doc_cpu, doc_wall, client, doc_delivered = measure_docview()
        dlg_cpu, dlg_wall, dlg_delivered = dialog_cpu.measure_viewer()
        references = [(name, dialog_cpu.measure_ffplay(stream, renderer))
                      for name, renderer in (("ffplay (SDL default: OpenGL)", None),
                                             ("ffplay (SDL software renderer)", "software"))]
    finally:
        os.unlink(stream)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    print("%-42s %.2f s CPU in %.1f s (view %dx%d; library: %s surfaces in the whole run)"
          % ("zorvDocumentView under Wine:", doc_cpu, doc_wall, client.width, client.height, doc_delivered))
    print("%-42s %.2f s CPU in %.1f s (library: %s surfaces in the whole run); ratio document/dialog %.2f"
          % ("zorvDialogBased under Wine:", dlg_cpu, dlg_wall, dlg_delivered, doc_cpu / dlg_cpu))
    for name, (cpu, wall, dropped) in references:
        print("%-42s %.2f s CPU in %.1f s (frames dropped: %s); ratio document/ffplay %.2f (target <= 1.0)"
              % (name + ":", cpu, wall, dropped, doc_cpu / cpu))


if __name__ == "__main__":
    main()
