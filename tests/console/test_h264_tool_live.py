"""zorvH264Acquisition recording a live producer on the simulated board (Wine): Y4M through a
FIFO and over a loopback socket, ffmpeg the producer in both, through the simulator's
lossless encoder.  C:\\test.h264, decoded by ffmpeg, is the producer's frames from its first,
in order, picture for picture; a frame late for its slot is the previous picture again, as
many times as the delete line's [late N] says.  The producer, with frames left to send, is
not left blocked when the tool ends: it meets the closed pipe or socket and ends by itself.
"""

import socket
import subprocess

import numpy as np
import pytest

import footage
import live
import pattern
import runs
import tooltest

PROGRAM = "zorvH264Acquisition"
OUTPUT_NAME = "test.h264"
W, H, FPS = 96, 64, 10


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.mark.parametrize("transport", ["fifo", "tcp"])
def test_live_recording_is_the_producers_frames(output, tmp_path, transport):
    clip_path = footage.make_video(str(tmp_path / "clip.y4m"), [
        "-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=%d" % (W, H, FPS), "-frames:v", "150", "-pix_fmt", "yuv420p"])
    clip = footage.read_y4m(clip_path)
    if transport == "fifo":
        linux, name = live.fifo(tmp_path)
        target = linux
    else:
        name = "tcp://127.0.0.1:%d" % free_port()
        target = name + "?listen=1"
    producer = live.ffmpeg_producer(["-y", "-re", "-i", clip_path, "-f", "yuv4mpegpipe", target])
    what = "live " + transport
    try:
        result = runs.run(PROGRAM, {"FOOTAGE": name, "ENCODER": "lossless"})
        try:
            producer.wait(20)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s: the producer is still blocked 20 s after the tool ended" % what)
    finally:
        live.stop_process(producer)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (what, result)
    blocks = tooltest.parse_log(result, tooltest.H264_FORMATS, what)
    assert blocks and all((b["width"], b["height"]) == (W, H) for b in blocks), what
    pictures = pattern.decode_h264(output, W, H)
    assert len(pictures) >= 0.8 * 10 * FPS, "%s: %d pictures" % (what, len(pictures))
    frame, repeats = -1, 0
    for n, picture in enumerate(pictures):
        def same(k):
            return all(np.array_equal(a, b) for a, b in zip(picture, footage.planar420(*footage.delivered(clip, k))))
        if same(frame + 1):
            frame += 1
        elif frame >= 0 and same(frame):
            repeats += 1
        else:
            raise AssertionError("%s: picture %d is neither frame %d nor %d" % (what, n, frame + 1, frame))
    late = [int(note.split()[1]) for c in result.trace.calls if c.op == "ZorvDeleteVideoChannel"
            for note in c.notes if note.startswith("late ")]
    assert late == [repeats], "%s: %d repeated pictures, delete notes %r" % (what, repeats, late)
    assert result.trace.footage[0] == 'C1 start "%s" frame 0' % name, result.trace.footage
