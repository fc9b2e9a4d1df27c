"""Y4M and raw footage played by video channels of zorv.dll (sim_video_capture under
Wine), against the files ffmpeg makes at test time:

  conversions  every colour space and raw layout into YUYV, YV12 and, through the
               simulator's lossless encoder, H.264 (decoded by ffmpeg): every byte is the
               rule of picture_convert.h applied to the file's samples; the signal is the
               file's size and exact rate (30000/1001 included)
  end options  loop, hold, black, nosignal, stop, start= and frames=, band=on, and the
               position carrying on across stop and start, with the trace's FOOTAGE: lines
               and the loop count on the delete line
  refusals     sizes and formats the board cannot deliver from a file
"""

import os

import numpy as np
import pytest

import footage
import pattern
import runs

W, H = 96, 64
YUYV, YV12, H264, ANY = 0, 1, 2, -1
HDMI, DVI_D, HD_SDI, COMPOSITE = 0, 1, 4, 5


def lavfi(size=(W, H), rate="10", frames=3, source="testsrc2"):
    """ffmpeg's arguments for a moving picture (testsrc2 has even sides only, testsrc any)."""
    return ["-f", "lavfi", "-i", "%s=size=%dx%d:rate=%s" % (source, size[0], size[1], rate), "-frames:v", str(frames)]


ODD = lavfi(size=(95, 63), source="testsrc")


@pytest.fixture(scope="module")
def clips(tmp_path_factory):
    """Files made on demand, once per module: name -> (path, Clip)."""
    folder = tmp_path_factory.mktemp("footage")
    made = {}

    def get(name, args, raw=None):
        key = (name, raw)
        if key not in made:
            path = str(folder / name)
            footage.make_video(path, args)
            if raw:
                clip = footage.read_raw(path, raw[0], raw[1], raw[2], raw[3])
            else:
                clip = footage.read_y4m(path)
            made[key] = (path, clip)
        return made[key]
    return get


def surface_planes(s, width, height):
    """(Y, U, V) of a YV12 surface, unpadded (plane 1 is V, plane 2 is U)."""
    ch, cw = (height + 1) // 2, (width + 1) // 2
    y = footage.unpadded(s.planes[0], s.pitches[0], width, height)
    v = footage.unpadded(s.planes[1], s.pitches[1], cw, ch)
    u = footage.unpadded(s.planes[2], s.pitches[2], cw, ch)
    return y, u, v


def check_surface(s, clip, frame, fmt, what):
    """Surface s shows footage frame `frame` of clip in fmt, byte for byte."""
    assert (s.width, s.height) == (clip.width, clip.height), "%s: %dx%d" % (what, s.width, s.height)
    expected = footage.delivered(clip, frame)
    if fmt == YUYV:
        assert s.format == YUYV and s.pitches[0] == 2 * clip.width, what
        pattern.assert_pictures_equal(s.planes[0], footage.yuyv_bytes(*expected), what)
    else:
        assert s.format == YV12, what
        for name, got, want in zip("YUV", surface_planes(s, clip.width, clip.height), footage.planar420(*expected)):
            pattern.assert_pictures_equal(got, want, "%s %s" % (what, name))


