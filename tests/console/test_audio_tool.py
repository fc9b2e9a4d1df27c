"""End-to-end tests of zorvAudioAcquisition under Wine on the simulated board.

Complete runs (ten seconds each, so each checks a lot):
  default      4096-byte frames of 16-bit PCM at 32000 Hz: every block, the block count, the
               exact call sequence, the timestamps, C:\\test.pcm exactly the logged bytes, its
               dominant frequency the board's 1 kHz tone, and the whole stream the tone
               sample for sample (no frame lost, repeated or reordered).
  blocked      C:\\test.pcm is a directory: complete log, the failure said, exit code 74;
               timestamps crossing 2^63 print as large positive numbers.
  short write  no file of the tool may pass 100001 bytes: the file holds exactly those, the
               tool says how many, exit code 74, the log and the call sequence complete.
  zero-sized   frames of 0 bytes: blocks with size 0, an empty file; failures of
               ZorvDeleteBoard, the stop and ZorvTerminate are ignored (exit code 0, nothing on stderr).
  sound file   a stereo 24-bit WAV (WAVE_FORMAT_EXTENSIBLE) as ZORV_SIM_SOUND: C:\\test.pcm is
               ffmpeg's "-ac 1 -f s16le" decode of it, looped.
Failure injection, one short run per library call whose status counts.
"""

import os

import numpy as np
import pytest

import footage
import pattern
import runs
import tooltest

PROGRAM = "zorvAudioAcquisition"
OUTPUT_NAME = "test.pcm"
TWO63 = 1 << 63
RATE = 32000
TONE_HZ = 1000
TONE_AMPLITUDE = 16384


def run_tool(settings, what):
    result = runs.run(PROGRAM, settings)
    return result, tooltest.parse_log(result, tooltest.AUDIO_FORMATS, what)


