#!/usr/bin/env python3
"""Build the preset collection's data: C++ tables and the preset wave data file "qm530wavE.dat".

Reads patterns.txt (grooves and styles) and sounds.txt (samples, tones, kits) from this folder,
synthesizes the preset samples, checks everything, and writes:
  OUT_DIR/PresetData.h, OUT_DIR/PresetData.cpp   plain data arrays for the model's preset loader
  WAVE_DATA                                      the 1,681,412-byte preset wave data image
Nothing is written unless every check passes; files are replaced whole.

Usage: make_presets.py --out-dir DIR --wave-data FILE
       make_presets.py --check          (build and check everything in memory, write nothing)
"""

import argparse
import math
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SR = 44100
IMAGE_SIZE = 1681412
FIRST_OFFSET = 3780
SAMPLE_GAP = 28  # bytes left between two placed samples
TICKS_PER_QUARTER = 96
TICKS_4_4 = 384
PEAK = 0.9  # normalised peak, about -0.9 dBFS

# Rows whose place and loop the preset wave data keep: row -> (offset, count, loop start, loop mode).
FIXED_ROWS = {
    0: (3780, 1378, 2754, 0),
    1: (6564, 5648, 5647, 0),
    3: (25924, 4692, 4626, 1),
    11: (330372, 40994, 21565, 3),
    55: (1672100, 4651, 4469, 1),
}
SAMPLE_COUNT = 56
TONE_COUNT = 60
KIT_COUNT = 9
PAD_NOTES = [27, 31, 33, 34, 35, 36, 38, 40, 41, 42, 45, 46, 48, 49, 50, 51, 56, 75]
PAD_PANS = {27: 64, 31: 64, 33: 64, 34: 64, 35: 64, 36: 64, 38: 64, 40: 64, 41: 96, 42: 47, 45: 80,
            46: 47, 48: 69, 49: 48, 50: 37, 51: 84, 56: 56, 75: 64}
CHOKE_NOTES = (42, 46)
METRO_NOTES = {33: 2, 34: 3}
KIT0 = {27: (0, 0), 31: (1, 0), 33: (2, 0), 34: (3, 0), 35: (4, 0), 36: (4, 0), 38: (5, 0), 40: (5, 0),
        41: (6, 48), 42: (7, 34), 45: (8, 48), 46: (9, 34), 48: (10, 48), 49: (11, 0), 50: (12, 64),
        51: (13, 0), 56: (14, 0), 75: (15, 0)}
WHOLE = (0, 0, 0x7FFF, 255, 255)
FIXED_TONES = {0: (0, (0, 240, 336, 255, 182)), 1: (1, WHOLE)}
LOOP_MODES = (0, 1, 3, 7)

DRUMS = {"BD": 36, "SD": 38, "HH": 42, "OH": 46, "CY": 49, "RD": 51, "T1": 50, "T2": 48, "T3": 45,
         "T4": 41, "ST": 31, "CB": 56}
DRUM_ORDER = ["BD", "SD", "T4", "T3", "T2", "T1", "ST", "CB", "HH", "OH", "RD", "CY"]
VELOCITY = {"X": 120, "x": 96, "o": 68, "g": 40}

STYLES = (["ROCK%d" % i for i in range(1, 7)] + ["HdRc%d" % i for i in range(1, 6)]
          + ["HEVY%d" % i for i in range(1, 6)] + ["POP%d" % i for i in range(1, 9)]
          + ["BALD1", "BALD2"] + ["BLUS%d" % i for i in range(1, 5)] + ["R&B%d" % i for i in range(1, 6)]
          + ["JAZZ%d" % i for i in range(1, 4)] + ["FUSN1", "FUSN2", "H.Hp1", "H.Hp2", "FUNK", "HOUSE",
                                                   "Cnty1", "Cnty2"] + ["Othr%d" % i for i in range(1, 4)])
SECTIONS = ["-IN", "-V1", "-F1", "-V2", "-F2", "-E "]
SECTION_KEYS = ["in", "v1", "f1", "v2", "f2", "end"]
ARRANGE_NAMES = (["ROCK%d" % i for i in range(1, 7)] + ["HdRck%d" % i for i in range(1, 6)]
                 + ["HEAVY%d" % i for i in range(1, 6)] + ["POP%d" % i for i in range(1, 9)]
                 + ["BALLAD1", "BALLAD2"] + ["BLUES%d" % i for i in range(1, 5)]
                 + ["R&B%d" % i for i in range(1, 6)] + ["JAZZ%d" % i for i in range(1, 4)]
                 + ["FUSION1", "FUSION2", "HipHop1", "HipHop2", "FUNK", "HOUSE", "Cntry1", "Cntry2"]
                 + ["Other%d" % i for i in range(1, 4)] + ["Metro4/4"])
