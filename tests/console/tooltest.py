"""What the end-to-end tests of the three console tools share: the exact log formats, the
checks of a failure-injection run and of a run without a board, and small checks.

The log of a run is parsed completely: every block must match its format exactly and the
output must end with the prompt; anything else fails with the position of the first stray
byte.

The tools run through runs.run and runs.start, from the build under test (runs.PROGRAM_BIN,
of the character set runs.CHARSET).
"""

import os
import re
import shutil
import struct

import pytest

import runs

PROMPT = "\nPress Enter to Continue...\n"
POINTER = r"[0-9A-F]{8}"  # the Microsoft C runtime's %p on 32 bits
INT = r"-?\d+"
U64 = r"\d+"


def _one_plane_block(formats):
    """The block of a one-plane video surface (H.264 or YUYV) whose format line reads one of
    `formats` (a regular expression)."""
    return re.compile(
        r"Callback for Video channel (?P<channel>%(P)s)\n"
        r"  Surface data @ (?P<data>%(P)s)\n"
        r"          size = (?P<size>%(I)s)\n"
        r"          resolution = (?P<width>%(I)s)x(?P<height>%(I)s)\n"
        r"          pitch = (?P<pitch>%(I)s)\n"
        r"          timestamp = (?P<timestamp>%(U)s)\n"
        r"          format = (?P<format>%(F)s)\n"
        r"\n" % {"P": POINTER, "I": INT, "U": U64, "F": formats})


H264_BLOCK = _one_plane_block("H264|Unknown")
YUYV_BLOCK = _one_plane_block("YUYV")

AUDIO_BLOCK = re.compile(
    r"Callback for audio channel (?P<channel>%(P)s)\n"
    r"  Frame data @ (?P<data>%(P)s)\n"
    r"        size = (?P<size>%(I)s)\n"
    r"        timestamp = (?P<timestamp>%(U)s)\n"
    r"\n" % {"P": POINTER, "I": INT, "U": U64})

YV12_BLOCK = re.compile(
    r"Callback for Video channel (?P<channel>%(P)s)\n"
    r"  Surface data @ (?P<data>%(P)s), (?P<data1>%(P)s), (?P<data2>%(P)s)\n"
    r"          sizes = (?P<size>%(I)s), (?P<size1>%(I)s), (?P<size2>%(I)s)\n"
    r"          resolution = (?P<width>%(I)s)x(?P<height>%(I)s)\n"
    r"          pitches = (?P<pitch>%(I)s), (?P<pitch1>%(I)s), (?P<pitch2>%(I)s)\n"
    r"          timestamp = (?P<timestamp>%(U)s)\n"
    r"          format = (?P<format>YV12)\n"
    r"\n" % {"P": POINTER, "I": INT, "U": U64})

UNKNOWN_BLOCK = re.compile(r"          format = (?P<format>Unknown)\n\n")

H264_FORMATS = [H264_BLOCK]
AUDIO_FORMATS = [AUDIO_BLOCK]
YUV_FORMATS = [YUYV_BLOCK, YV12_BLOCK, UNKNOWN_BLOCK]


def _value(key, text):
    if key in ("channel", "data", "data1", "data2"):
        return int(text, 16)
    if key == "format":
        return text
    return int(text)


def parse_log(result, formats, what):
    """The blocks of a run's standard output (dicts of typed values), checking that the
    output is exactly blocks in those formats followed by the prompt, and that the C
    runtime wrote every line end as CRLF (text mode) and nothing else."""
    raw = result.stdout_raw.decode("latin-1")
    assert "\r" not in raw.replace("\r\n", ""), "%s: stray CR in stdout" % what
    assert raw.replace("\r\n", "\n").count("\n") == raw.count("\r\n"), "%s: bare LF in stdout" % what
    text = result.stdout
    blocks, pos = [], 0
    while True:
        for fmt in formats:
            m = fmt.match(text, pos)
            if m:
                blocks.append({k: _value(k, v) for k, v in m.groupdict().items()})
                pos = m.end()
                break
        else:
            break
    rest = text[pos:]
    assert rest == PROMPT, "%s: after %d blocks, stdout has %r instead of the prompt" % (
        what, len(blocks), rest[:300])
    return blocks


def imports(program):
    """(DLL names, function names) the tool imports, as objdump lists them."""
    return runs.imports(runs.program_path(program))


def check_console_program(program):
    """The tool is a console program (PE subsystem 3) that imports zorv.dll."""
    path = runs.program_path(program)
    with open(path, "rb") as f:
        image = f.read()
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0", "%s: not a PE image" % program
    subsystem = struct.unpack_from("<H", image, pe + 24 + 68)[0]
    assert subsystem == 3, "%s: subsystem %d, not the console (3)" % (program, subsystem)
    names, _ = imports(program)
    assert "zorv.dll" in names, "%s: imports %r, not zorv.dll" % (program, names)


def check_frame_count(blocks, fps, what, seconds=10.0):
    """Ten seconds at fps, within a tolerance that allows for a loaded machine."""
    expected = seconds * fps
    assert 0.85 * expected - 2 <= len(blocks) <= 1.03 * expected + 3, \
        "%s: %d blocks, expected about %.1f" % (what, len(blocks), expected)


def check_timestamps(blocks, first, step, what):
    """Timestamps first, first + step, ... (step may be fractional: each within 1)."""
    for i, b in enumerate(blocks):
        expected = first + int(i * step)
        assert abs(b["timestamp"] - expected) <= 1, "%s: block %d timestamp %d, expected %d" % (
            what, i, b["timestamp"], expected)


# The exit code of a recorder whose file could not be opened or written.
EXIT_OUTPUT_FAILED = 74


