"""Shared helpers of the sound tools: the voice table, the synthesizers, audio analysis.

Every synthesizer here works offline from Debian's packages (espeak-ng, flite, festival with
its voices); sam-js from the npm registry is tried too when SAMJS_DIR names a folder where it
is installed.
"""

import os
import re
import subprocess
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.dirname(HERE)


def read_voice_table(path=os.path.join(HERE, "voices.tsv"), with_pace=False):
    """Rows of (file, text, cue seconds or None), in table order; with_pace adds the line's
    own pace (None: the voice's usual pace)."""
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
    header = lines[0].split("\t")
    if header != ["file", "text", "cue", "pace"]:
        raise SystemExit(f"{path}: the first row must be 'file<TAB>text<TAB>cue<TAB>pace'")
    for n, line in enumerate(lines[1:], start=2):
        cols = line.split("\t")
        if len(cols) != 4 or not cols[0].endswith(".mp3") or not cols[1]:
            raise SystemExit(f"{path}: row {n} needs a file, a text, a cue and a pace: {line!r}")
        try:
            cue = None if cols[2] == "-" else float(cols[2])
            pace = None if cols[3] == "-" else float(cols[3])
        except ValueError:
            raise SystemExit(f"{path}: row {n}: the cue and the pace are seconds or '-': {line!r}")
        rows.append((cols[0], cols[1], cue, pace) if with_pace else (cols[0], cols[1], cue))
    return rows


def run(cmd, **kw):
    """Runs a command; a failure stops with the command and what it said."""
    res = subprocess.run(cmd, capture_output=True, **kw)
    if res.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed ({res.returncode}): {res.stderr.decode()[-500:]}")
    return res


# Each candidate voice: a name and a function (text, wav path) that speaks the text.
def _espeak(voice, rate):
    def speak(text, out):
        run(["espeak-ng", "-v", voice, "-s", str(rate), "-w", out, text])

    return speak


def _flite(voice):
    def speak(text, out):
        run(["flite", "-voice", voice, "-t", text, "-o", out])

    return speak


