"""x264 behind the H.264 channels of zorv.dll (the default encoder), judged by ffprobe and
ffmpeg on what sim_video_capture records under Wine:

  rate control  10 s of moving footage (a photograph zoomed by ffmpeg, looping): CBR holds
                the bitrate within 5 % and no one-second window above 1.5 times it, VBR the
                average within 10 %; an IDR exactly every idrInterval pictures and no other,
                SPS and PPS before each; one access unit per picture, in capture order with
                its timestamp; PSNR against the source frames
  profiles      profile_idc, constraint flags, level_idc of the SPS and the PPS's entropy
                coder (CAVLC or CABAC) for both profiles, explicit and chosen levels, on the
                pattern (PSNR against it); ZORV_SIM_ENCODER's lossless writer and a
                malformed value
  refusals      a level that cannot hold the signal is refused when the record is set
  restarts      raw footage through x264, stopped and started: each run a stream of its own
                from an IDR, the position carrying on
  end=black     on H.264 passthrough, black pictures from x264, a stream from an IDR
"""

import re
import subprocess

import numpy as np
import pytest

import footage
import pattern
import runs

HD_SDI, H264 = 4, 2
AUD, SEI, SPS, PPS, IDR_SLICE, SLICE = 9, 6, 7, 8, 5, 1
COMPLAINT = re.compile(r'^zorv: ZORV_SIM_ENCODER="bogus" ignored: .+; using the default$')


def record(idr, rate_control=0, profile=1, level=0, bitrate=6000):
    """sim_video_capture's RECORD argument."""
    return "%d,%d,%d,%d,%d" % (idr, rate_control, profile, level, bitrate)


def write_stream(surfaces, path):
    with open(path, "wb") as f:
        for s in surfaces:
            f.write(s.planes[0].tobytes())
    return path


def unit_types(s):
    data = s.planes[0].tobytes()
    return [footage.nal_type(data, start) for start, _ in footage.nal_units(data)]


def rbsp(data, start):
    """The bytes of the NAL unit at `start` after its header, emulation prevention removed."""
    begin = data.index(b"\x00\x00\x01", start) + 4
    end = data.find(b"\x00\x00\x01", begin)
    return re.sub(b"\x00\x00\x03", b"\x00\x00", data[begin:end if end >= 0 else len(data)])


def bits(payload):
    for byte in payload:
        for k in range(7, -1, -1):
            yield (byte >> k) & 1


def read_ue(stream):
    zeros = 0
    while next(stream) == 0:
        zeros += 1
    value = 0
    for _ in range(zeros):
        value = (value << 1) | next(stream)
    return (1 << zeros) - 1 + value


def stream_headers(s):
    """(profile_idc, constraint byte, level_idc, entropy_coding_mode_flag) of the SPS and PPS
    an access unit carries."""
    data = s.planes[0].tobytes()
    units = {footage.nal_type(data, start): start for start, _ in footage.nal_units(data)}
    sps = rbsp(data, units[SPS])
    pps = bits(rbsp(data, units[PPS]))
    read_ue(pps)  # pic_parameter_set_id
    read_ue(pps)  # seq_parameter_set_id
    return sps[0], sps[1], sps[2], next(pps)


