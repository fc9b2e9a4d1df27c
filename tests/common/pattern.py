"""The board's test pattern and what the programs make of it.

  pattern_pixels, pattern_yuv        the test pattern (mirror of simulator/pattern/test_pattern.cpp)
  yuyv_plane, yv12_planes            the surfaces the board delivers, byte for byte
  band_value, read_frame_number      the frame-number band: the one decoder of its cells
  yuv_to_rgb, pattern_rgb            the BT.601 fixed-point conversion of the renderer
  assert_pictures_equal, psnr        picture comparison
  ffmpeg_h264                        ffmpeg's decode of an Annex-B file: the one way the tests
                                     read a stream back
  decode_h264, decoded_frame_numbers its pictures as planar 4:2:0, the frame numbers of its bands
"""

import subprocess

import numpy as np

# ---- The test pattern (mirror of simulator/pattern/test_pattern.cpp) ---------------------

BARS = np.array([
    (180, 128, 128),  # white
    (162, 44, 142),   # yellow
    (131, 156, 44),   # cyan
    (112, 72, 58),    # green
    (84, 184, 198),   # magenta
    (65, 100, 212),   # red
    (35, 212, 114),   # blue
    (16, 128, 128),   # black
], dtype=np.uint8)
CELL_ONE = (235, 128, 128)
CELL_ZERO = (16, 128, 128)
SQUARE = (200, 128, 128)
BAND_HEIGHT = 16
FRAME_BITS = 32


