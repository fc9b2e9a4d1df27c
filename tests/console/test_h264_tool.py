"""End-to-end tests of zorvH264Acquisition under Wine on the simulated board.

Complete runs (ten seconds each, so each checks a lot):
  default      1080p60 HD-SDI on the default encoder (x264): every block, the block count,
               the exact call sequence, the timestamps, and C:\\test.h264 decoded by ffmpeg:
               every picture's frame-number band reads the frame its timestamp names, the
               first pictures are close to the pattern (PSNR), and the file holds the
               6000 kbit/s the tool asks for.
  blocked      C:\\test.h264 is a directory: complete log, the failure said, exit code 74;
               timestamps crossing 2^63 print as large positive numbers.
  short write  no file of the tool may pass 100001 bytes: the file holds exactly those, the
               tool says how many, exit code 74, the log and the call sequence complete.
  zero-sized   0x0 signal: blocks with size 0, an empty file; failures of ZorvDeleteBoard,
               the stop and ZorvTerminate are ignored (exit code 0, nothing on stderr).
  footage      x264 footage (slices, B-frames, with and without AUD) on HD-SDI:
               C:\test.h264 is exactly the source's access units as ffprobe lists them,
               looping, at the footage's size and rate.
Failure injection, one short run per library call whose status counts.
"""

import itertools
import os

import pytest

import footage
import pattern
import runs
import tooltest

PROGRAM = "zorvH264Acquisition"
OUTPUT_NAME = "test.h264"
TWO63 = 1 << 63


def run_tool(settings, what):
    result = runs.run(PROGRAM, settings)
    return result, tooltest.parse_log(result, tooltest.H264_FORMATS, what)


def check_blocks(blocks, width, height, what):
    """Same channel and pitch in every block; H.264 format, the signal's size; no negative
    size."""
    assert blocks, "%s: no block" % what
    for key in ("channel", "pitch"):
        values = {b[key] for b in blocks}
        assert len(values) == 1, "%s: %s values %r" % (what, key, values)
    for i, b in enumerate(blocks):
        assert b["format"] == "H264", "%s: block %d format %s" % (what, i, b["format"])
        assert (b["width"], b["height"]) == (width, height), \
            "%s: block %d resolution %dx%d" % (what, i, b["width"], b["height"])
        assert b["size"] >= 0, "%s: block %d size %d" % (what, i, b["size"])


def check_call_sequence(trace, delivered, what, context="set"):
    expected = [
        ("ZorvInitialize", [], None),
        ("ZorvCreateBoard", ["0"], "B1"),
        ("ZorvCreateVideoChannel", ["B1", "4", "0", "0", "2"], "C1"),
        ("ZorvSetVideoChannelCompressionParameters", ["C1", "0", "1", "0", "6000", "50"], None),
        ("ZorvDeleteBoard", ["B1"], None),
        ("ZorvRegisterVideoChannelCallback", ["C1", "set", context], None),
        ("ZorvStartVideoChannel", ["C1"], None),
        ("ZorvStopVideoChannel", ["C1"], None),
        ("ZorvDeleteVideoChannel", ["C1"], None),
        ("ZorvTerminate", [], None),
    ]
    tooltest.check_calls(trace, expected, delivered, what)


