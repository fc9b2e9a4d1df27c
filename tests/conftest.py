"""Fixtures shared by every end-to-end test.

  prefix        the Wine prefix the programs run in (C:\\ is prefix.drive_c())
  display       the X display the windowed programs show on
  viewer_bin    the folder of the two viewers' programs: runs.PROGRAM_BIN ($ZORV_PROGRAM_BIN,
                else the build's bin folder), so the viewer tests can run against another build
  viewer_unicode  whether those programs are the Unicode build ($ZORV_EXPECT_CHARSET)
  driver        one UI driver (tests/uidriver) per test module
  settings      the ZORV_SIM_* settings of the test: its @pytest.mark.settings marks and an
                indirect parametrisation with a dict
  trace         a fresh call-trace file; a failing test prints what it holds
  dialog        zorvDialogBased started with `settings` and `trace`, killed if still running
  document      the same for zorvDocumentView

A test whose module is marked `incremental` is one step of a single program run: after a
step fails, the later steps of the module are skipped instead of failing on its state.
"""

import os
import subprocess

import pytest

import runs
import ui
import viewers


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Keeps each phase's report on the test item, for fixtures that act on failures."""
    outcome = yield
    report = outcome.get_result()
    setattr(item, "report_" + report.when, report)
    if report.failed and item.get_closest_marker("incremental"):
        item.parent.failed_step = item.name


def pytest_runtest_setup(item):
    if item.get_closest_marker("incremental"):
        failed = getattr(item.parent, "failed_step", None)
        if failed is not None:
            pytest.skip("the run broke at %s" % failed)


def failed(request):
    """Whether the test of `request` has failed so far (setup or call)."""
    return any(getattr(request.node, "report_" + phase, None) is not None and
               getattr(request.node, "report_" + phase).failed for phase in ("setup", "call"))


class Prefix:
    def __init__(self, path):
        self.path = path

    def drive_c(self, name=""):
        """Linux path of C:\\NAME."""
        return runs.drive_c(name)


@pytest.fixture(scope="session")
def prefix():
    path = runs.wineprefix()
    if not os.path.isfile(os.path.join(path, "system.reg")):
        # tools/wine-exec makes the prefix before it runs anything.
        subprocess.run(runs.WINE.split() + ["cmd", "/c", "exit"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=runs.program_env())
    assert os.path.isfile(os.path.join(path, "system.reg")), "no Wine prefix at %s" % path
    return Prefix(path)


@pytest.fixture(scope="session")
def display():
    name = os.environ.get("DISPLAY")
    assert name, "DISPLAY is not set: run the windowed tests through tools/test"
    probe = subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    assert probe.returncode == 0, "no X server on %s: %s" % (name, probe.stderr.strip())
    return name


@pytest.fixture(scope="session")
def viewer_bin():
    folder = runs.PROGRAM_BIN
    for program in viewers.PROGRAMS:
        assert os.path.isfile(os.path.join(folder, program + ".exe")), "no %s.exe in %s" % (program, folder)
    return folder


@pytest.fixture(scope="session")
def viewer_unicode():
    """Whether the viewers in viewer_bin are the Unicode build, as ctest says
    ($ZORV_EXPECT_CHARSET: unicode or multi-byte)."""
    charset = runs.CHARSET
    assert charset in ("unicode", "multi-byte"), "ZORV_EXPECT_CHARSET is %r" % charset
    return charset == "unicode"


@pytest.fixture(scope="module")
def driver(prefix, display):
    with ui.Driver() as d:
        yield d


def settings_of(node):
    """The ZORV_SIM_* settings of the `settings` marks on node and its parents (the closest
    mark wins for a key it sets)."""
    merged = {}
    for mark in reversed(list(node.iter_markers("settings"))):
        merged.update(mark.kwargs)
    return merged


@pytest.fixture
def settings(request):
    """The settings marks' values, and those of an indirect parametrisation (a dict)."""
    merged = settings_of(request.node)
    merged.update(getattr(request, "param", {}))
    return merged


@pytest.fixture
def trace(request):
    trace_file = runs.TraceFile()
    yield trace_file
    if failed(request):
        print("trace %s:\n%s" % (trace_file.linux, trace_file.read().text or "(empty)"))
    trace_file.remove()


@pytest.fixture
def dialog(driver, settings, trace, viewer_bin):
    with viewers.DialogViewer(driver, settings, trace=trace, bin=viewer_bin) as viewer:
        yield viewer


@pytest.fixture
def document(driver, settings, trace, viewer_bin):
    with viewers.DocumentViewer(driver, settings, trace=trace, bin=viewer_bin) as viewer:
        yield viewer
