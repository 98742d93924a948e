#!/usr/bin/env python3
"""Checks the card generator's output by parsing it back from the card's byte layout."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "make_card.py")
FORMAT_TAG = b"VESK QM0 Format "
MODEL_TAG = b"QM-530          "


def run(*args, check=True):
    result = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError("make_card.py %s failed: %s" % (" ".join(args), result.stderr))
    return result


def read(path):
    with open(path, "rb") as f:
        return f.read()


class CardTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        for root, _, files in os.walk(self.dir):
            for f in files:
                os.chmod(os.path.join(root, f), 0o644)
        self.tmp.cleanup()

    def card(self, *path):
        return os.path.join(self.dir, "MARVEK", "QM0", *path)

    def check_header(self, data, kind):
        self.assertEqual(data[0:16], FORMAT_TAG)
        self.assertEqual(data[16:32], kind)
        self.assertEqual(data[32:48], MODEL_TAG)

    def patterns(self, data):
        size, count, slot_size, slots = struct.unpack_from("<4I", data, 48)
        self.assertEqual((size, count, slot_size, slots), (28, 100, 8, 5000))
        pool = 64 + 28 * count
        result = []
        for i in range(count):
            rec = data[64 + 28 * i:64 + 28 * (i + 1)]
            name, code, measures, address = rec[:12], rec[12], struct.unpack_from("<H", rec, 14)[0], \
                struct.unpack_from("<I", rec, 20)[0]
            events = []
            if address:
                index = (address - 0x08000000) // 8
                while True:
                    tick, gate, note, vel = struct.unpack_from("<IHBB", data, pool + 8 * index)
                    if tick == 0xFFFFFFFF or gate == 0xFFFF or note == 255 or vel == 255:
                        break
                    events.append((tick, gate, note, vel))
                    index += 1
            result.append((name, code, measures, address, events))
        return result

    def steps(self, data):
        self.assertEqual(struct.unpack_from("<4I", data, 48), (16, 5, 12, 50))
        result = []
        for a in range(5):
            rec = data[64 + 16 * a:80 + 16 * a]
            run = []
            for s in range(50):
                start, tempo, _, source, number = struct.unpack_from("<HHBBH", data, 144 + 12 * (50 * a + s))
                if start == 0xFFFF or tempo == 0xFFFF or number == 0xFFFF:
                    break
                run.append((start, tempo, source, number))
            result.append((rec[:12], rec[12], rec[13], run))
        return result

    def test_blank_song_layout(self):
        run(self.dir)
        self.assertEqual(sorted(os.listdir(self.card())), ["DISKINF2.QM0", "SONG0001.QM0"])
        song = self.card("SONG0001.QM0")
        self.assertEqual(sorted(os.listdir(song)),
                         ["ARRANGE2.QM0", "DRUMKIT.QM0", "PATTERN.QM0", "SONGINF2.QM0"])
        disk = read(self.card("DISKINF2.QM0"))
        self.check_header(disk, b"DISKINFO Ver2.00")
        self.assertEqual(disk[48:], b"0001")
        info = read(os.path.join(song, "SONGINF2.QM0"))
        self.check_header(info, b"SONGINFO Ver2.00")
        self.assertEqual(len(info), 81)
        self.assertEqual(info[48:80], b"Song1".ljust(32))
        self.assertEqual(info[80], 0)

        pat = read(os.path.join(song, "PATTERN.QM0"))
        self.assertEqual(len(pat), 42864)
        self.check_header(pat, b"PATTERN  Ver1.00")
        for name, code, measures, address, events in self.patterns(pat):
            self.assertEqual((name, code, measures, address, events), (b" " * 12, 19, 1, 0, []))
        self.assertEqual(pat[2864:], b"\xff\xff\xff\xff\x00\x00\xff\x00" * 5000)

        arr = read(os.path.join(song, "ARRANGE2.QM0"))
        self.assertEqual(len(arr), 3144)
        self.check_header(arr, b"ARRANGE  Ver2.00")
        self.assertEqual([run for *_, run in self.steps(arr)], [[]] * 5)

        kit = read(os.path.join(song, "DRUMKIT.QM0"))
        self.assertEqual(len(kit), 2732)
        self.check_header(kit, b"DRUMKIT  Ver1.00")
        self.assertEqual(tuple(kit[48:52]), (5, 0, 24, 88))
        self.assertEqual(kit[52:64], b"Kit1".ljust(12))
        pad = lambda k, note: kit[132 + 8 * (65 * k + note - 24):140 + 8 * (65 * k + note - 24)]
        self.assertEqual(pad(0, 42)[:5], bytes([0, 7, 34, 47, 0]))   # hi-hat: choke stored as 0
        self.assertEqual(pad(4, 36)[:5], bytes([0, 4, 0, 64, 255]))
        self.assertEqual(pad(2, 60)[:5], bytes([255, 255, 0, 64, 255]))

    def test_songs_names_protection_and_current(self):
        run(self.dir, "--songs", "3", "--names", "ZEBRA,ALPHA", "--protect", "2,3", "--current", "0009")
        self.assertEqual(read(self.card("DISKINF2.QM0"))[48:], b"0009")
        expected = {"0001": (b"ZEBRA", 0), "0002": (b"ALPHA", 1), "0003": (b"Song3", 1)}
        for song_id, (name, flag) in expected.items():
            info = read(self.card("SONG%s.QM0" % song_id, "SONGINF2.QM0"))
            self.assertEqual((info[48:80], info[80]), (name.ljust(32), flag))

    def test_ids_and_no_diskinfo(self):
        run(self.dir, "--ids", "ABCD,0005", "--no-diskinfo")
        self.assertEqual(sorted(os.listdir(self.card())), ["SONG0005.QM0", "SONGABCD.QM0"])

    def test_events_form_one_pool(self):
        run(self.dir, "--songs", "2", "--events", "--events-in", "2")
        blank = self.patterns(read(self.card("SONG0001.QM0", "PATTERN.QM0")))
        self.assertTrue(all(not events for *_, events in blank))
        pat = read(self.card("SONG0002.QM0", "PATTERN.QM0"))
        patterns = self.patterns(pat)
        used = [i for i, p in enumerate(patterns) if p[4]]
        self.assertEqual(used, [0, 1, 2, 4])
        # Runs follow one another in pattern order, each closed by one end marker.
        slot = 0
        for i in used:
            name, code, measures, address, events = patterns[i]
            self.assertEqual(address, 0x08000000 + 8 * slot)
            slot += len(events) + 1
            self.assertEqual(pat[2864 + 8 * (slot - 1):2864 + 8 * slot], b"\xff" * 8)
            ticks = [e[0] for e in events]
            self.assertEqual(ticks, sorted(ticks))
            numerator = code % 8 + 1
            denominator = [1, 2, 4, 8][code // 8]
            self.assertLess(max(ticks), measures * numerator * 384 // denominator)
            self.assertTrue(all(e[2] in (36, 38, 42, 46, 49, 51, 50, 48, 45, 41, 31, 56) for e in events))
            self.assertTrue(all(1 <= e[3] <= 127 for e in events))
        self.assertEqual(patterns[2][1:3], (18, 2))  # 3/4, two measures
        self.assertEqual(pat[2864 + 8 * slot:], b"\xff\xff\xff\xff\x00\x00\xff\x00" * (5000 - slot))

        arranges = self.steps(read(self.card("SONG0002.QM0", "ARRANGE2.QM0")))
        self.assertEqual(arranges[0][:3], (b"ARR1".ljust(12), 1, 0))
        self.assertEqual([s[0] for s in arranges[0][3]], [0, 2, 3, 5])
        self.assertEqual(arranges[1][3], [(0, 900, 1, 2)])
        self.assertEqual(arranges[2][3], [])

    def test_tone_files(self):
        run(self.dir, "--tones", "3,150", "--loose-tones", "7", "--tone-samples", "4400")
        song = self.card("SONG0001.QM0")
        self.assertEqual(sorted(f for f in os.listdir(song) if f.startswith("SOUND")),
                         ["SOUND003.QM0", "SOUND007.QM0", "SOUND150.QM0"])
        for number in (3, 7, 150):
            data = read(os.path.join(song, "SOUND%03d.QM0" % number))
            self.check_header(data, b"RHY TONE Ver1.00")
            self.assertEqual(len(data), 84 + 2 * 4400)
            self.assertEqual(data[70], 0)
            start, loop_start, end = struct.unpack_from("<iii", data, 72)
            self.assertEqual((start, loop_start, end), (0, 0, 4399))
            samples = struct.unpack_from("<4400h", data, 84)
            self.assertGreater(max(abs(s) for s in samples), 1000)
            self.assertGreaterEqual(min(samples), -32767)
        kit = read(os.path.join(song, "DRUMKIT.QM0"))
        pad = lambda note: kit[132 + 8 * (note - 24):132 + 8 * (note - 24) + 2]
        self.assertEqual((pad(60), pad(61), pad(62)), (bytes([1, 3]), bytes([1, 150]), bytes([255, 255])))

    def test_pad_tones_and_a_step_on_a_chosen_song_pattern(self):
        run(self.dir, "--events", "--pad-tones", "1:38:5,0:60:9", "--step-pattern", "8")
        song = self.card("SONG0001.QM0")
        self.assertFalse([f for f in os.listdir(song) if f.startswith("SOUND")], "no tone file is made")
        kit = read(os.path.join(song, "DRUMKIT.QM0"))
        pad = lambda k, note: kit[132 + 8 * (65 * k + note - 24):132 + 8 * (65 * k + note - 24) + 2]
        self.assertEqual((pad(1, 38), pad(0, 60), pad(0, 38)), (bytes([1, 5]), bytes([1, 9]), bytes([0, 5])))
        arranges = self.steps(read(os.path.join(song, "ARRANGE2.QM0")))
        self.assertEqual(arranges[0][3][-2:], [(5, 1000, 0, 5), (6, 1200, 1, 8)])
        self.assertEqual(self.patterns(read(os.path.join(song, "PATTERN.QM0")))[8][3], 0, "slot 8 stays empty")
        self.assertEqual(read(os.path.join(song, "SONGINF2.QM0"))[48:53], b"Song1")
        run(self.dir + "/bare", "--step-pattern", "3")
        bare = self.steps(read(os.path.join(self.dir, "bare", "MARVEK", "QM0", "SONG0001.QM0", "ARRANGE2.QM0")))
        self.assertEqual(bare[0][0].rstrip(b" "), b"ARR1")
        self.assertEqual(bare[0][3], [(0, 1200, 1, 3)])

    def test_reserved_fill_lands_only_in_reserved_bytes(self):
        run(self.dir, "--events", "--reserved-fill", "0xA5")
        song = self.card("SONG0001.QM0")
        pat = read(os.path.join(song, "PATTERN.QM0"))
        for i in range(100):
            rec = pat[64 + 28 * i:92 + 28 * i]
            self.assertEqual(rec[13:14] + rec[16:20] + rec[24:28], b"\xa5" * 9)
        self.assertEqual(self.patterns(pat)[0][4][0][2:], (42, 100))  # events untouched
        arr = read(os.path.join(song, "ARRANGE2.QM0"))
        for a in range(5):
            self.assertEqual(arr[64 + 16 * a + 14:64 + 16 * a + 16], b"\xa5\xa5")
        for s in range(250):
            rec = arr[144 + 12 * s:156 + 12 * s]
            self.assertEqual(rec[4:5] + rec[8:12], b"\xa5" * 5)
        kit = read(os.path.join(song, "DRUMKIT.QM0"))
        self.assertEqual(kit[49], 0xA5)
        for p in range(325):
            self.assertEqual(kit[132 + 8 * p + 5:132 + 8 * p + 8], b"\xa5" * 3)

    def test_read_only(self):
        run(self.dir, "--read-only")
        mode = os.stat(self.card("SONG0001.QM0", "PATTERN.QM0")).st_mode
        self.assertEqual(mode & 0o222, 0)

    def test_refused_options(self):
        for args in (["--tone-samples", "4399"], ["--tones", "200"], ["--ids", "ABC"],
                     ["--ids", "0001,0001"], ["--reserved-fill", "256"], ["--current", "12345"],
                     ["--pad-tones", "5:38:1"], ["--pad-tones", "0:38"], ["--step-pattern", "100"]):
            result = run(self.dir, *args, check=False)
            self.assertNotEqual(result.returncode, 0, args)
            self.assertFalse(os.path.exists(self.card()), args)

    def test_help(self):
        self.assertIn("--events", run("--help").stdout)


if __name__ == "__main__":
    unittest.main()
