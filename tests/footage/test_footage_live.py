r"""Live footage and sound from producers the tests run themselves (tests/common/live.py): a
FIFO, a loopback socket and a Windows named pipe, played by zorv.dll's channels
(sim_video_capture and sim_sound_capture under Wine):

  pictures   Y4M through a FIFO (ffmpeg the producer), over TCP (also from a producer that
             listens only after the load began) and through \\.\pipe\NAME: every picture is
             the producer's next frame or, late, the previous one again, as many times as the
             delete line's [late N] says; Stop and Start carry on with the next frame; the
             producer's end gives no signal (end= default for live)
  H.264      access units through a FIFO, from the first IDR that arrives with its SPS and
             PPS; after Stop and Start from the next IDR, the sets in front when it lacks them
  sound      WAV written to a pipe by ffmpeg (data size 0xFFFFFFFF) and raw= samples over
             TCP, sample for sample as ffmpeg mixes them; late samples as counted silence, the
             producer's end; a rate other than the channel's
  producers  absent, slow, stalled, ending, or sending garbage: the line each gives and
             what the channel does"""

import os
import socket
import time

import numpy as np
import pytest

import footage
import live
import runs

W, H, FPS = 96, 64, 20
YUYV, YV12, H264 = 0, 1, 2
HDMI, HD_SDI = 0, 4
SETTINGS = {"ENCODER": "lossless"}


def make_clip(tmp_path, frames, name="clip.y4m", rate=FPS):
    path = footage.make_video(str(tmp_path / name), ["-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=%d" % (W, H, rate),
                                                      "-frames:v", str(frames), "-pix_fmt", "yuv420p"])
    return path, footage.read_y4m(path)


def shows(s, clip, frame, fmt):
    expected = footage.delivered(clip, frame)
    if fmt == YUYV:
        return np.array_equal(s.planes[0], footage.yuyv_bytes(*expected))
    cw, ch = (W + 1) // 2, (H + 1) // 2
    planes = (footage.unpadded(s.planes[0], s.pitches[0], W, H), footage.unpadded(s.planes[2], s.pitches[2], cw, ch),
              footage.unpadded(s.planes[1], s.pitches[1], cw, ch))
    return all(np.array_equal(a, b) for a, b in zip(planes, footage.planar420(*expected)))


def frames_shown(surfaces, clip, fmt):
    """The producer's frame each surface shows (None: no signal), each the next frame or
    the previous one again; fails at any other picture."""
    shown, k = [], 0
    for i, s in enumerate(surfaces):
        if (s.width, s.height) == (0, 0):
            shown.append(None)
            continue
        assert (s.width, s.height, s.format) == (W, H, fmt), "surface %d: %dx%d format %d" % (i, s.width, s.height,
                                                                                             s.format)
        if k < len(clip.frames) and shows(s, clip, k, fmt):
            k += 1
        elif not (k > 0 and shows(s, clip, k - 1, fmt)):
            raise AssertionError("surface %d shows neither frame %d nor frame %d" % (i, k, k - 1))
        shown.append(k - 1)
    return shown


def delete_note(trace, key):
    notes = [n for c in trace.calls if c.op.startswith("ZorvDelete") and c.op.endswith("Channel") for n in c.notes]
    values = [int(n.split()[1]) for n in notes if n.startswith(key + " ")]
    assert len(values) == 1, "delete notes %r" % notes
    return values[0]


def repeats(shown):
    pictures = [f for f in shown if f is not None]
    return sum(1 for a, b in zip(pictures, pictures[1:]) if a == b)


# ---- pictures --------------------------------------------------------------------------------

