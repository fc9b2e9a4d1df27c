"""The tools in tools/ as a user meets them.

  format check   from a tree without .git and without git on PATH: the C++ files are found;
                 an unformatted file is named; no files found, or clang-format failing, is
                 said as such, never as unformatted files
  tools/lib.sh   a session and the test lanes keep the calling script's own EXIT trap, and what
                 they started ends with their stop functions
  tools/run      a display that does not answer is named and fails; on a display of its own
                 with relative build and prefix folders it says its one line and nothing
                 else; Ctrl+C ends a GUI and a console program with 130, a TERM a GUI program
                 with 143, and leaves nothing of its own running
  tools/fuzz     adds the run's new inputs to a corpus and removes none; --minimise may
  tools/screenshot-viewer   writes build/screenshots/, never the README's pictures; with
                 footage, waits for a frame of it in the dialog's picture, and fails (saving
                 nothing) when none comes
  tools/wine-exec   outside a lane and without WINEPREFIX runs in the suite's shared prefix,
                 and neither creates nor changes the user's (tools/run's) prefix

Each run of a tool that starts Wine uses a copy of the test's prefix, never a user's.
"""

import hashlib
import os
import select
import shutil
import signal
import subprocess
import time

import numpy as np
import pytest
from PIL import Image

import runs
from viewers import wait_until

ROOT = runs.SOURCE
BUILD = os.path.dirname(runs.BIN)
FUZZ_BUILD = os.environ.get("ZORV_FUZZ_BUILD_DIR") or os.path.join(ROOT, "build", "host-fuzz")


def tool_env(**changes):
    """The test's environment for a tool, with `changes` (None removes a variable)."""
    env = dict(os.environ)
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env


@pytest.fixture
def own_prefix(tmp_path, prefix):
    """A copy of the test's prefix for one tool run, so that the run's processes and settings
    are told apart from every other program's; removed after the test."""
    path = str(tmp_path / "prefix")
    subprocess.run(["cp", "-a", prefix.path, path], check=True)
    yield path
    subprocess.run(["wineserver", "-k"], env=tool_env(WINEPREFIX=path), stderr=subprocess.DEVNULL)


def processes_of(prefix_path):
    """(pid, command name) of every process whose WINEPREFIX is prefix_path."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("WINEPREFIX=%s" % prefix_path).encode() not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/comm" % pid) as f:
                found.append((int(pid), f.read().strip()))
        except OSError:
            pass
    return found


def wait_for_end(prefix_paths, timeout):
    """Waits until no process of prefix_paths is left, each on its pidfd (which turns readable
    as the process ends), for timeout seconds at the most."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        left = [pid for path in prefix_paths for pid, _ in processes_of(path)]
        if not left:
            return
        for pid in left:
            try:
                fd = os.pidfd_open(pid)
            except ProcessLookupError:
                continue
            try:
                select.select([fd], [], [], max(0, deadline - time.monotonic()))
            finally:
                os.close(fd)


# ---- the format check --------------------------------------------------------------------

def source_tree(tmp_path):
    """The C++ files, .clang-format and tools/lib.sh in a folder without .git."""
    tree = tmp_path / "tree"
    for folder, subfolders, files in os.walk(ROOT):
        rel = os.path.relpath(folder, ROOT)
        subfolders[:] = [d for d in subfolders if not d.startswith(".") and (rel != "." or d != "build")]
        for name in files:
            if name.endswith((".cpp", ".h")):
                os.makedirs(tree / rel, exist_ok=True)
                shutil.copy(os.path.join(folder, name), tree / rel / name)
    os.makedirs(tree / "tools", exist_ok=True)
    shutil.copy(os.path.join(ROOT, "tools", "lib.sh"), tree / "tools")
    shutil.copy(os.path.join(ROOT, ".clang-format"), tree)
    return tree


def path_without_git(tmp_path):
    """A PATH of every command of /usr/bin and /bin but git."""
    shim = tmp_path / "bin"
    os.makedirs(shim)
    for folder in ("/usr/bin", "/bin"):
        for name in os.listdir(folder):
            if name != "git" and not os.path.exists(shim / name):
                os.symlink(os.path.join(folder, name), shim / name)
    return str(shim)


def break_one_file(tree):
    with open(tree / "render" / "convert.h", "a") as f:
        f.write("int   badly_laid_out ( );\n")
    return ["render/convert.h"]


def remove_cpp(tree):
    for folder, _, files in os.walk(tree):
        for name in files:
            if name.endswith((".cpp", ".h")):
                os.remove(os.path.join(folder, name))


