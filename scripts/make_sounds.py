#!/usr/bin/env python3
"""Synthesizes the player's sounds into content/sounds/player/, the items' into content/sounds/items/
and the enemies' (and what happens around them) into content/sounds/enemies/.

Mono 16-bit 22050 Hz WAVs made from noise and sine sweeps with a fixed seed, so running it again
gives the same files byte for byte:
  footstep_1..4.wav  soft thuds: low-passed noise bursts with a fast decay, each a little different
  jump.wav           a rising swoosh: band-passed noise whose centre sweeps upward
  land.wav           a low thump: a falling sine under a short burst of dull noise
items/
  shot.wav           a pistol crack: a noise burst with a fast decay over a falling low boom
  empty_click.wav    a dry click: two tiny ticks of bright noise
  punch.wav          a meaty hit: a short low thump with a slap of mid noise
  break.wav          something smashing: a burst of rattling noise pulses, falling in pitch
  throw.wav          a whoosh: band-passed noise sweeping down, swelling and fading
enemies/
  enemy_shot.wav     an enemy's pistol: the player's shot duller (low-passed crack) and lower
  body_hit.wav       a bullet or fist landing on a body: a short dull thud
  death.wav          a body going down: a heavier thud, then a short tail falling in pitch
  door_open.wav      a sliding elevator door: a soft motor hum rising for about 1 s, a clunk at the end
  cheer.wav          a hostage's relieved "yay": two rising voiced notes with some breath, about 0.6 s

Usage: scripts/make_sounds.py [content dir]   (default: the content/ folder beside scripts/)
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050  # samples per second


def write_wav(path, samples, peak=0.8):
    """Normalises to `peak` of full scale, fades the last 5 ms to silence, writes 16-bit mono."""
    top = max(1e-9, max(abs(s) for s in samples))
    fade = int(RATE * 0.005)
    frames = bytearray()
    for i, s in enumerate(samples):
        tail = len(samples) - 1 - i
        gain = min(1.0, tail / fade) if fade else 1.0
        v = int(round(s / top * peak * gain * 32767))
        frames += struct.pack("<h", max(-32768, min(32767, v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def one_pole_lowpass(samples, cutoff_hz):
    """A gentle first-order low-pass: what makes white noise sound like a soft sole on stone."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff_hz / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def footstep(rng, seconds, cutoff_hz, decay, thump_hz):
    n = int(RATE * seconds)
    noise = one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], cutoff_hz)
    noise = one_pole_lowpass(noise, cutoff_hz * 1.5)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.004)  # 4 ms rise: no click
        env = attack * math.exp(-t * decay)
        body = math.sin(2.0 * math.pi * thump_hz * t) * math.exp(-t * decay * 1.6)
        out.append(env * noise[i] * 6.0 + 0.35 * body)
    return out


def jump(rng, seconds=0.2):
    """Noise through a resonant band-pass whose centre rises from 300 Hz to 2.4 kHz."""
    n = int(RATE * seconds)
    out, y1, y2 = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        x = t / seconds
        centre = 300.0 * (8.0 ** x)
        r = 0.97
        theta = 2.0 * math.pi * centre / RATE
        y = rng.uniform(-1.0, 1.0) * (1 - r) + 2 * r * math.cos(theta) * y1 - r * r * y2
        y2, y1 = y1, y
        env = math.sin(math.pi * min(1.0, x * 1.15)) ** 1.5  # swells then falls away
        out.append(y * env)
    return out


def land(rng, seconds=0.25):
    n = int(RATE * seconds)
    noise = one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 500.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 55.0 + 70.0 * math.exp(-t * 25.0)  # falls from 125 Hz toward 55 Hz
        phase += 2.0 * math.pi * freq / RATE
        attack = min(1.0, t / 0.003)
        tone = math.sin(phase) * math.exp(-t * 14.0)
        grit = noise[i] * 5.0 * math.exp(-t * 40.0)
        out.append(attack * (tone + grit))
    return out


def shot(rng, seconds=0.25):
    n = int(RATE * seconds)
    bright = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    dull = one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 700.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (60.0 + 120.0 * math.exp(-t * 30.0)) / RATE
        attack = min(1.0, t / 0.001)
        crack = bright[i] * math.exp(-t * 90.0)
        boom = math.sin(phase) * math.exp(-t * 18.0) * 0.8 + dull[i] * 4.0 * math.exp(-t * 22.0)
        out.append(attack * (crack + boom))
    return out


