#!/usr/bin/env python3
"""CPU cost of zorvDialogBased showing live 1080p60 YUYV, against ffplay showing the same.

Runs, on one Xvfb in one run:
  1. zorvDialogBased.exe under Wine on the simulated board (ZORV_SIM_VIDEO=1920x1080@60/yuyv),
     source dialog confirmed and Start pressed through the UI driver; after a settling second,
     the whole process's CPU time (user + system, all threads, the simulated board's included)
     over ten seconds of wall time.
  2. ffplay (Debian's ffmpeg) showing the board's test pattern as raw 1920x1080 YUYV at 60 fps
     (one second of frames, looped), the same ten-second measurement, once with SDL's default
     renderer (OpenGL, i.e. Mesa in software on Xvfb) and once with SDL's software renderer.
Prints the figures, the frames ffplay dropped, and the ratio viewer / ffplay for each
reference (target: at most 1.0).

    bench/viewers/dialog_cpu.py            (uses $DISPLAY, else starts an Xvfb of its own)

Needs the Windows build (ZORV_BIN, default build/windows/bin) and a Wine prefix
(WINEPREFIX, default as tools/wine-exec); run from a shell where tools/run works.
"""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "common"))

import zorvtest  # noqa: E402
import ui  # noqa: E402
import viewers  # noqa: E402

WIDTH, HEIGHT, FPS = 1920, 1080, 60
SETTLE, MEASURE = 1.0, 10.0
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User + system CPU of a process (all its threads), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def process_named(parent_pid, name):
    """The pid of `name` among parent_pid and its descendants (Wine may exec through helpers)."""
    pids = [parent_pid]
    seen = []
    while pids:
        pid = pids.pop()
        seen.append(pid)
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                pids += [int(p) for p in f.read().split()]
        except OSError:
            pass
    for pid in seen:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if name.encode() in f.read():
                    return pid
        except OSError:
            pass
    return parent_pid


def measure(pid):
    time.sleep(SETTLE)
    start_cpu, start = cpu_seconds(pid), time.time()
    time.sleep(MEASURE)
    return cpu_seconds(pid) - start_cpu, time.time() - start


def measure_viewer():
    with ui.Driver() as d, viewers.DialogViewer(d, {"VIDEO": "%dx%d@%d/yuyv" % (WIDTH, HEIGHT, FPS)}) as viewer:
        main = viewer.go_live(WIDTH, HEIGHT)
        pid = process_named(viewer.running.proc.pid, viewer.image)
        cpu, wall = measure(pid)
        d.press(main, viewers.IDOK)
        result = viewer.wait(60)
    delete = result.trace.first("ZorvDeleteVideoChannel")
    delivered = delete.notes[0] if delete and delete.notes else "?"
    return cpu, wall, delivered


def write_pattern_stream(path):
    """One second of the board's 1080p YUYV frames, raw, as ffplay reads them."""
    with open(path, "wb") as f:
        for frame in range(FPS):
            f.write(zorvtest.yuyv_plane(WIDTH, HEIGHT, frame).tobytes())


def measure_ffplay(path, renderer):
    """CPU of ffplay with SDL's `renderer` (None: its default, OpenGL, which Mesa runs in
    software on Xvfb); also the frames ffplay reports dropped (fd=) by the end."""
    env = dict(os.environ)
    if renderer:
        env["SDL_RENDER_DRIVER"] = renderer
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(["ffplay", "-v", "error", "-stats", "-an", "-loop", "0",
                             "-f", "rawvideo", "-pixel_format", "yuyv422",
                             "-video_size", "%dx%d" % (WIDTH, HEIGHT), "-framerate", str(FPS),
                             "-window_title", "ffplay reference", path],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log, env=env)
    try:
        if zorvtest.wait_for_window("^ffplay reference$", 20) is None:
            raise SystemExit("ffplay showed no window")
        cpu, wall = measure(proc.pid)
    finally:
        proc.terminate()
        proc.wait()
    log.seek(0)
    stats = log.read().decode("latin-1").replace("\r", "\n").split("fd=")
    dropped = stats[-1].split()[0] if len(stats) > 1 else "?"
    return cpu, wall, dropped


def with_display():
    if os.environ.get("DISPLAY"):
        return None
    n = 70
    while os.path.exists("/tmp/.X11-unix/X%d" % n):
        n += 1
    xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = ":%d" % n
    for _ in range(100):
        if os.path.exists("/tmp/.X11-unix/X%d" % n):
            break
        time.sleep(0.05)
    return xvfb


def main():
    xvfb = with_display()
    subprocess.run(["wineserver", "-p"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stream = tempfile.NamedTemporaryFile(prefix="zorv-1080p-", suffix=".yuyv", dir="/dev/shm"
                                         if os.path.isdir("/dev/shm") else None, delete=False).name
    try:
        write_pattern_stream(stream)
        viewer_cpu, viewer_wall, delivered = measure_viewer()
        references = [(name, measure_ffplay(stream, renderer))
                      for name, renderer in (("ffplay (SDL default: OpenGL)", None),
                                             ("ffplay (SDL software renderer)", "software"))]
    finally:
        os.unlink(stream)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    print("zorvDialogBased under Wine (1080p60 YUYV): %.2f s CPU in %.1f s (library: %s surfaces in the "
          "whole run)" % (viewer_cpu, viewer_wall, delivered))
    for name, (cpu, wall, dropped) in references:
        print("%-42s %.2f s CPU in %.1f s (frames dropped: %s); ratio viewer/ffplay %.2f (target <= 1.0)"
              % (name + ":", cpu, wall, dropped, viewer_cpu / cpu))


if __name__ == "__main__":
    main()