# The sections an arrangement plays: intro, verse 1 and its fill, verse 2 and its fill, again, ending.
ARRANGE_ORDER = [0, 1, 2, 3, 4, 1, 2, 3, 5]
METRO_FIRST = len(STYLES) * 6
PATTERN_COUNT = METRO_FIRST + 32 + 1
END_EVENT = (0xFFFFFFFF, 0xFFFF, 0xFF, 0xFF)
END_STEP = (0xFFFF, 0xFFFF, 0xFF, 0xFFFF)


class DataError(Exception):
    pass


# ---------------------------------------------------------------------------- patterns

def parse_patterns(path):
    blocks, styles = {}, []
    current = None
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            words = line.split()
            if words[0] == "block":
                steps = 16
                for w in words[2:]:
                    key, _, value = w.partition("=")
                    if key != "steps" or not value.isdigit() or TICKS_4_4 % int(value):
                        raise DataError("%s: bad block option %s" % (where, w))
                    steps = int(value)
                current = {"name": words[1], "steps": steps, "rows": {}}
                if words[1] in blocks:
                    raise DataError("%s: block %s given twice" % (where, words[1]))
                blocks[words[1]] = current
            elif words[0] == "style":
                current = None
                fields = dict(w.split("=", 1) for w in words[2:])
                styles.append((words[1], fields, where))
            elif current is not None and raw[:1].isspace() and words[0] in DRUMS:
                grid = "".join(words[1:]).replace("|", "")
                if any(c not in VELOCITY and c != "." for c in grid):
                    raise DataError("%s: unknown hit in %r" % (where, grid))
                if len(grid) % current["steps"]:
                    raise DataError("%s: %d steps is not whole measures of %d" % (where, len(grid), current["steps"]))
                current["rows"][words[0]] = grid
            else:
                raise DataError("%s: cannot read %r" % (where, line))
    for block in blocks.values():
        lengths = {len(g) for g in block["rows"].values()}
        if len(lengths) != 1:
            raise DataError("block %s: lines of different lengths" % block["name"])
        block["measures"] = lengths.pop() // block["steps"]
    return blocks, styles


def block_measure(block, m, at_measure):
    """Events of measure m of a block, placed at measure at_measure of a 4/4 pattern."""
    steps = block["steps"]
    step_ticks = TICKS_4_4 // steps
    events = []
    for drum in DRUM_ORDER:
        grid = block["rows"].get(drum)
        if not grid:
            continue
        for s, c in enumerate(grid[m * steps:(m + 1) * steps]):
            if c in VELOCITY:
                events.append((at_measure * TICKS_4_4 + s * step_ticks, min(step_ticks, 48), DRUMS[drum],
                               VELOCITY[c]))
    return events


def sequence(parts):
    """parts: list of (block, measure index); gives the events of one pattern and its measures."""
    events = []
    for at, (block, m) in enumerate(parts):
        events += block_measure(block, m, at)
    events.sort(key=lambda e: e[0])  # stable: drums keep their order within a tick
    return events, len(parts)


def style_patterns(blocks, name, fields, where):
    try:
        b = {key: blocks[fields[key]] for key in SECTION_KEYS}
        verse = int(fields.get("verse", "2"))
    except KeyError as e:
        raise DataError("%s: style %s names no block or an unknown one: %s" % (where, name, e))
    for key in ("f1", "f2"):
        if b[key]["measures"] != 1:
            raise DataError("%s: fill %s must be one measure" % (where, fields[key]))

    def groove(block, n):
        return [(block, i % block["measures"]) for i in range(n)]

    parts = [
        [(b["in"], i) for i in range(b["in"]["measures"])],
        groove(b["v1"], verse),
        groove(b["v1"], verse - 1) + [(b["f1"], 0)],
        groove(b["v2"], verse),
        groove(b["v2"], verse - 1) + [(b["f2"], 0)],
        [(b["end"], i) for i in range(b["end"]["measures"])],
    ]
    result = []
    for section, p in zip(SECTIONS, parts):
        events, measures = sequence(p)
        if not 1 <= measures <= 5:
            raise DataError("%s: %s%s has %d measures" % (where, name, section, measures))
        result.append({"name": name.ljust(5) + section, "code": 19, "measures": measures, "events": events})
    return result