@pytest.mark.parametrize("transport, fmt, restart", [
    pytest.param("fifo", YUYV, 25, id="fifo-ffmpeg-yuyv-restart"),
    pytest.param("tcp", YV12, 0, id="tcp-yv12"),
    pytest.param("tcp-listening-late", YUYV, 0, id="tcp-producer-listens-after-the-load-began"),
])
def test_pictures_in_order(tmp_path, transport, fmt, restart):
    frames = 40
    path, clip = make_clip(tmp_path, frames)
    if transport == "fifo":
        linux, name = live.fifo(tmp_path)
        producer = live.ffmpeg_producer(["-y", "-i", path, "-f", "yuv4mpegpipe", linux])
    else:
        header, pieces = live.y4m_frames(path)
        producer = live.TcpProducer([header] + pieces, listen_after=2 if transport.endswith("late") else 0)
        name = producer.url
    try:
        result, surfaces = footage.capture(tmp_path, dict(SETTINGS, FOOTAGE=name), frames + 10, HDMI, fmt, restart)
    finally:
        producer.stop() if transport.startswith("tcp") else live.stop_process(producer)
    assert result.code == 0 and result.stderr == "", repr(result)
    shown = frames_shown(surfaces, clip, fmt)
    pictures = [f for f in shown if f is not None]
    assert pictures[0] == 0 and pictures[-1] == frames - 1, shown
    assert None not in shown[:shown.index(frames - 1)], "no signal before the producer's end: %r" % shown
    assert all(f is None for f in shown[len(shown) - shown[::-1].index(frames - 1):]), shown
    assert repeats(shown) == delete_note(result.trace, "late"), (shown, result.trace.calls[-3:])
    starts = ['C1 start "%s" frame 0' % name]
    if restart:
        starts.append('C1 start "%s" frame %d' % (name, shown[restart - 1] + 1))
    assert result.trace.footage == starts + ['C1 end "%s" after %d frames: nosignal (the producer ended)' % (name,
                                                                                                           frames)]


def test_pictures_from_a_windows_named_pipe(tmp_path):
    # \\.\pipe\NAME, Windows' own form, made by a producer under Wine (pipe_producer) that
    # starts after the load began to wait for it.
    frames = 12
    path, clip = make_clip(tmp_path, frames)
    pipe = "zorv-live-%d-%d" % (os.getpid(), int(time.time() * 1000) % 100000)
    name = "\\\\.\\pipe\\" + pipe
    out = str(tmp_path / "capture.bin")
    capture = runs.start("sim_video_capture", {"FOOTAGE": name + "?wait=15"}, "",
                         args=(runs.windows_path(out), str(frames + 3), str(HDMI), str(YUYV), "0", "40", "0"))
    time.sleep(4)
    producer = runs.start("pipe_producer", {}, "", args=(pipe, runs.windows_path(path), "30"), trace=False)
    try:
        result = capture.wait(90)
    finally:
        ended = producer.wait(30)
    assert result.code == 0 and result.stderr == "", repr(result)
    surfaces = footage.surfaces_of(result, out)
    shown = frames_shown(surfaces, clip, YUYV)
    assert [f for f in shown if f is not None][-1] == frames - 1 and shown[-1] is None, shown
    assert repeats(shown) == delete_note(result.trace, "late")
    assert ended.code == 0 and ended.stdout == "listening\n", repr(ended)


# ---- H.264 -----------------------------------------------------------------------------------

def units_of(path):
    with open(path, "rb") as f:
        data = f.read()
    rows = footage.packets(path)
    return [data[pos:pos + size] for pos, size, _ in rows], [key for _, _, key in rows]


def parameter_sets(unit):
    return b"".join(unit[s:e] for s, e in footage.nal_units(unit) if footage.nal_type(unit, s) in (7, 8))


