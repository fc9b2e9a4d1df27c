"""Files the board cannot play, given as ZORV_SIM_FOOTAGE or ZORV_SIM_SOUND: each is
reported in one line on stderr in the form of every refused setting, naming the file and
why, with the ffmpeg command that fixes it where one exists (the test runs that command and
plays what it makes, so no printed kind of command fails); the inputs keep the pattern and
the audio channels the tone.  A file offered in the wrong place (a WAV as footage, a Y4M as
sound) or headerless data without raw= gets no command; a stream cut inside a NAL unit is
known by the start codes that follow.  A cut-off last frame or sample is dropped with a note
and the rest plays; a file that shrinks while a channel plays it ends the channel as end=
says, with one line saying what the channel does, and the next start plays what the file
still holds.  Every file is made by ffmpeg at test time, and broken by the test where it
must be."""

import os
import re
import subprocess
import time

import numpy as np
import pytest

import footage
import pattern
import runs

W, H = 64, 48
SIGNAL = {"VIDEO": "0:%dx%d@30" % (W, H)}


def good_y4m(tmp_path, name="good.y4m", pix_fmt="yuv420p"):
    """Three 64x48 frames; colour spaces outside the Y4M standard need -strict -1."""
    return footage.make_video(str(tmp_path / name), ["-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=25" % (W, H),
                                                     "-frames:v", "3", "-pix_fmt", pix_fmt, "-strict", "-1"])


