"""The recipes of the game's sound effects, synthesized from scratch.

Each recipe is a small function that returns mono samples at RATE. Loops are built to be
periodic: their noise is made in the frequency domain over exactly the loop's length (so its
last sample runs straight into its first) and their envelopes repeat a whole number of times
in that length. Every sound starts on its first moment of sound, since some are played as
cues of only 0.1 or 0.2 s.
"""

import numpy as np

RATE = 44100


def seconds(n):
    return int(round(n * RATE))


def timeline(dur):
    return np.arange(seconds(dur)) / RATE


def periodic_noise(n, rng, lo=20.0, hi=None, tilt=0.0):
    """Noise of exactly n samples whose spectrum lies between lo and hi Hz; being built from
    whole periods of its own length, it loops without a seam."""
    hi = hi or RATE / 2
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    band = (freqs >= lo) & (freqs <= hi)
    mag = np.where(band, 1.0, 0.0)
    # soft band edges, so the noise sounds like air and not like a whistle
    edge = 0.15
    mag = np.where(
        (freqs > 0) & ~band,
        np.exp(-(np.log(np.maximum(freqs, 1) / np.where(freqs < lo, lo, hi)) / edge) ** 2),
        mag,
    )
    if tilt:
        mag = mag * (np.maximum(freqs, 1.0) / 1000.0) ** tilt
    spectrum = mag * np.exp(2j * np.pi * rng.random(len(freqs)))
    x = np.fft.irfft(spectrum, n)
    return x / (np.max(np.abs(x)) + 1e-12)


def noise(n, rng, lo=20.0, hi=None, tilt=0.0):
    return periodic_noise(n, rng, lo, hi, tilt)


def env_ad(t, attack, decay):
    """Fast attack, exponential decay."""
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def fade_out(x, dur):
    n = min(len(x), seconds(dur))
    if n > 0:
        x[-n:] *= np.cos(np.linspace(0, np.pi / 2, n)) ** 2
    return x


def fade_in(x, dur):
    n = min(len(x), seconds(dur))
    if n > 0:
        x[:n] *= np.sin(np.linspace(0, np.pi / 2, n)) ** 2
    return x


def sweep(t, f0, f1, curve="exp"):
    """Phase of a tone gliding from f0 to f1 over the length of t."""
    dur = t[-1] if len(t) > 1 else 1.0
    if curve == "exp":
        f = f0 * (f1 / f0) ** (t / dur)
    else:
        f = f0 + (f1 - f0) * t / dur
    return 2 * np.pi * np.cumsum(f) / RATE


def bell(t, freq, decay, partials=((1, 1.0), (2.76, 0.35), (5.4, 0.12))):
    x = np.zeros_like(t)
    for ratio, amp in partials:
        x += amp * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t * ratio / decay)
    return x


def place(out, x, at):
    """Adds x into out starting at time `at`, cut at out's end."""
    i = seconds(at)
    if i >= len(out):
        return out
    n = min(len(x), len(out) - i)
    out[i : i + n] += x[:n]
    return out




def fft_filter(x, lo, hi):
    """Band-limits x in the frequency domain (circular, which is what a loop needs)."""
    spectrum = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    spectrum[(freqs < lo) | (freqs > hi)] = 0
    return np.fft.irfft(spectrum, len(x))


# --- buttons ---------------------------------------------------------------------------------


def other_button(rng):
    # a soft wooden "tock": a rounded tone with a tiny breath of noise on the attack
    t = timeline(0.22)
    x = 0.8 * np.sin(2 * np.pi * 740 * t) * env_ad(t, 0.002, 0.045)
    x += 0.25 * np.sin(2 * np.pi * 1480 * t) * env_ad(t, 0.002, 0.02)
    x += 0.15 * noise(len(t), rng, 1500, 6000) * env_ad(t, 0.001, 0.006)
    return fade_out(x, 0.05)


def tap_button(rng):
    # a lighter, higher tap
    t = timeline(0.2)
    x = 0.7 * np.sin(2 * np.pi * 1175 * t) * env_ad(t, 0.002, 0.035)
    x += 0.3 * np.sin(2 * np.pi * 1760 * t) * env_ad(t, 0.002, 0.025)
    x += 0.1 * noise(len(t), rng, 2000, 7000) * env_ad(t, 0.001, 0.004)
    return fade_out(x, 0.05)


