"""An H.264 channel of zorv.dll on the lossless writer (ZORV_SIM_ENCODER=lossless) end to
end: the access units its surfaces carry, written to a file in delivery order, decode with
ffmpeg to exactly the test pattern, frame after frame, with the signal's frame rate; the surface
records carry width, height, pitch 0, format 2 and the frame clock's
timestamps; the trace is balanced.
"""
import os
import re
import subprocess

import pytest

import footage
import pattern

# ZORV_SIM_VIDEO, width, height, fps (num, den), surfaces, IDR interval, first timestamp,
# malformed settings.  The last case gives two malformed settings: each is reported once on
# stderr and replaced by its default (one board of type 0, the default HD-SDI signal).
CASES = [
    pytest.param("4:176x144@50", 176, 144, (50, 1), 10, 4, None, False, id="qcif_idr_every_4"),
    pytest.param("4:90x50@29.97", 90, 50, (2997, 100), 7, 3, "9223372036854775800", False,
                 id="cropped_odd_macroblocks"),
    pytest.param("4:1920x1080", 1920, 1080, (60, 1), 4, 50, None, True, id="hd_sdi_default_1080p60_bad_settings"),
]
BAD_SETTINGS = {"BOARDS": "0,zz"}
COMPLAINT = re.compile(r'^zorv: ZORV_SIM_(BOARDS|VIDEO)="[^"]*" ignored: .+; using the default$')
ZORV_INPUT_HD_SDI, H264 = 4, 2


def frame_rate(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=r_frame_rate", "-of", "default=nw=1:nk=1", path],
                         capture_output=True, text=True, check=True).stdout.strip()
    num, den = out.split("/")
    return int(num), int(den)


@pytest.mark.parametrize("video, width, height, fps, count, idr, first, bad", CASES)
def test_channel_decodes_to_the_pattern(video, width, height, fps, count, idr, first, bad, tmp_path, request):
    cid = request.node.callspec.id
    num, den = fps
    settings = {"VIDEO": video, "ENCODER": "lossless"}
    if first:
        settings["TIMESTAMP"] = first
    if bad:
        settings.update(BAD_SETTINGS)
    result, surfaces = footage.capture(tmp_path, settings, count, ZORV_INPUT_HD_SDI, H264, idr=idr,
                                       name=cid + ".h264")
    path = str(tmp_path / (cid + ".h264"))
    assert result.code == 0, "%s: exit %d, stderr %r" % (cid, result.code, result.stderr)
    complaints = result.stderr.splitlines()
    if bad:
        assert len(complaints) == 2 and all(COMPLAINT.match(l) for l in complaints), \
            "%s: stderr %r" % (cid, result.stderr)
        assert {COMPLAINT.match(l).group(1) for l in complaints} == {"BOARDS", "VIDEO"}, complaints
    else:
        assert complaints == [], "%s: stderr %r" % (cid, result.stderr)
    result.trace.assert_balanced(cid)
    assert len(surfaces) == count, "%s: surface lines %r" % (cid, result.stdout)
    base = int(first or 0)
    for n, s in enumerate(surfaces):
        assert (s.index, s.width, s.height, s.pitches[0], s.format) == (n, width, height, 0, H264), \
            "%s: surface %d: %dx%d pitch %d format %d" % (cid, n, s.width, s.height, s.pitches[0], s.format)
        assert s.sizes[1:] == [0, 0], "%s: surface %d sizes %r" % (cid, n, s.sizes)
        assert s.timestamp == (base + n * 10000000 * den // num) % (1 << 64), "%s: timestamp %d" % (cid, s.timestamp)
    total = sum(s.sizes[0] for s in surfaces)
    assert os.path.getsize(path) == total, "%s: file %d bytes, surfaces %d" % (cid, os.path.getsize(path), total)
    pictures = pattern.decode_h264(path, width, height)
    assert len(pictures) == count, "%s: %d pictures decoded, %d surfaces" % (cid, len(pictures), count)
    for n, (y, u, v) in enumerate(pictures):
        ey, ev, eu = pattern.yv12_planes(width, height, n)
        pattern.assert_pictures_equal(y, ey, "%s frame %d Y" % (cid, n))
        pattern.assert_pictures_equal(u, eu, "%s frame %d U" % (cid, n))
        pattern.assert_pictures_equal(v, ev, "%s frame %d V" % (cid, n))
    got = frame_rate(path)
    assert got[0] * den == got[1] * num, "%s: ffprobe frame rate %r, expected %d/%d" % (cid, got, num, den)
