"""H.264 footage passed through as the board's encoder output (sim_video_capture under
Wine), against x264 streams that ffmpeg makes at test time: the surfaces carry exactly the
source's access units as ffprobe lists them, from an IDR picture on, looping; each run
begins at an IDR, with the SPS and PPS in front when that IDR lacks them, so the recording
decodes on its own; the signal is the SPS's cropped size and VUI rate; YUYV and YV12 are
refused (the board has no decoder)."""


import pytest

import footage
import pattern
import runs

H264, YUYV, YV12 = 2, 0, 1
HD_SDI, HDMI = 4, 0


def source_units(path):
    """The source's access units (bytes), IDR flags, as ffprobe's packet list cuts them."""
    with open(path, "rb") as f:
        data = f.read()
    rows = footage.packets(path)
    assert sum(size for _, size, _ in rows) == len(data) and rows[0][0] == 0, "packets do not tile the file"
    return [data[pos:pos + size] for pos, size, _ in rows], [key for _, _, key in rows]


def decodes(path):
    """Pictures ffmpeg decodes from an Annex B file (their framemd5 lines), failing on any
    decoder error."""
    lines = pattern.ffmpeg_h264(path, pix_fmt=None, muxer="framemd5").decode().splitlines()
    return [line for line in lines if line and not line.startswith("#")]


def parameter_sets(unit):
    return b"".join(unit[s:e] for s, e in footage.nal_units(unit) if footage.nal_type(unit, s) in (7, 8))


# id, size, rate, frames, x264 parameters, SPS/PPS only at the start, setting options,
# restart after, first source unit, fps
STREAMS = [
    pytest.param((320, 240), "30", 24, "slices=4:bframes=2:aud=1:keyint=10", False, "", 0, 0, (30, 1),
                 id="slices-bframes-aud"),
    pytest.param((320, 180), "25", 20, "bframes=3:keyint=8", False, "", 0, 0, (25, 1),
                 id="bframes-no-aud-cropped"),
    pytest.param((176, 144), "30000/1001", 20, "slices=3:bframes=0:keyint=6", True, "?start=9", 0, 6,
                 (30000, 1001), id="slices-start-between-idrs"),
    pytest.param((176, 144), "30", 20, "bframes=2:keyint=5:aud=1", True, "", 7, 0, (30, 1),
                 id="aud-restart-at-idr-without-headers"),
]


@pytest.mark.parametrize("size, rate, frames, params, once, options, restart, first, fps", STREAMS)
def test_access_units_pass_through(tmp_path, request, size, rate, frames, params, once, options, restart, first,
                                   fps):
    cid = request.node.callspec.id
    path = footage.x264_stream(str(tmp_path / "source.h264"), size, rate, frames, params)
    if once:
        footage.headers_once(path)
    units, keys = source_units(path)
    assert len(units) == frames and keys[first], "%s: %d source units" % (cid, len(units))
    count = 2 * frames + 3
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": runs.windows_path(path) + options}, count,
                                       HD_SDI, H264, restart)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (cid, result)
    assert len(surfaces) == count, "%s: %d surfaces" % (cid, len(surfaces))
    played = list(range(first, frames))
    order = (played * 4)[:count]
    if restart:
        # The second run begins at the IDR at or before the position it reached.
        idr = max(i for i in range(first, order[restart] + 1) if keys[i])
        order = order[:restart] + (list(range(idr, frames)) + played * 4)[:count - restart]
    run_starts = [0] + ([restart] if restart else [])
    recording = b""
    for n, (s, source) in enumerate(zip(surfaces, order)):
        assert (s.width, s.height, s.format, s.pitches[0]) == (size[0], size[1], H264, 0), "%s: %d" % (cid, n)
        assert s.frame_number(fps) == n, "%s: surface %d timestamp %d" % (cid, n, s.timestamp)
        unit = units[source]
        if n in run_starts and not parameter_sets(unit):
            # The sets in force go in front, after a delimiter.
            aud = footage.nal_units(unit)[0][1] if footage.nal_type(unit, 0) == 9 else 0
            unit = unit[:aud] + parameter_sets(units[0]) + unit[aud:]
        got = s.planes[0].tobytes()
        assert got == unit, "%s: surface %d is not source access unit %d (%d bytes, %d expected)" % (
            cid, n, source, len(got), len(unit))
        recording += got
    # Each run's part of the recording decodes on its own.
    for begin, end in zip(run_starts, run_starts[1:] + [count]):
        part = str(tmp_path / ("run%d.h264" % begin))
        with open(part, "wb") as f:
            f.write(b"".join(s.planes[0].tobytes() for s in surfaces[begin:end]))
        assert len(decodes(part)) == end - begin, "%s: run from %d" % (cid, begin)
    trace = result.trace
    trace.assert_balanced(cid)
    assert trace.footage[0] == 'C1 start "%s" frame %d' % (runs.windows_path(path), first), trace.footage