def break_clang_format(tree):
    with open(tree / ".clang-format", "a") as f:
        f.write("NoSuchOption: 3\n")


# id, what is done to the tree, exit code, what is said (None: nothing)
FORMAT_CASES = [
    pytest.param(lambda tree: None, 0, None, id="formatted"),
    pytest.param(break_one_file, 1, "not formatted as .clang-format says:\n  render/convert.h\n", id="one-file"),
    pytest.param(remove_cpp, 1, "format check: found no C++ files under", id="no-files"),
    pytest.param(break_clang_format, 1, "format check could not run: clang-format said:", id="clang-format-fails"),
]


@pytest.mark.parametrize("change, code, said", FORMAT_CASES)
def test_format_check_without_git(tmp_path, change, code, said):
    tree = source_tree(tmp_path)
    change(tree)
    check = subprocess.run(["bash", "-c", '. tools/lib.sh && zorv_check_format'], cwd=tree, text=True,
                           capture_output=True, env=tool_env(PATH=path_without_git(tmp_path)))
    assert check.returncode == code, check
    if said is None:
        assert check.stderr == "", check.stderr
    else:
        assert check.stderr.startswith("bash: " + said), check.stderr


# ---- tools/run ---------------------------------------------------------------------------

def free_display():
    n = 150
    while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
        n += 1
    return ":%d" % n


def test_run_names_a_display_that_does_not_answer(own_prefix):
    display = free_display()
    run = subprocess.run([os.path.join(ROOT, "tools", "run"), "zorvDialogBased"], capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, timeout=120, env=tool_env(DISPLAY=display, WINEPREFIX=own_prefix))
    assert run.returncode == 1, run
    assert "run: no X server answers on DISPLAY=%s" % display in run.stderr, run.stderr
    assert "running" not in run.stderr and processes_of(own_prefix) == [], run.stderr


def test_run_on_its_own_display_from_relative_folders(own_prefix):
    """From the build folder's parent, with ZORV_BUILD_DIR and WINEPREFIX relative to it."""
    cwd = os.path.dirname(BUILD)
    run = subprocess.run([os.path.join(ROOT, "tools", "run"), "zorvYuvAcquisition"], input="\n", capture_output=True,
                         text=True, timeout=120, cwd=cwd,
                         env=tool_env(DISPLAY=None, ZORV_BUILD_DIR=os.path.basename(BUILD),
                                      WINEPREFIX=os.path.relpath(own_prefix, cwd)))
    assert run.returncode == 0, run
    assert run.stderr == "run: running zorvYuvAcquisition.exe (C:\\ is %s/drive_c)\n" % own_prefix, run.stderr
    assert run.stdout.count("Callback for Video channel") > 100, run.stdout[-500:]


def ctrl_c(tool):
    os.killpg(tool.pid, signal.SIGINT)  # what the terminal does on Ctrl+C


def term(tool):
    os.kill(tool.pid, signal.SIGTERM)  # what kill does: to the tool alone


# id, the program, the call in its trace that shows it at work (the source dialog being
# filled, the recording started), the signal and the tool's exit code
SIGNALS = [
    pytest.param("zorvDialogBased", "ZorvGetBoardType(", ctrl_c, 130, id="zorvDialogBased"),
    pytest.param("zorvH264Acquisition", "ZorvStartVideoChannel(", ctrl_c, 130, id="zorvH264Acquisition"),
    pytest.param("zorvDialogBased", "ZorvGetBoardType(", term, 143, id="zorvDialogBased-TERM"),
]


@pytest.mark.parametrize("program, at_work, send, code", SIGNALS)
def test_ctrl_c_or_term_ends_the_program_and_the_tool(own_prefix, trace, program, at_work, send, code):
    tool = subprocess.Popen([os.path.join(ROOT, "tools", "run"), program], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, start_new_session=True,
                            env=tool_env(DISPLAY=None, WINEPREFIX=own_prefix, ZORV_SIM_TRACE=trace.windows))
    line = ""
    while not line.startswith("run: running %s.exe" % program):
        line = tool.stderr.readline()
        assert line, "the tool ended before it ran %s" % program
    command = program[:15]
    wait_until(lambda: at_work in trace.read().text, "%s to call %s" % (program, at_work), timeout=30)
    send(tool)
    assert tool.wait(timeout=20) == code
    with tool.stderr:
        assert tool.stderr.read() == "", "the tool or its programs wrote after they were interrupted"
    left = [p for p in processes_of(own_prefix) if p[1] in (command, "Xvfb", "keep_desktop.ex")]
    assert left == [], left
    # Wine's own background processes end with the server, ten seconds after the program.
    wait_for_end([own_prefix], 20)
    assert processes_of(own_prefix) == []