def phase4_tap_button(rng):
    # a little "bloop" that rises, the throat scene's own button sound
    t = timeline(0.22)
    x = 0.8 * np.sin(sweep(t, 520, 1040)) * env_ad(t, 0.004, 0.06)
    return fade_out(x, 0.06)


def play_button(rng):
    # two bright chime notes going up: C6 then G6
    t = timeline(0.7)
    out = np.zeros_like(t)
    place(out, 0.6 * bell(t, 1046.5, 0.25), 0.0)
    place(out, 0.6 * bell(t, 1568.0, 0.3), 0.09)
    return fade_out(out, 0.1)


# --- small events ----------------------------------------------------------------------------


def pop_up_window(rng):
    # a bubble pop: a quick upward glide
    t = timeline(0.28)
    x = 0.8 * np.sin(sweep(t[: seconds(0.12)], 280, 950)) * env_ad(t[: seconds(0.12)], 0.003, 0.06)
    out = np.zeros_like(t)
    place(out, x, 0.0)
    place(out, 0.2 * bell(t, 1900, 0.05), 0.06)
    return fade_out(out, 0.08)


def put_down(rng, f0, f1, knock):
    # a soft thud with a short knock: something set down on a tray
    t = timeline(0.32)
    x = 0.9 * np.sin(sweep(t, f0, f1)) * env_ad(t, 0.003, 0.06)
    x += 0.25 * noise(len(t), rng, 300, 2500) * env_ad(t, 0.001, 0.012)
    x += 0.2 * np.sin(2 * np.pi * knock * t) * env_ad(t, 0.001, 0.02)
    return fade_out(x, 0.08)


def put_sound(rng):
    return put_down(rng, 190, 120, 900)


def phase4_put_sound(rng):
    return put_down(rng, 230, 140, 1250)


def particle(rng):
    # a sparkle: a shower of small high bells, thinning out
    dur = 1.3
    t = timeline(dur)
    out = np.zeros_like(t)
    notes = [2093, 2349, 2637, 3136, 3520, 4186]  # C7 pentatonic-ish shimmer
    place(out, 0.5 * bell(t, 2637, 0.18, ((1, 1.0), (2.0, 0.3))), 0.0)
    when = 0.02
    while when < 0.9:
        f = notes[rng.integers(len(notes))] * (1 + 0.004 * rng.standard_normal())
        amp = 0.35 * (1 - when / 1.1) * (0.6 + 0.4 * rng.random())
        place(out, amp * bell(t, f, 0.12 + 0.1 * rng.random(), ((1, 1.0), (2.0, 0.25))), when)
        when += 0.03 + 0.06 * rng.random()
    return fade_out(out, 0.2)


def light_on(rng):
    # a switch (press and snap) and the soft "ting" of the lamp
    t = timeline(0.75)
    out = np.zeros_like(t)
    click = noise(seconds(0.02), rng, 1500, 8000) * env_ad(timeline(0.02), 0.0005, 0.003)
    place(out, 0.5 * click, 0.0)
    place(out, 0.35 * np.sin(2 * np.pi * 1800 * t) * env_ad(t, 0.0005, 0.006), 0.0)
    place(out, 0.7 * click, 0.06)
    place(out, 0.3 * np.sin(2 * np.pi * 1400 * t) * env_ad(t, 0.0005, 0.008), 0.06)
    place(out, 0.35 * bell(t, 1318.5, 0.35, ((1, 1.0), (2.0, 0.2), (3.0, 0.08))), 0.1)
    return fade_out(out, 0.15)


def belt_pull_tie(rng):
    # a strap pulled tight: rising friction, then a snug snap
    dur = 0.75
    t = timeline(dur)
    out = np.zeros_like(t)
    pull_t = timeline(0.4)
    rub = noise(len(pull_t), rng, 900, 5000) * (0.3 + 0.7 * np.abs(np.sin(2 * np.pi * 18 * pull_t)))
    grain = 0.6 * np.sin(sweep(pull_t, 300, 900)) * (0.5 + 0.5 * np.sign(np.sin(2 * np.pi * 30 * pull_t)))
    shape = np.minimum(1, pull_t / 0.05) * (0.4 + 0.6 * pull_t / 0.4)
    place(out, 0.35 * (rub + 0.3 * grain) * shape, 0.0)
    snap_t = timeline(0.2)
    snap = 0.7 * noise(len(snap_t), rng, 800, 6000) * env_ad(snap_t, 0.0005, 0.01)
    snap += 0.5 * np.sin(2 * np.pi * 220 * snap_t) * env_ad(snap_t, 0.001, 0.04)
    place(out, snap, 0.4)
    return fade_out(out, 0.1)


