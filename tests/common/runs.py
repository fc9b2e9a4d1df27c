"""Running the built programs under Wine, and their call traces.

  run(program, settings, stdin)      run PROGRAM.exe under Wine, wait, return a Result
  start(program, settings, stdin)    the same without waiting (screenshots while it runs)
  Result                             stdout/stderr (text, CRLF folded), exit code as Wine
                                     passes it (exit_code_seen), the parsed trace
  Running.wait_for_stdout            wait for a text in the output of a running program
  TraceFile / parse_trace / TraceCall the ZORV_SIM_TRACE lines (Trace.footage: the FOOTAGE: ones)
  drive_c, windows_path              where C:\\ and Z:\\ are on the Linux side
  program_path, helper_command       the built programs
  imports                            the DLLs and functions a built program imports
  PROGRAMS, PROGRAM_BIN, CHARSET     the five programs, the build of them under test and its
                                     character set

Programs get the environment of the test with every ZORV_SIM_* setting removed, plus the
settings given; WINEDEBUG=-all keeps Wine's diagnostics out of standard error.

The five programs are built in both character sets (the Unicode build beside the multi-byte
one).  They run from $ZORV_PROGRAM_BIN when set (the Unicode build's bin folder), else from
the build's, and $ZORV_EXPECT_CHARSET names the set of that build: a run of the Unicode set
that would take a multi-byte program (or the other way round) fails before it starts.
"""

import os
import re
import resource
import shutil
import signal
import subprocess
import tempfile
import threading
import time

# ---- Where things are ---------------------------------------------------------------------

