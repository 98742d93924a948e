#!/usr/bin/env python3
"""Lay out a recorder card folder: DIR/MARVEK/QM0/ with the disk information file and song folders.

Each song folder SONGxxxx.QM0 holds SONGINF2.QM0, PATTERN.QM0, ARRANGE2.QM0, DRUMKIT.QM0 and, when
asked, tone files SOUNDnnn.QM0. The files are built byte by byte here, from the card's layout alone,
so that the editor's readers and writers can be checked against something they did not write.

Examples:
  make_card.py card                          one blank song, SONG0001.QM0
  make_card.py card --songs 3 --events       three songs with a few patterns and arrangements
  make_card.py card --songs 2 --names ZEBRA,ALPHA --protect 2 --current 0002
  make_card.py card --ids ABCD --tones 3,150 --loose-tones 7 --reserved-fill 0xA5
  make_card.py card --events --pad-tones 1:38:5 --step-pattern 8
"""

import argparse
import math
import os
import random
import struct
import sys

FORMAT_TAG = b"VESK QM0 Format "
MODEL_TAG = b"QM-530" + b" " * 10
EXT = ".QM0"

KIND_DISKINFO = b"DISKINFO Ver2.00"
KIND_SONGINFO = b"SONGINFO Ver2.00"
KIND_PATTERN = b"PATTERN  Ver1.00"
KIND_ARRANGE = b"ARRANGE  Ver2.00"
KIND_DRUMKIT = b"DRUMKIT  Ver1.00"
KIND_TONE = b"RHY TONE Ver1.00"

PATTERN_COUNT = 100
PATTERN_RECORD = 28
EVENT_SLOTS = 5000
EVENT_SLOT = 8
PATTERN_FILE_SIZE = 64 + PATTERN_COUNT * PATTERN_RECORD + EVENT_SLOTS * EVENT_SLOT  # 42,864
EVENT_BASE = 0x08000000
END_MARKER = b"\xff" * 8
FILL_SLOT = b"\xff\xff\xff\xff\x00\x00\xff\x00"

ARRANGE_COUNT = 5
ARRANGE_RECORD = 16
STEPS = 50
STEP_RECORD = 12
ARRANGE_FILE_SIZE = 64 + ARRANGE_COUNT * ARRANGE_RECORD + ARRANGE_COUNT * STEPS * STEP_RECORD  # 3,144

KIT_COUNT = 5
LOW_NOTE = 24
HIGH_NOTE = 88
PADS = HIGH_NOTE - LOW_NOTE + 1
KIT_RECORD = 16
PAD_RECORD = 8
DRUMKIT_FILE_SIZE = 52 + KIT_COUNT * KIT_RECORD + KIT_COUNT * PADS * PAD_RECORD  # 2,732

TONE_HEADER = 84
MIN_TONE_SAMPLES = 4400
LOOP_CODES = {"1SHOT": 0, "FWD": 1, "ALT++": 2, "ALT+-": 3}

# The standard kit layout of a new song: note -> (preset tone, attenuation, pan, choke).
STANDARD_PADS = {
    27: (0, 0, 64, False), 31: (1, 0, 64, False), 33: (2, 0, 64, False), 34: (3, 0, 64, False),
    35: (4, 0, 64, False), 36: (4, 0, 64, False), 38: (5, 0, 64, False), 40: (5, 0, 64, False),
    41: (6, 48, 96, False), 42: (7, 34, 47, True), 45: (8, 48, 80, False), 46: (9, 34, 47, True),
    48: (10, 48, 69, False), 49: (11, 0, 48, False), 50: (12, 64, 37, False), 51: (13, 0, 84, False),
    56: (14, 0, 56, False), 75: (15, 0, 64, False),
}
# Kit-0 notes that play the song tones given with --tones, in order.
SONG_TONE_NOTES = [60 + i for i in range(HIGH_NOTE - 60 + 1)]

KICK, SNARE, HAT, OPEN_HAT, CRASH, RIDE, TOM_HI, TOM_MID, TOM_LO, TOM_FLOOR = 36, 38, 42, 46, 49, 51, 50, 48, 45, 41


def header(kind):
    return FORMAT_TAG + kind + MODEL_TAG


def padded(text, width, fill=b" "):
    data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
    return data[:width].ljust(width, fill)


def time_signature_code(numerator, denominator):
    return (numerator - 1) + 8 * {1: 0, 2: 1, 4: 2, 8: 3}[denominator]


def ticks_per_measure(numerator, denominator):
    return numerator * 384 // denominator


class Pattern:
    def __init__(self, name, numerator=4, denominator=4, measures=1, events=None):
        self.name = name
        self.code = time_signature_code(numerator, denominator)
        self.measures = measures
        self.events = events or []  # (tick, gate, note, velocity)