def check_blocks(blocks, frame_bytes, first_timestamp, what):
    """One channel; every frame of the configured size; timestamps from the byte position
    (two bytes a sample at 32000 Hz)."""
    assert blocks, "%s: no block" % what
    channels = {b["channel"] for b in blocks}
    assert len(channels) == 1, "%s: channels %r" % (what, channels)
    sizes = {b["size"] for b in blocks}
    assert sizes == {frame_bytes}, "%s: sizes %r, expected %d" % (what, sizes, frame_bytes)
    for i, b in enumerate(blocks):
        expected = first_timestamp + (i * frame_bytes // 2) * 10000000 // RATE
        assert b["timestamp"] == expected, "%s: block %d timestamp %d, expected %d" % (
            what, i, b["timestamp"], expected)


def check_call_sequence(trace, delivered, context, what):
    expected = [
        ("ZorvInitialize", [], None),
        ("ZorvCreateBoard", ["0"], "B1"),
        ("ZorvCreateAudioChannel", ["B1", "1", "32000"], "C1"),
        ("ZorvDeleteBoard", ["B1"], None),
        ("ZorvRegisterAudioChannelCallback", ["C1", "set", context], None),
        ("ZorvStartAudioChannel", ["C1"], None),
        ("ZorvStopAudioChannel", ["C1"], None),
        ("ZorvDeleteAudioChannel", ["C1"], None),
        ("ZorvTerminate", [], None),
    ]
    tooltest.check_calls(trace, expected, delivered, what)


def tone(count):
    """The board's tone: round-half-away-from-zero of 16384 sin(2 pi 1000 n / 32000)."""
    n = np.arange(count) % RATE
    x = TONE_AMPLITUDE * np.sin(2 * np.pi * TONE_HZ * n / RATE)
    return (np.sign(x) * np.floor(np.abs(x) + 0.5)).astype(np.int32)


def test_default_run(output):
    what = "default run"
    frame_bytes = 4096
    result, blocks = run_tool({}, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    check_blocks(blocks, frame_bytes, 0, what)
    check_call_sequence(result.trace, len(blocks), "set", what)

    with open(output, "rb") as f:
        data = f.read()
    assert len(data) == sum(b["size"] for b in blocks), "%s: file %d bytes, logged %d" % (
        what, len(data), sum(b["size"] for b in blocks))
    samples = np.frombuffer(data, dtype="<i2").astype(np.int32)
    spectrum = np.abs(np.fft.rfft(samples * np.hanning(samples.size)))
    peak_hz = np.argmax(spectrum[1:]) * RATE / samples.size + RATE / samples.size
    assert abs(peak_hz - TONE_HZ) <= 2 * RATE / samples.size, "%s: dominant frequency %.1f Hz" % (what, peak_hz)
    diff = np.abs(samples - tone(samples.size))
    assert diff.max() <= 1, "%s: sample %d is %d, the tone has %d" % (
        what, int(np.argmax(diff)), samples[np.argmax(diff)], tone(samples.size)[np.argmax(diff)])
    tooltest.check_frame_count(blocks, 2 * RATE / frame_bytes, what)


def test_blocked_output(output):
    what = "output blocked, timestamps at 2^63"
    frame_bytes = 1000  # 64 frames a second, 156250 timestamp units each
    first = TWO63 - 2 * 156250 - 1
    os.makedirs(output)
    result = runs.run(PROGRAM, {"AUDIO": frame_bytes, "TIMESTAMP": first})
    assert os.path.isdir(output) and not os.listdir(output), "%s: the directory changed" % what
    blocks = tooltest.parse_log(result, tooltest.AUDIO_FORMATS, what)
    assert result.code == tooltest.EXIT_OUTPUT_FAILED and result.stderr == tooltest.unopened_message(OUTPUT_NAME), \
        "%s: %r" % (what, result)
    check_blocks(blocks, frame_bytes, first, what)
    above = [b for b in blocks if b["timestamp"] >= TWO63]
    assert len(above) == len(blocks) - 3, "%s: %d of %d at or above 2^63" % (what, len(above), len(blocks))
    check_call_sequence(result.trace, len(blocks), "null", what)
    tooltest.check_frame_count(blocks, 2 * RATE / frame_bytes, what)


def test_short_write(output):
    what = "write failing part-way"
    limit = 100001  # inside the 25th frame, on an odd byte
    result = runs.run(PROGRAM, {}, file_limit=limit)
    blocks = tooltest.parse_log(result, tooltest.AUDIO_FORMATS, what)
    data = tooltest.check_short_write(result, output, limit, what)
    check_blocks(blocks, 4096, 0, what)
    tooltest.check_frame_count(blocks, 2 * RATE / 4096, what)
    check_call_sequence(result.trace, len(blocks), "set", what)
    samples = np.frombuffer(data[:limit - 1], dtype="<i2").astype(np.int32)
    assert np.abs(samples - tone(samples.size)).max() <= 1, "%s: the file is not the tone's start" % what


def test_zero_sized_frames(output):
    what = "zero-sized frames, ignored failures"
    result, blocks = run_tool({"AUDIO": 0, "FAIL": "ZorvDeleteBoard=9,ZorvStopAudioChannel=5,ZorvTerminate=300"}, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    check_blocks(blocks, 0, 0, what)
    assert os.path.isfile(output) and os.path.getsize(output) == 0, "%s: the file is not empty" % what
    trace = result.trace
    assert [c.op for c in trace.calls if c.injected] == ["ZorvDeleteBoard", "ZorvStopAudioChannel", "ZorvTerminate"], \
        "%s: %r" % (what, trace.calls)
    assert trace.count("ZORV_STATUS_DESCRIPTION") == 0, "%s: a description was asked for" % what
    assert trace.count("ZorvStopAudioChannel") == 1 and trace.count("ZorvDeleteAudioChannel") == 1, \
        "%s: channel not released" % what
    # Zero-byte frames are paced like 4096-byte ones.
    tooltest.check_frame_count(blocks, 2 * RATE / 4096, what)


def test_sound_file(output, tmp_path):
    what = "sound file"
    path = footage.make_sound(str(tmp_path / "sound.wav"), "s24le", 2, RATE, "0.3")
    decoded = footage.ffmpeg_mono(path)
    result, blocks = run_tool({"SOUND": runs.windows_path(path)}, what)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    check_blocks(blocks, 4096, 0, what)
    check_call_sequence(result.trace, len(blocks), "set", what)
    samples = np.fromfile(output, dtype="<i2")
    assert samples.size == len(blocks) * 2048, "%s: %d samples" % (what, samples.size)
    expected = np.tile(decoded, samples.size // decoded.size + 1)[:samples.size]
    pattern.assert_pictures_equal(samples, expected, what)
    assert result.trace.footage == ['C1 start "%s" sample 0' % runs.windows_path(path)], result.trace.footage


I, B, A, D = "ZorvInitialize", "ZorvCreateBoard", "ZorvCreateAudioChannel", "ZorvDeleteBoard"
R, S, STOP, DEL, T, DESC = ("ZorvRegisterAudioChannelCallback", "ZorvStartAudioChannel",
                            "ZorvStopAudioChannel", "ZorvDeleteAudioChannel", "ZorvTerminate",
                            "ZORV_STATUS_DESCRIPTION")
# op that fails, its status, the calls expected in order, whether C:\test.pcm exists after.
FAILURES = [
    pytest.param(I, 11, [I, T, DESC], False, id="initialize"),
    pytest.param(B, 2, [I, B, T, DESC], False, id="create-board"),
    pytest.param(A, 300, [I, B, A, D, T, DESC], False, id="create-channel"),
    pytest.param(R, -7, [I, B, A, D, R, STOP, DEL, T, DESC], True, id="register"),
    pytest.param(S, 1 << 30, [I, B, A, D, R, S, STOP, DEL, T, DESC], True, id="start"),
]


test_console_program, test_injected_failure, test_no_board = tooltest.file_tool_tests(
    PROGRAM, tooltest.AUDIO_FORMATS, FAILURES)