@pytest.mark.parametrize("skip, once, restart", [
    pytest.param(3, False, 0, id="joined-mid-gop-from-the-next-idr"),
    pytest.param(0, True, 7, id="restart-from-the-next-idr-sets-in-front"),
])
def test_h264_access_units(tmp_path, skip, once, restart):
    frames, keyint = 30, 5
    path = footage.x264_stream(str(tmp_path / "clip.h264"), (W, H), str(FPS), frames,
                               "bframes=2:keyint=%d:min-keyint=%d:scenecut=0" % (keyint, keyint))
    if once:
        footage.headers_once(path)
    units, keys = units_of(path)
    sets = parameter_sets(units[0])
    linux, name = live.fifo(tmp_path)
    # Joined mid-GOP: the sets come first, then pictures that are no IDR, which are skipped.
    producer = live.FifoProducer(linux, ([sets] if skip else []) + units[skip:])
    try:
        result, surfaces = footage.capture(tmp_path, {"FOOTAGE": "4:" + name}, frames + 5, HD_SDI, H264, restart)
    finally:
        producer.stop()
    assert result.code == 0 and result.stderr == "", repr(result)
    # From the first IDR with its sets (x264 repeats them at each IDR) or, after a start,
    # from the next IDR; each run's first unit with the sets in front.
    first = next(i for i in range(skip, frames) if keys[i])
    expected, late, runs_begin = [], 0, True
    source = first
    for n, s in enumerate(surfaces):
        if n == restart and restart:
            source = next(i for i in range(source, frames) if keys[i])
            runs_begin = True
        if s.width == 0:
            assert source >= frames, "no signal at surface %d before the end" % n
            continue
        assert (s.width, s.height, s.format, s.pitches[0]) == (W, H, H264, 0), n
        got = s.planes[0].tobytes()
        if not got:
            late += 1
            continue
        want = units[source]
        if runs_begin and not parameter_sets(want):
            want = want[:4] + sets + want[4:] if footage.nal_type(want, 0) == 9 else sets + want
        assert got == want, "surface %d is not source unit %d" % (n, source)
        runs_begin = False
        source += 1
    assert source == frames, "the stream's units up to %d were given" % source
    assert late == delete_note(result.trace, "late")


# ---- sound -----------------------------------------------------------------------------------

@pytest.mark.parametrize("transport", ["fifo-wav-ffmpeg", "tcp-raw"])
def test_sound(tmp_path, transport):
    source = footage.make_sound(str(tmp_path / "sound.wav"), "s24le", 2, seconds="1")
    samples = 16000
    if transport.startswith("fifo"):
        linux, name = live.fifo(tmp_path)
        keep = live.hold_fifo_open(linux)  # a large buffer, filled before the channel starts
        producer = live.ffmpeg_producer(["-y", "-i", source, "-c:a", "pcm_s24le", "-f", "wav", linux])
        expected = footage.ffmpeg_mono(source)
        stop = lambda: (live.stop_process(producer), keep.close())
    else:
        raw = str(tmp_path / "sound.pcm")
        footage.make_video(raw, ["-i", source, "-ac", "1", "-f", "s16le"])
        with open(raw, "rb") as f:
            producer = live.TcpProducer([f.read()])
        name = producer.url + "?raw=s16le:32000:1"
        expected = np.fromfile(raw, dtype="<i2")
        stop = producer.stop
    try:
        result, got = footage.sound_capture(tmp_path, {"SOUND": name}, samples)
    finally:
        stop()
    assert result.code == 0 and result.stderr == "", repr(result)
    assert delete_note(result.trace, "late") == 0
    assert got.size >= samples and np.array_equal(got[:samples], expected[:samples])


def test_sound_late_and_ending(tmp_path):
    # Half a second of samples (sent at once), a pause of one and a half seconds, another
    # half second: what is late is silence, counted; after the producer's end, silence with
    # one line.
    source = footage.make_sound(str(tmp_path / "sound.wav"), "s16le", 1, seconds="1")
    raw = str(tmp_path / "sound.pcm")
    footage.make_video(raw, ["-i", source, "-f", "s16le"])
    samples = np.fromfile(raw, dtype="<i2")
    half = samples.size // 2
    producer = live.TcpProducer([samples[:half].tobytes(), 1.5, samples[half:].tobytes()])
    try:
        result, got = footage.sound_capture(tmp_path, {"SOUND": producer.url + "?raw=s16le:32000:1"}, 80000)
    finally:
        producer.stop()
    late = delete_note(result.trace, "late")
    assert 0 < late < 1.5 * 32000, late
    assert np.array_equal(got[:half], samples[:half]) and not got[half:half + late].any()
    assert np.array_equal(got[half + late:samples.size + late], samples[half:])
    assert not got[samples.size + late:].any()
    assert result.stderr == "zorv: ZORV_SIM_SOUND: %s: the producer ended after %d samples; C1 " \
        "goes silent\n" % (producer.url, samples.size), result.stderr