def empty_click(rng, seconds=0.08):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        tick = math.exp(-t * 900.0) + 0.6 * (math.exp(-(t - 0.025) * 900.0) if t >= 0.025 else 0.0)
        out.append(rng.uniform(-1.0, 1.0) * tick)
    return out


def punch(rng, seconds=0.2):
    n = int(RATE * seconds)
    slap = one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 1800.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (70.0 + 90.0 * math.exp(-t * 35.0)) / RATE
        attack = min(1.0, t / 0.002)
        out.append(attack * (math.sin(phase) * math.exp(-t * 20.0) + slap[i] * 3.0 * math.exp(-t * 45.0)))
    return out


def smash(rng, seconds=0.6):
    n = int(RATE * seconds)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    pulses = sorted(rng.uniform(0.0, seconds * 0.7) for _ in range(14))
    out = []
    for i in range(n):
        t = i / RATE
        v = noise[i] * 0.8 * math.exp(-t * 12.0)
        for k, p in enumerate(pulses):
            if t >= p:
                v += noise[(i * (k + 3)) % n] * 0.6 * math.exp(-(t - p) * 60.0) * math.exp(-p * 3.0)
        out.append(v * min(1.0, t / 0.002))
    return one_pole_lowpass(out, 5000.0)


def whoosh(rng, seconds=0.3):
    n = int(RATE * seconds)
    out, y1, y2 = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        x = t / seconds
        centre = 1800.0 * (0.2 ** x)
        r = 0.96
        theta = 2.0 * math.pi * centre / RATE
        y = rng.uniform(-1.0, 1.0) * (1 - r) + 2 * r * math.cos(theta) * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y * math.sin(math.pi * x) ** 2)
    return out


def enemy_shot(rng, seconds=0.3):
    """The shot's recipe, darker: the crack through a low-pass and the boom a little lower."""
    n = int(RATE * seconds)
    crackle = one_pole_lowpass(one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 2500.0), 3500.0)
    dull = one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 500.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (48.0 + 95.0 * math.exp(-t * 28.0)) / RATE
        attack = min(1.0, t / 0.0015)
        crack = crackle[i] * 2.5 * math.exp(-t * 70.0)
        boom = math.sin(phase) * math.exp(-t * 15.0) * 0.9 + dull[i] * 4.5 * math.exp(-t * 18.0)
        out.append(attack * (crack + boom))
    return out


def body_hit(rng, seconds=0.14):
    n = int(RATE * seconds)
    flesh = one_pole_lowpass(one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 900.0), 1200.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (65.0 + 60.0 * math.exp(-t * 40.0)) / RATE
        attack = min(1.0, t / 0.002)
        out.append(attack * (math.sin(phase) * math.exp(-t * 30.0) + flesh[i] * 5.0 * math.exp(-t * 55.0)))
    return out


def death(rng, seconds=0.7):
    """A heavy low thud, a second smaller one as the body settles, and a groan of low noise and
    tone whose pitch falls away."""
    n = int(RATE * seconds)
    rumble = one_pole_lowpass(one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 400.0), 600.0)
    settle = 0.18 + rng.uniform(0.0, 0.04)  # when the body settles, s
    out, phase, tail_phase = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (45.0 + 70.0 * math.exp(-t * 22.0)) / RATE
        attack = min(1.0, t / 0.003)
        thud = math.sin(phase) * math.exp(-t * 11.0) + rumble[i] * 6.0 * math.exp(-t * 16.0)
        if t >= settle:
            u = t - settle
            thud += 0.45 * (math.sin(2.0 * math.pi * 55.0 * u) * math.exp(-u * 25.0) + rumble[i] * 4.0 * math.exp(-u * 30.0))
        tail_phase += 2.0 * math.pi * (160.0 * math.exp(-t * 2.5)) / RATE  # falls from 160 Hz toward 30 Hz
        tail = 0.25 * math.sin(tail_phase) * math.sin(math.pi * t / seconds) * math.exp(-t * 3.0)
        out.append(attack * (thud + tail))
    return out


