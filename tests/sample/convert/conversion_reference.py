#!/usr/bin/env python3
"""Expected bits of every sample-format conversion at the boundary values of each source format.

Written from the conversion rules alone, in numpy's IEEE double and single arithmetic, one operation
at a time; it shares no code with the library. Output: one line per (source, destination, input):
    SOURCE DESTINATION INPUT_HEX OUTPUT_HEX
where the hex texts are the element's bytes in little-endian order (both parts of a complex or point).
Run: python3 conversion_reference.py > conversion_reference.txt
"""
import math
import struct

import numpy as np

np.seterr(all="ignore")
f64 = np.float64
f32 = np.float32
FLT_MAX = f64(np.finfo(np.float32).max)

# name: (kind, struct code of one scalar, zero point, full scale)
FORMATS = [
    ("INTEGER8S", "int", "b", 0, 127),
    ("INTEGER8", "int", "B", 128, 255),
    ("INTEGER16", "int", "h", 0, 32767),
    ("INTEGER24", "int", "i", 0, 8388607),
    ("INTEGER32", "int", "i", 0, 2147483647),
    ("FLOAT32", "real", "f", 0, 1),
    ("FLOAT64", "real", "d", 0, 1),
    ("COMPLEX32", "complex", "f", 0, 1),
    ("COMPLEX64", "complex", "d", 0, 1),
    ("POINT64", "point", "d", 0, 1),
]
BY_NAME = {f[0]: f for f in FORMATS}

NAN = float("nan")
INF = float("inf")


def int_inputs(name, z, m):
    if name == "INTEGER8":
        return [0, 1, 127, 128, 129, 255]
    lo = -m - 1
    values = [lo, lo + 1, -1, 0, 1, m]
    if name == "INTEGER24":
        values += [16777215, -16777216]  # longs outside the 24-bit range are normalised like any other
    return values


def real_inputs(code):
    big = float(np.finfo(np.float32 if code == "f" else np.float64).max)
    tiny = float(np.nextafter(f32(-big), f32(0))) if code == "f" else float(np.nextafter(-big, 0.0))
    values = [-big, tiny, -1.0, 0.0, 1.0, big, NAN, INF, -INF, -0.0, -1.5, 0.5, 2.0, -0.5 / 127, 0.5 / 127]
    if code == "d":
        values += [1e39, -1e39, 3.4028235677973366e38]
    if code == "f":
        values = [float(f32(v)) for v in values]
    return values


def inputs(fmt):
    name, kind, code, z, m = fmt
    if kind == "int":
        return int_inputs(name, z, m)
    reals = real_inputs(code)
    if kind == "real":
        return reals
    pairs = [(reals[i], reals[(i * 7 + 3) % len(reals)]) for i in range(len(reals))]
    return pairs


def pack(fmt, value):
    name, kind, code, z, m = fmt
    if kind in ("complex", "point"):
        return struct.pack("<" + code * 2, value[0], value[1])
    return struct.pack("<" + code, value)


def round_half_away(y):
    y = f64(y)
    if y >= 0:
        return f64(np.floor(y + f64(0.5)))
    return f64(np.ceil(y - f64(0.5)))


def clamp(r, a, b):
    lo, hi = min(a, b), max(a, b)
    if r < lo:
        return int(lo)
    if not (r <= hi):
        return int(hi)
    return int(math.trunc(float(r)))


def to_integer(v, z, m):
    y = f64(v) * (f64(m) - f64(z))
    y = y + f64(z)
    return clamp(round_half_away(y), 2 * z - m, m)


def normalise(x, z, m):
    return (f64(x) - f64(z)) / (f64(m) - f64(z))


def narrow(v):
    v = f64(v)
    if v < -FLT_MAX:
        return float(-FLT_MAX)
    if not (v <= FLT_MAX):
        return float(FLT_MAX)
    return float(f32(v))


def convert(src, dst, x):
    sname, skind, scode, sz, sm = src
    dname, dkind, dcode, dz, dm = dst
    if skind == "int" and dkind == "int":
        return to_integer(normalise(x, sz, sm), dz, dm)
    if skind == "int" and dkind == "real":
        v = normalise(x, sz, sm)
        return float(f32(v)) if dcode == "f" else float(v)
    if skind == "real" and dkind == "int":
        return to_integer(x, dz, dm)
    if skind == dkind and skind != "int":
        if skind == "point":
            return x
        if skind == "real":
            if scode == dcode:
                return x
            return float(f64(f32(x))) if dcode == "d" else narrow(x)
        if scode == dcode:
            return x
        if dcode == "d":
            return (x[0], x[1])
        return (narrow(x[0]), narrow(x[1]))
    if dkind in ("complex", "point"):
        return (0.0, 0.0)
    return 0 if dkind == "int" else 0.0


def main():
    for src in FORMATS:
        for x in inputs(src):
            for dst in FORMATS:
                y = convert(src, dst, x)
                print(src[0], dst[0], pack(src, x).hex(), pack(dst, y).hex())


if __name__ == "__main__":
    main()