# id, file name, ffmpeg arguments, raw (pix_fmt, w, h, fps) or None, setting options, input, format
CONVERSIONS = [
    pytest.param("a420.y4m", lavfi() + ["-pix_fmt", "yuv420p"], None, "", HDMI, ANY, id="420-yuyv"),
    pytest.param("a420.y4m", lavfi() + ["-pix_fmt", "yuv420p"], None, "", DVI_D, ANY, id="420-yv12"),
    pytest.param("a422.y4m", lavfi() + ["-pix_fmt", "yuv422p"], None, "", HDMI, YUYV, id="422-yuyv"),
    pytest.param("a422.y4m", lavfi() + ["-pix_fmt", "yuv422p"], None, "", HDMI, YV12, id="422-yv12"),
    pytest.param("a444.y4m", lavfi() + ["-pix_fmt", "yuv444p"], None, "", DVI_D, YUYV, id="444-yuyv"),
    pytest.param("a444.y4m", lavfi() + ["-pix_fmt", "yuv444p"], None, "", DVI_D, ANY, id="444-yv12"),
    pytest.param("mono.y4m", lavfi(rate="30000/1001") + ["-pix_fmt", "gray"], None, "", HDMI, ANY,
                 id="mono-yuyv-ntsc-rate"),
    pytest.param("mono.y4m", lavfi(rate="30000/1001") + ["-pix_fmt", "gray"], None, "", COMPOSITE, YV12,
                 id="mono-yv12-composite"),
    pytest.param("full.y4m", lavfi() + ["-pix_fmt", "yuvj420p"], None, "", HDMI, ANY, id="full-range-yuyv"),
    pytest.param("full.y4m", lavfi() + ["-pix_fmt", "yuvj420p"], None, "", DVI_D, ANY, id="full-range-yv12"),
    pytest.param("tff.y4m", lavfi() + ["-vf", "setfield=tff", "-pix_fmt", "yuv422p"], None, "", HDMI, ANY,
                 id="interlaced-frames"),
    pytest.param("odd.y4m", ODD + ["-pix_fmt", "yuv420p"], None, "", HDMI, ANY,
                 id="odd-size-yuyv"),
    pytest.param("oddh444.y4m", lavfi(size=(96, 63), source="testsrc") + ["-pix_fmt", "yuv444p"], None, "", DVI_D,
                 ANY, id="odd-height-444-yv12"),
    pytest.param("yuyv.raw", lavfi() + ["-f", "rawvideo", "-pix_fmt", "yuyv422"], ("yuyv422", W, H, (12, 1)),
                 "?raw=yuyv422:96x64@12", DVI_D, ANY, id="raw-yuyv422-yv12"),
    pytest.param("i420.raw", lavfi() + ["-f", "rawvideo", "-pix_fmt", "yuv420p"], ("yuv420p", W, H, (60, 1)),
                 "?raw=yuv420p:96x64", HDMI, ANY, id="raw-yuv420p-input-rate"),
    pytest.param("i420.raw", lavfi() + ["-f", "rawvideo", "-pix_fmt", "yuv420p"], ("yv12", W, H, (10, 1)),
                 "?raw=yv12:96x64@10", HDMI, ANY, id="raw-yv12-yuyv"),
]


@pytest.mark.parametrize("name, args, raw, options, input_code, fmt", CONVERSIONS)
def test_conversion(clips, tmp_path, request, name, args, raw, options, input_code, fmt):
    cid = request.node.callspec.id
    path, clip = clips(name, args, raw)
    count = 5  # of 3 frames: the play loops
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": runs.windows_path(path) + options}, count,
                                       input_code, fmt)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (cid, result)
    assert len(surfaces) == count, "%s: %d surfaces" % (cid, len(surfaces))
    delivered = YV12 if fmt == YV12 or (fmt == ANY and input_code == DVI_D) else YUYV
    for n, s in enumerate(surfaces):
        assert s.frame_number(clip.fps) == n, "%s: surface %d timestamp %d at %r fps" % (cid, n, s.timestamp, clip.fps)
        check_surface(s, clip, n % len(clip.frames), delivered, "%s surface %d" % (cid, n))
    result.trace.assert_balanced(cid)
    assert result.trace.footage[0] == 'C1 start "%s" frame 0' % runs.windows_path(path), result.trace.footage


def test_a_name_outside_the_ansi_code_page(clips, tmp_path):
    """The path is opened by its wide-character name: Greek and CJK letters in it."""
    source, clip = clips("a420.y4m", lavfi() + ["-pix_fmt", "yuv420p"])
    path = str(tmp_path / "Λήψη 映像.y4m")
    os.symlink(source, path)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": runs.windows_path(path)}, 2)
    assert result.code == 0 and result.stderr == "" and len(surfaces) == 2, repr(result)
    check_surface(surfaces[1], clip, 1, YUYV, "non-ASCII name")