def key_pictures(path):
    """Indices of the pictures ffprobe finds key (IDR) and of those of type I."""
    proc = subprocess.run(["ffprobe", "-v", "error", "-f", "h264", "-show_entries", "frame=key_frame,pict_type",
                           "-of", "csv=p=0", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert proc.returncode == 0, proc.stderr
    rows = [line.split(",") for line in proc.stdout.split()]
    return [i for i, r in enumerate(rows) if r[0] == "1"], [i for i, r in enumerate(rows) if r[1] == "I"]


def mean_psnr(pictures, expected):
    """The mean over pictures of the worst plane's PSNR; `expected` gives (Y, U, V) of picture n."""
    return float(np.mean([min(pattern.psnr(got, want) for got, want in zip(p, expected(n)))
                          for n, p in enumerate(pictures)]))


def user_data(s):
    """Whether an access unit carries SEI user data (x264 signs its first picture so)."""
    data = s.planes[0].tobytes()
    return any(footage.nal_type(data, start) == SEI and rbsp(data, start)[:1] == b"\x05"
               for start, _ in footage.nal_units(data))


def check_stream(surfaces, width, height, fps, idr, what):
    """One access unit per picture, in capture order with its timestamp: a delimiter first, SPS
    and PPS before each IDR and only there, an IDR exactly every `idr` pictures; no encoder's
    signature (SEI user data)."""
    num, den = fps
    for n, s in enumerate(surfaces):
        assert (s.index, s.width, s.height, s.format) == (n, width, height, H264), "%s: surface %d" % (what, n)
        assert s.timestamp == n * 10000000 * den // num, "%s: surface %d timestamp %d" % (what, n, s.timestamp)
        types = unit_types(s)
        slices = {t for t in types if t in (IDR_SLICE, SLICE)}
        if n % idr == 0:
            assert types[:3] == [AUD, SPS, PPS] and slices == {IDR_SLICE}, "%s: IDR %d: %r" % (what, n, types)
        else:
            assert types[0] == AUD and slices == {SLICE} and SPS not in types, "%s: picture %d: %r" % (
                what, n, types)
        assert not user_data(s), "%s: picture %d carries SEI user data" % (what, n)


@pytest.fixture(scope="module")
def moving(tmp_path_factory):
    """Two seconds of a photograph zoomed and panned, 640x360 at 30 pictures a second, grain
    over the second second (a second far costlier to code than the first, which a rate control
    without VBV spends nearly twice the bitrate on): (path, Clip)."""
    path = str(tmp_path_factory.mktemp("moving") / "coffee.y4m")
    footage.make_video(path, [
        "-loop", "1", "-framerate", "30", "-i", "/usr/lib/python3/dist-packages/skimage/data/coffee.png", "-vf",
        "zoompan=z='1+0.01*in':x='iw/2-iw/zoom/2+4*in':y='ih/2-ih/zoom/2':d=1:s=640x360:fps=30,format=yuv420p,"
        "noise=alls=30:allf=t:enable='gte(n\\,30)'",
        "-frames:v", "60"])
    return path, footage.read_y4m(path)


# id, rate control, bitrate (kbit/s), tolerance of the 10 s average, limit of a one-second window
RATES = [
    pytest.param(0, 1000, 0.05, 1.5, id="cbr"),
    pytest.param(1, 1000, 0.10, None, id="vbr"),
]


@pytest.mark.parametrize("rate_control, bitrate, tolerance, window", RATES)
def test_rate_control_on_moving_footage(moving, tmp_path, rate_control, bitrate, tolerance, window, request):
    what = request.node.callspec.id
    path, clip = moving
    count, fps, idr = 300, (30, 1), 25  # IDRs off the costly seconds and the loops (a scene cut would add one)
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": "4:" + runs.windows_path(path)}, count, HD_SDI, H264,
                                       seconds=40, idr=record(idr, rate_control, 1, 0, bitrate))
    assert result.code == 0 and result.stderr == "" and len(surfaces) == count, "%s: %r" % (what, result)
    check_stream(surfaces, 640, 360, fps, idr, what)
    stream = write_stream(surfaces, str(tmp_path / "moving.h264"))
    sizes = [size for _, size, _ in footage.packets(stream)]
    assert len(sizes) == count, "%s: ffprobe finds %d packets" % (what, len(sizes))
    kbits = sum(sizes) * 8 / 1000 / (count / fps[0])
    assert abs(kbits - bitrate) <= bitrate * tolerance, "%s: %.0f kbit/s over 10 s, %d asked" % (what, kbits, bitrate)
    if window:
        peak = max(sum(sizes[i:i + fps[0]]) for i in range(count - fps[0] + 1)) * 8 / 1000
        assert peak <= window * bitrate, "%s: a second of %.0f kbit" % (what, peak)
    keys, intra = key_pictures(stream)
    assert keys == intra == list(range(0, count, idr)), "%s: key pictures %r, I pictures %r" % (what, keys, intra)
    pictures = pattern.decode_h264(stream, 640, 360)
    assert len(pictures) == count, "%s: %d pictures decoded" % (what, len(pictures))
    quality = mean_psnr(pictures, lambda n: footage.planar420(*footage.delivered(clip, n % len(clip.frames))))
    assert quality > 25, "%s: %.1f dB against the source frames" % (what, quality)


# id, settings, frame rate, record (profile, level), expected profile_idc, constraint_set0 and
# set1, level_idc, CABAC, least PSNR, a complaint on stderr
PROFILES = [
    pytest.param({"VIDEO": "4:1280x720@30"}, 30, (0, 31), 66, True, 31, 0, 35, False, id="baseline-level-31"),
    pytest.param({}, 60, (1, 0), 77, False, 42, 1, 35, False, id="main-chosen-level-1080p60"),
    pytest.param({"VIDEO": "4:176x144@50"}, 50, (1, 51), 77, False, 51, 1, 35, False, id="main-level-51-as-given"),
    pytest.param({"VIDEO": "4:176x144@50", "ENCODER": "bogus"}, 50, (0, 0), 66, True, 12, 0, 35, True,
                 id="malformed-setting-keeps-x264"),
    pytest.param({"VIDEO": "4:176x144@50", "ENCODER": "lossless"}, 50, (1, 0), 77, False, 12, 0, float("inf"),
                 False, id="lossless-writer"),
]


@pytest.mark.parametrize("settings, fps, profile_level, profile_idc, constrained, level_idc, cabac, least, complaint",
                         PROFILES)
def test_profiles_and_levels(tmp_path, request, settings, fps, profile_level, profile_idc, constrained, level_idc,
                             cabac, least, complaint):
    what = request.node.callspec.id
    count, idr = 9, 4
    profile, level = profile_level
    result, surfaces = footage.capture(tmp_path, settings, count, HD_SDI, H264,
                                       idr=record(idr, 0, profile, level, 2000))
    assert result.code == 0 and len(surfaces) == count, "%s: %r" % (what, result)
    errors = result.stderr.splitlines()
    assert (len(errors) == 1 and COMPLAINT.match(errors[0])) if complaint else errors == [], "%s: %r" % (
        what, result.stderr)
    width, height = surfaces[0].width, surfaces[0].height
    check_stream(surfaces, width, height, (fps, 1), idr, what)
    for n in range(0, count, idr):
        got = stream_headers(surfaces[n])
        assert (got[0], got[1] & 0xC0 == 0xC0, got[2], got[3]) == (profile_idc, constrained, level_idc, cabac), \
            "%s: picture %d: profile_idc, constraints, level_idc, CABAC %r" % (what, n, got)
    stream = write_stream(surfaces, str(tmp_path / "pattern.h264"))
    pictures = pattern.decode_h264(stream, width, height)
    assert len(pictures) == count, "%s: %d pictures decoded" % (what, len(pictures))

    def expected(n):
        y, v, u = pattern.yv12_planes(width, height, n)
        return y, u, v
    quality = mean_psnr(pictures, expected)
    assert quality >= least, "%s: %.1f dB against the pattern" % (what, quality)


@pytest.mark.parametrize("video, level", [("4:1920x1080@60", 40), ("4:1280x720@60", 31), ("4:3840x2160@30", 50)],
                         ids=["1080p60-level-40", "720p60-level-31", "2160p30-level-50"])
def test_level_that_cannot_hold_the_signal_is_refused(tmp_path, video, level):
    result, surfaces = footage.capture(tmp_path, {"VIDEO": video}, 2, HD_SDI, H264, idr=record(50, 0, 1, level))
    call = result.trace.first("ZorvSetVideoChannelCompressionParameters")
    assert result.code == 9 and call.status == 9 and surfaces == [], "level %d: %r" % (level, result)
    assert result.trace.count("ZorvStartVideoChannel") == 0, result.trace.text


def test_raw_footage_restarted_through_x264(tmp_path):
    """Raw 4:2:0 footage through x264, stopped after 7 pictures and started again: each run
    begins a stream of its own with an IDR and decodes on its own; the footage's position
    and the timestamps carry on."""
    path = footage.make_video(str(tmp_path / "clip.yuv"), [
        "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-frames:v", "10", "-f", "rawvideo",
        "-pix_fmt", "yuv420p"])
    clip = footage.read_raw(path, "yuv420p", 320, 240, (30, 1))
    count, restart, idr = 16, 7, 50
    result, surfaces = footage.capture(
        tmp_path, {"FOOTAGE": "4:" + runs.windows_path(path) + "?raw=yuv420p:320x240@30"}, count, HD_SDI, H264,
        restart_after=restart, idr=record(idr))
    assert result.code == 0 and result.stderr == "" and len(surfaces) == count, repr(result)
    result.trace.assert_balanced("restart")
    assert result.trace.count("ZorvStartVideoChannel") == 2, result.trace.text
    check_stream(surfaces[:restart], 320, 240, (30, 1), idr, "first run")
    for n, s in enumerate(surfaces[restart:], restart):
        assert s.timestamp == n * 10000000 // 30, "surface %d timestamp %d" % (n, s.timestamp)
    assert unit_types(surfaces[restart])[:3] == [AUD, SPS, PPS] and IDR_SLICE in unit_types(surfaces[restart])
    for begin, end in ((0, restart), (restart, count)):
        stream = write_stream(surfaces[begin:end], str(tmp_path / ("run%d.h264" % begin)))
        pictures = pattern.decode_h264(stream, 320, 240)
        assert len(pictures) == end - begin, "run from %d: %d pictures" % (begin, len(pictures))
        quality = mean_psnr(pictures, lambda k: footage.planar420(*clip.frames[(begin + k) % 10]))
        assert quality > 35, "run from %d: %.1f dB against the source frames" % (begin, quality)


def test_black_pictures_after_h264_footage_come_from_x264(tmp_path):
    path = footage.x264_stream(str(tmp_path / "s.h264"), (160, 120), "10", 5, "keyint=5:bframes=0")
    count = 9
    result, surfaces = footage.capture(tmp_path, {"FOOTAGE": runs.windows_path(path) + "?end=black"}, count,
                                       HD_SDI, H264, idr=record(50))
    assert result.code == 0 and result.stderr == "" and len(surfaces) == count, repr(result)
    black = surfaces[5:]
    assert unit_types(black[0])[:3] == [AUD, SPS, PPS] and IDR_SLICE in unit_types(black[0]), unit_types(black[0])
    assert stream_headers(black[0])[3] == 1, "the black pictures are not x264's CABAC"
    pictures = pattern.decode_h264(write_stream(black, str(tmp_path / "black.h264")), 160, 120)
    assert len(pictures) == len(black)
    for n, planes in enumerate(pictures):
        for name, plane, level in zip("YUV", planes, (16, 128, 128)):
            pattern.assert_pictures_equal(plane, np.full(plane.shape, level, dtype=np.uint8),
                                          "black picture %d %s" % (n, name), tolerance=1)