def unopened_message(name):
    """What a recorder says when it cannot create C:\\NAME, which is a folder."""
    return "Could not open C:\\%s for writing (Permission denied): nothing was recorded.\n" % name


def check_short_write(result, output, limit, what):
    """A recorder whose file could take no more than `limit` bytes: the file holds exactly
    that many, the tool says so with the count and fails with EXIT_OUTPUT_FAILED.  Returns
    the file's bytes."""
    name = os.path.basename(output)
    said = re.fullmatch(r"Writing C:\\%s failed after (\d+) bytes \([^)]+\): the recording is incomplete\.\n"
                        % re.escape(name), result.stderr)
    assert said, "%s: stderr %r" % (what, result.stderr)
    assert int(said.group(1)) == limit == os.path.getsize(output), "%s: said %s bytes, the file has %d" % (
        what, said.group(1), os.path.getsize(output))
    assert result.code == EXIT_OUTPUT_FAILED, "%s: exit code %d" % (what, result.code)
    with open(output, "rb") as f:
        return f.read()


def remove_output(path):
    """Removes the tool's output file (or a directory put in its place)."""
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.unlink(path)


def check_calls(trace, expected, delivered, what):
    """The run's calls are exactly `expected` ((op, args, out) each, in order), every one
    succeeded, the channel's deletion notes the `delivered` blocks logged, and the trace is
    balanced."""
    actual = [(c.op, c.args, c.out) for c in trace.calls]
    assert actual == expected, "%s: calls\n%s\nexpected\n%s" % (
        what, "\n".join(c.line for c in trace.calls), expected)
    assert all(c.status == 0 for c in trace.calls), "%s: a call failed: %r" % (what, trace.calls)
    delete = [c for c in trace.calls if c.op.startswith("ZorvDelete") and c.op.endswith("Channel")][-1]
    assert "delivered %d" % delivered in delete.notes, "%s: %d blocks but %r" % (what, delivered, delete.line)
    trace.assert_balanced(what)


def check_failure_run(result, op, status, description, what):
    """What every tool shows after the injected failure of op with status: the description
    (ZORV_STATUS_DESCRIPTION of status, asked of the library itself) on stderr, the status as exit code, the injected call once, ZORV_STATUS_DESCRIPTION of
    that status, and nothing unbalanced.  The library flags the ZorvTerminate that follows
    a failed ZorvInitialize (which every program makes) as a terminate without initialise;
    that one line is expected there."""
    assert result.stderr == description + "\n", "%s: stderr %r, expected %r" % (
        what, result.stderr, description + "\n")
    assert result.code == runs.exit_code_seen(status), "%s: exit code %d, expected %d" % (
        what, result.code, runs.exit_code_seen(status))
    trace = result.trace
    injected = [c for c in trace.calls if c.injected]
    assert [c.op for c in injected] == [op] and injected[0].status == status, \
        "%s: injected calls %r" % (what, injected)
    described = [c.args for c in trace.calls if c.op == "ZORV_STATUS_DESCRIPTION"]
    assert described == [[str(status)]], "%s: descriptions asked for %r" % (what, described)
    trace.assert_balanced(what)
    assert trace.count("ZorvTerminate") == 1, "%s: ZorvTerminate x%d" % (what, trace.count("ZorvTerminate"))
    assert trace.ops()[-2:] == ["ZorvTerminate", "ZORV_STATUS_DESCRIPTION"], "%s: trace ends %r" % (
        what, trace.calls[-2:])


def check_failing_tool(program, output, formats, op, status, ops, file_exists, description, what):
    """One run of a file-writing tool with `op` failing: nothing logged, the failure reported,
    exactly the calls `ops`, and the output file present (and empty) or absent."""
    remove_output(output)
    result = runs.run(program, {"FAIL": "%s=%d" % (op, status)})
    blocks = parse_log(result, formats, what)
    assert blocks == [], "%s: %d blocks logged" % (what, len(blocks))
    check_failure_run(result, op, status, description, what)
    assert result.trace.ops() == ops, "%s: calls %r, expected %r" % (what, result.trace.ops(), ops)
    assert os.path.exists(output) == file_exists, "%s: file exists: %s" % (what, os.path.exists(output))
    if file_exists:
        assert os.path.getsize(output) == 0, "%s: the file is not empty" % what


def check_tool_without_board(program, output, formats, description, what):
    """With no board the tool reports ZorvCreateBoard's status 4 (`description`) and
    creates no file."""
    remove_output(output)
    result = runs.run(program, {"BOARDS": "none"})
    assert parse_log(result, formats, what) == []
    assert result.stderr == description + "\n" and result.code == 4, "%s: %r" % (what, result)
    assert result.trace.ops() == ["ZorvInitialize", "ZorvCreateBoard", "ZorvTerminate",
                                  "ZORV_STATUS_DESCRIPTION"], "%s: %r" % (what, result.trace.ops())
    result.trace.assert_balanced(what)
    assert not os.path.exists(output), "%s: a file was created" % what


def file_tool_tests(program, formats, failures):
    """The tests every file-writing tool shares, for its test module to take as its own:
    test_console_program, test_injected_failure (one case a row of `failures`: the op that
    fails, its status, the calls expected in order, whether the output file exists after)
    and test_no_board.  They use the module's `output` file and the UI driver, which asks
    the library for its status texts."""
    def test_console_program():
        check_console_program(program)

    @pytest.mark.parametrize("op, status, ops, file_exists", failures)
    def test_injected_failure(output, driver, op, status, ops, file_exists):
        check_failing_tool(program, output, formats, op, status, ops, file_exists, driver.describe(status),
                           "failure of %s=%d" % (op, status))

    def test_no_board(output, driver):
        check_tool_without_board(program, output, formats, driver.describe(4), "no board")

    return test_console_program, test_injected_failure, test_no_board