def demo_patterns():
    """A few patterns with events: a rock beat, a fill, a waltz and a 6/8 groove."""
    beat = []
    for m in range(2):
        base = m * 384
        for eighth in range(8):
            tick = base + eighth * 48
            beat.append((tick, 24, HAT, 100 if eighth % 2 == 0 else 72))
            if eighth in (0, 4) or (m == 1 and eighth == 5):
                beat.append((tick, 24, KICK, 120))
            if eighth in (2, 6):
                beat.append((tick, 24, SNARE, 112))
    fill = []
    toms = [SNARE, SNARE, TOM_HI, TOM_HI, TOM_MID, TOM_MID, TOM_LO, TOM_FLOOR]
    for i, note in enumerate(toms):
        fill.append((i * 48, 24, note, 90 + i * 4))
    fill.append((0, 48, CRASH, 110))
    waltz = []
    for m in range(2):
        base = m * 288
        waltz.append((base, 24, KICK, 118))
        waltz.append((base + 96, 24, HAT, 80))
        waltz.append((base + 192, 24, HAT, 80))
    six_eight = []
    for eighth in range(6):
        tick = eighth * 48
        six_eight.append((tick, 24, RIDE, 96 if eighth % 3 == 0 else 64))
        if eighth == 0:
            six_eight.append((tick, 24, KICK, 115))
        if eighth == 3:
            six_eight.append((tick, 24, SNARE, 105))
    return {
        0: Pattern("BEAT 8", 4, 4, 2, sorted(beat, key=lambda e: e[0])),
        1: Pattern("FILL 1", 4, 4, 1, sorted(fill, key=lambda e: e[0])),
        2: Pattern("WALTZ", 3, 4, 2, waltz),
        4: Pattern("SIX8", 6, 8, 1, sorted(six_eight, key=lambda e: e[0])),
    }


def pattern_file(patterns, reserved):
    """patterns: slot -> Pattern; other slots are blank 4/4 one-measure patterns."""
    slots = []
    records = []
    for slot in range(PATTERN_COUNT):
        p = patterns.get(slot) or Pattern("")
        address = 0
        if p.events:
            address = EVENT_BASE + EVENT_SLOT * len(slots)
            for tick, gate, note, velocity in p.events:
                slots.append(struct.pack("<IHBB", tick, gate, note, velocity))
            slots.append(END_MARKER)
        records.append(padded(p.name, 12) + struct.pack("<B", p.code) + bytes([reserved])
                       + struct.pack("<H", p.measures) + bytes([reserved]) * 4
                       + struct.pack("<I", address) + bytes([reserved]) * 4)
    if len(slots) > EVENT_SLOTS:
        raise ValueError("the patterns need %d event slots, more than %d" % (len(slots), EVENT_SLOTS))
    slots += [FILL_SLOT] * (EVENT_SLOTS - len(slots))
    data = (header(KIND_PATTERN) + struct.pack("<4I", PATTERN_RECORD, PATTERN_COUNT, EVENT_SLOT, EVENT_SLOTS)
            + b"".join(records) + b"".join(slots))
    assert len(data) == PATTERN_FILE_SIZE
    return data


def arrange_file(arranges, reserved):
    """arranges: index -> (name, kit group, kit number, [(start, tempo, source, number)])."""
    records = []
    steps = []
    for index in range(ARRANGE_COUNT):
        name, group, kit, run = arranges.get(index, ("", 0, 0, []))
        records.append(padded(name, 12) + bytes([group, kit, reserved, reserved]))
        for start, tempo, source, number in run[:STEPS]:
            steps.append(struct.pack("<HH", start, tempo) + bytes([reserved, source])
                         + struct.pack("<H", number) + bytes([reserved]) * 4)
        for _ in range(STEPS - min(len(run), STEPS)):
            steps.append(struct.pack("<HH", 0xFFFF, 0xFFFF) + bytes([reserved, 0xFF])
                         + struct.pack("<H", 0xFFFF) + bytes([reserved]) * 4)
    data = (header(KIND_ARRANGE) + struct.pack("<4I", ARRANGE_RECORD, ARRANGE_COUNT, STEP_RECORD, STEPS)
            + b"".join(records) + b"".join(steps))
    assert len(data) == ARRANGE_FILE_SIZE
    return data


def demo_arranges():
    return {
        0: ("ARR1", 1, 0, [(0, 1200, 1, 0), (2, 1200, 1, 1), (3, 1000, 1, 0), (5, 1000, 0, 5)]),
        1: ("ARR2", 0, 3, [(0, 900, 1, 2)]),
    }


def pad_record(source, number, attenuation, pan, choke, reserved):
    return bytes([source, number, attenuation, pan, 0 if choke else 255, reserved, reserved, reserved])