def _festival(voice_fn, stretch=1.0):
    def speak(text, out):
        txt = out + ".txt"
        with open(txt, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        setup = f"(begin ({voice_fn}) (Parameter.set 'Duration_Stretch {stretch}))"
        try:
            run(["text2wave", "-eval", setup, txt, "-o", out])
        finally:
            os.remove(txt)

    return speak


def _samjs(folder):
    script = os.path.join(folder, "sam-speak.js")

    def speak(text, out):
        run(["node", script, text, out], cwd=folder)

    return speak


def candidates():
    voices = [
        ("espeak-ng en-us", _espeak("en-us", 150)),
        ("espeak-ng en-us+f3", _espeak("en-us+f3", 150)),
        ("espeak-ng en-gb-x-rp", _espeak("en-gb-x-rp", 150)),
        ("flite kal", _flite("kal")),
        ("flite kal16", _flite("kal16")),
        ("flite awb", _flite("awb")),
        ("flite rms", _flite("rms")),
        ("flite slt", _flite("slt")),
        ("festival kal_diphone", _festival("voice_kal_diphone")),
        ("festival ked_diphone", _festival("voice_ked_diphone")),
        ("festival cmu_us_slt_arctic_hts", _festival("voice_cmu_us_slt_arctic_hts")),
    ]
    sam = os.environ.get("SAMJS_DIR")
    if sam and os.path.exists(os.path.join(sam, "sam-speak.js")):
        voices.append(("sam-js (npm)", _samjs(sam)))
    return voices


# The voice the game uses, chosen by the comparison (voice-comparison.md). `pace` is the HTS
# engine's speech rate: 1 is the voice's own, below 1 slower.
def chosen_voice(pace):
    return _hts_voice(pace, HTS_VOICE)


HTS_VOICE = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice"

# The chosen voice reads like an adult reading a list: for children it is lifted by RAISE
# cents and its melody widened by WIDEN about its middle
# pitch. Festival's HTS engine takes
# no pitch options, and shifting the rendered sound blurs the words (the recognizer's errors
# double at +2.5 semitones), so the change is made where the pitch is modelled: the voice's
# log-F0 distributions (their means moved and spread, their variances widened to match) and
# its global variance of log F0, in a copy of the voice file made once per run.
RAISE = 300
WIDEN = 1.5


def lively_voice(pace):
    """The chosen voice, higher and with the wider melody, at `pace`."""
    global _LIVELY_FILE
    with _LIVELY_LOCK:  # the sound tools speak lines from several threads
        if _LIVELY_FILE is None:
            import atexit
            import shutil
            import tempfile
            folder = tempfile.mkdtemp(prefix="plumwick-voice-")
            path = os.path.join(folder, "lively.htsvoice")
            with open(HTS_VOICE, "rb") as f:
                data = livelier_htsvoice(f.read(), RAISE, WIDEN)
            with open(path, "wb") as f:
                f.write(data)
            atexit.register(shutil.rmtree, folder, True)
            _LIVELY_FILE = path
    return _hts_voice(pace, _LIVELY_FILE)


_LIVELY_FILE = None
_LIVELY_LOCK = __import__("threading").Lock()


def _hts_voice(pace, voice_file):
    def speak(text, out):
        txt = out + ".txt"
        with open(txt, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        # the voice's own settings, with its model file and the pace
        setup = (
            "(begin (voice_cmu_us_slt_arctic_hts) (set! hts_engine_params (list "
            f'(list "-m" "{voice_file}") (list "-g" 0.0) (list "-b" 0.0) (list "-u" 0.5) '
            f'(list "-r" {pace:.4f}))))'
        )
        try:
            run(["text2wave", "-eval", setup, txt, "-o", out])
        finally:
            os.remove(txt)
    return speak


def livelier_htsvoice(data, cents, widen):
    """An HTS voice file (format 1.0) with its pitch raised by `cents` and its pitch movements
    `widen` times as wide. The log-F0 stream is a multi-space distribution with a static,
    a delta and a delta-delta window: after one int32 per state (how many distributions it
    has) each distribution is seven little-endian floats, three means, three variances and
    the voiced weight. Its global variance distributions are an int32 count and a mean and
    variance each."""
    import struct
    end = data.index(b"[DATA]\n") + len(b"[DATA]\n")
    head = data[:end].decode("ascii")
    states = int(re.search(r"NUM_STATES:(\d+)", head).group(1))

    def span(key):
        m = re.search(re.escape(key) + r":(\d+)-(\d+)", head)
        if not m:
            raise SystemExit(f"voice file has no {key}")
        return end + int(m.group(1)), end + int(m.group(2)) + 1

    out = bytearray(data)
    a, b = span("STREAM_PDF[LF0]")
    first = a + 4 * states
    if (b - first) % 28:
        raise SystemExit("voice file: the log-F0 distributions are not 7 floats each")
    where = range(first, b, 28)
    pdfs = [struct.unpack_from("<7f", out, q) for q in where]
    # the middle pitch: the static means weighted by how voiced each distribution is
    middle = sum(p[0] * p[6] for p in pdfs) / sum(p[6] for p in pdfs)
    lift = np.log(2) * cents / 1200
    for q, (m0, m1, m2, v0, v1, v2, voiced) in zip(where, pdfs):
        struct.pack_into("<7f", out, q, middle + lift + widen * (m0 - middle), widen * m1,
                         widen * m2, widen ** 2 * v0, widen ** 2 * v1, widen ** 2 * v2, voiced)
    a, b = span("GV_PDF[LF0]")
    count = struct.unpack_from("<i", out, a)[0]
    if a + 4 + 8 * count != b:
        raise SystemExit("voice file: unexpected global variance layout for log F0")
    for k in range(count):
        q = a + 4 + 8 * k
        mean, var = struct.unpack_from("<2f", out, q)
        struct.pack_into("<2f", out, q, mean * widen ** 2, var * widen ** 4)
    return bytes(out)


# How the synthesizer is made to say what the table writes, where its own reading is what
# the recognizer mishears: it spells "Hmm" out as letters and swallows "cotton" into
# "content"; a comma lets "band" and "bottle" keep their last sounds. Measured with
# measure-voices; spellings that did not help ("Plum wick", "Tie-ten it") are not used.
SPOKEN = [
    ("Hmm,", "Hmmm,"),
    ("cotton", "cot'n"),
    ("the injection in the blood bottle", "the injection, in the blood bottle"),
    ("a band on the hand", "a band, on the hand"),
]


# Other ways to write a line for the synthesizer, tried when the recognizer mishears it: a
# comma gives a word room to end, a spelling moves a stress. make-sounds keeps the one heard
# best.
RETRIES = {
    "Rub the hand.": ["Rub, the hand.", "Rubb the hand."],
    "Rub the hand to find the vein.": ["Rub, the hand, to find the vein."],
    "Tighten it.": ["Tighten, it.", "Tight-en it."],
    "Fill medicine in the injection.": ["Fill, medicine, in the injection."],
    "Fill medicine in the injection!": ["Fill, medicine, in the injection!"],
    "Fill the medicine in the injection.": ["Fill the medicine, in the injection."],
    "Aww, one more here!": ["Aww, one more, here!"],
    "Aww, she has some ulcers in the mouth.": ["Aww, she has some ulcers, in the mouth."],
    "Hang it on the saline rod.": ["Hang it on the saline, rod."],
    "Plumwick!": ["Plum-wick!"],
    "Put a bandage strip on it.": ["Put a bandage, strip on it."],
    "Pour the blood for testing.": ["Pour, the blood for testing."],
    "Remove the band.": ["Remove, the band.", "Remove the band, ."],
    "The patient has a throat infection.": ["The patient, has a throat infection."],
}


def spoken(text):
    """The line as the synthesizer is given it."""
    for written, said in SPOKEN:
        text = text.replace(written, said)
    return text


def read_wav(path):
    """Mono float samples in [-1, 1] and the sample rate of a 16-bit or 8-bit wav."""
    with wave.open(path) as w:
        rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
        raw = w.readframes(w.getnframes())
    if width == 2:
        x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    elif width == 1:
        x = (np.frombuffer(raw, dtype=np.uint8).astype(np.float64) - 128.0) / 128.0
    else:
        raise ValueError(f"{path}: {8 * width}-bit samples are not supported")
    if channels > 1:
        x = x.reshape(-1, channels).mean(axis=1)
    return x, rate


def write_wav(path, x, rate):
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def frame_levels(x, rate, frame=0.01):
    """Level in dBFS of consecutive 10 ms frames (RMS)."""
    n = max(1, int(rate * frame))
    count = len(x) // n
    if count == 0:
        return np.array([-120.0])
    rms = np.sqrt(np.mean(x[: count * n].reshape(count, n) ** 2, axis=1))
    return 20 * np.log10(np.maximum(rms, 1e-6))


def speech_bounds(x, rate, threshold_db=-45.0):
    """First and last sample of the part louder than the threshold (relative to the peak)."""
    levels = frame_levels(x, rate)
    loud = np.nonzero(levels > levels.max() + threshold_db)[0]
    if len(loud) == 0:
        return 0, len(x)
    n = int(rate * 0.01)
    return loud[0] * n, min(len(x), (loud[-1] + 1) * n)


def longest_inner_silence(x, rate, threshold_db=-45.0):
    """The longest run, in seconds, of quiet 10 ms frames between the first and last sound."""
    levels = frame_levels(x, rate)
    loud = levels > levels.max() + threshold_db
    idx = np.nonzero(loud)[0]
    if len(idx) < 2:
        return 0.0
    inner = loud[idx[0] : idx[-1] + 1]
    best = run_len = 0
    for v in inner:
        run_len = 0 if v else run_len + 1
        best = max(best, run_len)
    return best * 0.01


def hiss_db(x, rate):
    """Level of the quietest tenth of 10 ms frames inside the speech, relative to the peak
    frame: a high floor between words means hiss or noise."""
    a, b = speech_bounds(x, rate)
    levels = frame_levels(x[a:b], rate)
    if len(levels) < 10:
        return -120.0
    return float(np.percentile(levels, 10) - levels.max())


def clipped_fraction(x):
    return float(np.mean(np.abs(x) >= 0.999))


def words(text):
    """Lower-case words without punctuation, as the recognizer spells them."""
    text = text.lower().replace("let's", "let's")
    return re.findall(r"[a-z']+", text)


def word_errors(ref, hyp):
    """Levenshtein distance between two word lists."""
    d = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, start=1):
        prev, d[0] = d[0], i
        for j, h in enumerate(hyp, start=1):
            cur = min(d[j] + 1, d[j - 1] + 1, prev + (r != h))
            prev, d[j] = d[j], cur
    return d[len(hyp)]


def error_kinds(ref, hyp):
    """(substitutions, deletions, insertions) of one cheapest alignment of hyp to ref: the
    first two are the line's own words missed or misheard, the last words heard that the
    line does not say (over music, mostly words the recognizer hears in the tune)."""
    rows = [[(j, 0, 0, j) for j in range(len(hyp) + 1)]]
    for i, r in enumerate(ref, start=1):
        row = [(i, 0, i, 0)]
        for j, h in enumerate(hyp, start=1):
            diag, up, left = rows[i - 1][j - 1], rows[i - 1][j], row[j - 1]
            options = [
                (diag[0] + (r != h), diag[1] + (r != h), diag[2], diag[3]),
                (up[0] + 1, up[1], up[2] + 1, up[3]),
                (left[0] + 1, left[1], left[2], left[3] + 1),
            ]
            row.append(min(options))
        rows.append(row)
    _, sub, dele, ins = rows[len(ref)][len(hyp)]
    return sub, dele, ins


def recognize(wav16k):
    """What pocketsphinx's US English model hears in a 16 kHz mono wav."""
    res = run(["pocketsphinx_continuous", "-infile", wav16k, "-logfn", "/dev/null"])
    return " ".join(res.stdout.decode().split())


def ebur128(path):
    """Integrated loudness (LUFS) and true peak (dBTP) by ffmpeg's EBU R128 meter."""
    res = subprocess.run(
        ["ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af", "ebur128=peak=true", "-f",
         "null", "-"],
        capture_output=True,
    )
    err = res.stderr.decode()
    summary = err[err.rfind("Summary:") :]
    loud = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
    peak = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    lufs = float(loud.group(1)) if loud else float("-inf")
    tp = float(peak.group(1)) if peak else float("-inf")
    return lufs, tp