def metro_pattern(code):
    numerator, denominator = code % 8 + 1, [1, 2, 4, 8][code // 8]
    beat = TICKS_4_4 // denominator
    events = [(i * beat, min(beat, 24), 33 if i == 0 else 34, 120 if i == 0 else 96) for i in range(numerator)]
    return {"name": "Metro%d/%d" % (numerator, denominator), "code": code, "measures": 1, "events": events}


def build_patterns_and_arranges(path):
    blocks, styles = parse_patterns(path)
    if [s[0] for s in styles] != STYLES:
        raise DataError("styles must be, in order: %s" % " ".join(STYLES))
    patterns, arranges = [], []
    for index, (name, fields, where) in enumerate(styles):
        patterns += style_patterns(blocks, name, fields, where)
        tempo = int(round(float(fields["tempo"]) * 10))
        kit = int(fields["kit"])
        steps, start = [], 0
        for section in ARRANGE_ORDER:
            number = index * 6 + section
            steps.append((start, tempo, 0, number))
            start += patterns[number]["measures"]
        arranges.append({"name": ARRANGE_NAMES[index], "group": 0, "kit": kit, "steps": steps})
    patterns += [metro_pattern(code) for code in range(32)]
    patterns.append({"name": "BREAK   ", "code": 19, "measures": 1, "events": []})
    metro44 = METRO_FIRST + 19
    arranges.append({"name": "Metro4/4", "group": 0, "kit": 0, "steps": [(0, 1200, 0, metro44)]})
    for p in patterns:
        numerator, denominator = p["code"] % 8 + 1, [1, 2, 4, 8][p["code"] // 8]
        p["length"] = p["measures"] * numerator * TICKS_4_4 // denominator
    return patterns, arranges


# ---------------------------------------------------------------------------- sounds

def parse_sounds(path):
    samples, tones, kits = {}, {}, {}
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            w = line.split()
            try:
                if w[0] == "sample":
                    row = int(w[1])
                    rest = w[6:]
                    offset = None
                    if rest and rest[0].startswith("@"):
                        offset = int(rest.pop(0)[1:])
                    params = dict(kv.split("=", 1) for kv in rest[1:])
                    if row in samples:
                        raise DataError("%s: sample row %d given twice" % (where, row))
                    samples[row] = {"row": row, "file": w[2], "count": int(w[3]), "loop_start": int(w[4]),
                                    "loop_mode": int(w[5]), "offset": offset, "recipe": rest[0],
                                    "params": params, "where": where}
                elif w[0] == "tone":
                    index, row = int(w[1]), int(w[2])
                    env = tuple(int(x, 0) for x in w[3:]) or WHOLE
                    if len(env) != 5 or index in tones:
                        raise DataError("%s: a tone takes a row and five envelope numbers, once" % where)
                    tones[index] = (row, env)
                elif w[0] == "kit":
                    index, name = int(w[1]), w[2]
                    pads = {}
                    for entry in w[3:]:
                        note, _, value = entry.partition(":")
                        tone, _, att = value.partition("/")
                        if int(note) in pads:
                            raise DataError("%s: note %s given twice" % (where, note))
                        pads[int(note)] = (int(tone), int(att or "0"))
                    kits[index] = (name, pads)
                else:
                    raise DataError("%s: cannot read %r" % (where, line))
            except (IndexError, ValueError) as e:
                raise DataError("%s: %s" % (where, e))
    return samples, tones, kits


def place_samples(samples):
    """Gives every row its byte offset: fixed rows keep theirs, the others follow the row before."""
    if sorted(samples) != list(range(SAMPLE_COUNT)):
        raise DataError("sample rows must be 0 to %d" % (SAMPLE_COUNT - 1))
    end = FIRST_OFFSET
    for row in range(SAMPLE_COUNT):
        s = samples[row]
        if s["offset"] is None:
            s["offset"] = end + SAMPLE_GAP if row else FIRST_OFFSET
        end = s["offset"] + 2 * s["count"]


def sample_name(file_name):
    return file_name.ljust(19) + "/"


def check_sample_rows(rows, image_size=IMAGE_SIZE):
    """rows: dicts with row, offset, count, loop_start, loop_mode. Raises DataError on any fault."""
    previous_end = 0
    for s in sorted(rows, key=lambda r: r["offset"]):
        row, offset, count = s["row"], s["offset"], s["count"]
        if count <= 0 or offset < FIRST_OFFSET or offset % 2:
            raise DataError("sample row %d: offset %d, count %d" % (row, offset, count))
        if offset + 2 * count > image_size:
            raise DataError("sample row %d ends at byte %d, past the image of %d bytes"
                            % (row, offset + 2 * count, image_size))
        if offset < previous_end:
            raise DataError("sample row %d at byte %d overlaps the sample before it" % (row, offset))
        if s["loop_mode"] not in LOOP_MODES or not 0 <= s["loop_start"] <= 2 * (count - 1):
            raise DataError("sample row %d: loop start %d, loop mode %d" % (row, s["loop_start"], s["loop_mode"]))
        if s["loop_mode"] != 0 and s["loop_start"] >= count:
            raise DataError("sample row %d: a loop must start inside the sample" % row)
        previous_end = offset + 2 * count
    by_row = {s["row"]: s for s in rows}
    for row, fixed in FIXED_ROWS.items():
        s = by_row.get(row)
        if s is None or (s["offset"], s["count"], s["loop_start"], s["loop_mode"]) != fixed:
            raise DataError("sample row %d must be offset, count, loop start, loop mode %s" % (row, fixed))


# ---------------------------------------------------------------------------- synthesis

def lowpass(x, fc):
    a = 1.0 - math.exp(-2.0 * math.pi * fc / SR)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, fc):
    return [v - l for v, l in zip(x, lowpass(x, fc))]


def bandpass(x, fc, q):
    w = 2.0 * math.pi * fc / SR
    alpha = math.sin(w) / (2.0 * q)
    a0 = 1.0 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def saturate(x, drive):
    if drive <= 1.0:
        return x
    k = math.tanh(drive)
    return [math.tanh(drive * v) / k for v in x]


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def env_time(n, hold):
    """Seconds for envelopes; a looped sample holds its level from the loop start on."""
    return [min(i, hold) / SR for i in range(n)]


def metal(n, freqs):
    """Sum of square waves at inharmonic frequencies: the body of hats and cymbals."""
    out = [0.0] * n
    for f in freqs:
        step = f / SR
        for i in range(n):
            out[i] += 1.0 if (i * step) % 1.0 < 0.5 else -1.0
    return [v / len(freqs) for v in out]


METAL_FREQS = [205.3, 304.4, 369.6, 522.7, 540.0, 800.0]


def r_kick(n, p, rng, t):
    f0, f1, ptau, tau = p["f0"], p["f1"], p["ptau"], p["tau"]
    phase, body = 0.0, []
    for i in range(n):
        f = f1 + (f0 - f1) * math.exp(-t[i] / ptau)
        phase += 2.0 * math.pi * f / SR
        body.append(math.sin(phase) * math.exp(-t[i] / tau))
    click = lowpass(noise(rng, n), 4000)
    hiss = lowpass(noise(rng, n), 1500)
    out = [b + p.get("click", 0.3) * 3 * c * math.exp(-t[i] / 0.004) + p.get("noise", 0.0) * h * math.exp(-t[i] / 0.05)
           for i, (b, c, h) in enumerate(zip(body, click, hiss))]
    out = saturate(out, p.get("drive", 1.0))
    return lowpass(out, p["lp"]) if "lp" in p else out


def r_snare(n, p, rng, t):
    f, ttau, ntau, mix = p["f"], p["ttau"], p["ntau"], p["mix"]
    ph1 = ph2 = 0.0
    tone = []
    for i in range(n):
        bend = 1.0 + 0.3 * math.exp(-t[i] / 0.01)
        ph1 += 2.0 * math.pi * f * bend / SR
        ph2 += 2.0 * math.pi * f * 1.72 * bend / SR
        tone.append((math.sin(ph1) + 0.5 * math.sin(ph2)) * math.exp(-t[i] / ttau))
    rattle = highpass(lowpass(noise(rng, n), p.get("lp", 8000)), p.get("hp", 300))
    out = [(1.0 - mix) * a + mix * 2.5 * b * math.exp(-t[i] / ntau) for i, (a, b) in enumerate(zip(tone, rattle))]
    return saturate(out, p.get("drive", 1.0))


def r_tom(n, p, rng, t):
    f0, f1, tau = p["f0"], p["f1"], p["tau"]
    ph1 = ph2 = 0.0
    out = []
    hit = lowpass(noise(rng, n), 3000)
    for i in range(n):
        f = f1 + (f0 - f1) * math.exp(-t[i] / 0.08)
        ph1 += 2.0 * math.pi * f / SR
        ph2 += 2.0 * math.pi * f * 1.5 / SR
        out.append(math.sin(ph1) * math.exp(-t[i] / tau) + 0.3 * math.sin(ph2) * math.exp(-t[i] / (tau * 0.4))
                   + p.get("noise", 0.15) * 2 * hit[i] * math.exp(-t[i] / 0.02))
    return saturate(out, p.get("drive", 1.0))


def r_hat(n, p, rng, t):
    body = highpass(metal(n, [f * 1.9 for f in METAL_FREQS]), p["hp"])
    hiss = highpass(noise(rng, n), p["hp"])
    mix, tau, attack = p["mix"], p["tau"], p.get("attack", 0.0005)
    return [((1.0 - mix) * a + mix * b) * min(1.0, t[i] / attack) * math.exp(-t[i] / tau)
            for i, (a, b) in enumerate(zip(body, hiss))]


def r_cymbal(n, p, rng, t):
    scale = 1.0 + p.get("bright", 0.5)
    body = highpass(metal(n, [f * scale * 2.3 for f in METAL_FREQS]), p["hp"])
    hiss = highpass(highpass(noise(rng, n), p["hp"]), p["hp"] * 0.7)
    mix, tau = p["mix"], p["tau"]
    out = [((1.0 - mix) * a + mix * b) * min(1.0, t[i] / 0.002) * (0.5 * math.exp(-t[i] / 0.08) + 0.5 * math.exp(-t[i] / tau))
           for i, (a, b) in enumerate(zip(body, hiss))]
    return saturate(out, p.get("drive", 1.0))


def r_ride(n, p, rng, t):
    body = highpass(metal(n, [f * 2.9 for f in METAL_FREQS]), p["hp"])
    hiss = highpass(noise(rng, n), p["hp"])
    bell = p.get("bell", 0.2)
    out = []
    for i in range(n):
        ping = sum(math.sin(2.0 * math.pi * f * i / SR) * a for f, a in ((680.0, 1.0), (1630.0, 0.6), (2390.0, 0.4)))
        out.append((0.5 * body[i] + 0.3 * hiss[i]) * math.exp(-t[i] / p["tau"]) * (1.0 + 2.0 * math.exp(-t[i] / 0.01))
                   + bell * 0.6 * ping * math.exp(-t[i] / (p["tau"] * 0.6)))
    return out


def r_bell(n, p, rng, t, loop_length=0):
    partials = []
    for item in p["partials"].split(","):
        f, a, tau = (float(x) for x in item.split(":"))
        if loop_length:  # whole cycles in the loop, so that it joins seamlessly
            f = round(f * loop_length / SR) * SR / loop_length
        partials.append((f, a, tau))
    out = [sum(a * math.sin(2.0 * math.pi * f * i / SR) * math.exp(-t[i] / tau) for f, a, tau in partials)
           for i in range(n)]
    if "noise" in p:
        hit = highpass(noise(rng, n), 2000)
        out = [v + p["noise"] * h * math.exp(-t[i] / 0.01) for i, (v, h) in enumerate(zip(out, hit))]
    return highpass(out, p["hp"]) if "hp" in p else out


def r_click(n, p, rng, t):
    f, tau = p["f"], p["tau"]
    hit = bandpass(noise(rng, n), f, p.get("q", 10))
    return [math.sin(2.0 * math.pi * f * i / SR) * math.exp(-t[i] / tau)
            + p.get("noise", 0.2) * 8 * hit[i] * math.exp(-t[i] / 0.003) for i in range(n)]


def r_brush(n, p, rng, t):
    swish = bandpass(noise(rng, n), p["fc"], 0.8)
    return [s * min(1.0, t[i] / 0.015) * math.exp(-t[i] / p["tau"]) for i, s in enumerate(swish)]


def r_clap(n, p, rng, t):
    band = bandpass(noise(rng, n), p["fc"], 1.5)
    out = []
    for i in range(n):
        e = sum(math.exp(-(t[i] - d) / 0.006) for d in (0.0, 0.011, 0.022) if t[i] >= d)
        if t[i] >= 0.033:
            e += math.exp(-(t[i] - 0.033) / p["tau"])
        out.append(band[i] * e)
    return out


def r_tambourine(n, p, rng, t):
    jingle = highpass(metal(n, [f * 9.0 for f in METAL_FREQS]), 5000)
    hiss = highpass(noise(rng, n), 6000)
    return [(0.6 * a + 0.4 * b) * min(1.0, t[i] / 0.003) * math.exp(-t[i] / p["tau"])
            for i, (a, b) in enumerate(zip(jingle, hiss))]


def r_shaker(n, p, rng, t):
    hiss = highpass(noise(rng, n), 5000)
    attack = p.get("attack", 0.01)
    return [h * (t[i] / attack if t[i] < attack else math.exp(-(t[i] - attack) / p["tau"])) for i, h in enumerate(hiss)]


def r_zap(n, p, rng, t):
    phase, out = 0.0, []
    for i in range(n):
        f = p["f1"] + (p["f0"] - p["f1"]) * math.exp(-t[i] / p["tau"])
        phase += 2.0 * math.pi * f / SR
        out.append(math.sin(phase) * math.exp(-t[i] / (n / SR / 2.5)))
    return out


RECIPES = {"kick": r_kick, "snare": r_snare, "tom": r_tom, "hat": r_hat, "cymbal": r_cymbal, "ride": r_ride,
           "bell": r_bell, "click": r_click, "brush": r_brush, "clap": r_clap, "tambourine": r_tambourine,
           "shaker": r_shaker, "zap": r_zap}


def synthesize(s):
    """The row's samples as 16-bit values, normalised to PEAK without clipping."""
    n, mode, loop_start = s["count"], s["loop_mode"], s["loop_start"]
    looped = mode != 0
    params = {k: (v if k == "partials" else float(v)) for k, v in s["params"].items()}
    rng = random.Random(1000 + s["row"])
    t = env_time(n, loop_start if looped else n)
    recipe = RECIPES.get(s["recipe"])
    if recipe is None:
        raise DataError("%s: unknown recipe %s" % (s["where"], s["recipe"]))
    try:
        if recipe is r_bell:
            x = r_bell(n, params, rng, t, n - loop_start if mode == 1 else 0)
        else:
            x = recipe(n, params, rng, t)
    except KeyError as e:
        raise DataError("%s: recipe %s needs %s" % (s["where"], s["recipe"], e))
    if not looped:  # a short fade keeps the cut at the end silent
        fade = min(256, n // 4)
        for i in range(fade):
            x[n - 1 - i] *= i / fade
    peak = max(abs(v) for v in x)
    if peak <= 0.0:
        raise DataError("%s: silent sample" % s["where"])
    scale = PEAK * 32767.0 / peak
    return [int(round(v * scale)) for v in x]


# ---------------------------------------------------------------------------- tones and kits

def check_tones_and_kits(samples, tones, kits):
    if sorted(tones) != list(range(TONE_COUNT)):
        raise DataError("tones must be 0 to %d" % (TONE_COUNT - 1))
    for index, (row, env) in tones.items():
        if row not in samples:
            raise DataError("tone %d plays sample row %d, which does not exist" % (index, row))
        if not all(0 <= v <= 0x7FFF for v in env[:3]) or not all(0 <= v <= 255 for v in env[3:]):
            raise DataError("tone %d: envelope %s out of range" % (index, env))
    for index, (row, env) in FIXED_TONES.items():
        if tones[index] != (row, env):
            raise DataError("tone %d must be sample %d with envelope %s" % (index, row, env))
    for index in range(16):
        if tones[index][0] != index:
            raise DataError("tone %d must play sample %d" % (index, index))
    if tones[16][0] != 0:
        raise DataError("tone 16 must play sample 0")
    rows = {tones[i][0] for i in range(17, TONE_COUNT)}
    if not set(range(16, SAMPLE_COUNT)) <= rows or not rows <= set(range(SAMPLE_COUNT)):
        raise DataError("tones 17 and up must play every sample from 16 on")
    if sorted(kits) != list(range(KIT_COUNT)):
        raise DataError("kits must be 0 to %d" % (KIT_COUNT - 1))
    names = set()
    for index, (name, pads) in kits.items():
        if not 1 <= len(name) <= 7 or name in names:
            raise DataError("kit %d: name %r must be 1 to 7 characters and distinct" % (index, name))
        names.add(name)
        if sorted(pads) != PAD_NOTES:
            raise DataError("kit %d must have pads for notes %s" % (index, PAD_NOTES))
        for note, (tone, att) in pads.items():
            if not 0 <= tone < TONE_COUNT or not 0 <= att <= 255:
                raise DataError("kit %d note %d: tone %d, attenuation %d" % (index, note, tone, att))
        for note, tone in METRO_NOTES.items():
            if pads[note] != (tone, 0):
                raise DataError("kit %d: note %d must play metronome tone %d" % (index, note, tone))
    if kits[0][1] != KIT0:
        raise DataError("kit 0 must be the standard kit")


# ---------------------------------------------------------------------------- everything

def build(folder=HERE, synthesize_samples=True):
    patterns, arranges = build_patterns_and_arranges(os.path.join(folder, "patterns.txt"))
    samples, tones, kits = parse_sounds(os.path.join(folder, "sounds.txt"))
    place_samples(samples)
    check_sample_rows(list(samples.values()))
    check_tones_and_kits(samples, tones, kits)
    check_patterns_and_arranges(patterns, arranges)
    image = None
    if synthesize_samples:
        image = bytearray(IMAGE_SIZE)
        tag = b"QM-530 preset wave data\n"
        image[:len(tag)] = tag
        for row in range(SAMPLE_COUNT):
            s = samples[row]
            values = synthesize(s)
            s["peak"] = max(abs(v) for v in values)
            image[s["offset"]:s["offset"] + 2 * s["count"]] = struct.pack("<%dh" % len(values), *values)
    return {"patterns": patterns, "arranges": arranges, "samples": samples, "tones": tones, "kits": kits,
            "image": image}


def check_patterns_and_arranges(patterns, arranges):
    if len(patterns) != PATTERN_COUNT or len(arranges) != len(ARRANGE_NAMES):
        raise DataError("%d patterns and %d arrangements" % (len(patterns), len(arranges)))
    for p in patterns:
        if len(p["name"]) > 12 or "\0" in p["name"]:
            raise DataError("pattern name %r" % p["name"])
        if len(p["events"]) > 4999:
            raise DataError("%s: too many events" % p["name"])
        for tick, gate, note, velocity in p["events"]:
            if tick >= p["length"] or not 1 <= velocity <= 127 or not 0 < gate < 0xFFFF:
                raise DataError("%s: event %s" % (p["name"], (tick, gate, note, velocity)))
    for a in arranges:
        if not 1 <= len(a["steps"]) <= 50 or not 0 <= a["kit"] < KIT_COUNT:
            raise DataError("arrangement %s" % a["name"])
        for start, tempo, source, number in a["steps"]:
            if not 250 <= tempo <= 2500 or not 0 <= number < PATTERN_COUNT or start >= 999:
                raise DataError("arrangement %s: step %s" % (a["name"], (start, tempo, source, number)))


def c_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


HEADER = """#pragma once
// Generated by tools/presets/make_presets.py from patterns.txt and sounds.txt: do not edit.
// The preset collection's built-in data: patterns with their runs of events, arrangements with their
// runs of steps, and the sample rows of the preset wave data file with the tones and kits built on them.
#include <cstddef>
#include <cstdint>

namespace PresetData {

// One drum hit of a pattern; every run of events ends with kEndEvent.
struct CEventRecord {
    std::uint32_t tick;
    std::uint16_t gate;
    std::uint8_t note;
    std::uint8_t velocity;
};
inline constexpr CEventRecord kEndEvent{0xFFFFFFFFu, 0xFFFFu, 0xFFu, 0xFFu};

// A pattern: its events are kEvents[firstEvent] up to the end marker (eventCount of them).
struct CPatternRecord {
    char name[13];
    std::uint8_t timeSignature;
    std::uint16_t measures;
    std::uint32_t lengthTicks;
    std::uint32_t firstEvent;
    std::uint32_t eventCount;
};

// One arrangement step, stored as on the card: start measure, tempo in tenths of a beat per minute,
// pattern source (0 preset) and number; every run of steps ends with kEndStep.
struct CStepRecord {
    std::uint16_t start;
    std::uint16_t tempo;
    std::uint8_t source;
    std::uint16_t pattern;
};
inline constexpr CStepRecord kEndStep{0xFFFFu, 0xFFFFu, 0xFFu, 0xFFFFu};

struct CArrangeRecord {
    char name[13];
    std::uint8_t kitGroup;
    std::uint8_t kitNumber;
    std::uint32_t firstStep;
    std::uint32_t stepCount;
};

// A preset sample: count 16-bit mono samples at byte offset of the preset wave data image.
struct CSampleRecord {
    const char* name;
    std::uint32_t offset;
    std::int32_t count;
    std::int32_t loopStart;
    std::int32_t loopMode;
};

// A preset tone: its sample row and envelope points (positions in units of 16 samples, levels 0-255).
struct CToneRecord {
    std::int32_t sampleRow;
    std::int32_t position1;
    std::int32_t position2;
    std::int32_t position3;
    std::uint8_t level1;
    std::uint8_t level2;
};

struct CPadRecord {
    std::int32_t note;
    std::int32_t tone;
    std::uint8_t attenuation;
    std::uint8_t pan;
    std::uint8_t choke;
};

struct CKitRecord {
    const char* name;
    CPadRecord pads[%(pads)d];
};

inline constexpr const char* kWaveDataFileName = "qm530wavE.dat";
inline constexpr std::uint32_t kWaveImageSize = %(image)d;
inline constexpr std::size_t kPatternCount = %(patterns)d;
inline constexpr std::size_t kMetronomeFirst = %(metro)d;
inline constexpr std::size_t kArrangeCount = %(arranges)d;
inline constexpr std::size_t kSampleCount = %(samples)d;
inline constexpr std::size_t kToneCount = %(tones)d;
inline constexpr std::size_t kKitCount = %(kits)d;
inline constexpr std::size_t kPadsPerKit = %(pads)d;
inline constexpr std::size_t kEventRecordCount = %(events)d;
inline constexpr std::size_t kStepRecordCount = %(steps)d;

extern const CEventRecord kEvents[kEventRecordCount];
extern const CPatternRecord kPatterns[kPatternCount];
extern const CStepRecord kSteps[kStepRecordCount];
extern const CArrangeRecord kArranges[kArrangeCount];
extern const CSampleRecord kSamples[kSampleCount];
extern const CToneRecord kTones[kToneCount];
extern const CKitRecord kKits[kKitCount];

} // namespace PresetData
"""


def cpp_sources(data):
    patterns, arranges = data["patterns"], data["arranges"]
    events, pattern_rows = [], []
    for p in patterns:
        pattern_rows.append("    {%s, %d, %d, %d, %d, %d}," % (c_string(p["name"]), p["code"], p["measures"],
                                                              p["length"], len(events), len(p["events"])))
        events += p["events"] + [END_EVENT]
    steps, arrange_rows = [], []
    for a in arranges:
        arrange_rows.append("    {%s, %d, %d, %d, %d}," % (c_string(a["name"]), a["group"], a["kit"], len(steps),
                                                          len(a["steps"])))
        steps += a["steps"] + [END_STEP]
    header = HEADER % {"pads": len(PAD_NOTES), "image": IMAGE_SIZE, "patterns": len(patterns),
                       "metro": METRO_FIRST, "arranges": len(arranges), "samples": SAMPLE_COUNT,
                       "tones": TONE_COUNT, "kits": KIT_COUNT, "events": len(events), "steps": len(steps)}
    out = ["// Generated by tools/presets/make_presets.py from patterns.txt and sounds.txt: do not edit.",
           '#include "presets/PresetData.h"', "", "namespace PresetData {", "",
           "const CEventRecord kEvents[kEventRecordCount] = {"]
    for i in range(0, len(events), 4):
        out.append("    " + " ".join("{%du, %du, %du, %du}," % e for e in events[i:i + 4]))
    out += ["};", "", "const CPatternRecord kPatterns[kPatternCount] = {"] + pattern_rows + ["};", ""]
    out.append("const CStepRecord kSteps[kStepRecordCount] = {")
    for i in range(0, len(steps), 4):
        out.append("    " + " ".join("{%du, %du, %du, %du}," % s for s in steps[i:i + 4]))
    out += ["};", "", "const CArrangeRecord kArranges[kArrangeCount] = {"] + arrange_rows + ["};", ""]
    out.append("const CSampleRecord kSamples[kSampleCount] = {")
    for row in range(SAMPLE_COUNT):
        s = data["samples"][row]
        out.append("    {%s, %d, %d, %d, %d}," % (c_string(sample_name(s["file"])), s["offset"], s["count"],
                                                  s["loop_start"], s["loop_mode"]))
    out += ["};", "", "const CToneRecord kTones[kToneCount] = {"]
    for index in range(TONE_COUNT):
        row, (p1, p2, p3, l1, l2) = data["tones"][index]
        out.append("    {%d, %d, %d, %d, %d, %d}," % (row, p1, p2, p3, l1, l2))
    out += ["};", "", "const CKitRecord kKits[kKitCount] = {"]
    for index in range(KIT_COUNT):
        name, pads = data["kits"][index]
        cells = ["{%d, %d, %d, %d, %d}" % (note, pads[note][0], pads[note][1], PAD_PANS[note],
                                           1 if note in CHOKE_NOTES else 0) for note in PAD_NOTES]
        out.append("    {%s, {" % c_string(name))
        for i in range(0, len(cells), 6):
            out.append("        " + ", ".join(cells[i:i + 6]) + ",")
        out.append("    }},")
    out += ["};", "", "} // namespace PresetData", ""]
    return header, "\n".join(out)


def replace_file(path, data):
    tmp = "%s.tmp%d" % (path, os.getpid())
    mode = "wb" if isinstance(data, (bytes, bytearray)) else "w"
    with open(tmp, mode) as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build the preset tables and the preset wave data file.")
    parser.add_argument("--out-dir", help="folder for PresetData.h and PresetData.cpp")
    parser.add_argument("--wave-data", help="path of the preset wave data file to write")
    parser.add_argument("--check", action="store_true", help="build and check in memory, write nothing")
    args = parser.parse_args(argv)
    if not args.check and not (args.out_dir and args.wave_data):
        parser.error("give --out-dir and --wave-data, or --check")
    try:
        data = build()
    except DataError as e:
        print("make_presets.py: %s" % e, file=sys.stderr)
        return 1
    if args.check:
        return 0
    header, source = cpp_sources(data)
    os.makedirs(args.out_dir, exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(args.wave_data)), exist_ok=True)
    replace_file(args.wave_data, bytes(data["image"]))
    replace_file(os.path.join(args.out_dir, "PresetData.h"), header)
    replace_file(os.path.join(args.out_dir, "PresetData.cpp"), source)
    return 0


if __name__ == "__main__":
    sys.exit(main())