def door_open(rng, seconds=1.0):
    """A motor's hum (a few harmonics of a rising fundamental, a little hiss) swelling as the
    door slides, stopped by a clunk as it reaches its end."""
    n = int(RATE * seconds)
    hiss = one_pole_lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 1500.0)
    clunk_at = 0.86  # s
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        x = min(1.0, t / clunk_at)
        phase += 2.0 * math.pi * (85.0 + 55.0 * x) / RATE  # the motor speeds up from 85 Hz to 140 Hz
        hum = math.sin(phase) + 0.5 * math.sin(2.0 * phase) + 0.25 * math.sin(3.0 * phase) + 0.12 * math.sin(5.0 * phase)
        swell = math.sin(math.pi * 0.5 * min(1.0, t / 0.3)) * (1.0 if t < clunk_at else math.exp(-(t - clunk_at) * 60.0))
        v = 0.25 * swell * (hum + hiss[i] * 1.5)
        if t >= clunk_at:
            u = t - clunk_at
            v += math.sin(2.0 * math.pi * (60.0 + 50.0 * math.exp(-u * 50.0)) * u) * math.exp(-u * 28.0)
            v += hiss[i] * 3.0 * math.exp(-u * 90.0)
        out.append(v * min(1.0, t / 0.01))
    return out


def cheer(rng, seconds=0.6):
    """"Yay": a voiced tone (harmonics, the strongest near a vowel's formants) on two notes, the
    second a fifth higher, with a slight vibrato and breath noise under it."""
    n = int(RATE * seconds)
    breath = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    breath = [a - b for a, b in zip(breath, one_pole_lowpass(breath, 1200.0))]  # keep the hiss, not the rumble
    breath = one_pole_lowpass(breath, 5000.0)
    step = 0.22  # s: the first note
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        glide = min(1.0, max(0.0, (t - step) / 0.04))  # 40 ms slide between the notes
        pitch = 330.0 * (1.0 + 0.5 * glide) * (1.0 + 0.012 * math.sin(2.0 * math.pi * 6.0 * t))
        phase += 2.0 * math.pi * pitch / RATE
        voice = 0.0
        for k in range(1, 9):
            f = k * pitch
            weight = math.exp(-((f - 750.0) / 350.0) ** 2) + 0.6 * math.exp(-((f - 1800.0) / 500.0) ** 2) + 0.3 / k
            voice += weight * math.sin(k * phase)
        x = t / seconds
        env = min(1.0, t / 0.03) * (1.0 - 0.15 * math.exp(-((t - step) / 0.02) ** 2)) * (1.0 - x) ** 0.7
        out.append(env * (voice + breath[i] * 0.6))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    folder = os.path.join(content, "sounds", "player")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240611)
    # (length s, low-pass Hz, decay 1/s, thump Hz): each step a little different
    steps = [(0.12, 900.0, 38.0, 90.0), (0.115, 1100.0, 42.0, 100.0), (0.125, 800.0, 35.0, 82.0), (0.12, 1000.0, 40.0, 95.0)]
    for i, (seconds, cutoff, decay, thump) in enumerate(steps, start=1):
        write_wav(os.path.join(folder, "footstep_%d.wav" % i), footstep(rng, seconds, cutoff, decay, thump), peak=0.6)
    write_wav(os.path.join(folder, "jump.wav"), jump(rng), peak=0.5)
    write_wav(os.path.join(folder, "land.wav"), land(rng), peak=0.8)

    items = os.path.join(content, "sounds", "items")
    os.makedirs(items, exist_ok=True)
    rng = random.Random(20241225)  # its own seed: the player's files stay as they were
    write_wav(os.path.join(items, "shot.wav"), shot(rng), peak=0.8)
    write_wav(os.path.join(items, "empty_click.wav"), empty_click(rng), peak=0.5)
    write_wav(os.path.join(items, "punch.wav"), punch(rng), peak=0.8)
    write_wav(os.path.join(items, "break.wav"), smash(rng), peak=0.7)
    write_wav(os.path.join(items, "throw.wav"), whoosh(rng), peak=0.5)

    enemies = os.path.join(content, "sounds", "enemies")
    os.makedirs(enemies, exist_ok=True)
    rng = random.Random(20250704)  # its own seed, like the items'
    # Quieter than the player's shot (0.8), so they sit under it.
    write_wav(os.path.join(enemies, "enemy_shot.wav"), enemy_shot(rng), peak=0.6)
    write_wav(os.path.join(enemies, "body_hit.wav"), body_hit(rng), peak=0.55)
    write_wav(os.path.join(enemies, "death.wav"), death(rng), peak=0.6)
    write_wav(os.path.join(enemies, "door_open.wav"), door_open(rng), peak=0.45)
    write_wav(os.path.join(enemies, "cheer.wav"), cheer(rng), peak=0.4)


if __name__ == "__main__":
    main()