def test_live_sound_at_another_rate_is_refused(tmp_path):
    producer = live.TcpProducer([b"\0" * 9600])
    try:
        result, got = footage.sound_capture(tmp_path, {"SOUND": producer.url + "?raw=s16le:48000:1"}, 100)
    finally:
        producer.stop()
    assert result.code == 9 and got.size == 0, repr(result)
    assert result.stderr.splitlines()[0] == ("zorv: ZORV_SIM_SOUND: %s is 48000 Hz, the channel 32000 Hz; the "
                                             "producer's ffmpeg needs the output option -ar 32000" % producer.url)


# ---- producers that fail -----------------------------------------------------------------------

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.mark.parametrize("kind", ["fifo", "tcp"])
def test_absent_producer(tmp_path, kind):
    name = live.fifo(tmp_path)[1] if kind == "fifo" else "tcp://127.0.0.1:%d" % free_port()
    began = time.time()
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name + "?wait=0.5"}, 3, HDMI, YUYV)
    assert time.time() - began < 30, "the load waited %.1f s" % (time.time() - began)
    why = ("no producer sent anything in time" if kind == "fifo" else
           "no producer accepted a connection at 127.0.0.1:%s in time" % name.rsplit(":", 1)[1])
    line = 'zorv: ZORV_SIM_FOOTAGE="%s?wait=0.5" ignored: %s: %s' % (name, name, why)
    assert result.code == 0 and result.stderr.startswith(line) and result.stderr.endswith("; using the default\n") \
        and result.stderr.count("\n") == 1, result.stderr
    assert len(surfaces) == 3 and (surfaces[0].width, surfaces[0].height) != (W, H), "the pattern plays"
    assert result.trace.footage == []


def test_absent_sound_producer(tmp_path):
    name = live.fifo(tmp_path)[1]
    result, got = footage.sound_capture(tmp_path, {"SOUND": name + "?wait=0.2"}, 4096)
    assert result.stderr.startswith('zorv: ZORV_SIM_SOUND="%s?wait=0.2" ignored: %s: no producer' % (name, name))
    assert got.size >= 4096 and np.abs(got[:4096]).max() > 0, "the tone plays"


def test_slow_producer_repeats_pictures(tmp_path):
    path, clip = make_clip(tmp_path, 20)
    header, frames = live.y4m_frames(path)
    pieces = [header]
    for frame in frames:
        pieces += [frame, 2.5 / FPS]  # a frame every two and a half slots
    linux, name = live.fifo(tmp_path)
    producer = live.FifoProducer(linux, pieces)
    try:
        result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name}, 30, HDMI, YUYV)
    finally:
        producer.stop()
    shown = frames_shown(surfaces, clip, YUYV)
    late = delete_note(result.trace, "late")
    assert result.stderr == "" and None not in shown and shown[0] == 0 and shown[-1] >= 8, "%r" % shown
    assert late == repeats(shown) and late >= 8, (late, shown)


def test_stalled_producer_gives_no_signal_until_frames_come(tmp_path):
    path, clip = make_clip(tmp_path, 10)
    header, frames = live.y4m_frames(path)
    linux, name = live.fifo(tmp_path)
    producer = live.FifoProducer(linux, [header] + frames[:5] + [2.0] + frames[5:])
    try:
        result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name}, 60, HDMI, YUYV)
    finally:
        producer.stop()
    shown = frames_shown(surfaces, clip, YUYV)
    gap = [i for i, f in enumerate(shown) if f is None and i < shown.index(9)]
    assert gap and shown[gap[0] - 1] == 4 and shown[gap[-1] + 1] == 5, shown
    assert gap == list(range(gap[0], gap[-1] + 1)), "one gap: %r" % shown
    assert result.trace.footage[1:3] == ['C1 no frame from "%s" for 1 s after 5 frames: no signal' % name,
                                         'C1 frames again from "%s" at frame 5' % name], result.trace.footage
    assert shown[-1] is None and result.stderr == ""


