#!/usr/bin/env python3
"""Checks the preset data generator: its refusal of faulty data and the character of the grooves."""

import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PRESETS = os.path.join(ROOT, "tools", "presets")
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, PRESETS)
import make_presets as mp  # noqa: E402

DATA = mp.build(synthesize_samples=False)
TIMEKEEPERS = {42, 46, 51, 49, 56, 31, 38, 41}


def pattern(name):
    return next(p for p in DATA["patterns"] if p["name"] == name)


class SampleRowChecks(unittest.TestCase):
    def rows(self, **change):
        rows = [dict(s) for s in DATA["samples"].values()]
        row = change.pop("row")
        rows[row].update(change)
        return rows

    def test_repository_rows_pass(self):
        mp.check_sample_rows([dict(s) for s in DATA["samples"].values()])

    def test_faulty_rows_are_refused(self):
        last_free = DATA["samples"][54]
        cases = [
            ("past the image", dict(row=55, count=4657), None),
            ("overlaps the row before", dict(row=5, offset=DATA["samples"][4]["offset"] + 2), None),
            ("before the first offset", dict(row=0, offset=3000), None),
            ("odd offset", dict(row=7, offset=DATA["samples"][7]["offset"] + 1), None),
            ("fixed row moved", dict(row=11, offset=330374), None),
            ("fixed loop changed", dict(row=3, loop_start=4625), None),
            ("loop outside the sample", dict(row=20, loop_mode=1, loop_start=DATA["samples"][20]["count"]), None),
            ("unknown loop mode", dict(row=20, loop_mode=2), None),
            ("empty row", dict(row=30, count=0), None),
        ]
        for what, change, _ in cases:
            with self.subTest(what):
                with self.assertRaises(mp.DataError):
                    mp.check_sample_rows(self.rows(**change))
        # A row that ends exactly where the next begins, or at the image end, is fine.
        rows = self.rows(row=54, count=(DATA["samples"][55]["offset"] - last_free["offset"]) // 2)
        mp.check_sample_rows(rows)
        mp.check_sample_rows(self.rows(row=55), image_size=1681402)
        with self.assertRaises(mp.DataError):
            mp.check_sample_rows(self.rows(row=55), image_size=1681401)


class DataFileChecks(unittest.TestCase):
    """Faults written into a copy of the data files stop the generator with a message."""

    def build_with(self, file_name, old, new):
        with tempfile.TemporaryDirectory() as tmp:
            for name in ("patterns.txt", "sounds.txt"):
                shutil.copy(os.path.join(PRESETS, name), tmp)
            path = os.path.join(tmp, file_name)
            with open(path) as f:
                text = f.read()
            self.assertIn(old, text)
            with open(path, "w") as f:
                f.write(text.replace(old, new, 1))
            return mp.build(tmp, synthesize_samples=False)

    def test_faults_are_refused(self):
        cases = [
            ("patterns.txt", "style ROCK2 ", "style ROCKX "),
            ("patterns.txt", "f1=fill_sd v2=rock_ride", "f1=rock8b v2=rock_ride"),
            ("patterns.txt", "v1=rock8 ", "v1=no_such_block "),
            ("patterns.txt", "  SD ....X.......X...\n", "  SD ....X...?...X...\n"),
            ("patterns.txt", "  BD X.......X.x.....\n", "  BD X.......X.x...\n"),
            ("patterns.txt", "verse=4", "verse=6"),
            ("sounds.txt", "tone 0  0  0 240 336 255 182", "tone 0  0  0 240 336 255 180"),
            ("sounds.txt", "tone 16 0\n", "tone 16 1\n"),
            ("sounds.txt", "tone 59 11 0 120 400 255 90\n", ""),
            ("sounds.txt", "kit 0 STD     27:0 ", "kit 0 STD     27:1 "),
            ("sounds.txt", "kit 5 ELECTRO 27:0  31:52 33:2 34:3", "kit 5 ELECTRO 27:0  31:52 33:2 34:2"),
            ("sounds.txt", "kit 6 DANCE", "kit 6 ELECTRO"),
            ("sounds.txt", "75:53\n", "\n"),
            ("sounds.txt", "sample 20 kick_808.wav      26460", "sample 20 kick_808.wav      96460"),
        ]
        for file_name, old, new in cases:
            with self.subTest(old=old, new=new):
                with self.assertRaises(mp.DataError):
                    self.build_with(file_name, old, new)


class Grooves(unittest.TestCase):
    def test_every_verse_keeps_time_and_starts_with_its_kick(self):
        for p in DATA["patterns"][:mp.METRO_FIRST]:
            if p["name"][5:] not in ("-V1", "-V2"):
                continue
            with self.subTest(p["name"]):
                for m in range(p["measures"]):
                    ticks = {t for t, _, note, _ in p["events"] if note in TIMEKEEPERS and m * 384 <= t < (m + 1) * 384}
                    self.assertGreaterEqual(len(ticks), 4, "measure %d" % m)
                # The one-drop puts its kick on the third beat.
                first_kick = 192 if p["name"].startswith("Othr2") else 0
                self.assertIn((first_kick, 36), {(t, note) for t, _, note, _ in p["events"]})

    def swung(self, p):
        return any(t % 96 in (32, 64) for t, *_ in p["events"])

    def test_feel_matches_the_style(self):
        for style in ("BLUS1", "BLUS2", "BLUS3", "JAZZ1", "JAZZ2", "JAZZ3", "ROCK6", "POP6", "BALD2"):
            self.assertTrue(self.swung(pattern(style.ljust(5) + "-V1")), style)
        for style in ("ROCK1", "ROCK3", "HdRc2", "HEVY1", "POP1", "FUNK", "HOUSE", "Othr1"):
            for section in mp.SECTIONS[1:5]:
                self.assertFalse(self.swung(pattern(style.ljust(5) + section)), style + section)
        house = pattern("HOUSE-V1")
        self.assertEqual({t for t, _, note, _ in house["events"] if note == 36}, set(range(0, 768, 96)))
        for name in ("HEVY1-V1", "HEVY1-V2"):
            kicks = [t for t, _, note, _ in pattern(name)["events"] if note == 36]
            self.assertEqual(len(kicks), 32, name)  # double bass: sixteenth notes throughout

    def test_fills_differ_from_their_verse_only_in_the_last_measure(self):
        for index in range(len(mp.STYLES)):
            for verse, fill in ((1, 2), (3, 4)):
                v, f = DATA["patterns"][index * 6 + verse], DATA["patterns"][index * 6 + fill]
                with self.subTest(f["name"]):
                    self.assertEqual(v["measures"], f["measures"])
                    cut = (f["measures"] - 1) * 384
                    self.assertEqual([e for e in v["events"] if e[0] < cut], [e for e in f["events"] if e[0] < cut])
                    self.assertNotEqual([e for e in v["events"] if e[0] >= cut], [e for e in f["events"] if e[0] >= cut])

    def test_tempos_fit_the_style(self):
        tempo = {a["name"]: a["steps"][0][1] for a in DATA["arranges"]}
        self.assertLess(tempo["BALLAD1"], tempo["ROCK1"])
        self.assertLess(tempo["BLUES2"], tempo["BLUES3"])
        self.assertGreater(tempo["HEAVY3"], tempo["ROCK1"])
        self.assertGreater(tempo["JAZZ2"], tempo["JAZZ3"])
        self.assertTrue(1200 <= tempo["HOUSE"] <= 1300)


class Synthesis(unittest.TestCase):
    def test_deterministic_and_normalised(self):
        for row in (4, 13, 32):
            s = DATA["samples"][row]
            first, second = mp.synthesize(s), mp.synthesize(s)
            self.assertEqual(first, second)
            self.assertEqual(len(first), s["count"])
            self.assertEqual(max(abs(v) for v in first), round(mp.PEAK * 32767))

    def test_forward_loops_join_seamlessly(self):
        for row in (3, 55):
            s = DATA["samples"][row]
            x = mp.synthesize(s)
            start = s["loop_start"]
            steps = [abs(x[i + 1] - x[i]) for i in range(start, len(x) - 1)]
            self.assertLessEqual(abs(x[start] - x[-1]), max(steps) + 1, "row %d" % row)


if __name__ == "__main__":
    unittest.main()