def edited(tmp_path, name, data):
    path = str(tmp_path / name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def y4m_with_header(header):
    """A file of a good 64x48 4:2:0 frame under another header line."""
    def make(tmp_path):
        with open(good_y4m(tmp_path), "rb") as f:
            data = f.read()
        return edited(tmp_path, "bad.y4m", header.encode() + b"\n" + data[data.index(b"\n") + 1:])
    return make


def stream(tmp_path, name, size=(W, H)):
    """Six x264 pictures, an IDR every three."""
    return footage.x264_stream(str(tmp_path / name), size, "25", 6, "keyint=3")


def h265(tmp_path):
    return footage.make_video(str(tmp_path / "clip.h264"), ["-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25",
                                                            "-frames:v", "6", "-c:v", "libx265", "-x265-params",
                                                            "log-level=none", "-f", "hevc"])


def not_idr_first(tmp_path):
    path = stream(tmp_path, "s.h264")
    with open(path, "rb") as f:
        data = f.read()
    second = footage.packets(path)[1][0]
    sets = b"".join(data[s:e] for s, e in footage.nal_units(data[:second]) if footage.nal_type(data, s) in (7, 8))
    return edited(tmp_path, "p-first.h264", sets + data[second:])


def size_change(tmp_path):
    data = b""
    for path in (stream(tmp_path, "a.h264"), stream(tmp_path, "b.h264", size=(80, 48))):
        with open(path, "rb") as f:
            data += f.read()
    return edited(tmp_path, "two-sizes.h264", data)


def cut_inside(packet):
    """The x264 stream cut at a byte in the middle of the last NAL unit of access unit
    `packet`: it begins inside a NAL unit, and its first whole one is the next unit's."""
    def make(tmp_path):
        path = stream(tmp_path, "s.h264")
        with open(path, "rb") as f:
            data = f.read()
        pos, size, _ = footage.packets(path)[packet]
        last = [s for s, e in footage.nal_units(data) if pos <= s < pos + size][-1]
        return edited(tmp_path, "cut.h264", data[last + (pos + size - last) // 2:])
    return make


def raw_frames(tmp_path):
    return footage.make_video(str(tmp_path / "frames.yuv"), ["-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v",
                                                             "2", "-f", "rawvideo", "-pix_fmt", "yuv420p"])


def raw_samples(tmp_path):
    return footage.make_video(str(tmp_path / "samples.pcm"), ["-f", "lavfi", "-i", footage.NOISE % (32000, "0.1"),
                                                              "-ac", "1", "-f", "s16le"])


def folder(tmp_path):
    os.makedirs(str(tmp_path / "clips.y4m"))
    return str(tmp_path / "clips.y4m")


def wav_patched(offset_of, value, codec="pcm_s16le", channels=1):
    """A WAV file with a 16- or 32-bit field rewritten: offset_of(data) gives (offset, size)."""
    def make(tmp_path):
        path = footage.make_video(str(tmp_path / "s.wav"), ["-f", "lavfi", "-i", footage.NOISE % (32000, "0.1"),
                                                            "-ac", str(channels), "-c:a", codec])
        with open(path, "rb") as f:
            data = bytearray(f.read())
        at, size = offset_of(bytes(data))
        data[at:at + size] = value.to_bytes(size, "little")
        return edited(tmp_path, "bad.wav", bytes(data))
    return make


def block_align(data):
    return data.index(b"fmt ") + 8 + 12, 2


def data_size(data):
    return data.index(b"data") + 4, 4


def codec_file(codec, name, channels=1, extra=()):
    def make(tmp_path):
        return footage.make_video(str(tmp_path / name), ["-f", "lavfi", "-i", footage.NOISE % (32000, "0.1"),
                                                         "-ac", str(channels), "-c:a", codec] + list(extra))
    return make


def container(name, fmt):
    def make(tmp_path):
        return footage.make_video(str(tmp_path / name), ["-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=25" % (W, H),
                                                         "-frames:v", "6", "-c:v", "libx264", "-f", fmt])
    return make


def no_whole_frame(tmp_path):
    with open(good_y4m(tmp_path), "rb") as f:
        data = f.read()
    return edited(tmp_path, "short.y4m", data[:data.index(b"FRAME") + 6 + 100])


def overlong(tmp_path):
    return y4m_with_header("YUV4MPEG2 W64 H48 F25:1 C420jpeg X" + "Y" * 2000)(tmp_path)


FOOTAGE, SOUND = "FOOTAGE", "SOUND"
# id, setting, file maker, options, what the message says, whether it gives a fixing command
CASES = [
    pytest.param(FOOTAGE, lambda p: str(p / "missing.y4m"), "", "no such file", False, id="missing"),
    pytest.param(FOOTAGE, lambda p: edited(p, "empty.y4m", b""), "", "the file is empty", False, id="empty"),
    pytest.param(FOOTAGE, folder, "", "a folder, not a file", False, id="folder"),
    pytest.param(FOOTAGE, no_whole_frame, "", "no whole frame", False, id="no-whole-frame"),
    pytest.param(FOOTAGE, y4m_with_header("YUV4MPEG2 W80 H48 F25:1 C420jpeg"), "", "disagrees with the data", False,
                 id="header-disagrees"),
    pytest.param(FOOTAGE, overlong, "", "header line has no end within 1024 bytes", False, id="overlong-header"),
    pytest.param(FOOTAGE, y4m_with_header("YUV4MPEG2 W6x H48 F25:1"), "", "\"W6x\" is not numeric", False,
                 id="non-numeric-tag"),
    pytest.param(FOOTAGE, y4m_with_header("YUV4MPEG2 W64 H48 F25:0"), "", "zero numerator or denominator", False,
                 id="zero-denominator"),
    pytest.param(FOOTAGE, y4m_with_header("YUV4MPEG2 W0 H48 F25:1"), "", "sides must be 1..8192", False,
                 id="side-0"),
    pytest.param(FOOTAGE, y4m_with_header("YUV4MPEG2 W8200 H48 F25:1"), "", "sides must be 1..8192", False,
                 id="side-over-8192"),
    pytest.param(FOOTAGE, y4m_with_header("YUV4MPEG2 W64 H48 F2000:1"), "", "is over 1000", True,
                 id="rate-over-1000"),
    pytest.param(FOOTAGE, lambda p: good_y4m(p, "deep.y4m", pix_fmt="yuv420p10le"), "", "C420p10 is not one",
                 True, id="10-bit"),
    pytest.param(FOOTAGE, lambda p: good_y4m(p, "c411.y4m", pix_fmt="yuv411p"), "", "C411 is not one", True,
                 id="colour-space-411"),
    pytest.param(FOOTAGE, container("clip.mp4", "mp4"), "", "an MP4 file", True, id="mp4"),
    pytest.param(FOOTAGE, container("clip.mkv", "matroska"), "", "a Matroska file", True, id="matroska"),
    pytest.param(FOOTAGE, container("clip.ts", "mpegts"), "", "an MPEG transport stream", True, id="ts"),
    pytest.param(FOOTAGE, h265, "", "an H.265 stream",
                 True, id="h265"),
    pytest.param(FOOTAGE, not_idr_first, "", "the first picture is not an IDR", True, id="first-not-idr"),
    # Cut at an arbitrary byte: known by the start codes that follow, re-encoded, not made a Y4M.
    pytest.param(FOOTAGE, cut_inside(0), "", "the stream begins inside a NAL unit (its first start code is at byte ",
                 True, id="cut-inside-a-nal"),
    pytest.param(FOOTAGE, cut_inside(0), "", "), and its first picture is not an IDR picture; re-encode it with: "
                 "ffmpeg -f h264 -i ", True, id="cut-first-picture-not-idr"),
    # A fixed file never takes the input's name: a clip.h264 that is an MP4, a clip.y4m that is an AVI.
    pytest.param(FOOTAGE, container("clip.h264", "mp4"), "", "-f h264 %(dir)s/clip-fixed.h264;", True,
                 id="mp4-named-h264"),
    pytest.param(FOOTAGE, container("clip.y4m", "avi"), "", "an AVI file, not a YUV4MPEG2 file nor an H.264 elementary "
                 "stream; convert it with: ffmpeg -i %(dir)s/clip.y4m -an -pix_fmt yuv420p %(dir)s/clip-fixed.y4m;",
                 True, id="avi-named-y4m"),
    # No conversion between sound and video, none without the layout of headerless data.
    pytest.param(FOOTAGE, codec_file("pcm_s16le", "sound.wav"), "", "a WAV file: sound, not footage; give it as "
                 "ZORV_SIM_SOUND", False, id="wav-as-footage"),
    pytest.param(FOOTAGE, codec_file("libmp3lame", "sound.mp3"), "", "an MP3 file: sound, not footage", False,
                 id="mp3-as-footage"),
    pytest.param(FOOTAGE, raw_frames, "", "not a YUV4MPEG2 file nor an H.264 elementary stream; headerless frames need "
                 "the option raw=yuyv422|yuv420p|yv12:WIDTHxHEIGHT[@FPS]", False, id="headerless-frames"),
    pytest.param(SOUND, lambda p: good_y4m(p), "", "a YUV4MPEG2 file: video, not sound; give it as ZORV_SIM_FOOTAGE",
                 False, id="y4m-as-sound"),
    pytest.param(SOUND, lambda p: stream(p, "s.h264"), "", "an H.264 elementary stream: video, not sound", False, id="h264-as-sound"),
    pytest.param(SOUND, container("clip.mp4", "mp4"), "", "an MP4 file, not a WAV file; if it holds sound, ffmpeg's "
                 "-vn -ac 1 -c:a pcm_s16le makes a WAV file of it", False, id="mp4-as-sound"),
    pytest.param(SOUND, raw_samples, "", "not a WAV file; headerless samples need the option raw=s16le:RATE:CHANNELS",
                 False, id="headerless-samples"),
    pytest.param(FOOTAGE, size_change, "", "the picture size changes from 64x48 to 80x48", True,
                 id="size-change"),
    pytest.param(FOOTAGE, lambda p: edited(p, "short.yuv", bytes(1000)), "?raw=yuv420p:64x48", "no whole frame",
                 False, id="raw-no-whole-frame"),
    pytest.param(FOOTAGE, lambda p: good_y4m(p), "?start=3", "start=3 is beyond the last frame, 2", False,
                 id="start-beyond"),
    pytest.param(SOUND, codec_file("adpcm_ms", "adpcm.wav"), "", "the codec (format 0x0002", True, id="wav-adpcm"),
    pytest.param(SOUND, codec_file("pcm_s16le", "three.wav", 3), "", "3 channels", True, id="wav-3-channels"),
    pytest.param(SOUND, wav_patched(block_align, 3), "", "the block size 3 disagrees", True,
                 id="wav-block-size"),
    pytest.param(SOUND, codec_file("libmp3lame", "sound.mp3"), "", "not a WAV file", True, id="mp3-not-wav"),
]

TONE = np.round(16384 * np.sin(2 * np.pi * 1000 * np.arange(4000) / 32000))


def plays_the_default(tmp_path, setting, settings):
    """The pattern on HDMI, or the tone on the audio channel; the Result."""
    if setting == FOOTAGE:
        result, surfaces = footage.capture(tmp_path, dict(SIGNAL, **settings), 1, 0, 0)
        assert len(surfaces) == 1, repr(result)
        pattern.assert_pictures_equal(surfaces[0].planes[0], pattern.yuyv_plane(W, H, 0), "the pattern")
    else:
        result, samples = footage.sound_capture(tmp_path, settings, 4000)
        assert samples.size >= 4000, repr(result)
        pattern.assert_pictures_equal(samples[:4000], TONE.astype(np.int16), "the tone", tolerance=1)
    return result


@pytest.mark.parametrize("setting, make, options, why, fixable", CASES)
def test_bad_file(tmp_path, request, setting, make, options, why, fixable):
    cid = request.node.callspec.id
    path = make(tmp_path)
    text = runs.windows_path(path) + options
    result = plays_the_default(tmp_path, setting, {setting: text})
    lines = result.stderr.splitlines()
    prefix = 'zorv: ZORV_SIM_%s="%s" ignored: %s: ' % (setting, text, runs.windows_path(path))
    assert len(lines) == 1 and lines[0].startswith(prefix) and lines[0].endswith("; using the default"), \
        "%s: stderr %r" % (cid, result.stderr)
    why = why % {"dir": str(tmp_path)}
    assert why in lines[0], "%s: %r does not say %r" % (cid, lines[0], why)
    command = re.search(r"with: (ffmpeg .*); using the default$", lines[0])
    assert bool(command) == fixable, "%s: %r" % (cid, lines[0])
    if fixable:
        # The command makes a file that plays (input options and paths as a shell takes them).
        proc = subprocess.run(command.group(1).replace("ffmpeg ", "ffmpeg -v error -y -nostdin ", 1), shell=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        assert proc.returncode == 0, "%s: %s: %s" % (cid, command.group(1), proc.stderr)
        fixed = command.group(1).split()[-1]
        fixed_result = plays_fixed(tmp_path, setting, fixed)
        assert fixed_result.stderr == "", "%s: the fixed file: %r" % (cid, fixed_result.stderr)


def plays_fixed(tmp_path, setting, path):
    if setting == FOOTAGE:
        # H.264 footage plays on an H.264 channel (HD-SDI here), anything else on HDMI in its own format.
        h264 = path.endswith(".h264")
        result, surfaces = footage.capture(tmp_path, {setting: runs.windows_path(path)}, 1, 4 if h264 else 0,
                                           2 if h264 else -1)
        assert len(surfaces) == 1, repr(result)
        return result
    result, samples = footage.sound_capture(tmp_path, {setting: runs.windows_path(path)}, 100)
    assert samples.size >= 100, repr(result)
    return result


# id, setting, file maker, bytes cut off its end, options, the notes, frames or samples played
NOTES = [
    pytest.param(FOOTAGE, lambda p: good_y4m(p), 1000, "", ["the last frame is cut off (3608 of 4608 bytes); it is "
                                                            "dropped"], 2, id="y4m-last-frame"),
    pytest.param(FOOTAGE, lambda p: footage.make_video(str(p / "f.yuv"), ["-f", "lavfi", "-i", "testsrc2=size=64x48",
                                                                          "-frames:v", "3", "-f", "rawvideo",
                                                                          "-pix_fmt", "yuv420p"]), 7,
                 "?raw=yuv420p:64x48@25", ["the last frame is cut off (4601 of 4608 bytes); it is dropped"], 2,
                 id="raw-last-frame"),
    pytest.param(FOOTAGE, lambda p: good_y4m(p), 0, "?frames=9", ["frames=9 reaches past the end; 3 frames are "
                                                                  "played"], 3, id="frames-past-the-end"),
    pytest.param(SOUND, codec_file("pcm_s16le", "s.wav", 2, ("-bitexact",)), 3, "",
                 ["the data chunk says 12800 bytes, the file holds 12797; they are played",
                  "the last sample is cut off; it is dropped"], 3199, id="wav-last-sample"),
    # Some writers to a pipe leave the data size 0; ffmpeg reads the samples to the end too.
    pytest.param(SOUND, wav_patched(data_size, 0), 0, "", ["the data chunk says 0 bytes, the file holds 6400; they "
                                                           "are played"], 3200, id="wav-data-size-0"),
]


@pytest.mark.parametrize("setting, make, drop, options, notes, plays", NOTES)
def test_cut_off_end_is_dropped_with_a_note(tmp_path, request, setting, make, drop, options, notes, plays):
    cid = request.node.callspec.id
    path = make(tmp_path)
    if drop:
        with open(path, "rb") as f:
            data = f.read()
        path = edited(tmp_path, "cut-" + os.path.basename(path), data[:-drop])
    name = runs.windows_path(path)
    if setting == FOOTAGE:
        result, surfaces = footage.capture(tmp_path, {setting: name + options}, plays + 1, 0, 0)
        frames = [s.frame_number((25, 1)) for s in surfaces]
        assert len(surfaces) == plays + 1 and frames == list(range(plays + 1)), "%s: %r" % (cid, result)
        # The play loops after the last whole frame: surface `plays` shows frame 0 again.
        assert np.array_equal(surfaces[plays].planes[0], surfaces[0].planes[0]), cid
    else:
        result, samples = footage.sound_capture(tmp_path, {setting: name}, 2 * plays)
        decoded = footage.ffmpeg_mono(path)
        assert decoded.size == plays, "%s: ffmpeg decodes %d" % (cid, decoded.size)  # and drops the cut one too
        pattern.assert_pictures_equal(samples[:2 * plays], np.tile(decoded, 2), cid)
    lines = ["zorv: ZORV_SIM_%s: %s: %s" % (setting, name, text) for text in notes]
    assert result.stderr.splitlines() == lines, "%s: stderr %r" % (cid, result.stderr)


def test_stream_cut_before_an_idr_plays_from_it(tmp_path):
    """Cut inside the last NAL unit before the second IDR picture: the bytes before the
    first start code are dropped with a note, and the rest passes through from that IDR."""
    path = cut_inside(2)(tmp_path)
    with open(path, "rb") as f:
        data = f.read()
    with open(str(tmp_path / "s.h264"), "rb") as f:
        whole = f.read()
    cut = len(whole) - len(data)
    packets = footage.packets(str(tmp_path / "s.h264"))
    name = runs.windows_path(path)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name}, 3, 4, 2)
    assert result.stderr.splitlines() == ["zorv: ZORV_SIM_FOOTAGE: %s: the stream begins inside a NAL unit; the %d "
                                          "bytes before its first start code are dropped" % (name, packets[3][0] - cut)
                                          ], repr(result)
    assert [s.planes[0].tobytes() for s in surfaces] == [whole[pos:pos + size] for pos, size, _ in packets[3:]], \
        "not access units 3, 4, 5 of the stream"


# id, options, fps, the trace text after which the file shrinks, frames it keeps, frames the
# first run plays, surfaces, restart after, what the first run's later surfaces are (hold:
# the last frame; the second run holds the last frame kept), the stderr lines (after the
# path), the FOOTAGE: lines
SHRINKS = [
    pytest.param("", 25, "FOOTAGE: C1 start", 10, 10, 18, 14, "nosignal",
                 ["the file shrank while C1 played it (frame 10 is gone): C1 has no signal now; started again, it "
                  "loops over the frames the file still holds",
                  "the file shrank and holds frames 0..9 of the play now; C1 plays them from frame 0"],
                 ['start "%s" frame 0', 'end "%s" at frame 10: nosignal (the file shrank)', 'start "%s" frame 0'],
                 id="loop-starts-again"),
    pytest.param("?end=hold", 25, "FOOTAGE: C1 start", 10, 10, 18, 14, "hold",
                 ["the file shrank while C1 played it (frame 10 is gone): C1 holds frame 9 now",
                  "the file shrank and holds frames 0..9 of the play now; C1 holds frame 9"],
                 ['start "%s" frame 0', 'end "%s" at frame 10: hold (the file shrank)', 'start "%s" frame 9'],
                 id="hold"),
    pytest.param("", 2, "FOOTAGE: C1 start", 0, 0, 4, 2, "nosignal",
                 ["the file shrank while C1 played it (frame 0 is gone): C1 has no signal now; the file holds no "
                  "frame of the play any more",
                  "the file shrank and no longer holds frame 0, where the play begins; C1 cannot start it again and "
                  "has no signal"],
                 ['start "%s" frame 0', 'end "%s" at frame 0: nosignal (the file shrank)',
                  'start "%s": no frame left (the file shrank): nosignal'],
                 id="nothing-left"),
    # Shrunk while the ended play held its last frame: the next run holds the last frame kept.
    pytest.param("?frames=12,end=hold", 25, "FOOTAGE: C1 end", 5, 12, 40, 36, "hold",
                 ["the file shrank and holds frames 0..4 of the play now; C1 holds frame 4"],
                 ['start "%s" frame 0', 'end "%s" after frame 11: hold', 'start "%s" frame 4'],
                 id="hold-after-the-end"),
]


@pytest.mark.parametrize("options, fps, when, kept, played, count, restart, after, lines, traced", SHRINKS)
def test_file_shrinking_under_a_channel(tmp_path, request, options, fps, when, kept, played, count, restart, after,
                                        lines, traced):
    """A 60-frame clip cut to `kept` frames once the trace shows `when`: the frames play, then
    the channel does what its line says; stopped and started again, it plays what the file
    still holds, or says that it cannot."""
    cid = request.node.callspec.id
    path = footage.make_video(str(tmp_path / "long.y4m"), ["-f", "lavfi", "-i", "testsrc2=size=64x48:rate=%d" % fps,
                                                           "-frames:v", "60", "-pix_fmt", "yuv420p"])
    with open(path, "rb") as f:
        data = f.read()
    frame = len(b"FRAME\n") + 4608
    header = data.index(b"\n") + 1
    name = runs.windows_path(path)
    out = str(tmp_path / "capture.bin")
    trace = runs.TraceFile()
    running = runs.start("sim_video_capture", {"FOOTAGE": name + options}, stdin="",
                         args=(runs.windows_path(out), str(count), "0", "0", str(restart)), trace=trace)
    deadline = time.time() + 30
    while when not in trace.read().text and time.time() < deadline:
        time.sleep(0.01)
    os.truncate(path, header + kept * frame)
    result = running.wait(60)
    trace.remove()
    matches = [footage.SURFACE.match(l) for l in result.stdout.splitlines() if l.startswith("surface")]
    assert len(matches) == count, "%s: %r" % (cid, result)
    widths = [int(m.group(2)) for m in matches]
    first_run = [64] * played + [64 if after == "hold" else 0] * (restart - played)
    assert widths[:restart] == first_run, "%s: widths %r" % (cid, widths)
    planes = np.fromfile(out, dtype=np.uint8)
    pictures = []
    for width in widths:
        pictures.append(planes[:2 * width * 48 if width else 0])
        planes = planes[len(pictures[-1]):]
    second = widths[restart:]
    if kept == 0:
        assert second == [0] * (count - restart), "%s: widths %r" % (cid, widths)
    else:
        shown = list(range(count - restart)) if after == "nosignal" else [kept - 1] * (count - restart)
        for k, f in enumerate(shown):
            assert np.array_equal(pictures[restart + k], pictures[f]), "%s: surface %d is not frame %d" % (
                cid, restart + k, f)
    assert result.stderr.splitlines() == ["zorv: ZORV_SIM_FOOTAGE: %s: %s" % (name, l) for l in lines], \
        "%s: %r" % (cid, result.stderr)
    assert result.trace.footage == ["C1 " + l % name for l in traced], "%s: %r" % (cid, result.trace.footage)
    result.trace.assert_balanced(cid)