def test_raw_footage_through_the_lossless_encoder(clips, tmp_path):
    path, clip = clips("a422.y4m", lavfi() + ["-pix_fmt", "yuv422p"])
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": "4:" + runs.windows_path(path), "ENCODER": "lossless"},
                                       5, HD_SDI, H264)
    assert result.code == 0 and len(surfaces) == 5, repr(result)
    stream = str(tmp_path / "stream.h264")
    with open(stream, "wb") as f:
        for s in surfaces:
            assert (s.width, s.height, s.format) == (W, H, H264)
            f.write(s.planes[0].tobytes())
    pictures = pattern.decode_h264(stream, W, H)
    assert len(pictures) == 5
    for n, picture in enumerate(pictures):
        for name, got, want in zip("YUV", picture, footage.planar420(*footage.delivered(clip, n % 3))):
            pattern.assert_pictures_equal(got, want, "picture %d %s" % (n, name))


def five_frames(clips):
    return clips("five.y4m", lavfi(rate="25", frames=5) + ["-pix_fmt", "yuv420p"])


BLACK, NO_SIGNAL = "black", "nosignal"
# id, options, surfaces asked for, restart after, frames expected (footage frame, BLACK or
# NO_SIGNAL), FOOTAGE: lines after the path, loops on the delete line
ENDS = [
    pytest.param("", 12, 0, [0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1], ["start frame 0"], 2, id="loop"),
    pytest.param("?end=hold", 8, 0, [0, 1, 2, 3, 4, 4, 4, 4], ["start frame 0", "end after frame 4: hold"], 0,
                 id="hold"),
    pytest.param("?end=black", 7, 0, [0, 1, 2, 3, 4, BLACK, BLACK], ["start frame 0", "end after frame 4: black"],
                 0, id="black"),
    pytest.param("?end=nosignal", 7, 0, [0, 1, 2, 3, 4, NO_SIGNAL, NO_SIGNAL],
                 ["start frame 0", "end after frame 4: nosignal"], 0, id="nosignal"),
    pytest.param("?end=stop", 9, 0, [0, 1, 2, 3, 4], ["start frame 0", "end after frame 4: stop"], 0, id="stop"),
    pytest.param("?start=1,frames=2", 5, 0, [1, 2, 1, 2, 1], ["start frame 1"], 2, id="start-frames-loop"),
    pytest.param("?start=3,end=hold", 4, 0, [3, 4, 4, 4], ["start frame 3", "end after frame 4: hold"], 0,
                 id="start-hold"),
    pytest.param("?end=loop", 9, 3, [0, 1, 2, 3, 4, 0, 1, 2, 3], ["start frame 0", "start frame 3"], 1,
                 id="restart-carries-on"),
]


@pytest.mark.parametrize("options, count, restart, frames, lines, loops", ENDS)
def test_end_options(clips, tmp_path, request, options, count, restart, frames, lines, loops):
    cid = request.node.callspec.id
    path, clip = five_frames(clips)
    name = runs.windows_path(path)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name + options}, count, HDMI, YUYV, restart,
                                       seconds=10)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (cid, result)
    assert len(surfaces) == len(frames), "%s: %d surfaces, expected %d" % (cid, len(surfaces), len(frames))
    for n, (s, f) in enumerate(zip(surfaces, frames)):
        what = "%s surface %d" % (cid, n)
        if f == NO_SIGNAL:
            assert (s.width, s.height, s.sizes, s.pitches) == (0, 0, [0, 0, 0], [0, 0, 0]), what
        elif f == BLACK:
            black = footage.yuyv_bytes(*(np.full((H, W), v, dtype=np.uint8) for v in (16, 128, 128)))
            pattern.assert_pictures_equal(s.planes[0], black, what)
        else:
            check_surface(s, clip, f, YUYV, what)
    trace = result.trace
    trace.assert_balanced(cid)
    expected = []
    for line in lines:
        verb, rest = line.split(" ", 1)
        expected.append('C1 %s "%s" %s' % (verb, name, rest))
    assert trace.footage == expected, "%s: FOOTAGE lines %r, expected %r" % (cid, trace.footage, expected)
    delete = trace.first("ZorvDeleteVideoChannel")
    assert delete.notes == ["delivered %d" % len(frames), "loops %d" % loops], "%s: %s" % (cid, delete.line)


