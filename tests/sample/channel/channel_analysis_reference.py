#!/usr/bin/python3
"""Reference peak levels, peak indexes and zero crossings of fixture channels, computed with numpy.

For each of the ten sample formats it prints the fixture samples (seeded, with each format's
extreme values), then what the channel analysis must answer:
  format <NAME> <count>
  samples <v0> <v1> ...            (complex and point samples as two numbers each)
  peak <peak level>
  peakindex <begin> <end> <index>
  zc <index> <step> <result>       for every index and step +1 / -1
  nearest <index> <result>         nearer crossing on either side; results outside the samples don't count
"""
import numpy as np

FORMATS = [
    # name, numpy type, zero level, full scale, kind
    ("INTEGER8S", np.int8, 0, 127, "int"),
    ("INTEGER8", np.uint8, 128, 255, "int"),
    ("INTEGER16", np.int16, 0, 32767, "int"),
    ("INTEGER24", np.int32, 0, 8388607, "int24"),
    ("INTEGER32", np.int32, 0, 2147483647, "int"),
    ("FLOAT32", np.float32, 0, 1, "float"),
    ("FLOAT64", np.float64, 0, 1, "float"),
    ("COMPLEX32", np.complex64, 0, 1, "complex"),
    ("COMPLEX64", np.complex128, 0, 1, "complex"),
    ("POINT64", np.complex128, 0, 1, "point"),
]
COUNT = 48


def fixture(rng, dtype, zero, scale, kind):
    if kind in ("int", "int24"):
        lo, hi = (-scale - 1, scale) if zero == 0 else (0, 255)
        x = rng.integers(lo, hi + 1, COUNT, dtype=np.int64)
        x[rng.integers(0, COUNT, 6)] = zero      # silence breaks runs of one sign
        x[5] = lo                                # the most negative value is the peak
        x[30] = lo
        x[40:43] = zero + 1                      # a step onto zero and off it
        x[43] = zero
        return x.astype(dtype)
    if kind == "float":
        x = rng.uniform(-0.9, 0.9, COUNT).astype(dtype)
        x[rng.integers(0, COUNT, 6)] = 0
        x[11] = -1.25
        x[29] = 1.25                             # equal magnitudes: the first one is the peak
        return x
    re = rng.uniform(-1, 1, COUNT)
    im = rng.uniform(-1, 1, COUNT)
    x = (re + 1j * im).astype(dtype)
    x[rng.integers(0, COUNT, 4)] = 0
    x[17] = 1.5 - 2j
    return x


def magnitude(x, zero, kind):
    if kind in ("int", "int24"):
        return np.abs(x.astype(np.float64) - zero)
    if kind == "float":
        return np.abs(x.astype(np.float64))
    z = x.astype(np.complex128)
    return z.real * z.real + z.imag * z.imag


def sign(x, zero, kind):
    if kind in ("int", "int24"):
        return x.astype(np.float64) - zero
    if kind == "float":
        return x.astype(np.float64)
    z = x.astype(np.complex128)
    return np.arctan2(z.imag, z.real)


def peak_value(x, zero, scale, kind):
    if kind in ("int", "int24"):
        return abs(float(x) - zero) / (scale - zero)
    if kind == "float":
        return abs(float(x))
    z = complex(x)
    return float(np.hypot(z.real, z.imag))


def crossing(s, m, index, step):
    n = len(s)
    i = index + step
    if i < 0 or i >= n:
        return i
    if step > 0:
        prev, cur = s[i:n - 1], s[i + 1:n]
        hits = np.flatnonzero(((prev < 0) & (cur >= 0)) | ((prev > 0) & (cur <= 0)))
        if hits.size == 0:
            return n
        j = i + 1 + int(hits[0])
        return j - 1 if m[j - 1] < m[j] else j
    prev, cur = s[1:i + 1][::-1], s[0:i][::-1]
    hits = np.flatnonzero(((prev < 0) & (cur >= 0)) | ((prev > 0) & (cur <= 0)))
    if hits.size == 0:
        return -1
    j = i - 1 - int(hits[0])
    return j + 1 if m[j + 1] < m[j] else j


def text(v, kind):
    if kind in ("int", "int24"):
        return str(int(v))
    if kind == "float":
        return repr(float(v))
    z = complex(v)
    return f"{z.real!r} {z.imag!r}"


def main():
    rng = np.random.default_rng(20261214)
    for name, dtype, zero, scale, kind in FORMATS:
        x = fixture(rng, dtype, zero, scale, kind)
        m = magnitude(x, zero, kind)
        s = sign(x, zero, kind)
        print(f"format {name} {COUNT}")
        print("samples " + " ".join(text(v, kind) for v in x))
        print(f"peak {peak_value(x[int(np.argmax(m))], zero, scale, kind)!r}")
        for begin, end in ((0, COUNT), (6, 29), (31, 40), (-5, 3), (40, 100)):
            lo, hi = max(begin, 0), min(end, COUNT)
            index = lo + int(np.argmax(m[lo:hi])) if hi > lo else begin
            print(f"peakindex {begin} {end} {index}")
        for index in range(-1, COUNT + 1):
            for step in (1, -1):
                print(f"zc {index} {step} {crossing(s, m, index, step)}")
            b, f = crossing(s, m, index + 2, -1), crossing(s, m, index - 2, 1)
            found = [r for r in (b, f) if 0 <= r < COUNT]
            if len(found) == 2:
                nearest = b if abs(index - b) < abs(f - index) else f
            else:
                nearest = found[0] if found else f
            print(f"nearest {index} {nearest}")


if __name__ == "__main__":
    main()
