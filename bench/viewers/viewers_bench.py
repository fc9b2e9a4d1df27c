#!/usr/bin/env python3
"""What a user of the viewers sees: frames painted per second against frames delivered, and
whole-process CPU against ffplay showing the same raw stream, for each stream size, in one run
on one display.

For each stream (720x576@25, 1280x720@60, 1920x1080@60 YUYV and YV12, 3840x2160@30 and @60):
  - zorvDialogBased and zorvDocumentView under Wine on the simulated board (ZORV_SIM_VIDEO),
    worked through their windows (tests/common/viewers.py): source dialog, Start, the first
    frame on the screen, a settling second, then MEASURE seconds of
      * frames painted: the screen's damaged area inside the shown part of the picture
        (damage.py), in units of that part's area;
      * CPU: user + system time of the whole process (all threads, the simulated board's
        included);
    then Stop.  Frames delivered per second: the board's count of delivered surfaces (the
    trace's ZorvDeleteVideoChannel line) over the time from its Start line to its Stop line.
    The dialog's picture control (about 1078x733) shows the top-left part of larger pictures;
    the document viewer's view is sized to the whole picture.
  - ffplay (Debian's ffmpeg) showing the same stream: eight of the board's frames, raw
    (yuyv422, or yuv420p for YV12), written round and round to its standard input; the same
    measurement over its window, with SDL's default renderer (OpenGL, which Mesa runs in
    software on Xvfb) and with its software renderer.

Prints a Markdown table.  Builds what it runs, then runs on an Xvfb of its own (4096x2400, room
for a 4K picture) with a Wine prefix of its own (build/bench-wineprefix, made on the first run),
started by the tools' own code (tools/lib.sh), and takes a few minutes.

    /usr/bin/python3 bench/viewers/viewers_bench.py [--measure SECONDS] [--only WxH@F/FMT ...]
    /usr/bin/python3 bench/viewers/viewers_bench.py --verify    # the paint count's check

--verify measures the viewers only and, wherever the whole frame-number band is on the screen
(the document viewer at every size, the dialog at 720x576), also reads the band off the screen
every 2 ms (screen_band.py), printing the paints counted from the damage beside the new frame
numbers that appeared: the two agree when the count is right.
"""

import argparse
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "common"))

import damage  # noqa: E402
import pattern  # noqa: E402
import screen  # noqa: E402
import screen_band  # noqa: E402
import ui  # noqa: E402
import viewer_pictures  # noqa: E402
import viewers  # noqa: E402

CASES = [(720, 576, 25, "yuyv"), (1280, 720, 60, "yuyv"), (1920, 1080, 60, "yuyv"),
         (1920, 1080, 60, "yv12"), (3840, 2160, 30, "yuyv"), (3840, 2160, 60, "yuyv")]
SCREEN = (4096, 2400)
SETTLE = 1.0
STREAM_FRAMES = 8
TICKS = os.sysconf("SC_CLK_TCK")
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


# ---- the session: built programs, an Xvfb, a Wine prefix and a wineserver of our own --------

# What the benchmark runs: the viewers, the UI driver and Wine's desktop holder.
TARGETS = ["bin/zorvDialogBased.exe", "bin/zorvDocumentView.exe", "bin/uidriver.exe", "bin/keep_desktop.exe"]


def run_in_session():
    """Runs this script again inside a session of tools/lib.sh, the tools' own code: what
    is missing installed and built, the benchmark's prefix (ZORV_BENCH_PREFIX, default
    build/bench-wineprefix), an Xvfb of SCREEN's size, a persistent wineserver and Wine's
    desktop, all stopped when the run ends.  Returns the run's exit code."""
    prefix = os.environ.get("ZORV_BENCH_PREFIX") or os.path.join(ROOT, "build", "bench-wineprefix")
    script = ('. "$1/tools/lib.sh" && zorv_bootstrap && zorv_build_windows $2 || exit 1; '
              'export WINEPREFIX="$3" ZORV_XVFB_SCREEN="$4" ZORV_BENCH_SESSION=1; '
              'trap zorv_stop_session EXIT; zorv_start_session || exit 1; /usr/bin/python3 "${@:5}"')
    return subprocess.call(["bash", "-c", script, "viewers_bench", ROOT, " ".join(TARGETS), prefix,
                            "%dx%d" % SCREEN, os.path.abspath(__file__)] + sys.argv[1:])


# ---- measuring ------------------------------------------------------------------------------