def clock(rng):
    # tick-tock, four beats a second, for four seconds: longer than the clock is shown.
    # Each beat is a small wooden knock (a short noise click on a resonant body), the
    # tick a little higher than the tock.
    dur = 4.0
    t = timeline(dur)
    out = np.zeros_like(t)
    beat_t = timeline(0.09)
    for k in range(16):
        body = 1250 if k % 2 == 0 else 950
        click = 0.35 * noise(len(beat_t), rng, body, body * 3) * env_ad(beat_t, 0.0003, 0.003)
        knock = 0.6 * np.sin(2 * np.pi * body * beat_t) * env_ad(beat_t, 0.0008, 0.028)
        knock += 0.25 * np.sin(2 * np.pi * body * 2.3 * beat_t) * env_ad(beat_t, 0.0008, 0.012)
        place(out, click + knock, k * 0.25)
    return fade_out(out, 0.05)


# --- the syringe and friends -------------------------------------------------------------


def bubbles(t, rng, count, lo, hi, up=True, size=0.03):
    """Liquid: many tiny resonant blips that glide, the way small bubbles sound."""
    out = np.zeros_like(t)
    dur = len(t) / RATE
    for _ in range(count):
        at = rng.random() * dur * 0.95
        f = lo * (hi / lo) ** rng.random()
        d = size * (0.6 + 0.8 * rng.random())
        bt = timeline(d)
        f1 = f * (1.6 if up else 0.65)
        blip = np.sin(sweep(bt, f, f1)) * env_ad(bt, 0.002, d / 3)
        place(out, (0.3 + 0.7 * rng.random()) * blip, at)
    return out


def injection(rng):
    # the plunger pushed: a short soft "pfft" that starts at once
    t = timeline(0.42)
    air = noise(len(t), rng, 600, 4000) * env_ad(t, 0.004, 0.12)
    tone = np.sin(sweep(t, 420, 260)) * env_ad(t, 0.003, 0.08)
    return fade_out(0.5 * air + 0.35 * tone, 0.1)


def injection_pain(rng):
    # a tiny prick: a high little "tink" and a soft wince of a downward glide
    t = timeline(0.3)
    x = 0.6 * np.sin(2 * np.pi * 2400 * t) * env_ad(t, 0.001, 0.03)
    x += 0.5 * np.sin(sweep(t, 900, 500)) * env_ad(t, 0.002, 0.08)
    return fade_out(x, 0.08)


def suction(rng, dur, lo, hi, count, dark):
    """Liquid drawn into a syringe: a low hiss that rises with many upward bubbles."""
    t = timeline(dur)
    hiss = noise(len(t), rng, 200 * dark, 2500 * dark) * (0.35 + 0.25 * t / dur)
    x = 0.3 * hiss + 0.6 * bubbles(t, rng, count, lo, hi, up=True)
    x *= np.minimum(1, t / 0.01)
    return fade_out(x, 0.25)


def injection_suck_liquid(rng):
    return suction(rng, 2.0, 500, 1400, 70, 1.0)


def injection_suck_blood(rng):
    return suction(rng, 2.1, 320, 900, 60, 0.7)


def phase4_injection_suck(rng):
    # front-loaded, since the throat scene also plays only its first second
    x = suction(rng, 1.8, 450, 1300, 60, 0.9)
    t = timeline(1.8)
    return x * (1.0 - 0.45 * t / 1.8)


def injection_blood_out(rng):
    # blood pushed out onto the tray: a soft stream with bubbles that glide down
    dur = 2.5
    t = timeline(dur)
    stream = noise(len(t), rng, 250, 1800) * (0.5 + 0.15 * np.sin(2 * np.pi * 3 * t))
    x = 0.3 * stream + 0.55 * bubbles(t, rng, 55, 300, 900, up=False, size=0.05)
    x *= np.minimum(1, t / 0.01)
    return fade_out(x, 0.4)


def phase4_water_suck(rng):
    # a suction tube slurping: a hiss whose colour wobbles, with gulps of bubbles
    dur = 3.0
    t = timeline(dur)
    n = len(t)
    hiss = noise(n, rng, 400, 3500)
    wobble = 0.55 + 0.45 * np.sin(2 * np.pi * 2.2 * t + 2 * np.sin(2 * np.pi * 0.7 * t))
    x = 0.3 * hiss * wobble + 0.5 * bubbles(t, rng, 90, 250, 1100, up=True, size=0.04)
    x *= np.minimum(1, t / 0.01)
    return fade_out(x, 0.35)