def band_height(height):
    return 0 if height < 4 else min(BAND_HEIGHT, height // 4)


def cell_width(width):
    return max(1, width // FRAME_BITS)


def square_of(width, height, frame):
    """(x0, y0, size) of the moving grey square."""
    size = min(64, width // 8, height // 8) & ~1
    if size <= 0:
        return 0, 0, 0
    span = width - size
    x0 = ((frame * 4) % span) & ~1 if span > 0 else 0
    y0 = (height // 2 - size // 2) & ~1
    return x0, y0, size


def pattern_pixels(width, height, frame):
    """Per-pixel Y, U, V of Pixel(width, height, x, y, frame): three (height, width) uint8 arrays."""
    frame &= 0xFFFFFFFF
    out = np.empty((height, width, 3), dtype=np.uint8)
    if width <= 0 or height <= 0:
        return out[..., 0], out[..., 1], out[..., 2]
    xs = np.arange(width)
    out[:, :] = BARS[(xs * 8) // width][None, :, :]
    x0, y0, size = square_of(width, height, frame)
    if size > 0:
        out[y0:y0 + size, x0:x0 + size] = SQUARE
    band = band_height(height)
    if band > 0:
        bit = xs // cell_width(width)
        in_bits = bit < FRAME_BITS
        ones = np.zeros(width, dtype=bool)
        ones[in_bits] = ((frame >> (FRAME_BITS - 1 - bit[in_bits])) & 1).astype(bool)
        line = out[0].copy()
        line[in_bits & ones] = CELL_ONE
        line[in_bits & ~ones] = CELL_ZERO
        rows = np.r_[0:band, max(band, height - band):height]
        out[rows] = line[None, :, :]
    return out[..., 0].copy(), out[..., 1].copy(), out[..., 2].copy()


def pattern_yuv(width, height, frame, fmt=None):
    """Y, U, V per pixel ((height, width) uint8 each) as a surface of format fmt carries them:
    None: the pattern itself; "yuyv": U and V of the first pixel of each pixel pair (pairs run
    through the picture, across line ends when the width is odd); "yv12", "i420" or "h264":
    U and V of the top-left pixel of each 2x2 block."""
    y, u, v = pattern_pixels(width, height, frame)
    if fmt is None or width <= 0 or height <= 0:
        return y, u, v
    fmt = fmt.lower()
    if fmt == "yuyv":
        fu, fv = u.reshape(-1), v.reshape(-1)
        first = np.arange(fu.size) & ~1
        return y, fu[first].reshape(height, width), fv[first].reshape(height, width)
    if fmt in ("yv12", "i420", "h264", "420"):
        rows = np.arange(height) & ~1
        cols = np.arange(width) & ~1
        return y, u[rows][:, cols], v[rows][:, cols]
    raise ValueError("unknown format %r" % fmt)


def yuyv_plane(width, height, frame):
    """Plane 0 of a YUYV surface (FillYuyv): 2 * width * height bytes."""
    y, u, v = pattern_pixels(width, height, frame)
    n = width * height
    out = np.empty(2 * n, dtype=np.uint8)
    out[0::2] = y.reshape(-1)
    idx = np.arange(n)
    first = idx & ~1
    out[1::2] = np.where(idx & 1, v.reshape(-1)[first], u.reshape(-1)[first])
    return out


def yv12_pitches(width):
    """Luma and chroma pitches of a YV12 surface: width and width/2, raised to multiples of 16."""
    return (width + 15) & ~15, (width // 2 + 15) & ~15


def yv12_planes(width, height, frame):
    """(Y, V, U) planes of a 4:2:0 picture, unpadded: (h, w), (ceil(h/2), ceil(w/2)) x 2."""
    y, u, v = pattern_pixels(width, height, frame)
    return y, v[0::2, 0::2], u[0::2, 0::2]


# Levels of a band's cell: at most BLACK is a 0, at least WHITE a 1, anything between is no
# cell (a paint half done, a window over the band, no band at all).  The cells are the
# pattern's black (Y 16, RGB 0) and white (Y 235, RGB 255).
BLACK, WHITE = 64, 192


def cell_centres(width, count=FRAME_BITS):
    """The x of the middle of each of the band's first `count` cells in a picture `width`
    wide, the most significant bit's first."""
    cell = cell_width(width)
    return [bit * cell + cell // 2 for bit in range(count)]


def band_value(levels):
    """The number that cell levels (0..255, luma or one colour, the most significant bit's
    first) spell, or None when one is neither black nor white: the one decoder of the
    frame-number band, for pictures, snapshots and the screen alike."""
    value = 0
    for level in levels:
        if BLACK < level < WHITE:
            return None
        value = (value << 1) | (1 if level >= WHITE else 0)
    return value


def read_frame_number(levels, bottom=False):
    """The frame number in the top (or bottom) band of a picture of levels ((h, w) array,
    luma or one colour, the picture's top-left at [0, 0]), or None without a band."""
    height, width = levels.shape
    band = band_height(height)
    if band == 0 or width < FRAME_BITS:
        return None
    row = height - 1 - band // 2 if bottom else band // 2
    return band_value(int(levels[row, x]) for x in cell_centres(width))


# ---- Colour conversion (BT.601 studio range, 10 fractional bits) --------------------------

def yuv_to_rgb(y, u, v):
    """(..., 3) uint8 RGB of the renderer's fixed-point formula; inputs are uint8 arrays."""
    c = 1192 * (np.asarray(y, dtype=np.int32) - 16)
    d = np.asarray(u, dtype=np.int32) - 128
    e = np.asarray(v, dtype=np.int32) - 128
    r = (c + 1634 * e) >> 10
    g = (c - 401 * d - 833 * e) >> 10
    b = (c + 2065 * d) >> 10
    return np.clip(np.stack([r, g, b], axis=-1), 0, 255).astype(np.uint8)


def pattern_rgb(width, height, frame, fmt):
    """The picture a renderer shows for frame `frame` delivered as fmt ("yuyv" or "yv12")."""
    return yuv_to_rgb(*pattern_yuv(width, height, frame, fmt))


# ---- Picture comparison -------------------------------------------------------------------

def assert_pictures_equal(actual, expected, what, tolerance=0, max_bad=0):
    """Fails with the first differing position when more than max_bad samples differ by more
    than tolerance (arrays of equal shape)."""
    actual, expected = np.asarray(actual), np.asarray(expected)
    assert actual.shape == expected.shape, "%s: shape %r, expected %r" % (what, actual.shape, expected.shape)
    diff = np.abs(actual.astype(np.int32) - expected.astype(np.int32))
    bad = diff > tolerance
    if bad.sum() > max_bad:
        pos = tuple(int(i) for i in np.argwhere(bad)[0])
        raise AssertionError("%s: %d samples differ (first at %r: %r, expected %r; max diff %d)" % (
            what, int(bad.sum()), pos, actual[pos], expected[pos], int(diff.max())))


def psnr(actual, expected):
    diff = np.asarray(actual, dtype=np.float64) - np.asarray(expected, dtype=np.float64)
    mse = float(np.mean(diff * diff))
    return float("inf") if mse == 0 else 10 * np.log10(255.0 * 255.0 / mse)


# ---- H.264 --------------------------------------------------------------------------------

def ffmpeg_h264(path, pix_fmt="yuv420p", frames=None, video_filter=None, muxer="rawvideo"):
    """What ffmpeg writes for every picture it decodes from the Annex-B file `path`, in output
    order, none dropped or repeated (-vsync passthrough): raw pictures in pix_fmt (None: the
    stream's own), or the lines of another muxer such as framemd5 (bytes either way).  Only
    the first `frames` pictures when given; video_filter applies before the output.  Fails
    the test when ffmpeg fails or reports any error."""
    command = ["ffmpeg", "-v", "error", "-nostdin", "-f", "h264", "-i", path]
    if frames is not None:
        command += ["-frames:v", str(frames)]
    if video_filter:
        command += ["-vf", video_filter]
    if pix_fmt:
        command += ["-pix_fmt", pix_fmt]
    command += ["-vsync", "passthrough", "-f", muxer, "-"]
    proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    errors = proc.stderr.decode(errors="replace").strip()
    assert proc.returncode == 0 and not errors, "ffmpeg failed on %s: %s" % (path, errors)
    return proc.stdout


def decode_h264(path, width, height, frames=None):
    """The pictures of an Annex-B file (the first `frames` when given) as a list of (Y, U, V)
    planes (4:2:0)."""
    cw, ch = (width + 1) // 2, (height + 1) // 2
    size = width * height + 2 * cw * ch
    data = np.frombuffer(ffmpeg_h264(path, frames=frames), dtype=np.uint8)
    assert data.size % size == 0, "ffmpeg gave %d bytes, not a multiple of %d" % (data.size, size)
    frames = []
    for k in range(data.size // size):
        p = data[k * size:(k + 1) * size]
        y = p[:width * height].reshape(height, width)
        u = p[width * height:width * height + cw * ch].reshape(ch, cw)
        v = p[width * height + cw * ch:].reshape(ch, cw)
        frames.append((y, u, v))
    return frames


def decoded_frame_numbers(path, width, height):
    """The frame number in the top band of every picture ffmpeg decodes from an Annex-B file
    (None where the band does not read), decoding only the band's rows."""
    band = band_height(height)
    data = np.frombuffer(ffmpeg_h264(path, pix_fmt="gray", video_filter="crop=%d:%d:0:0" % (width, band)),
                         dtype=np.uint8)
    size = width * band
    assert data.size % size == 0, "ffmpeg gave %d bytes, not a multiple of %d" % (data.size, size)
    numbers = []
    for k in range(data.size // size):
        levels = data[k * size:(k + 1) * size].reshape(band, width)
        numbers.append(band_value(int(levels[band // 2, x]) for x in cell_centres(width)))
    return numbers