OUT_OF_PLACE = "; put the entry on an H.264 input, e.g. 4:%s (HD-SDI, the input of zorvH264Acquisition)"
IN_PLACE = "; on this input only a channel that asks for H.264 plays it, as zorvH264Acquisition does on HD-SDI"


@pytest.mark.parametrize("fmt, entry_input, input_code, outcome, way", [
    (YUYV, "", HD_SDI, "YUYV, so it is refused", OUT_OF_PLACE),
    (YV12, "", HD_SDI, "YV12, so it is refused", OUT_OF_PLACE),
    (-1, "", HDMI, "any format, so it gets H.264 surfaces, which the viewers and zorvYuvAcquisition do not show",
     OUT_OF_PLACE),
    (-1, "4:", HD_SDI, "any format, so it gets H.264 surfaces, which the viewers and zorvYuvAcquisition do not show",
     IN_PLACE),
], ids=["yuyv", "yv12", "any", "any-on-its-own-input"])
def test_formats(tmp_path, fmt, entry_input, input_code, outcome, way):
    """The footage's signal is H.264 on every input: only H.264 (asked for, or the signal's
    format) is delivered, and a channel that asks for another format or any is told why
    and where the entry belongs."""
    path = footage.x264_stream(str(tmp_path / "s.h264"), (160, 120), "10", 5, "keyint=5")
    name = runs.windows_path(path)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": entry_input + name}, 2, input_code, fmt)
    if fmt == -1:
        assert result.code == 0 and [s.format for s in surfaces] == [H264, H264], repr(result)
    else:
        assert result.code == 7 and surfaces == [], repr(result)
    assert [l for l in result.stderr.splitlines() if l.startswith("zorv:")] == [
        "zorv: ZORV_SIM_FOOTAGE: %s: input %d plays this H.264 footage, which only an H.264 channel carries (the "
        "board has no decoder); this channel asks for %s%s" % (name, input_code, outcome, way.replace("%s", name))
    ], result.stderr
    # The way out: on input 4 the H.264 channel plays it without a word, and HDMI keeps the pattern.
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": "4:" + name}, 1, HD_SDI, H264)
    assert result.code == 0 and result.stderr == "" and surfaces[0].format == H264, repr(result)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": "4:" + name}, 1, HDMI, -1)
    assert result.code == 0 and result.stderr == "" and surfaces[0].width == 1920, repr(result)


def test_hold_after_the_last_access_unit(tmp_path):
    """end=hold on a passed-through stream: after the last access unit, empty access units
    (plane 0 of 0 bytes) of the picture's size, so a decoder keeps the last picture."""
    path = footage.x264_stream(str(tmp_path / "s.h264"), (160, 120), "10", 4, "keyint=4")
    units, _ = source_units(path)
    name = runs.windows_path(path)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": name + "?end=hold"}, 7, HD_SDI, H264, seconds=10)
    assert result.code == 0 and result.stderr == "" and len(surfaces) == 7, repr(result)
    assert [s.planes[0].tobytes() for s in surfaces[:4]] == units
    for n, s in enumerate(surfaces[4:], 4):
        assert (s.width, s.height, s.format, s.sizes, s.pitches) == (160, 120, H264, [0, 0, 0], [0, 0, 0]), \
            "surface %d: %dx%d format %d sizes %r" % (n, s.width, s.height, s.format, s.sizes)
        assert s.frame_number((10, 1)) == n, "surface %d timestamp %d" % (n, s.timestamp)
    assert result.trace.footage == ['C1 start "%s" frame 0' % name, 'C1 end "%s" after frame 3: hold' % name], \
        result.trace.footage