def phase4_cream_use(rng):
    # a cream squeezed from its tube: a soft squelch that rises
    dur = 1.2
    t = timeline(dur)
    squish = noise(len(t), rng, 150, 1200)
    formant = np.sin(sweep(t, 180, 420)) * (0.5 + 0.5 * np.sin(2 * np.pi * 7 * t) ** 2)
    shape = np.minimum(1, t / 0.02) * np.exp(-t / 0.8)
    x = (0.45 * squish + 0.4 * formant) * shape
    x += 0.4 * bubbles(t, rng, 12, 200, 600, up=True, size=0.06)
    return fade_out(x, 0.25)


def needle_push_in_body(rng):
    # a gentle push: a low soft squish and a muffled bump, nothing sharp for a child's ear
    t = timeline(0.65)
    push = noise(len(t), rng, 150, 1500) * env_ad(t, 0.01, 0.15)
    bump = np.sin(sweep(t, 260, 110)) * env_ad(t, 0.004, 0.09)
    x = 0.4 * push + 0.6 * bump
    x += 0.2 * bubbles(t, rng, 5, 300, 700, up=False, size=0.05)
    return fade_out(x, 0.15)


# --- loops -------------------------------------------------------------------------------


def rub_loop(rng, dur, strokes, lo, hi, grain_hz):
    """Rubbing: filtered noise swelling with each stroke. dur / strokes is the stroke time,
    and both the noise and the strokes repeat exactly in dur, so the loop has no seam."""
    n = seconds(dur)
    t = np.arange(n) / RATE
    base = periodic_noise(n, rng, lo, hi)
    # strokes: a smooth swell per stroke, never fully silent so the loop never gaps
    phase = (t * strokes / dur) % 1.0
    swell = 0.35 + 0.65 * np.sin(np.pi * phase) ** 2
    # a little grain of skin or cotton fibres, at a whole number of cycles per loop
    cycles = max(1, round(grain_hz * dur))
    grain = 0.75 + 0.25 * np.sin(2 * np.pi * cycles * t / dur) ** 2
    return base * swell * grain


def hand_rub(rng):
    return rub_loop(rng, 1.0, 4, 300, 3000, 40)


def cotton_rub(rng):
    # strokes of 0.3 s, the pace the tweezers rub at
    return rub_loop(rng, 1.2, 4, 1200, 6500, 60)


def cotton_bud_rub(rng):
    return rub_loop(rng, 0.8, 4, 1800, 8000, 80)


def phase4_spray(rng):
    # a spray's steady fine hiss with a slight flutter
    dur = 1.0
    n = seconds(dur)
    t = np.arange(n) / RATE
    base = periodic_noise(n, rng, 2500, 11000, tilt=-0.3)
    flutter = 0.85 + 0.15 * np.sin(2 * np.pi * 6 * t)
    return base * flutter


# file name, recipe, whether the game plays it looping
RECIPES = [
    ("Other button.mp3", other_button, False),
    ("tap button.mp3", tap_button, False),
    ("Phase_4_tap button.mp3", phase4_tap_button, False),
    ("play button.mp3", play_button, False),
    ("pop up window.mp3", pop_up_window, False),
    ("put sound.mp3", put_sound, False),
    ("Phase_4_put sound.mp3", phase4_put_sound, False),
    ("particle.mp3", particle, False),
    ("light on.mp3", light_on, False),
    ("belt pull tie.mp3", belt_pull_tie, False),
    ("clock.mp3", clock, False),
    ("injection.mp3", injection, False),
    ("injection pain.mp3", injection_pain, False),
    ("injection suck liquid.mp3", injection_suck_liquid, False),
    ("injection suck blood.mp3", injection_suck_blood, False),
    ("Phase_4_injection suck.mp3", phase4_injection_suck, False),
    ("injection blood out.mp3", injection_blood_out, False),
    ("Phase_4_water suck.mp3", phase4_water_suck, False),
    ("Phase_4_cream use.mp3", phase4_cream_use, False),
    ("needle push in body.mp3", needle_push_in_body, False),
    ("hand rub.mp3", hand_rub, True),
    ("cotton rub.mp3", cotton_rub, True),
    ("cotton bud rub.mp3", cotton_bud_rub, True),
    ("Phase_4_spray.mp3", phase4_spray, True),
]

LOOPS = {name for name, _, loop in RECIPES if loop}
