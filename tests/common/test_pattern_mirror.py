"""The numpy mirror of the test pattern (tests/common/pattern.py) against its definition
(simulator/pattern, run natively as pattern_dump): per-pixel values, the YUYV plane, the
4:2:0 planes and the frame number read back, over a table of sizes and frame numbers
(odd sizes, pictures too small for bands or the square, frame numbers with the top bit
set)."""

import subprocess

import numpy as np
import pytest

import pattern
import runs

# width, height, frame
CASES = [
    pytest.param(1920, 1080, 0, id="1080p-first"),
    pytest.param(1920, 1080, 599, id="1080p-late"),
    pytest.param(720, 576, 12345, id="pal"),
    pytest.param(1366, 767, 1000, id="odd-1366x767"),
    pytest.param(5, 3, 7, id="tiny-5x3"),
    pytest.param(1, 1, 1, id="1x1"),
    pytest.param(7, 5, 3, id="odd-7x5"),
    pytest.param(64, 4, 0x80000001, id="band-only-64x4"),
    pytest.param(33, 9, 0xFFFFFFFF, id="narrow-33x9"),
]


@pytest.mark.parametrize("width, height, frame", CASES)
def test_mirror_matches_the_pattern(width, height, frame):
    dump = subprocess.run(runs.helper_command("pattern_dump") + [str(width), str(height), str(frame)],
                          stdout=subprocess.PIPE, check=True).stdout
    data = np.frombuffer(dump, dtype=np.uint8)
    n, cw, ch = width * height, (width + 1) // 2, (height + 1) // 2
    assert data.size == 3 * n + 2 * n + n + 2 * cw * ch, "%d bytes from pattern_dump" % data.size
    y, u, v = pattern.pattern_pixels(width, height, frame)
    pattern.assert_pictures_equal(np.stack([y, u, v], -1), data[:3 * n].reshape(height, width, 3), "pixels")
    pattern.assert_pictures_equal(pattern.yuyv_plane(width, height, frame), data[3 * n:5 * n], "YUYV plane")
    py, pv, pu = pattern.yv12_planes(width, height, frame)
    rest = data[5 * n:]
    pattern.assert_pictures_equal(py, rest[:n].reshape(height, width), "luma")
    pattern.assert_pictures_equal(pu, rest[n:n + cw * ch].reshape(ch, cw), "U")
    pattern.assert_pictures_equal(pv, rest[n + cw * ch:].reshape(ch, cw), "V")
    if width >= 32 and height >= 4:
        for bottom in (False, True):
            read = pattern.read_frame_number(y, bottom)
            assert read == frame, "frame number %r read back (bottom %s)" % (read, bottom)