def test_bands_over_the_footage(clips, tmp_path):
    path, clip = five_frames(clips)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": runs.windows_path(path) + "?band=on"}, 7, DVI_D,
                                       YV12)
    assert result.code == 0 and len(surfaces) == 7, repr(result)
    band = pattern.band_height(H)
    for n, s in enumerate(surfaces):
        y, u, v = surface_planes(s, W, H)
        assert pattern.read_frame_number(y) == n and pattern.read_frame_number(y, bottom=True) == n, n
        py, pu, pv = footage.planar420(*pattern.pattern_pixels(W, H, n))
        ey, eu, ev = footage.planar420(*footage.delivered(clip, n % 5))
        rows = np.r_[0:band, H - band:H]
        ey, eu, ev = ey.copy(), eu.copy(), ev.copy()
        ey[rows], eu[rows[::2] // 2], ev[rows[::2] // 2] = py[rows], pu[rows[::2] // 2], pv[rows[::2] // 2]
        for name, got, want in zip("YUV", (y, u, v), (ey, eu, ev)):
            pattern.assert_pictures_equal(got, want, "surface %d %s" % (n, name))


YV12_ODD = ", and YV12 needs an even width (one chroma sample for each two pixels); the channel is refused: "
# id, file (None: no footage), ZORV_SIM_VIDEO, input, format, status, the line (after "zorv: "; PATH is
# the footage's), and the ZORV_SIM_VIDEO it gives as the way out (None: the footage must change)
REFUSALS = [
    pytest.param("odd.y4m", "", DVI_D, ANY, 8, "ZORV_SIM_FOOTAGE: PATH: the footage on input 1 is 95x63" + YV12_ODD +
                 "ask for YUYV with /yuyv in ZORV_SIM_VIDEO (1:95x63@10/yuyv), or give it an even width, such as "
                 "94x63", "1:95x63@10/yuyv", id="odd-width-footage-yv12-input"),
    pytest.param(None, "1:1279x719@60/yv12", DVI_D, ANY, 8, "ZORV_SIM_VIDEO: input 1 gives 1279x719" + YV12_ODD +
                 "ask for YUYV with /yuyv in ZORV_SIM_VIDEO (1:1279x719@60/yuyv), or give it an even width, such as "
                 "1278x719", "1:1279x719@60/yuyv", id="odd-width-signal-yv12-input"),
    pytest.param(None, "0:1279x719@29.97", HDMI, YV12, 8, "ZORV_SIM_VIDEO: input 0 gives 1279x719" + YV12_ODD +
                 "the program asks for YV12: give it an even width, such as 1278x719", "0:1278x719@29.97",
                 id="odd-width-yv12-asked"),
    pytest.param("odd.y4m", "", HD_SDI, H264, 8, "ZORV_SIM_FOOTAGE: PATH: the footage on input 4 is 95x63, and the "
                 "board's H.264 encoder takes even sides only; the channel is refused: give it an even size, such as "
                 "94x62", None, id="odd-size-h264-encoder"),
]


@pytest.mark.parametrize("name, video, input_code, fmt, status, line, way_out", REFUSALS)
def test_refusals(clips, tmp_path, request, name, video, input_code, fmt, status, line, way_out):
    """A size the input cannot give in the format asked: the status, and one line that says
    why and the way out, which then works."""
    cid = request.node.callspec.id
    settings = {"VIDEO": video} if video else {}
    if name:
        path, _ = clips(name, ODD + ["-pix_fmt", "yuv420p"])
        settings["FOOTAGE"] = runs.windows_path(path)
        line = line.replace("PATH", settings["FOOTAGE"])
    result, surfaces = footage.capture(tmp_path, settings, 1, input_code, fmt)
    assert result.code == status and surfaces == [], "%s: %r" % (cid, result)
    assert [l for l in result.stderr.splitlines() if l.startswith("zorv:")] == ["zorv: " + line], \
        "%s: %r" % (cid, result.stderr)
    if way_out:
        result, surfaces = footage.capture(tmp_path, dict(settings, VIDEO=way_out), 1, input_code, fmt)
        assert result.code == 0 and result.stderr == "" and len(surfaces) == 1, "%s: %r" % (cid, result)