def cpu_seconds(pid):
    """User + system CPU of a process (all its threads), in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def process_named(parent_pid, name):
    """The pid of the Wine process running `name` (e.g. zorvDialogBased.exe) among parent_pid
    and its descendants: the one whose command name is the program's (the scripts that start
    it also carry its path in their command lines)."""
    command = os.path.splitext(name)[0][:15]  # the kernel keeps 15 characters
    pids = [parent_pid]
    while pids:
        pid = pids.pop()
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().strip() == command:
                    return pid
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                pids += [int(p) for p in f.read().split()]
        except OSError:
            pass
    raise AssertionError("no process %s under %d" % (command, parent_pid))


class Measurement:
    """Painted frames per second (over `rect` of the screen) and CPU cores of one process.
    With `band` (the picture's width and height, when its whole band is on the screen at
    rect's corner), also the frame numbers read off the screen meanwhile (screen_band.py):
    `shown` is how many new ones appeared per second, the check of `painted`."""

    def __init__(self, counter, pid, rect, fps, seconds, band=None):
        reader = screen_band.BandReader(os.environ["DISPLAY"], rect[:2], *band) if band else None
        if reader:
            reader.__enter__()
        time.sleep(SETTLE)
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, t1 = cpu_seconds(pid), time.monotonic()
        self.rect = rect
        self.painted = counter.frames(rect, t0, t1, merge=0.5 / fps) / (t1 - t0)
        self.cores = (cpu1 - cpu0) / (t1 - t0)
        self.delivered = None
        self.shown = None
        if reader:
            reader.__exit__(None, None, None)
            self.shown = reader.changes(t0, t1) / (t1 - t0)


def when_traced(viewer, op, timeout=30.0):
    """The time at which `op`'s line appears in the running viewer's trace."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if viewer.trace_now().count(op):
            return time.monotonic()
        time.sleep(0.01)
    raise AssertionError("%s never traced" % op)


def delivered_per_second(viewer, started, stopped):
    result = viewer.wait(60)
    delete = result.trace.first("ZorvDeleteVideoChannel")
    count = int(delete.notes[0].split()[-1])
    return count / (stopped - started)


def shown_rect(origin, area, width, height):
    """(x, y, w, h) of the part of a width x height picture drawn at origin within area."""
    return origin[0], origin[1], min(width, area[0]), min(height, area[1])


def band_if_whole(verify, rect, width, height):
    """(width, height) for Measurement's band check when asked for and the whole band is shown."""
    return (width, height) if verify and rect[2] >= width - 1 else None


def measure_dialog(counter, case, seconds, verify=False):
    width, height = case[:2]
    with ui.Driver() as d, viewers.DialogViewer(d, {"VIDEO": "%dx%d@%d/%s" % case}) as viewer:
        main = viewer.accept_source()
        d.press(main, viewer.START)
        started = when_traced(viewer, "ZorvStartVideoChannel")
        viewer.wait_for_frame(main, width, height)
        left, top, right, bottom = d.rect(d.item(main, viewer.PICTURE))
        # inside the control's one-pixel frame, which the control draws itself
        rect = shown_rect((left + 1, top + 1), (right - left - 2, bottom - top - 2), width - 1, height - 1)
        m = Measurement(counter, process_named(viewer.running.proc.pid, viewer.image), rect, case[2], seconds,
                        band_if_whole(verify, rect, width, height))
        d.press(main, viewer.STOP)
        stopped = when_traced(viewer, "ZorvStopVideoChannel")
        d.press(main, viewers.IDOK)
        m.delivered = delivered_per_second(viewer, started, stopped)
    return m


def measure_docview(counter, case, seconds, verify=False):
    width, height = case[:2]
    with ui.Driver() as d, viewers.DocumentViewer(d, {"VIDEO": "%dx%d@%d/%s" % case}) as viewer:
        viewer.accept_source()
        viewer.attach()
        d.call("move", viewer.frame, 0, 0, 640, 480)
        viewer.size_view(width, height)
        viewer.command(viewer.ID_ACQUISITION_START)
        started = when_traced(viewer, "ZorvStartVideoChannel")
        viewers.wait_until(lambda: not viewer_pictures.background_only(viewer.capture_view()), "a live frame", 30)
        client = viewer.view_client()
        rect = shown_rect((client.x, client.y), (client.width, client.height), width, height)
        m = Measurement(counter, process_named(viewer.running.proc.pid, viewer.image), rect, case[2], seconds,
                        band_if_whole(verify, rect, width, height))
        viewer.command(viewer.ID_ACQUISITION_STOP)
        stopped = when_traced(viewer, "ZorvStopVideoChannel")
        viewer.command(viewer.ID_APP_EXIT)
        m.delivered = delivered_per_second(viewer, started, stopped)
    return m


def raw_stream(width, height, fmt):
    """STREAM_FRAMES of the board's frames as ffplay reads them raw: yuyv422, or yuv420p
    (the YV12 surface's planes, U before V)."""
    frames = []
    for frame in range(STREAM_FRAMES):
        if fmt == "yuyv":
            frames.append(pattern.yuyv_plane(width, height, frame).tobytes())
        else:
            y, v, u = pattern.yv12_planes(width, height, frame)
            frames.append(y.tobytes() + u.tobytes() + v.tobytes())
    return frames


def feed(pipe, frames):
    """Writes the frames round and round until ffplay closes its input."""
    try:
        while True:
            for frame in frames:
                pipe.write(frame)
    except (BrokenPipeError, OSError, ValueError):
        pass


def measure_ffplay(counter, case, frames, renderer, seconds):
    width, height, fps, fmt = case
    env = dict(os.environ)
    if renderer:
        env["SDL_RENDER_DRIVER"] = renderer
    title = "ffplay reference"
    proc = subprocess.Popen(["ffplay", "-v", "error", "-an", "-left", "0", "-top", "0", "-window_title", title,
                             "-f", "rawvideo", "-pixel_format", "yuyv422" if fmt == "yuyv" else "yuv420p",
                             "-video_size", "%dx%d" % (width, height), "-framerate", str(fps), "-i", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    writer = threading.Thread(target=feed, args=(proc.stdin, frames), daemon=True)
    writer.start()
    try:
        window = screen.wait_for_window("^%s$" % title, 20)
        if window is None:
            raise SystemExit("ffplay showed no window")
        time.sleep(0.5)
        x, y, w, h = screen.window_geometry(window)
        m = Measurement(counter, proc.pid, shown_rect((x, y), (w, h), width, height), fps, seconds)
    finally:
        proc.terminate()
        proc.wait()
        try:
            proc.stdin.close()
        except OSError:
            pass
        writer.join(10)
    m.delivered = float(fps)
    return m


# ---- the run ---------------------------------------------------------------------------------

PROGRAMS = ("zorvDialogBased", "zorvDocumentView", "ffplay (OpenGL)", "ffplay (software)")


def measure_case(counter, case, seconds):
    say("%dx%d@%d %s" % case)
    frames = raw_stream(case[0], case[1], case[3])
    results = {"zorvDialogBased": measure_dialog(counter, case, seconds),
               "zorvDocumentView": measure_docview(counter, case, seconds),
               "ffplay (OpenGL)": measure_ffplay(counter, case, frames, None, seconds),
               "ffplay (software)": measure_ffplay(counter, case, frames, "software", seconds)}
    counter.clear()
    for name in PROGRAMS:
        m = results[name]
        say("  %-18s painted %5.1f / delivered %5.1f fps, %.2f cores, shown %dx%d"
            % (name, m.painted, m.delivered, m.cores, m.rect[2], m.rect[3]))
    return results


def verify_case(counter, case, seconds):
    """The viewers only, with the band read off the screen where it is shown whole: paints
    counted from the damage against new frame numbers seen."""
    results = {"zorvDialogBased": measure_dialog(counter, case, seconds, verify=True),
               "zorvDocumentView": measure_docview(counter, case, seconds, verify=True)}
    counter.clear()
    for name, m in results.items():
        shown = "%5.1f" % m.shown if m.shown is not None else "  (band not shown whole)"
        print("%-20s %-18s delivered %5.1f, painted (damage) %5.1f, new frame numbers on the screen %s /s"
              % ("%dx%d@%d %s" % case, name, m.delivered, m.painted, shown), flush=True)


def table(rows):
    lines = ["| stream | program | shown | delivered fps | painted fps | CPU (cores) | / ffplay OpenGL | / ffplay software |",
             "|---|---|---|---|---|---|---|---|"]
    for case, results in rows:
        gl, sw = results["ffplay (OpenGL)"].cores, results["ffplay (software)"].cores
        for name in PROGRAMS:
            m = results[name]
            ratios = "| %.2f | %.2f |" % (m.cores / gl, m.cores / sw) if name.startswith("zorv") else "| | |"
            lines.append("| %dx%d@%d %s | %s | %dx%d | %.1f | %.1f | %.2f %s"
                         % (case + (name, m.rect[2], m.rect[3], m.delivered, m.painted, m.cores, ratios)))
    return "\n".join(lines)


def say(text):
    print(text, file=sys.stderr, flush=True)


def parse_case(text):
    size, rest = text.split("@")
    rate, fmt = rest.split("/")
    width, height = size.split("x")
    return int(width), int(height), int(rate), fmt


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--measure", type=float, default=4.0, help="seconds measured per program and stream")
    parser.add_argument("--only", nargs="*", type=parse_case, help="streams to measure (WxH@F/FMT)")
    parser.add_argument("--verify", action="store_true",
                        help="check the paint count against the frame numbers read off the screen (viewers only)")
    args = parser.parse_args()
    if not os.environ.get("ZORV_BENCH_SESSION"):
        sys.exit(run_in_session())
    began = time.monotonic()
    with damage.DamageCounter(os.environ["DISPLAY"]) as counter:
        if args.verify:
            for case in args.only or CASES:
                verify_case(counter, case, args.measure)
        else:
            rows = [(case, measure_case(counter, case, args.measure)) for case in args.only or CASES]
    if not args.verify:
        print(table(rows))
    say("run time %.0f s" % (time.monotonic() - began))


if __name__ == "__main__":
    main()
