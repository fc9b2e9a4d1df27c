"""Footage and sound files for the simulated board, made by Debian's ffmpeg at test time,
read back with numpy, and what the board must deliver from them (the rule of
simulator/footage/picture_convert.h).

  make_video(path, args)            ffmpeg -y ARGS PATH (a clip from a lavfi source, say)
  read_y4m(path) / read_raw(...)    Clip: size, rate, and per frame the Y, Cb, Cr samples of
                                    every pixel (the chroma of the sample covering it)
  studio(y, u, v)                   full range to studio range, as the board converts it
  yuyv_bytes, planar420             the surface of a frame in YUYV, and its 4:2:0 planes
  capture(settings, ...)            sim_video_capture under Wine: its surfaces and planes
"""

import os
import re
import subprocess

import numpy as np

import runs


class Clip:
    """width, height, fps (num, den), full_range, and frames: a list of (Y, U, V) uint8
    arrays of shape (height, width), chroma per pixel."""

    def __init__(self, width, height, fps, frames, full_range=False):
        self.width, self.height, self.fps, self.frames, self.full_range = width, height, fps, frames, full_range


def make_video(path, args):
    """Runs ffmpeg -y ARGS PATH quietly; fails the test with its message."""
    proc = subprocess.run(["ffmpeg", "-v", "error", "-y"] + list(args) + [path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    assert proc.returncode == 0, "ffmpeg %r failed: %s" % (args, proc.stderr)
    return path


def _per_pixel(plane, width, height, sx, sy):
    """A chroma plane widened to one sample per pixel: pixel (x, y) takes sample (x >> sx, y >> sy)."""
    rows = np.arange(height) >> sy
    cols = np.arange(width) >> sx
    return plane[rows][:, cols]


SUBSAMPLING = {"420": (1, 1), "422": (1, 0), "444": (0, 0), "mono": None}


def _split_planar(data, width, height, kind, swap=False):
    y = data[:width * height].reshape(height, width)
    if SUBSAMPLING[kind] is None:
        grey = np.full((height, width), 128, dtype=np.uint8)
        return y, grey, grey.copy()
    sx, sy = SUBSAMPLING[kind]
    cw, ch = (width + sx) >> sx, (height + sy) >> sy
    first = data[width * height:width * height + cw * ch].reshape(ch, cw)
    second = data[width * height + cw * ch:width * height + 2 * cw * ch].reshape(ch, cw)
    cb, cr = (second, first) if swap else (first, second)
    return y, _per_pixel(cb, width, height, sx, sy), _per_pixel(cr, width, height, sx, sy)


def picture_bytes(width, height, kind):
    if SUBSAMPLING[kind] is None:
        return width * height
    sx, sy = SUBSAMPLING[kind]
    return width * height + 2 * ((width + sx) >> sx) * ((height + sy) >> sy)


def read_y4m(path):
    with open(path, "rb") as f:
        data = f.read()
    end = data.index(b"\n")
    tags = data[:end].decode().split()[1:]
    values = {t[0]: t[1:] for t in tags if t[0] != "X"}
    full = "XCOLORRANGE=FULL" in tags
    width, height = int(values["W"]), int(values["H"])
    num, den = (int(v) for v in values["F"].split(":"))
    colour = values.get("C", "420jpeg")
    kind = "420" if colour.startswith("420") else colour
    size = picture_bytes(width, height, kind)
    frames, at = [], end + 1
    while at < len(data):
        line_end = data.index(b"\n", at)
        assert data[at:at + 5] == b"FRAME", "no FRAME at %d" % at
        picture = np.frombuffer(data[line_end + 1:line_end + 1 + size], dtype=np.uint8)
        frames.append(_split_planar(picture, width, height, kind))
        at = line_end + 1 + size
    return Clip(width, height, (num, den), frames, full)


def read_raw(path, pix_fmt, width, height, fps=(25, 1)):
    """Headerless frames: yuyv422, yuv420p or yv12."""
    data = np.fromfile(path, dtype=np.uint8)
    frames = []
    if pix_fmt == "yuyv422":
        size = 2 * width * height
        for k in range(data.size // size):
            p = data[k * size:(k + 1) * size].reshape(height, width // 2, 4)
            y = np.empty((height, width), dtype=np.uint8)
            y[:, 0::2], y[:, 1::2] = p[..., 0], p[..., 2]
            frames.append((y, np.repeat(p[..., 1], 2, axis=1), np.repeat(p[..., 3], 2, axis=1)))
    else:
        size = picture_bytes(width, height, "420")
        for k in range(data.size // size):
            frames.append(_split_planar(data[k * size:(k + 1) * size], width, height, "420", pix_fmt == "yv12"))
    return Clip(width, height, fps, frames)


def studio(y, u, v):
    """Full range to studio range: 16 + (219 Y + 127) // 255, 16 + (224 C + 127) // 255."""
    def scale(plane, span):
        return (16 + (span * plane.astype(np.int32) + 127) // 255).astype(np.uint8)
    return scale(y, 219), scale(u, 224), scale(v, 224)


def delivered(clip, frame):
    """The Y, U, V per pixel the board starts from for footage frame `frame`."""
    y, u, v = clip.frames[frame]
    return studio(y, u, v) if clip.full_range else (y, u, v)


def yuyv_bytes(y, u, v):
    """YUYV of per-pixel planes: pixel i at byte 2i, each pair carrying its first pixel's
    chroma (pairs run on across line ends)."""
    n = y.size
    out = np.empty(2 * n, dtype=np.uint8)
    out[0::2] = y.reshape(-1)
    first = np.arange(n) & ~1
    out[1::2] = np.where(np.arange(n) & 1, v.reshape(-1)[first], u.reshape(-1)[first])
    return out


def planar420(y, u, v):
    """(Y, Cb, Cr) of a 4:2:0 picture: the chroma of each 2x2 block's top-left pixel."""
    return y, u[0::2, 0::2], v[0::2, 0::2]


# ---- sim_video_capture ----------------------------------------------------------------------

SURFACE = re.compile(r"^surface (\d+): (\d+)x(\d+) format (-?\d+) sizes (\d+),(\d+),(\d+) "
                     r"pitches (\d+),(\d+),(\d+) timestamp (\d+)$")


class Surface:
    def __init__(self, m, planes):
        g = [int(v) for v in m.groups()]
        self.index, self.width, self.height, self.format = g[:4]
        self.sizes, self.pitches, self.timestamp = g[4:7], g[7:10], g[10]
        self.planes = planes  # three uint8 arrays, sizes[i] bytes each

    def frame_number(self, fps):
        """The channel's frame number n from the timestamp (first timestamp 0)."""
        num, den = fps
        return round(self.timestamp * num / (10000000 * den))


def capture(tmp_path, settings, count, input_code=0, fmt=-1, restart_after=0, seconds=20, idr=0,
            name="capture.bin"):
    """Runs sim_video_capture (idr: an H.264 channel's IDR interval) into tmp_path/name;
    (Result, surfaces)."""
    out = str(tmp_path / name)
    args = (runs.windows_path(out), str(count), str(input_code), str(fmt), str(restart_after), str(seconds),
            str(idr))
    result = runs.run("sim_video_capture", settings, stdin="", args=args, timeout=seconds + 60)
    return result, surfaces_of(result, out)


def surfaces_of(result, out):
    """The surfaces a run of sim_video_capture listed, with their planes from its file."""
    data = np.fromfile(out, dtype=np.uint8) if os.path.exists(out) else np.zeros(0, dtype=np.uint8)
    surfaces, at = [], 0
    for line in result.stdout.splitlines():
        m = SURFACE.match(line)
        if not m:
            continue
        sizes = [int(v) for v in m.groups()[4:7]]
        planes = []
        for size in sizes:
            planes.append(data[at:at + size])
            at += size
        surfaces.append(Surface(m, planes))
    return surfaces


def unpadded(plane, pitch, width, rows):
    """The width x rows samples of a plane with lines of `pitch` bytes."""
    return plane[:pitch * rows].reshape(rows, pitch)[:, :width]


# ---- H.264 ------------------------------------------------------------------------------------

def x264_stream(path, size, rate, frames, params):
    """An Annex B stream by ffmpeg's libx264 with -x264-params `params`."""
    return make_video(path, ["-f", "lavfi", "-i", "testsrc2=size=%dx%d:rate=%s" % (size[0], size[1], rate),
                             "-frames:v", str(frames), "-c:v", "libx264", "-x264-params", params, "-f", "h264"])


def packets(path):
    """ffprobe's packet list of an Annex B file: (pos, size, key) each."""
    proc = subprocess.run(["ffprobe", "-v", "error", "-f", "h264", "-show_entries", "packet=pos,size,flags",
                           "-of", "csv=p=0", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert proc.returncode == 0, proc.stderr
    rows = []
    for line in proc.stdout.split():
        size, pos, flags = line.split(",")[:3]
        rows.append((int(pos), int(size), flags.startswith("K")))
    return rows


def nal_units(data):
    """(start, end) of each NAL unit of Annex B bytes, start codes included."""
    starts = [m.start() for m in re.finditer(b"\x00\x00\x01", data)]
    starts = [s - 1 if s > 0 and data[s - 1] == 0 else s for s in starts]
    return list(zip(starts, starts[1:] + [len(data)]))


def nal_type(data, start):
    return data[data.index(b"\x00\x00\x01", start) + 3] & 0x1F


def headers_once(path):
    """Rewrites an Annex B file so that only its first access unit holds an SPS and a PPS:
    the later IDR pictures lack them."""
    with open(path, "rb") as f:
        data = f.read()
    kept, pictures = [], False
    for start, end in nal_units(data):
        kind = nal_type(data, start)
        if kind in (7, 8) and pictures:
            continue
        pictures = pictures or kind in (1, 5)
        kept.append(data[start:end])
    with open(path, "wb") as f:
        f.write(b"".join(kept))
    return path


# ---- Sound ------------------------------------------------------------------------------------

NOISE = "aevalsrc=exprs='1.3*sin(2*PI*440*t)*random(0)|1.2*cos(2*PI*300*t)*random(1)':s=%d:d=%s"


def make_sound(path, codec, channels, rate=32000, seconds="0.25", extra=()):
    """A WAV file of loud noise (clipping in float) by ffmpeg, pcm_CODEC, 1 or 2 channels."""
    return make_video(path, ["-f", "lavfi", "-i", NOISE % (rate, seconds), "-ac", str(channels),
                             "-c:a", "pcm_" + codec] + list(extra))


def ffmpeg_mono(path, input_args=()):
    """ffmpeg's decode of a sound file as -ac 1 -f s16le: int16 samples."""
    proc = subprocess.run(["ffmpeg", "-v", "error"] + list(input_args) + ["-i", path, "-ac", "1", "-f", "s16le", "-"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert proc.returncode == 0, proc.stderr.decode(errors="replace")
    return np.frombuffer(proc.stdout, dtype="<i2")


def insert_chunk(path, name, payload):
    """Puts a chunk (with its pad byte when odd) right after the RIFF header of a WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    chunk = name + len(payload).to_bytes(4, "little") + payload + (b"\0" if len(payload) % 2 else b"")
    data = data[:12] + chunk + data[12:]
    data = data[:4] + (len(data) - 8).to_bytes(4, "little") + data[8:]
    with open(path, "wb") as f:
        f.write(data)
    return path


def sound_capture(tmp_path, settings, samples, rate=32000, restart_after=0):
    """Runs sim_sound_capture for at least `samples` samples; (Result, int16 samples)."""
    out = str(tmp_path / "sound.pcm")
    result = runs.run("sim_sound_capture", settings, stdin="",
                          args=(runs.windows_path(out), str(2 * samples), str(rate), str(restart_after)))
    data = np.fromfile(out, dtype="<i2") if os.path.exists(out) else np.zeros(0, dtype="<i2")
    return result, data
