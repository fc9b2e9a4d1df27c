#!/usr/bin/python3
"""The simulated board's H.264 channel (x264 inside zorv.dll, under Wine) beside native x264
(Debian's ffmpeg with libx264, the same settings) on the same pictures, in one run:

  for 1280x720@60, 1920x1080@60, 3840x2160@30 and 3840x2160@60, on the test pattern and on
  moving footage (a photograph zoomed and panned by ffmpeg, two seconds, looping):
    simulated  `sim_channel_cpu encode`: CPU per picture, pictures late for their slot,
               private memory and threads, PSNR of its recording against the pictures
    native     ffmpeg -c:v libx264 at several presets with the channel's settings (tune
               zerolatency, CBR with the channel's VBV and filler, no B-frames, no
               look-ahead, IDR every 50, Main, the channel's slice threads): CPU per
               picture and PSNR, unpaced

Usage: /usr/bin/python3 bench/simulator/encoder_bench.py [SECONDS] [SIZES...]
(SIZES like 1920x1080@60; default all four). Not a test: prints figures.
"""

import os
import re
import resource
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COFFEE = "/usr/lib/python3/dist-packages/skimage/data/coffee.png"
PRESETS = ["ultrafast", "superfast", "veryfast", "faster"]
CHOSEN = "superfast"  # simulator/h264/x264_encoder.cpp
BITRATE = 6000


def threads_for(width, height, fps):
    """x264's threads in the channel (x264_encoder.cpp's ThreadsFor)."""
    mbs = ((width + 15) // 16) * ((height + 15) // 16) * fps
    return max(1, min(-(-mbs // (120 * 68 * 60 // 2)), os.cpu_count(), 8))


def ffmpeg(args):
    proc = subprocess.run(["ffmpeg", "-v", "error", "-y"] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)
    if proc.returncode != 0:
        raise RuntimeError("ffmpeg %r: %s" % (args, proc.stderr))
    return proc.stderr


def psnr(encoded, source, pictures=None):
    """Average PSNR (all planes) of an Annex B file's pictures (the first `pictures`) against a
    Y4M clip, looped."""
    first = "trim=end_frame=%d," % pictures if pictures else ""
    out = subprocess.run(["ffmpeg", "-v", "info", "-f", "h264", "-i", encoded, "-stream_loop", "-1", "-i", source,
                          "-lavfi", "[0:v]%snull[a];[a][1:v]psnr=shortest=1" % first,
                          "-f", "null", "-"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stderr
    m = re.search(r"PSNR y:([\d.inf]+) u:([\d.inf]+) v:([\d.inf]+) average:([\d.inf]+)", out)
    return float(m.group(4)) if m else float("nan")


def simulated(seconds, video, footage, output, extra=None):
    env = dict(os.environ, ZORV_SIM_VIDEO="4:" + video, ZORV_BENCH_FPS=video.split("@")[1])
    env.pop("ZORV_SIM_FOOTAGE", None)
    if footage:
        env["ZORV_SIM_FOOTAGE"] = "4:Z:" + footage.replace("/", "\\")
    env.update(extra or {})
    proc = subprocess.run([os.path.join(ROOT, "tools/run"), "sim_channel_cpu", "encode", str(seconds),
                           "Z:" + output.replace("/", "\\"), str(BITRATE)],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    line = proc.stdout.strip().splitlines()[-1] if proc.stdout.strip() else proc.stderr
    return line


def native(clip, frames, preset, threads, output):
    params = ("keyint=50:min-keyint=50:scenecut=0:bframes=0:rc-lookahead=0:sync-lookahead=0:mbtree=0:"
              "nal-hrd=cbr:filler=1:threads=%d:sliced-threads=%d:aud=1" % (threads, 1 if threads > 1 else 0))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    ffmpeg(["-stream_loop", "-1", "-i", clip, "-frames:v", str(frames), "-c:v", "libx264", "-preset", preset,
            "-tune", "zerolatency", "-profile:v", "main", "-x264-params", params, "-b:v", "%dk" % BITRATE,
            "-maxrate", "%dk" % BITRATE, "-bufsize", "%dk" % (BITRATE // 2), "-f", "h264", output])
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return 1000 * cpu / frames


def machine():
    model = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    return "%s, %d processors" % (model, os.cpu_count())


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5
    sizes = sys.argv[2:] or ["1280x720@60", "1920x1080@60", "3840x2160@30", "3840x2160@60"]
    print("machine: %s; %g s per simulated run, %d kbit/s CBR, IDR every 50, Main" % (machine(), seconds, BITRATE))
    for video in sizes:
        size, fps = video.split("@")
        width, height = (int(v) for v in size.split("x"))
        fps = int(fps)
        threads = threads_for(width, height, fps)
        frames = int(seconds * fps)
        with tempfile.TemporaryDirectory(dir="/tmp") as folder:
            moving = os.path.join(folder, "moving.y4m")
            ffmpeg(["-loop", "1", "-framerate", str(fps), "-i", COFFEE, "-vf",
                    "crop=600:338,zoompan=z='min(1+0.004*in\\,1.6)':x='iw/2-iw/zoom/2+in':y='ih/2-ih/zoom/2':d=1"
                    ":s=%dx%d:fps=%d,format=yuv420p" % (width, height, fps), "-frames:v", str(2 * fps), moving])
            # The pattern's first two seconds, exactly: the lossless writer's recording, decoded.
            exact = os.path.join(folder, "pattern.h264")
            simulated(2, video, None, exact, {"ZORV_SIM_ENCODER": "lossless"})
            pattern = os.path.join(folder, "pattern.y4m")
            ffmpeg(["-f", "h264", "-i", exact, "-frames:v", str(2 * fps), "-pix_fmt", "yuv420p", pattern])
            os.unlink(exact)
            for name, clip, footage in (("pattern", pattern, None), ("moving", moving, moving)):
                recorded = os.path.join(folder, "sim.h264")
                line = simulated(seconds, video, footage, recorded)
                # The pattern runs on past the clip's two seconds (its frame numbers); footage loops.
                quality = psnr(recorded, clip, None if footage else 2 * fps)
                print("%s %s, %d x264 threads\n  simulated (%s): %s\n    PSNR %.2f dB" % (
                    video, name, threads, CHOSEN, line, quality))
                for preset in PRESETS:
                    out = os.path.join(folder, "native.h264")
                    ms = native(clip, frames, preset, threads, out)
                    print("  native %-9s %.2f ms CPU a picture, PSNR %.2f dB, %.0f kbit/s" % (
                        preset, ms, psnr(out, clip), os.path.getsize(out) * 8 / 1000 / (frames / fps)))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
