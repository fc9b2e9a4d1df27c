"""Sound files played by the audio channels of zorv.dll (sim_sound_capture under Wine): the
samples equal ffmpeg's "-ac 1 -f s16le" decode of the same file, looped, for every WAV form
ffmpeg writes (8 to 32 bits, float of 32 and 64 bits, mono and stereo, WAVE_FORMAT_EXTENSIBLE,
a written-to-a-pipe data size, an odd-sized extra chunk) and headerless samples; start= and a
stop and start carry the position on; a rate other than the channel's is refused with the
ffmpeg command that converts the file."""

import subprocess

import numpy as np
import pytest

import footage
import pattern
import runs

SAMPLES = 20000  # 0.625 s at 32 kHz: two and a half passes through 0.25 s


def looped(decoded, count, start=0):
    span = decoded[start:]
    return np.tile(span, count // span.size + 1)[:count]


def check_samples(got, expected, what):
    assert got.size >= expected.size, "%s: %d samples, expected %d" % (what, got.size, expected.size)
    pattern.assert_pictures_equal(got[:expected.size], expected, what)


# id, codec, channels, rate, ffmpeg extra arguments
FORMS = [
    pytest.param("u8", 1, 32000, (), id="u8-mono"),
    pytest.param("u8", 2, 32000, (), id="u8-stereo"),
    pytest.param("s16le", 1, 32000, (), id="s16-mono"),
    pytest.param("s16le", 2, 32000, (), id="s16-stereo"),
    pytest.param("s16le", 2, 96000, (), id="s16-stereo-extensible-96k"),
    pytest.param("s24le", 1, 32000, (), id="s24-mono-extensible"),
    pytest.param("s24le", 2, 48000, (), id="s24-stereo-extensible-48k"),
    pytest.param("s32le", 2, 32000, (), id="s32-stereo"),
    pytest.param("f32le", 1, 32000, (), id="float-mono"),
    pytest.param("f32le", 2, 32000, (), id="float-stereo"),
    pytest.param("f64le", 2, 32000, (), id="double-stereo"),
    pytest.param("s16le", 1, 32000, ("-bitexact",), id="s16-no-list-chunk"),
]


@pytest.mark.parametrize("codec, channels, rate, extra", FORMS)
def test_wav_forms(tmp_path, request, codec, channels, rate, extra):
    cid = request.node.callspec.id
    path = footage.make_sound(str(tmp_path / "sound.wav"), codec, channels, rate, extra=extra)
    result, got = footage.sound_capture(tmp_path, {"SOUND": runs.windows_path(path)}, SAMPLES, rate)
    assert result.code == 0 and result.stderr == "", "%s: %r" % (cid, result)
    check_samples(got, looped(footage.ffmpeg_mono(path), SAMPLES), cid)
    trace = result.trace
    trace.assert_balanced(cid)
    assert trace.footage == ['C1 start "%s" sample 0' % runs.windows_path(path)], trace.footage
    passes = got.size // footage.ffmpeg_mono(path).size
    assert "loops %d" % passes in trace.first("ZorvDeleteAudioChannel").notes, trace.text


def test_odd_sized_chunk_and_start(tmp_path):
    path = footage.make_sound(str(tmp_path / "odd.wav"), "s16le", 2)
    footage.insert_chunk(path, b"junk", b"abc")
    result, got = footage.sound_capture(tmp_path, {"SOUND": runs.windows_path(path) + "?start=777"}, SAMPLES)
    assert result.code == 0 and result.stderr == "", repr(result)
    check_samples(got, looped(footage.ffmpeg_mono(path), SAMPLES, 777), "odd chunk, start=777")
    assert result.trace.footage == ['C1 start "%s" sample 777' % runs.windows_path(path)]


def test_piped_wav_runs_to_the_end_of_the_file(tmp_path):
    """ffmpeg writing to a pipe cannot go back to the sizes: the data chunk says 0xFFFFFFFF."""
    path = str(tmp_path / "piped.wav")
    with open(path, "wb") as f:
        subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", footage.NOISE % (32000, "0.25"), "-ac", "1",
                        "-c:a", "pcm_s16le", "-f", "wav", "pipe:1"], stdout=f, check=True)
    with open(path, "rb") as f:
        data = f.read()
    assert data[data.index(b"data") + 4:data.index(b"data") + 8] == b"\xff\xff\xff\xff", "not a piped WAV"
    result, got = footage.sound_capture(tmp_path, {"SOUND": runs.windows_path(path)}, SAMPLES)
    assert result.code == 0 and result.stderr == "", repr(result)
    decoded = np.frombuffer(data[data.index(b"data") + 8:], dtype="<i2")
    check_samples(got, looped(decoded, SAMPLES), "piped")


def test_raw_samples_and_a_restart(tmp_path):
    wav = footage.make_sound(str(tmp_path / "s.wav"), "s16le", 2)
    raw = footage.make_video(str(tmp_path / "s.pcm"), ["-i", wav, "-f", "s16le", "-c:a", "pcm_s16le"])
    settings = {"SOUND": runs.windows_path(raw) + "?raw=s16le:32000:2", "AUDIO": "1001"}
    result, got = footage.sound_capture(tmp_path, settings, SAMPLES, restart_after=3)
    assert result.code == 0 and result.stderr == "", repr(result)
    expected = looped(footage.ffmpeg_mono(raw, ["-f", "s16le", "-ar", "32000", "-ac", "2"]), SAMPLES)
    check_samples(got, expected, "raw, odd frames, restarted")
    name = runs.windows_path(raw)
    # 3 frames of 1001 bytes: the second run starts within sample 1501.
    assert result.trace.footage == ['C1 start "%s" sample 0' % name, 'C1 start "%s" sample 1501' % name], \
        result.trace.footage


def test_rate_other_than_the_channels_is_refused(tmp_path):
    path = footage.make_sound(str(tmp_path / "high.wav"), "s16le", 1, 48000)
    result, got = footage.sound_capture(tmp_path, {"SOUND": runs.windows_path(path)}, 100)
    assert result.code == 9 and got.size == 0, repr(result)
    note, failure = result.stderr.splitlines()
    command = "ffmpeg -i %s -ar 32000 %s" % (path, path[:-4] + "-32000.wav")
    assert note == "zorv: ZORV_SIM_SOUND: %s is 48000 Hz, the channel 32000 Hz; convert it with: %s" % (
        runs.windows_path(path), command), note
    assert failure.startswith("capture: "), failure