def drumkit_file(kit_names, song_tones, reserved, pad_tones=()):
    """Five kits on the standard preset layout; kit 0 also plays the song tones on notes 60 and up.
    pad_tones: (kit, note, tone) triples whose pads play that song tone instead."""
    records = [padded(name, 12) + bytes([reserved]) * 4 for name in kit_names]
    pads = []
    chosen = {(kit, note): tone for kit, note, tone in pad_tones}
    for kit in range(KIT_COUNT):
        for note in range(LOW_NOTE, HIGH_NOTE + 1):
            if (kit, note) in chosen:
                pads.append(pad_record(1, chosen[(kit, note)], 0, 64, False, reserved))
            elif kit == 0 and note in SONG_TONE_NOTES[:len(song_tones)]:
                pads.append(pad_record(1, song_tones[note - 60], 0, 64, False, reserved))
            elif note in STANDARD_PADS:
                tone, attenuation, pan, choke = STANDARD_PADS[note]
                pads.append(pad_record(0, tone, attenuation, pan, choke, reserved))
            else:
                pads.append(pad_record(255, 255, 0, 64, False, reserved))
    data = (header(KIND_DRUMKIT) + bytes([KIT_COUNT, reserved, LOW_NOTE, HIGH_NOTE])
            + b"".join(records) + b"".join(pads))
    assert len(data) == DRUMKIT_FILE_SIZE
    return data


def tone_samples(number, count):
    """A short decaying drum-like sound, different for each tone number, as 16-bit values."""
    rng = random.Random(number)
    frequency = 80.0 + 37.0 * (number % 20)
    values = []
    for i in range(count):
        t = i / 44100.0
        envelope = math.exp(-t * 18.0)
        value = 0.7 * math.sin(2 * math.pi * frequency * t) + 0.2 * (rng.random() * 2 - 1)
        values.append(int(round(max(-1.0, min(1.0, value * envelope)) * 32767)))
    return values


def tone_file(number, count, loop_mode="1SHOT"):
    samples = tone_samples(number, count)
    end = count - 1
    point1 = end // 16  # envelope point 1 at the end, in units of 16 samples
    data = (header(KIND_TONE) + struct.pack("<III", 0, 0, point1) + bytes([255, 255, 255]) + bytes(6)
            + bytes([LOOP_CODES[loop_mode], 0, 0]) + struct.pack("<iii", 0, 0, end)
            + struct.pack("<%dh" % count, *samples))
    assert len(data) == TONE_HEADER + 2 * count
    return data


def song_info_file(name, protect):
    return header(KIND_SONGINFO) + padded(name, 32) + bytes([1 if protect else 0])


def disk_info_file(song_id):
    return header(KIND_DISKINFO) + padded(song_id, 4)


def write(path, data, read_only=False):
    with open(path, "wb") as f:
        f.write(data)
    if read_only:
        os.chmod(path, 0o444)


def number_list(text):
    return [int(x) for x in text.split(",") if x.strip()] if text else []


