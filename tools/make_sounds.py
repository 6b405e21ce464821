#!/usr/bin/env python3
"""Writes the game's built-in UI sounds and music loop into data/Audio as 16-bit mono WAV files.

Everything is synthesised here, so the sounds carry no outside licence. Run from the repository
root: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Audio")


def envelope(i, n, attack=0.005, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rel = max(1, int(n * release))
    r = min(1.0, (n - i) / rel)
    return a * r


def tone(seconds, freq_start, freq_end=None, volume=0.5, shape="sine", decay=0.0, release=0.3):
    freq_end = freq_start if freq_end is None else freq_end
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq_start + (freq_end - freq_start) * i / max(1, n - 1)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
        else:  # triangle
            s = 2.0 / math.pi * math.asin(math.sin(phase))
        d = math.exp(-decay * i / RATE) if decay else 1.0
        out.append(s * volume * d * envelope(i, n, release=release))
    return out


def noise(seconds, volume=0.3, decay=40.0):
    rng = random.Random(7)
    n = int(seconds * RATE)
    return [rng.uniform(-1, 1) * volume * math.exp(-decay * i / RATE) for i in range(n)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def write(name, samples):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    print(path, len(samples) / RATE, "s")


def music_loop():
    # Four half bars of a soft arpeggio over a bass line; the loop ends where it began.
    bpm = 120
    beat = 60.0 / bpm
    chords = [(220.0, [440.0, 523.25, 659.25]), (174.61, [349.23, 440.0, 523.25]),
              (196.0, [392.0, 493.88, 587.33]), (164.81, [329.63, 415.30, 493.88])]
    out = []
    for bass, notes in chords:
        bar = tone(beat * 2, bass, volume=0.18, shape="triangle", release=0.05)
        arp = []
        for k in range(4):
            arp.extend(tone(beat / 2, notes[k % 3], volume=0.14,
                            decay=6.0, release=0.2))
        out.extend(mix(bar, arp))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("ui_click.wav", mix(tone(0.04, 1800, 1200, 0.45, decay=60), noise(0.01, 0.15, 300)))
    write("ui_open_panel.wav", tone(0.14, 520, 980, 0.35, decay=8))
    write("ui_close_panel.wav", tone(0.14, 900, 460, 0.35, decay=8))
    write("ui_drag_drop.wav", mix(tone(0.09, 180, 90, 0.55, decay=25), noise(0.03, 0.2, 120)))
    write("ui_drag_fail.wav", concat(tone(0.07, 220, 200, 0.3, shape="square", release=0.2),
                                     tone(0.03, 0, 0, 0.0),
                                     tone(0.09, 190, 170, 0.3, shape="square", release=0.3)))
    write("bgm_base_loop.wav", music_loop())


if __name__ == "__main__":
    main()