def test_producer_ends_with_a_cut_frame_and_end_hold(tmp_path):
    path, clip = make_clip(tmp_path, 6)
    header, frames = live.y4m_frames(path)
    linux, name = live.fifo(tmp_path)
    cut = frames[5][:len(frames[5]) // 2]
    producer = live.FifoProducer(linux, [header] + frames[:5] + [cut])
    try:
        result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name + "?end=hold"}, 12, HDMI, YUYV)
    finally:
        producer.stop()
    shown = frames_shown(surfaces, clip, YUYV)
    assert shown[-3:] == [4, 4, 4] and None not in shown, shown
    picture = len(frames[5]) - len(b"FRAME\n")
    assert result.stderr == ("zorv: ZORV_SIM_FOOTAGE: %s: the last frame is cut off (%d of %d bytes); it is "
                             "dropped; C1 goes on as end=hold\n" % (name, len(cut) - 6, picture)), result.stderr
    assert result.trace.footage[-1] == 'C1 end "%s" after 5 frames: hold (the producer ended)' % name


GARBAGE = [
    pytest.param("y4m", 4, b"GARBAGE " * 300, "the producer sent bytes that are no FRAME line (96x64, 9216 bytes a "
                 "frame); the producer's ffmpeg needs the output options -f yuv4mpegpipe -pix_fmt yuv420p",
                 id="y4m-after-frames"),
    pytest.param("h264", 6, b"\x00\x00\x01\xff" + b"\x55" * 100,
                 "the producer sent a NAL unit with its forbidden bit set: no H.264; the producer's ffmpeg needs "
                 "the output options -c:v libx264 -pix_fmt yuv420p -f h264", id="h264-forbidden-bit"),
]


@pytest.mark.parametrize("kind, good, garbage, why", GARBAGE)
def test_garbage_after_frames_gives_one_line_then_no_signal(tmp_path, kind, good, garbage, why):
    linux, name = live.fifo(tmp_path)
    if kind == "y4m":
        header, frames = live.y4m_frames(make_clip(tmp_path, good)[0])
        pieces, fmt, input_code = [header] + frames, YUYV, HDMI
    else:
        units, _ = units_of(footage.x264_stream(str(tmp_path / "clip.h264"), (W, H), str(FPS), 10, "keyint=5"))
        pieces, fmt, input_code = units[:good + 1], H264, HD_SDI  # unit `good` closes with the garbage
    producer = live.FifoProducer(linux, pieces + [garbage])
    try:
        result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name}, good + 8, input_code, fmt)
    finally:
        producer.stop()
    pictures = [s for s in surfaces if s.width and s.planes[0].size]
    assert result.code == 0 and len(surfaces) == good + 8, repr(result)
    assert result.stderr == "zorv: ZORV_SIM_FOOTAGE: %s: %s; C1 goes on as end=nosignal\n" % (name, why)
    assert len(pictures) == good and all(s.width == 0 for s in surfaces[-3:])
    assert result.trace.footage[-1] == 'C1 end "%s" after %d frames: nosignal (bytes refused)' % (name, good)


@pytest.mark.parametrize("pieces, options, why", [
    pytest.param([b"hello, this is no footage\n"], "",
                 "the producer sends neither YUV4MPEG2 nor an H.264 stream; the producer's ffmpeg needs the output "
                 "options -f yuv4mpegpipe -pix_fmt yuv420p or -c:v libx264 -pix_fmt yuv420p -f h264", id="neither"),
    pytest.param([b"YUV4MPEG2 W96 H64 F20:1 C420p10\n"], "",
                 "colour space C420p10 is not one the board plays (8-bit 420jpeg, 420mpeg2, 420paldv, 420, 422, 444, "
                 "mono); the producer's ffmpeg needs the output options -f yuv4mpegpipe -pix_fmt yuv420p",
                 id="10-bit"),
    pytest.param([b"YUV4MPEG2 W96 H64 F20:1\n"], "?end=loop",
                 "a live source cannot loop (end=hold|black|nosignal|stop)", id="end-loop"),
    pytest.param([b"YUV4MPEG2 W96 H64 F20:1\n"], "?start=3", "start= and frames= are for files", id="start"),
])
def test_refused_at_load(tmp_path, pieces, options, why):
    linux, name = live.fifo(tmp_path)
    producer = live.FifoProducer(linux, pieces)
    try:
        result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name + options}, 2, HDMI, YUYV)
    finally:
        producer.stop()
    assert result.stderr == 'zorv: ZORV_SIM_FOOTAGE="%s%s" ignored: %s: %s; using the default\n' % (
        name, options, name, why), result.stderr
    assert len(surfaces) == 2 and surfaces[0].width != W