def parse_args(argv):
    parser = argparse.ArgumentParser(
        description="Make a recorder card folder (DIR/MARVEK/QM0/...) for tests and the demo.",
        epilog="Song numbers in --protect and --events-in count from 1 in the order of the songs made.",
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir", help="folder to lay the card out in (created when missing)")
    parser.add_argument("--songs", type=int, default=None,
                        help="number of songs, 0 for a card without songs (default 1, or as many as --ids names)")
    parser.add_argument("--ids", default="",
                        help="comma-separated 4-character song ids (default 0001, 0002, ...)")
    parser.add_argument("--names", default="",
                        help="comma-separated song names (default Song1, Song2, ...); cut to 32 bytes")
    parser.add_argument("--protect", default="", help="comma-separated song numbers to write-protect")
    parser.add_argument("--current", default=None,
                        help="song id written into DISKINF2.QM0 (default: the first song's id)")
    parser.add_argument("--no-diskinfo", action="store_true", help="leave DISKINF2.QM0 out")
    parser.add_argument("--events", action="store_true",
                        help="give the songs patterns with events (slots 0, 1, 2 and 4) and two arrangements")
    parser.add_argument("--events-in", default="",
                        help="with --events: only these song numbers get them (default all)")
    parser.add_argument("--tones", default="",
                        help="comma-separated tone numbers 0-199: tone files that kit 0 plays on notes 60, 61, ...")
    parser.add_argument("--loose-tones", default="",
                        help="comma-separated tone numbers 0-199: tone files no pad plays")
    parser.add_argument("--pad-tones", default="",
                        help="comma-separated KIT:NOTE:TONE (kit 0-4, note 24-88, tone 0-199): that pad plays "
                             "the song tone, whether or not a tone file is made for it")
    parser.add_argument("--step-pattern", type=int, default=None,
                        help="song pattern slot 0-99 that a last step of arrangement 0 plays, whatever the slot "
                             "holds (arrangement 0 is made when --events does not make it)")
    parser.add_argument("--tone-samples", type=int, default=8820,
                        help="samples per tone file (at least 4,400; default 8,820)")
    parser.add_argument("--reserved-fill", type=lambda s: int(s, 0), default=0,
                        help="byte value for every reserved byte (default 0); shows bytes a writer must keep")
    parser.add_argument("--read-only", action="store_true",
                        help="make the song files read-only, as a card copied from a write-protected medium")
    args = parser.parse_args(argv)

    ids = [x.strip() for x in args.ids.split(",")] if args.ids else []
    args.songs = (len(ids) or 1) if args.songs is None else max(args.songs, len(ids))
    if not 0 <= args.songs <= 9999:
        parser.error("--songs takes 0 to 9999")
    ids += ["%04d" % (i + 1) for i in range(len(ids), args.songs)]
    if len(set(ids)) != len(ids) or any(len(x) != 4 or "/" in x for x in ids):
        parser.error("song ids must be distinct 4-character texts without '/'")
    args.ids = ids
    names = [x.strip() for x in args.names.split(",")] if args.names else []
    args.names = names + ["Song%d" % (i + 1) for i in range(len(names), args.songs)]
    args.protect = set(number_list(args.protect))
    args.events_in = set(number_list(args.events_in)) or set(range(1, args.songs + 1))
    args.tones = number_list(args.tones)
    args.loose_tones = number_list(args.loose_tones)
    if any(not 0 <= n <= 199 for n in args.tones + args.loose_tones):
        parser.error("tone numbers run from 0 to 199")
    if len(args.tones) > len(SONG_TONE_NOTES):
        parser.error("at most %d pad tones" % len(SONG_TONE_NOTES))
    try:
        args.pad_tones = [tuple(int(x) for x in t.split(":")) for t in args.pad_tones.split(",") if t.strip()]
    except ValueError:
        parser.error("--pad-tones takes KIT:NOTE:TONE triples")
    if any(len(t) != 3 or not (0 <= t[0] < KIT_COUNT and LOW_NOTE <= t[1] <= HIGH_NOTE and 0 <= t[2] <= 199)
           for t in args.pad_tones):
        parser.error("--pad-tones takes KIT:NOTE:TONE with kit 0-4, note 24-88 and tone 0-199")
    if args.step_pattern is not None and not 0 <= args.step_pattern < PATTERN_COUNT:
        parser.error("--step-pattern takes a slot 0-99")
    if args.tone_samples < MIN_TONE_SAMPLES:
        parser.error("a tone file holds at least %d samples" % MIN_TONE_SAMPLES)
    if not 0 <= args.reserved_fill <= 255:
        parser.error("--reserved-fill takes a byte value")
    if args.current is not None and len(args.current) != 4:
        parser.error("--current takes a 4-character song id")
    return args


def make_card(args):
    card = os.path.join(args.dir, "MARVEK", "QM0")
    os.makedirs(card, exist_ok=True)
    if not args.no_diskinfo:
        write(os.path.join(card, "DISKINF2" + EXT), disk_info_file(args.current or (args.ids[0] if args.ids else "0001")))
    for number, (song_id, name) in enumerate(zip(args.ids, args.names), start=1):
        folder = os.path.join(card, "SONG" + song_id + EXT)
        os.makedirs(folder, exist_ok=True)
        with_events = args.events and number in args.events_in
        patterns = demo_patterns() if with_events else {}
        arranges = demo_arranges() if with_events else {}
        if args.step_pattern is not None:
            arrange_name, group, kit, run = arranges.get(0, ("ARR1", 1, 0, []))
            start = run[-1][0] + 1 if run else 0
            arranges[0] = (arrange_name, group, kit, run + [(start, 1200, 1, args.step_pattern)])
        ro = args.read_only
        write(os.path.join(folder, "SONGINF2" + EXT), song_info_file(name, number in args.protect), ro)
        write(os.path.join(folder, "PATTERN" + EXT), pattern_file(patterns, args.reserved_fill), ro)
        write(os.path.join(folder, "ARRANGE2" + EXT), arrange_file(arranges, args.reserved_fill), ro)
        kit_names = ["Kit%d" % (k + 1) for k in range(KIT_COUNT)]
        write(os.path.join(folder, "DRUMKIT" + EXT), drumkit_file(kit_names, args.tones, args.reserved_fill, args.pad_tones), ro)
        for tone in sorted(set(args.tones + args.loose_tones)):
            write(os.path.join(folder, "SOUND%03d" % tone + EXT), tone_file(tone, args.tone_samples), ro)
    return card


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    args = parse_args(argv)
    try:
        card = make_card(args)
    except (OSError, ValueError) as e:
        print("make_card.py: %s" % e, file=sys.stderr)
        return 1
    print(card)
    return 0


if __name__ == "__main__":
    sys.exit(main())