def test_default_run(output):
    what = "default run"
    width, height, fps = 1920, 1080, 60
    result, blocks = run_tool({}, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    check_blocks(blocks, width, height, what)
    step = 1e7 / fps
    tooltest.check_timestamps(blocks[:1], 0, step, what)
    for prev, cur in zip(blocks, blocks[1:]):
        assert cur["timestamp"] > prev["timestamp"], "%s: timestamps %d then %d" % (
            what, prev["timestamp"], cur["timestamp"])
    check_call_sequence(result.trace, len(blocks), what)

    # The file is every access unit in order, nothing else.
    assert os.path.getsize(output) == sum(b["size"] for b in blocks), "%s: file %d bytes, logged %d" % (
        what, os.path.getsize(output), sum(b["size"] for b in blocks))
    numbers = pattern.decoded_frame_numbers(output, width, height)
    assert len(numbers) == len(blocks), "%s: %d pictures decoded, %d blocks" % (what, len(numbers), len(blocks))
    # The frame number of each picture follows from its timestamp: no picture lost, held or reordered.
    expected = [round(b["timestamp"] / step) for b in blocks]
    assert numbers == expected, "%s: first picture whose band differs: %r" % (
        what, next((i, n, e) for i, (n, e) in enumerate(zip(numbers, expected)) if n != e))
    for i, (y, u, v) in enumerate(pattern.decode_h264(output, width, height, frames=3)):
        ey, ev, eu = pattern.yv12_planes(width, height, expected[i])
        quality = min(pattern.psnr(y, ey), pattern.psnr(u, eu), pattern.psnr(v, ev))
        assert quality > 35, "%s: picture %d at %.1f dB against the pattern" % (what, i, quality)
    # The tool's 6000 kbit/s, constant: the file holds the rate of its seconds.
    kbits = os.path.getsize(output) * 8 / 1000 / (len(blocks) / fps)
    assert abs(kbits - 6000) <= 6000 * 0.05, "%s: %.0f kbit/s recorded" % (what, kbits)
    tooltest.check_frame_count(blocks, fps, what)


def test_blocked_output(output):
    what = "output blocked, timestamps at 2^63"
    fps = 30
    step = 1e7 / fps
    first = TWO63 - 2 * int(step) - 2
    os.makedirs(output)
    result = runs.run(PROGRAM, {"VIDEO": "4:320x240@30", "TIMESTAMP": first})
    assert os.path.isdir(output) and not os.listdir(output), "%s: the directory changed" % what
    blocks = tooltest.parse_log(result, tooltest.H264_FORMATS, what)
    assert result.code == tooltest.EXIT_OUTPUT_FAILED and result.stderr == tooltest.unopened_message(OUTPUT_NAME), \
        "%s: %r" % (what, result)
    check_blocks(blocks, 320, 240, what)
    tooltest.check_frame_count(blocks, fps, what)
    assert blocks[0]["timestamp"] == first, "%s: first timestamp %d, expected %d" % (what, blocks[0]["timestamp"], first)
    above = [b["timestamp"] for b in blocks if b["timestamp"] >= TWO63]
    assert len(above) >= len(blocks) - 3, "%s: only %d timestamps at or above 2^63" % (what, len(above))
    assert all(b["timestamp"] < 1 << 64 for b in blocks), "%s: timestamp beyond 64 bits" % what
    check_call_sequence(result.trace, len(blocks), what, context="null")


def test_short_write(output):
    what = "write failing part-way"
    limit = 100001  # inside an access unit of the fifth picture or so (25000 bytes each at 6000 kbit/s)
    result = runs.run(PROGRAM, {"VIDEO": "4:640x480@30"}, file_limit=limit)
    blocks = tooltest.parse_log(result, tooltest.H264_FORMATS, what)
    data = tooltest.check_short_write(result, output, limit, what)
    check_blocks(blocks, 640, 480, what)
    tooltest.check_frame_count(blocks, 30, what)
    check_call_sequence(result.trace, len(blocks), what)
    ends = set(itertools.accumulate(b["size"] for b in blocks))
    assert limit not in ends and limit < max(ends), "%s: the limit is no access unit's end" % what
    assert data.startswith(b"\x00\x00\x00\x01\x09") and b"\x00\x00\x00\x01\x67" in data[:32], \
        "%s: the file does not start with the stream's delimiter and SPS: %r" % (what, data[:32])


def test_zero_sized_surfaces(output):
    what = "zero-sized surfaces, ignored failures"
    result, blocks = run_tool({"VIDEO": "4:0x0@30", "FAIL": "ZorvDeleteBoard=9,ZorvStopVideoChannel=5,ZorvTerminate=300"}, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    check_blocks(blocks, 0, 0, what)
    assert all(b["size"] == 0 for b in blocks), "%s: sizes %r" % (what, {b["size"] for b in blocks})
    tooltest.check_frame_count(blocks, 30, what)
    assert os.path.isfile(output) and os.path.getsize(output) == 0, "%s: the file is not empty" % what
    trace = result.trace
    assert [c.op for c in trace.calls if c.injected] == ["ZorvDeleteBoard", "ZorvStopVideoChannel", "ZorvTerminate"], \
        "%s: %r" % (what, trace.calls)
    assert trace.count("ZORV_STATUS_DESCRIPTION") == 0, "%s: a description was asked for" % what
    assert trace.count("ZorvStopVideoChannel") == 1 and trace.count("ZorvDeleteVideoChannel") == 1, \
        "%s: channel not released" % what


@pytest.mark.parametrize("params", ["slices=2:bframes=2:keyint=15", "slices=3:bframes=1:keyint=9:aud=1"],
                         ids=["slices-bframes", "slices-bframes-aud"])
def test_footage_passes_through(output, tmp_path, params):
    what = "x264 footage " + params
    frames, fps = 45, 30
    clip = footage.x264_stream(str(tmp_path / "clip.h264"), (320, 240), str(fps), frames, params)
    with open(clip, "rb") as f:
        source = f.read()
    units = [source[pos:pos + size] for pos, size, _ in footage.packets(clip)]
    assert len(units) == frames
    result, blocks = run_tool({"FOOTAGE": "4:" + runs.windows_path(clip)}, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    check_blocks(blocks, 320, 240, what)
    tooltest.check_timestamps(blocks, 0, 1e7 / fps, what)
    tooltest.check_frame_count(blocks, fps, what)
    check_call_sequence(result.trace, len(blocks), what)
    assert result.trace.footage == ['C1 start "%s" frame 0' % runs.windows_path(clip)], result.trace.footage
    with open(output, "rb") as f:
        recorded = f.read()
    expected = [units[i % frames] for i in range(len(blocks))]
    assert [b["size"] for b in blocks] == [len(u) for u in expected], "%s: block sizes" % what
    assert recorded == b"".join(expected), "%s: the file is not the source's access units" % what
    assert [size for _, size, _ in footage.packets(output)] == [len(u) for u in expected], \
        "%s: ffprobe splits the recording otherwise" % what


# op that fails, its status, the calls expected (in order), whether C:\test.h264 exists after.
I, B, V, P, D = ("ZorvInitialize", "ZorvCreateBoard", "ZorvCreateVideoChannel",
                 "ZorvSetVideoChannelCompressionParameters", "ZorvDeleteBoard")
R, S, STOP, DEL, T, DESC = ("ZorvRegisterVideoChannelCallback", "ZorvStartVideoChannel",
                            "ZorvStopVideoChannel", "ZorvDeleteVideoChannel", "ZorvTerminate",
                            "ZORV_STATUS_DESCRIPTION")
FAILURES = [
    pytest.param(I, 1, [I, T, DESC], False, id="initialize"),
    pytest.param(B, 4, [I, B, T, DESC], False, id="create-board"),
    pytest.param(V, 300, [I, B, V, D, T, DESC], False, id="create-channel"),
    pytest.param(P, 9, [I, B, V, P, D, STOP, DEL, T, DESC], False, id="compression"),
    pytest.param(R, -1, [I, B, V, P, D, R, STOP, DEL, T, DESC], True, id="register"),
    pytest.param(S, 0x7FFFFFFF, [I, B, V, P, D, R, S, STOP, DEL, T, DESC], True, id="start"),
]


test_console_program, test_injected_failure, test_no_board = tooltest.file_tool_tests(
    PROGRAM, tooltest.H264_FORMATS, FAILURES)
