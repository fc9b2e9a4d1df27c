"""The numpy mirror of the test pattern (tests/common/zorvtest.py) against its definition
(simulator/pattern, run natively as pattern_dump): per-pixel values, the YUYV plane, the
4:2:0 planes and the frame number read back, over a table of sizes and frame numbers
(odd sizes, pictures too small for bands or the square, frame numbers with the top bit
set)."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import zorvtest  # noqa: E402  (first: it finds a python3 with numpy)

import numpy as np  # noqa: E402

DUMP = sys.argv[1]
CASES = [
    ("1080p first", 1920, 1080, 0),
    ("1080p late", 1920, 1080, 599),
    ("PAL", 720, 576, 12345),
    ("odd 1366x767", 1366, 767, 1000),
    ("tiny 5x3", 5, 3, 7),
    ("1x1", 1, 1, 1),
    ("odd 7x5", 7, 5, 3),
    ("band only 64x4", 64, 4, 0x80000001),
    ("narrow 33x9", 33, 9, 0xFFFFFFFF),
]


def check(what, width, height, frame):
    data = np.frombuffer(subprocess.run([DUMP, str(width), str(height), str(frame)], stdout=subprocess.PIPE,
                                        check=True).stdout, dtype=np.uint8)
    n, cw, ch = width * height, (width + 1) // 2, (height + 1) // 2
    assert data.size == 3 * n + 2 * n + n + 2 * cw * ch, "%s: %d bytes from pattern_dump" % (what, data.size)
    y, u, v = zorvtest.pattern_pixels(width, height, frame)
    zorvtest.assert_pictures_equal(np.stack([y, u, v], -1), data[:3 * n].reshape(height, width, 3),
                                   "%s: pixels" % what)
    zorvtest.assert_pictures_equal(zorvtest.yuyv_plane(width, height, frame), data[3 * n:5 * n],
                                   "%s: YUYV plane" % what)
    py, pv, pu = zorvtest.yv12_planes(width, height, frame)
    rest = data[5 * n:]
    zorvtest.assert_pictures_equal(py, rest[:n].reshape(height, width), "%s: luma" % what)
    zorvtest.assert_pictures_equal(pu, rest[n:n + cw * ch].reshape(ch, cw), "%s: U" % what)
    zorvtest.assert_pictures_equal(pv, rest[n + cw * ch:].reshape(ch, cw), "%s: V" % what)
    if width >= 32 and height >= 4:
        for bottom in (False, True):
            read = zorvtest.read_frame_number(y, bottom)
            assert read == frame, "%s: frame number %r read back (bottom %s)" % (what, read, bottom)


failures = []
for what, width, height, frame in CASES:
    try:
        check(what, width, height, frame)
        print("ok   %s" % what)
    except AssertionError as e:
        print("FAIL %s" % e)
        failures.append(what)
sys.exit(1 if failures else 0)
