#!/usr/bin/env python3
"""WAV and AIFF fixtures made by libsndfile (through soundfile) and by sox, with the sample values that
libsndfile reports for each, for the whole-wave readers.

Usage: wave_fixtures.py OUTDIR
Writes OUTDIR/<name>.wav|.aiff and, per file, a line of OUTDIR/manifest.txt:
    file stored_format channels frames rate
plus OUTDIR/<name>.f64, the values a FLOAT64 wave must hold (little-endian doubles, frame by frame):
the stored integer x as x / M (M = 127, 32767, 8388607 or 2147483647; 8-bit WAV is unsigned around
128), a float sample widened exactly. OUTDIR/<name>.i32 holds the stored integers themselves.
"""
import os
import subprocess
import sys

import numpy as np
import soundfile as sf

RATE = 22050
FRAMES = 64
FULL = {8: 127, 16: 32767, 24: 8388607, 32: 2147483647}


def integer_signal(bits, channels, seed):
    rng = np.random.default_rng(seed)
    lo, hi = -(1 << (bits - 1)), (1 << (bits - 1)) - 1
    x = rng.integers(lo, hi + 1, size=(FRAMES, channels), dtype=np.int64)
    x[:6, 0] = [lo, lo + 1, -1, 0, 1, hi]
    return x


def float_signal(channels, seed):
    rng = np.random.default_rng(seed)
    x = rng.uniform(-1.0, 1.0, size=(FRAMES, channels))
    x[:7, 0] = [-1.0, 1.0, 0.0, 1.5, -2.0, 1e-30, 0.1]
    return x


def write_expected(out, name, values, stored, channels, frames, ints=None):
    np.asarray(values, dtype="<f8").tofile(os.path.join(out, name + ".f64"))
    if ints is not None:
        np.asarray(ints, dtype="<i4").tofile(os.path.join(out, name + ".i32"))
    with open(os.path.join(out, "manifest.txt"), "a") as manifest:
        manifest.write(f"{name} {stored} {channels} {frames} {RATE}\n")


def expected_from_file(out, name, bits, unsigned8):
    """The values libsndfile reports for a file: integers from the left-justified int32 read."""
    path = os.path.join(out, name)
    if bits in (32, 64) and name.endswith("f.wav"):
        data, _ = sf.read(path, dtype="float64", always_2d=True)
        return data.reshape(-1), None
    data, _ = sf.read(path, dtype="int32", always_2d=True)
    raw = data.astype(np.int64) >> (32 - bits)
    if unsigned8:
        stored = raw + 128
        values = (stored.astype(np.float64) - 128.0) / 127.0
        return values.reshape(-1), stored.reshape(-1)
    values = raw.astype(np.float64) / float(FULL[bits])
    return values.reshape(-1), raw.reshape(-1)


def stored_name(kind, bits):
    if kind == "float":
        return "FLOAT32" if bits == 32 else "FLOAT64"
    return "INTEGER8" if bits == 8 else f"INTEGER{bits}"


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, "manifest.txt"), "w").close()
    seed = 1
    # libsndfile: every format either reader accepts, mono and stereo.
    cases = [("wav", "PCM_U8", "int", 8), ("wav", "PCM_16", "int", 16), ("wav", "PCM_24", "int", 24),
             ("wav", "PCM_32", "int", 32), ("wav", "FLOAT", "float", 32), ("wav", "DOUBLE", "float", 64),
             ("aiff", "PCM_S8", "int", 8), ("aiff", "PCM_16", "int", 16), ("aiff", "PCM_24", "int", 24),
             ("aiff", "PCM_32", "int", 32)]
    for container, subtype, kind, bits in cases:
        for channels in (1, 2):
            seed += 1
            suffix = "f" if kind == "float" else ""
            name = f"sf_{subtype.lower()}_{channels}ch{suffix}.{container}"
            path = os.path.join(out, name)
            if kind == "float":
                x = float_signal(channels, seed)
                if bits == 32:
                    x = x.astype(np.float32)
                sf.write(path, x, RATE, subtype=subtype, format=container.upper())
            else:
                x = integer_signal(bits, channels, seed)
                sf.write(path, (x << (32 - bits)).astype(np.int32), RATE, subtype=subtype, format=container.upper())
            values, ints = expected_from_file(out, name, bits, container == "wav" and bits == 8)
            write_expected(out, name, values, stored_name(kind, bits), channels, FRAMES, ints)
    # sox: a noisy chord in the formats it writes as plain WAV and AIFF.
    sox_cases = [("wav", ["-e", "unsigned-integer", "-b", "8"], "int", 8),
                 ("wav", ["-e", "signed-integer", "-b", "16"], "int", 16),
                 ("wav", ["-e", "signed-integer", "-b", "24"], "int", 24),  # extensible
                 ("wav", ["-e", "signed-integer", "-b", "32"], "int", 32),  # extensible
                 ("wav", ["-e", "floating-point", "-b", "32"], "float", 32),
                 ("wav", ["-e", "floating-point", "-b", "64"], "float", 64),
                 ("aiff", ["-e", "signed-integer", "-b", "8"], "int", 8),
                 ("aiff", ["-e", "signed-integer", "-b", "16"], "int", 16),
                 ("aiff", ["-e", "signed-integer", "-b", "24"], "int", 24),
                 ("aiff", ["-e", "signed-integer", "-b", "32"], "int", 32)]
    for container, encoding, kind, bits in sox_cases:
        for channels in (1, 2):
            suffix = "f" if kind == "float" else ""
            name = f"sox_{bits}_{channels}ch{suffix}.{container}"
            subprocess.run(["sox", "-D", "-n", "-r", str(RATE), "-c", str(channels)] + encoding +
                           [os.path.join(out, name), "synth", "0.01", "sine", "440", "sine", "660",
                            "vol", "0.9"], check=True)
            values, ints = expected_from_file(out, name, bits, container == "wav" and bits == 8)
            frames = len(values) // channels
            write_expected(out, name, values, stored_name(kind, bits), channels, frames, ints)


if __name__ == "__main__":
    main()
