"""Decodes the encoder's streams with ffmpeg and checks them.

For each case h264_dump (natively, or under Wine for the Windows build)
encodes test-pattern pictures; the test then checks that
  - ffmpeg decodes exactly the input pictures, byte for byte;
  - ffprobe reports the size, frame rate, profile, level and frame count;
  - key frames (IDR) come every IDR interval, P pictures in between;
  - every IDR access unit carries SPS and PPS before its slice, no other does.
"""
import json
import os
import subprocess

import pytest

import pattern
import runs

# id, width, height, fps numerator, denominator, profile (0 Baseline, 1 Main),
# level (0 automatic), IDR interval, frames, expected level_idc.
CASES = [
    ("tiny_all_idr", 16, 16, 60, 1, 0, 0, 1, 5, 10),
    ("two_lines", 18, 2, 60, 1, 1, 0, 4, 9, 10),
    ("odd_mbs_cropped", 90, 50, 24, 1, 0, 21, 4, 9, 21),
    ("pal", 720, 576, 25, 1, 1, 0, 50, 60, 30),
    ("ntsc", 720, 480, 30000, 1001, 1, 0, 30, 35, 30),
    ("hd720", 1280, 720, 60, 1, 0, 0, 10, 12, 32),
    ("fullhd_cropped", 1920, 1080, 60, 1, 1, 0, 7, 16, 42),
]
PROFILES = {0: "Constrained Baseline", 1: "Main"}

NAL_SLICE, NAL_IDR, NAL_SPS, NAL_PPS, NAL_AUD = 1, 5, 7, 8, 9


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    """The folder into which codec_h264_dump wrote every case's stream and input pictures."""
    folder = str(tmp_path_factory.mktemp("codec-h264"))
    command = runs.helper_command("codec_h264_dump")
    specs = ["%s:%dx%d:%d/%d:%d:%d:%d:%d" % c[:9] for c in CASES]
    native = len(command) == 1
    run(command + [folder if native else runs.windows_path(folder)] + specs)
    return folder


def nal_types_by_access_unit(stream):
    """NAL unit types, grouped into access units that each start with an AUD."""
    units, i = [], 0
    while True:
        i = stream.find(b"\x00\x00\x01", i)
        if i < 0:
            return units
        nal_type = stream[i + 3] & 0x1F
        if nal_type == NAL_AUD:
            units.append([])
        if units:
            units[-1].append(nal_type)
        i += 3


def probe(path, section, entries):
    """ffprobe's entries of `section` ("streams" or "frames") as dicts."""
    out = run(["ffprobe", "-v", "error", "-show_" + section, "-show_entries",
               section[:-1] + "=" + entries, "-of", "json", path], text=True).stdout
    keys = entries.split(",")
    return [{k: item[k] for k in keys if k in item} for item in json.loads(out)[section]]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_stream_decodes_to_its_input(folder, case):
    """Every check of the case is made; the test fails with all that differ."""
    failures = []
    cid, w, h, num, den, profile, level, idr, frames, expected_level = case
    stream_path = os.path.join(folder, cid + ".h264")
    with open(os.path.join(folder, cid + ".yuv"), "rb") as f:
        reference = f.read()
    decoded = pattern.ffmpeg_h264(stream_path)

    def expect(what, got, want):
        if got != want:
            failures.append("%s: %s is %r, expected %r" % (cid, what, got, want))

    picture = w * h * 3 // 2
    expect("decoded bytes", len(decoded), len(reference))
    if decoded != reference:
        first = next((i for i, (a, b) in enumerate(zip(decoded, reference)) if a != b), None)
        if first is not None:
            failures.append("%s: picture %d differs from the input at byte %d"
                            % (cid, first // picture, first % picture))

    rate = "%d/%d" % (num, den)
    stream = probe(stream_path, "streams", "width,height,r_frame_rate,profile,level")[0]
    expect("stream", stream, {"profile": PROFILES[profile], "width": w, "height": h,
                              "level": expected_level, "r_frame_rate": rate})

    frame_info = [(f["key_frame"], f["pict_type"])
                  for f in probe(stream_path, "frames", "key_frame,pict_type")]
    expect("frame count", len(frame_info), frames)
    expected_frames = [(1, "I") if n % idr == 0 else (0, "P") for n in range(frames)]
    expect("key frames and picture types", frame_info, expected_frames)

    with open(stream_path, "rb") as f:
        access_units = nal_types_by_access_unit(f.read())
    expected_units = [[NAL_AUD, NAL_SPS, NAL_PPS, NAL_IDR] if n % idr == 0
                      else [NAL_AUD, NAL_SLICE] for n in range(frames)]
    expect("NAL units of the access units", access_units, expected_units)
    assert not failures, "\n".join(failures)