SOURCE = os.environ.get("ZORV_SOURCE", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BIN = os.environ.get("ZORV_BIN", os.path.join(SOURCE, "build", "windows", "bin"))
WINE = os.environ.get("ZORV_WINE", os.path.join(SOURCE, "tools", "wine-exec"))

# The programs built in both character sets, the folder of the build of them under test and
# its character set (unicode, multi-byte, or None where a test does not say).
PROGRAMS = ("zorvDialogBased", "zorvDocumentView", "zorvH264Acquisition", "zorvAudioAcquisition",
            "zorvYuvAcquisition")
PROGRAM_BIN = os.environ.get("ZORV_PROGRAM_BIN") or BIN
CHARSET = os.environ.get("ZORV_EXPECT_CHARSET")


def wineprefix():
    """The Wine prefix the programs run in: the lane's or the suite's shared one (tools/test
    sets it; tools/wine-exec's default when unset)."""
    return os.environ.get("WINEPREFIX") or os.path.join(os.path.dirname(BIN), "test-wine", "shared")


def drive_c(name=""):
    """Linux path of C:\\NAME in the prefix, e.g. drive_c("test.h264")."""
    return os.path.join(wineprefix(), "drive_c", name)


def windows_path(linux_path):
    """The name a Windows program uses for a Linux path: Z:\\tmp\\x for /tmp/x."""
    return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


def program_path(program, bin=None):
    """The built PROGRAM.exe, in bin (default: PROGRAM_BIN for one of the five programs, the
    build's bin folder for the other programs)."""
    name = program if program.endswith(".exe") else program + ".exe"
    return os.path.join(bin or (PROGRAM_BIN if name[:-4] in PROGRAMS else BIN), name)


def helper_command(name):
    """The command that runs a built helper program: NAME.exe under Wine in the Windows
    build, the native NAME in the host build."""
    path = os.path.join(BIN, name)
    return WINE.split() + [path + ".exe"] if os.path.exists(path + ".exe") else [path]


def imports(path):
    """(DLL names, function names) a built Windows program imports, as objdump lists them."""
    objdump = shutil.which("i686-w64-mingw32-objdump")
    assert objdump, "no i686-w64-mingw32-objdump (binutils-mingw-w64-i686)"
    listing = subprocess.run([objdump, "-p", path], stdout=subprocess.PIPE, text=True, check=True).stdout
    return re.findall(r"DLL Name: (\S+)", listing), re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", listing, re.M)


def _charset_of_imports(path):
    """The character set that a program's LoadIcon and LoadCursor imports show (the W or the
    A forms; the programs call them only through the generic names), or None where it
    imports neither."""
    generic = {name for name in imports(path)[1] if re.fullmatch(r"(LoadIcon|LoadCursor)[AW]", name)}
    sets = {"unicode" if name.endswith("W") else "multi-byte" for name in generic}
    assert len(sets) <= 1, "%s imports both forms: %r" % (path, sorted(generic))
    return sets.pop() if sets else None


_folder_charsets = {}


def build_charset(folder):
    """The character set of the build in `folder`, as its dialog viewer's imports show it
    (the five programs of a folder are built together)."""
    folder = os.path.realpath(folder)
    if folder not in _folder_charsets:
        charset = _charset_of_imports(os.path.join(folder, "zorvDialogBased.exe"))
        assert charset, "zorvDialogBased.exe in %s imports no generic Win32 call" % folder
        _folder_charsets[folder] = charset
    return _folder_charsets[folder]


def check_charset(path):
    """A program of the five run by a test that names a character set comes from the build
    under test (PROGRAM_BIN), and that build is of the set named: a run of the Unicode set
    never takes the multi-byte program, nor the other way round."""
    program = os.path.basename(path)[:-4]
    if CHARSET is None or program not in PROGRAMS:
        return
    folder = os.path.dirname(path)
    assert os.path.realpath(folder) == os.path.realpath(PROGRAM_BIN), \
        "%s is not of the build under test (%s)" % (path, PROGRAM_BIN)
    built = build_charset(folder)
    assert built == CHARSET, "a run of the %s character set would take %s, of the %s build" % (
        CHARSET, path, built)
    own = _charset_of_imports(path)
    assert own in (None, CHARSET), "%s imports the %s forms" % (path, own)


# ---- The call trace -----------------------------------------------------------------------

# "Op(args) = status -> out [note] [injected]"; ZORV_STATUS_DESCRIPTION has no " = ".
_TRACE_RE = re.compile(r"^(?P<op>\w+)\((?P<args>.*?)\)(?: = (?P<status>-?\d+))?"
                       r"(?: -> (?P<out>\S+))?(?P<notes>(?: \[[^\]]*\])*)$")


def _signed32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


class TraceCall:
    """One parsed trace line.  status is a signed 32-bit value or None."""

    def __init__(self, line, op, args, status, out, notes):
        self.line, self.op, self.args, self.status, self.out, self.notes = line, op, args, status, out, notes

    @property
    def injected(self):
        return "injected" in self.notes

    def __repr__(self):
        return "TraceCall(%r)" % self.line


def parse_trace(lines, footage=None):
    """Returns (calls, misuse, leaks, unparsed): TraceCall list, MISUSE/LEAK texts, odd lines.
    FOOTAGE: lines (a channel's footage starting and ending) go to the list `footage` when
    given, without their prefix."""
    calls, misuse, leaks, unparsed = [], [], [], []
    for line in lines:
        line = line.rstrip("\r\n")
        if not line:
            continue
        if line.startswith("FOOTAGE: "):
            if footage is not None:
                footage.append(line[9:])
            continue
        if line.startswith("MISUSE: "):
            misuse.append(line[8:])
            continue
        if line.startswith("LEAK: "):
            leaks.append(line[6:])
            continue
        m = _TRACE_RE.match(line)
        if not m:
            unparsed.append(line)
            continue
        args = [a.strip() for a in m.group("args").split(",")] if m.group("args").strip() else []
        status = _signed32(int(m.group("status"))) if m.group("status") is not None else None
        notes = re.findall(r"\[([^\]]*)\]", m.group("notes") or "")
        calls.append(TraceCall(line, m.group("op"), args, status, m.group("out"), notes))
    return calls, misuse, leaks, unparsed


class Trace:
    """The parsed trace of one run."""

    def __init__(self, text):
        self.text = text
        self.footage = []  # the FOOTAGE: lines' texts
        self.calls, self.misuse, self.leaks, self.unparsed = parse_trace(text.splitlines(), self.footage)

    def ops(self):
        return [c.op for c in self.calls]

    def count(self, op):
        return sum(1 for c in self.calls if c.op == op)

    def first(self, op):
        return next((c for c in self.calls if c.op == op), None)

    def index(self, op):
        """Position of the first call of op, or -1."""
        return next((i for i, c in enumerate(self.calls) if c.op == op), -1)

    def assert_balanced(self, what=""):
        """No misuse, no leak, one ZorvTerminate per ZorvInitialize, every board created is
        deleted once, every channel created is deleted once and the call just before its
        deletion is its stop (a viewer may have stopped it earlier too)."""
        tag = "%s: " % what if what else ""
        assert not self.unparsed, "%sunparsed trace lines %r" % (tag, self.unparsed)
        assert not self.misuse, "%smisuse in trace: %r" % (tag, self.misuse)
        assert not self.leaks, "%sleaks in trace: %r" % (tag, self.leaks)
        assert self.count("ZorvInitialize") == self.count("ZorvTerminate"), \
            "%sZorvInitialize x%d, ZorvTerminate x%d" % (tag, self.count("ZorvInitialize"), self.count("ZorvTerminate"))
        for c in self.calls:
            if c.op == "ZorvCreateBoard" and c.status == 0:
                n = sum(1 for d in self.calls if d.op == "ZorvDeleteBoard" and d.args[:1] == [c.out])
                assert n == 1, "%sboard %s deleted %d times" % (tag, c.out, n)
            if c.op.startswith("ZorvCreate") and c.op.endswith("Channel") and c.status == 0:
                kind = "Audio" if "Audio" in c.op else "Video"
                deletes = [i for i, d in enumerate(self.calls)
                           if d.op == "ZorvDelete%sChannel" % kind and d.args[:1] == [c.out]]
                assert len(deletes) == 1, "%schannel %s deleted %d times" % (tag, c.out, len(deletes))
                before = self.calls[deletes[0] - 1]
                assert before.op == "ZorvStop%sChannel" % kind and before.args[:1] == [c.out], \
                    "%schannel %s not stopped just before its deletion:\n%s" % (tag, c.out, self.text)


class TraceFile:
    """A fresh, empty trace file: .linux for reading, .windows for ZORV_SIM_TRACE."""

    def __init__(self):
        fd, self.linux = tempfile.mkstemp(prefix="zorv-trace-", suffix=".txt")
        os.close(fd)
        os.unlink(self.linux)  # the library creates it; absent means no call was traced
        self.windows = windows_path(self.linux)

    def read(self):
        try:
            with open(self.linux, encoding="latin-1") as f:
                return Trace(f.read())
        except FileNotFoundError:
            return Trace("")

    def remove(self):
        try:
            os.unlink(self.linux)
        except FileNotFoundError:
            pass


# ---- Running programs ---------------------------------------------------------------------

class Result:
    """stdout_raw/stderr_raw: bytes as written; stdout/stderr: text with CRLF folded to LF."""

    def __init__(self, program, stdout, stderr, code, trace):
        self.program = program
        self.stdout_raw, self.stderr_raw = stdout, stderr
        self.stdout = stdout.decode("latin-1").replace("\r\n", "\n")
        self.stderr = stderr.decode("latin-1").replace("\r\n", "\n")
        self.code = code
        self.trace = trace

    def __repr__(self):
        return "Result(%s, code=%d, stderr=%r, stdout[:200]=%r)" % (
            self.program, self.code, self.stderr, self.stdout[:200])


def program_env(settings=None, env=None):
    """The test's environment without its ZORV_SIM_* settings, then `settings` (keys with or
    without the prefix) and `env` (plain variables, e.g. LANG; a value of None removes one)."""
    result = {k: v for k, v in os.environ.items() if not k.startswith("ZORV_SIM_")}
    for key, value in (env or {}).items():
        if value is None:
            result.pop(key, None)
        else:
            result[key] = value
    result.setdefault("WINEDEBUG", "-all")
    for key, value in (settings or {}).items():
        result[key if key.startswith("ZORV_SIM_") else "ZORV_SIM_" + key] = str(value)
    return result


def _limit_file_size(limit):
    """For Popen's preexec_fn: no file of the program grows beyond limit bytes (a write that
    would fails with EFBIG instead of raising SIGXFSZ); None for no limit."""
    if limit is None:
        return None

    def apply():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    return apply


class Running:
    """A program started by start(): its output is collected as it comes, so a test can
    wait for a text (wait_for_stdout) before it feeds the standard input (wait).  trace is
    True (a trace file of its own, removed at the end), a TraceFile of the caller's, or
    False."""

    def __init__(self, program, settings, stdin, args, trace, bin=None, file_limit=None, env=None):
        self.program = program
        self.own_trace = trace is True
        self.trace_file = TraceFile() if trace is True else (trace or None)
        settings = dict(settings or {})
        if self.trace_file:
            settings["ZORV_SIM_TRACE"] = self.trace_file.windows
        self.stdin = stdin.encode("latin-1") if isinstance(stdin, str) else stdin
        path = program_path(program, bin)
        check_charset(path)
        self.proc = subprocess.Popen(WINE.split() + [path] + list(args),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=program_env(settings, env), preexec_fn=_limit_file_size(file_limit))
        self._out, self._err = bytearray(), bytearray()
        # Signalled by the readers at each chunk and at the end of each stream.
        self._output = threading.Condition()
        self._open_streams = 2
        self._readers = [threading.Thread(target=self._read, args=(self.proc.stdout, self._out), daemon=True),
                         threading.Thread(target=self._read, args=(self.proc.stderr, self._err), daemon=True)]
        for reader in self._readers:
            reader.start()

    def _read(self, stream, into):
        for chunk in iter(lambda: stream.read1(65536), b""):
            with self._output:
                into.extend(chunk)
                self._output.notify_all()
        with self._output:
            self._open_streams -= 1
            self._output.notify_all()

    def stdout_so_far(self):
        with self._output:
            return bytes(self._out).decode("latin-1").replace("\r\n", "\n")

    def wait_for_stdout(self, text, timeout=60.0):
        """True once the standard output holds text (False after timeout, or once both
        output streams have ended without it)."""
        deadline = time.monotonic() + timeout
        with self._output:
            while text not in self.stdout_so_far():
                remaining = deadline - time.monotonic()
                if self._open_streams == 0 or remaining <= 0:
                    return False
                self._output.wait(remaining)
            return True

    def running(self):
        return self.proc.poll() is None

    def ends_within(self, seconds):
        """Whether the program ends within `seconds` (waiting on its end, not a sleep)."""
        try:
            self.proc.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def wait(self, timeout=120):
        """Feeds the standard input, waits for the end and returns the Result."""
        try:
            if self.stdin:
                self.proc.stdin.write(self.stdin)
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("%s did not end within %d s; stdout tail %r" % (
                self.program, timeout, bytes(self._out[-500:])))
        for reader in self._readers:
            reader.join(30)
        self.proc.stdout.close()
        self.proc.stderr.close()
        code = self.proc.returncode & 0xFF if self.proc.returncode >= 0 else self.proc.returncode
        trace = self.trace_file.read() if self.trace_file else None
        if self.own_trace:
            self.trace_file.remove()
        return Result(self.program, bytes(self._out), bytes(self._err), code, trace)


def exit_code_seen(status):
    """The exit code a Linux parent sees for a Windows exit code: Wine passes the low 8
    bits, but 1 when those are 0 and the code is not (0x100 and 0x40000000 give 1)."""
    status &= 0xFFFFFFFF
    return (status & 0xFF) or (1 if status else 0)


def start(program, settings=None, stdin="\n", args=(), trace=True, bin=None, env=None, file_limit=None):
    """Starts PROGRAM.exe under Wine with the ZORV_SIM_* settings (keys with or without the
    prefix) and the variables of `env` too (see program_env).  bin: the folder of the
    program (default: see program_path).  file_limit: no file the program writes grows
    beyond that many bytes.  The standard input is written when wait() is called, so a
    program that reads it early blocks until then."""
    return Running(program, settings, stdin, args, trace, bin, file_limit, env)


def run(program, settings=None, stdin="\n", args=(), trace=True, bin=None, env=None, file_limit=None, timeout=120):
    """start() with the same options, then feeds stdin and returns the Result (with its
    parsed trace unless trace=False)."""
    return start(program, settings, stdin, args, trace, bin, env, file_limit).wait(timeout)