# ---- tools/lib.sh's session and lanes ----------------------------------------------------

def session_in_own_prefix(tmp_path, prefix):
    """zorv_start_session in a copy of the test's prefix: (environment, its prefixes)."""
    path = str(tmp_path / "prefix")
    subprocess.run(["cp", "-a", prefix.path, path], check=True)
    return tool_env(DISPLAY=None, WINEPREFIX=path), [path]


def lanes_of_own_build(tmp_path, prefix):
    """zorv_start_lanes in a build folder of the test's own, its template a copy of the test's
    prefix, its programs the build's: (environment, its prefixes)."""
    lanes = tmp_path / "build" / "windows" / "test-wine"
    os.makedirs(lanes)
    subprocess.run(["cp", "-a", prefix.path, str(lanes / "template")], check=True)
    os.symlink(runs.BIN, lanes.parent / "bin")
    env = tool_env(DISPLAY=None, WINEPREFIX=None, ZORV_BUILD_DIR=str(lanes.parent))
    return env, [str(lanes / name) for name in ("shared", "1", "2")]


# id, the environment and prefixes, the start and the stop in a calling script
STARTS = [
    pytest.param(session_in_own_prefix, "zorv_start_session", "zorv_stop_session", id="session"),
    pytest.param(lanes_of_own_build, "zorv_start_lanes 2", "zorv_stop_lanes", id="lanes"),
]


@pytest.mark.parametrize("setup, start, stop", STARTS)
def test_the_calling_script_owns_the_exit_trap(tmp_path, prefix, setup, start, stop):
    env, prefixes = setup(tmp_path, prefix)
    script = ('. "$1/tools/lib.sh"; trap \'echo "own trap" >&2; %s\' EXIT; %s || exit 1; '
              'xdpyinfo >/dev/null || exit 3' % (stop, start))
    try:
        run = subprocess.run(["bash", "-c", script, "caller", ROOT], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL, timeout=120, env=env)
        assert run.returncode == 0, run
        assert run.stderr.endswith("own trap\n"), "the script's own trap did not run: %r" % run.stderr
        wait_for_end(prefixes, 20)
        left = [p for path in prefixes for p in processes_of(path)]
        assert left == [], left
    finally:
        for pid, _ in [p for path in prefixes for p in processes_of(path)]:
            os.kill(pid, signal.SIGKILL)


# ---- tools/wine-exec ---------------------------------------------------------------------

def tree_state(path):
    """{file: (size, mtime, digest)} of every file below path; None when there is no path."""
    if not os.path.lexists(path):
        return None
    state = {}
    for folder, _, files in os.walk(path):
        for name in files:
            full = os.path.join(folder, name)
            info = os.lstat(full)
            with open(full, "rb") as f:
                state[os.path.relpath(full, path)] = (info.st_size, info.st_mtime_ns,
                                                       hashlib.sha256(f.read()).hexdigest())
    return state


def plant_user_prefix(path):
    """A user's prefix as Wine leaves it, reduced to the files a run in it would change."""
    os.makedirs(os.path.join(path, "drive_c"))
    for name in ("system.reg", "user.reg", "userdef.reg"):
        with open(os.path.join(path, name), "w") as f:
            f.write("WINE REGISTRY Version 2\n;; the user's own\n")


@pytest.mark.parametrize("user_prefix", [None, plant_user_prefix], ids=["absent", "present"])
def test_wine_exec_outside_a_lane_leaves_the_user_prefix(tmp_path, prefix, user_prefix):
    """ctest run by hand (not through tools/test) gives no lane: the run takes the suite's
    shared prefix of the build named by ZORV_BUILD_DIR, here a copy of the test's."""
    build = tmp_path / "build" / "windows"
    shared = build / "test-wine" / "shared"
    os.makedirs(shared.parent)
    subprocess.run(["cp", "-a", prefix.path, str(shared)], check=True)
    users = str(tmp_path / "build" / "wineprefix")  # tools/run's prefix of that build
    if user_prefix:
        user_prefix(users)
    before = tree_state(users)
    env = tool_env(ZORV_BUILD_DIR=str(build), WINEPREFIX=None, DISPLAY=None,
                   **{k: None for k in os.environ if k.startswith("CTEST_RESOURCE_GROUP")})
    try:
        run = subprocess.run([os.path.join(ROOT, "tools", "wine-exec"), "cmd", "/c", "echo", "%WINEPREFIX%"],
                             capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120, env=env)
    finally:
        subprocess.run(["wineserver", "-k"], env=tool_env(WINEPREFIX=str(shared)), stderr=subprocess.DEVNULL)
    assert run.returncode == 0, run
    assert run.stdout.strip() == str(shared), "the program ran in %r, not the shared prefix" % run.stdout
    assert tree_state(users) == before, "the user's prefix was created or changed"
    assert not os.path.exists(users + ".lock"), "the user's prefix was locked for creation"


