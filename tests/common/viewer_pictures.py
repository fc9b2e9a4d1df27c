"""What the viewers' pictures show, read from captured pixels ((h, w, 3) uint8 RGB).

  frame_of, shows_a_frame, expected_view, assert_shows   the dialog's picture control: the
                     picture unscaled at its top-left corner, cut to the control
  frame_number_of, expected_picture                      the document's view, scrolled
  snapshot_frame     the frame a JPEG snapshot holds, checked against what it must show
  background_only    one colour only: nothing drawn
  retried            a check of captured pixels, tried again while a paint may be half done
  keep_for_inspection   saves pictures of a failure for its reader
"""

import os
import tempfile
import time

import numpy as np

import pattern
import ui


def frame_of(pixels, width, height):
    """The frame number of a width x height picture shown unscaled at the top-left corner of
    `pixels`.  A picture that fits is read from its top band.  A wider one shows only the
    band's high bits; the moving square (4 pixels per frame) then picks the lowest frame
    with those high bits whose square sits where it is shown, and every frame that matches
    both shows the same picture in the control.  None when no frame is shown."""
    h, w = pixels.shape[:2]
    if width <= w and height <= h:
        return pattern.read_frame_number(pixels[:height, :width, 1])
    high, low_bits = _visible_frame_bits(pixels, width, height)
    if high is None:
        return None
    x0, y0, size = pattern.square_of(width, height, 0)
    square = pattern.yuv_to_rgb(*[np.array(c, dtype=np.uint8) for c in pattern.SQUARE])
    row = pixels[min(y0 + size // 2, h - 1)]
    hits = np.nonzero(np.all(row == square, axis=-1))[0]
    shown_at = int(hits[0]) if hits.size else None  # None: right of the visible part
    for low in range(1 << min(low_bits, 16)):
        frame = (high << low_bits) | low
        at = pattern.square_of(width, height, frame)[0]
        if (at == shown_at) if shown_at is not None else (at >= w):
            return frame
    return None


def _visible_frame_bits(pixels, width, height):
    """(value of the top band's bits that lie in the shown part, or None when they show no
    band; count of bits not shown)."""
    if pattern.band_height(height) == 0:
        return 0, pattern.FRAME_BITS
    row = pattern.band_height(height) // 2
    shown = min(pattern.FRAME_BITS, (pixels.shape[1] + pattern.cell_width(width) - 1) // pattern.cell_width(width))
    # A cell cut by the control's edge is read just inside the edge.
    xs = [min(x, pixels.shape[1] - 2) for x in pattern.cell_centres(width, shown)]
    return pattern.band_value(int(pixels[row, x, 1]) for x in xs), pattern.FRAME_BITS - shown


def expected_view(width, height, frame, fmt, shape):
    """The pattern as the picture control of `shape` (h, w) shows it: the picture at the
    control's top-left corner, unscaled, cut to the control."""
    rgb = pattern.pattern_rgb(width, height, frame, fmt)
    h, w = min(height, shape[0]), min(width, shape[1])
    return rgb[:h, :w]


def assert_shows(pixels, expected, what):
    """The picture control shows `expected` at its top-left corner.  Its one-pixel edge is
    the control's own frame (SS_BLACKFRAME), which the control redraws over the picture
    in whatever part of it is repainted (another window passing over part of the control
    repaints that part only), so each edge pixel is either the picture or the frame's one
    colour."""
    h, w = expected.shape[:2]
    pattern.assert_pictures_equal(pixels[1:h - 1, 1:w - 1], expected[1:h - 1, 1:w - 1], what)
    edge = np.zeros(pixels.shape[:2], dtype=bool)
    edge[0, :] = edge[-1, :] = edge[:, 0] = edge[:, -1] = True
    edge[h:, :] = edge[:, w:] = False
    shown = pixels[:h, :w][edge[:h, :w]]
    not_picture = shown[~np.all(shown == expected[edge[:h, :w]], axis=-1)]
    colours = np.unique(not_picture.reshape(-1, pixels.shape[-1]), axis=0)
    assert len(colours) <= 1, "%s: %d edge pixels are neither picture nor frame (%d colours)" % (
        what, len(not_picture), len(colours))


def shows_a_frame(pixels, width):
    """True when the top band holds only black and white cells: a frame is shown.  The
    control's one-pixel edge is left out: it may show the control's frame (see
    assert_shows)."""
    band = pixels[4, 1:min(width, pixels.shape[1] - 1), 1]
    return bool(np.all((band < 40) | (band > 215)))


def expected_picture(width, height, frame, fmt, scroll=(0, 0), size=None):
    """The RGB picture of `frame` as the view shows it scrolled to `scroll`, cut to `size`
    (width, height) of the client area; None where the picture does not reach."""
    rgb = pattern.pattern_rgb(width, height, frame, fmt)
    x, y = scroll
    part = rgb[y:, x:]
    if size is not None:
        part = part[:size[1], :size[0]]
    return part


def frame_number_of(picture, width):
    """The frame number in the top band of a captured picture that shows the whole band
    (the picture's top-left is the frame's top-left), or None when the band is unreadable."""
    return pattern.read_frame_number(picture[:, :width].astype(np.int32).sum(axis=-1) // 3)


def snapshot_frame(path, width, height, expected, what, min_psnr=30.0, apart=None):
    """The frame a snapshot holds: path is a width x height JPEG (the viewers save it once
    their Save As dialog has gone, so it is waited for), its top band names a frame, and its
    pixels are expected(frame), an RGB picture, within min_psnr dB; with `apart`, also that
    many dB closer to it than to the frames before and after it (footage, whose neighbours
    may look alike)."""
    from PIL import Image
    assert ui.wait_until(lambda: os.path.exists(path), 20), what + ": no file written"
    with Image.open(path) as image:
        assert image.format == "JPEG" and image.size == (width, height), "%s: %s %r" % (
            what, image.format, image.size)
        rgb = np.asarray(image.convert("RGB"))
        frame = pattern.read_frame_number(np.asarray(image.convert("L")))
    assert frame is not None, what + ": no frame number in the JPEG"
    quality = pattern.psnr(rgb, expected(frame))
    assert quality > min_psnr, "%s: PSNR %.1f dB against frame %d" % (what, quality, frame)
    if apart is not None:
        neighbours = max(pattern.psnr(rgb, expected(frame + d)) for d in (-1, 1))
        assert quality > neighbours + apart, "%s: PSNR %.1f dB against frame %d, %.1f against a neighbour" % (
            what, quality, frame, neighbours)
    return frame


def background_only(picture):
    """Whether a captured picture holds one colour only (the window background)."""
    flat = picture.reshape(-1, 3)
    return bool((flat == flat[0]).all())


def retried(check, attempts=3, pause=0.5):
    """Runs check() until it passes, at most `attempts` times.  A capture reads the screen
    while the viewer paints, so one capture may meet a paint half done; a fault of the
    viewer fails every attempt."""
    for attempt in range(attempts):
        try:
            return check()
        except AssertionError:
            if attempt == attempts - 1:
                raise
            time.sleep(pause)


def keep_for_inspection(what, **pictures):
    """Saves each named picture as $TMPDIR/zorv-WHAT-NAME.png for a failure's reader."""
    from PIL import Image
    name = os.path.join(tempfile.gettempdir(), "zorv-%s" % what.replace(" ", "-"))
    for label, pixels in pictures.items():
        Image.fromarray(pixels).save("%s-%s.png" % (name, label))
    print("pictures kept in %s-*.png" % name)