# ---- tools/fuzz --------------------------------------------------------------------------

def test_fuzz_adds_inputs_and_keeps_the_corpus(tmp_path):
    tracked = os.path.join(ROOT, "tests", "fuzz", "corpus")
    tracked_before = sorted(os.listdir(os.path.join(tracked, "settings")))
    corpus = tmp_path / "settings"
    shutil.copytree(os.path.join(tracked, "settings"), corpus)
    fuzz = [os.path.join(ROOT, "tools", "fuzz")]
    env = tool_env(ZORV_FUZZ_CORPUS=str(tmp_path))

    run = subprocess.run(fuzz + ["settings", "3"], capture_output=True, text=True, timeout=300, env=env)
    assert run.returncode == 0, run.stderr[-2000:]
    after = set(os.listdir(corpus))
    removed = sorted(set(tracked_before) - after)
    assert not removed, "%d inputs removed, among them %s" % (len(removed), removed[:3])
    assert "new inputs, %d kept" % len(tracked_before) in run.stderr, run.stderr[-500:]

    run = subprocess.run(fuzz + ["--minimise", "settings", "1"], capture_output=True, text=True, timeout=300, env=env)
    assert run.returncode == 0, run.stderr[-2000:]
    assert "minimised: %d inputs before" % len(after) in run.stderr, run.stderr[-500:]
    assert sorted(os.listdir(os.path.join(tracked, "settings"))) == tracked_before, "the tracked corpus changed"


# ---- tools/screenshot-viewer -------------------------------------------------------------

def digests(folder):
    def digest(name):
        with open(os.path.join(folder, name), "rb") as f:
            return hashlib.sha1(f.read()).hexdigest()
    return {name: digest(name) for name in os.listdir(folder)}


def test_screenshot_viewer_leaves_the_readme_pictures(own_prefix):
    docs = os.path.join(ROOT, "docs")
    before = digests(docs)
    out = os.path.join(ROOT, "build", "screenshots", "zorvDialogBased.png")
    if os.path.exists(out):
        os.remove(out)
    run = subprocess.run([os.path.join(ROOT, "tools", "screenshot-viewer")], capture_output=True, text=True,
                         timeout=180, env=tool_env(DISPLAY=None, WINEPREFIX=own_prefix))
    assert run.returncode == 0, run
    assert "screenshot: %s" % out in run.stdout, run.stdout
    with Image.open(out) as picture:
        assert picture.size[0] > 1000, "the picture is not the dialog's: %r" % (picture.size,)
    assert digests(docs) == before, "a README picture changed"


@pytest.mark.parametrize("kind", ["y4m", "h264"])
def test_screenshot_viewer_waits_for_a_frame_of_the_footage(own_prefix, tmp_path, kind):
    """Five red frames and then no signal: the saved picture, taken well after their end,
    shows the red (the viewer keeps the last picture).  H.264 footage, which the dialog
    viewer cannot show, gives exit 1 and no file."""
    clip = str(tmp_path / ("red." + kind))
    codec = ["-pix_fmt", "yuv420p"] if kind == "y4m" else ["-c:v", "libx264", "-f", "h264"]
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=1280x720:rate=30",
                    "-frames:v", "5"] + codec + [clip], check=True)
    out = str(tmp_path / "shot.png")
    run = subprocess.run([os.path.join(ROOT, "tools", "screenshot-viewer"), "zorvDialogBased", out,
                          runs.windows_path(clip) + "?end=nosignal"], capture_output=True, text=True, timeout=180,
                         env=tool_env(DISPLAY=None, WINEPREFIX=own_prefix))
    if kind == "h264":
        assert run.returncode == 1, run
        assert "a frame of the signal in the picture control; nothing saved" in run.stderr, run.stderr
        assert not os.path.exists(out), "a picture was saved"
        return
    assert run.returncode == 0, run
    with Image.open(out) as picture:
        rgb = np.asarray(picture.convert("RGB")).astype(int)
    red = (rgb[..., 0] > 200) & (rgb[..., 1] < 60) & (rgb[..., 2] < 60)
    assert red.sum() > 100000, "the clip's red shows in %d pixels; %r" % (red.sum(), run)
