#!/usr/bin/env python3
"""Lays out card files as the recorder does, independently of the editor's own writers.

Usage: card_fixture.py DESCRIPTION.json OUTPUT_FOLDER

The description names the card's songs and what their files hold; everything not given takes
the recorder's blank values. Reserved bytes and the kind/model tags can be filled with chosen
values so that tests can see that in-place writers leave them alone.
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from make_card import tone_file  # noqa: E402

FORMAT_TAG = b"VESK QM0 Format "
MODEL_TAG = b"QM-530          "
# What the recorder writes in an event slot no pattern uses.
FILL_SLOT = b"\xff\xff\xff\xff\x00\x00\xff\x00"


def header(kind, model=MODEL_TAG):
    assert len(kind) == 16 and len(model) == 16
    return FORMAT_TAG + kind + model


def text(value, width):
    data = value.encode("latin-1") if isinstance(value, str) else bytes(value)
    return data[:width].ljust(width, b" ")


def pattern_file(desc, reserved, kind, model):
    records = desc.get("records", 100)
    slots = desc.get("slots", 5000)
    base = desc.get("base", 0x08000000)
    by_slot = {p["slot"]: p for p in desc.get("patterns", [])}
    out = bytearray(header(kind, model))
    out += struct.pack("<IIII", 28, records, 8, slots)
    area = bytearray()
    addresses = []
    for i in range(records):
        p = by_slot.get(i, {})
        events = p.get("events", [])
        if events:
            # A pattern's events follow the previous pattern's, or start at the slot "at" names.
            if "at" in p:
                assert len(area) <= 8 * p["at"]
                area += FILL_SLOT * (p["at"] - len(area) // 8)
            addresses.append(base + len(area))
            for tick, gate, note, velocity in events:
                area += struct.pack("<IHBB", tick, gate, note, velocity)
            area += b"\xff" * 8
        else:
            addresses.append(0)
        address = p.get("address", addresses[-1])
        out += text(p.get("name", ""), 12)
        out += struct.pack("<B", p.get("code", 19)) + bytes([reserved])
        out += struct.pack("<H", p.get("measures", 1)) + bytes([reserved]) * 4
        out += struct.pack("<I", address) + bytes([reserved]) * 4
    assert len(area) <= 8 * slots
    area += FILL_SLOT * (slots - len(area) // 8)
    return bytes(out + area)


def arrange_file(desc, reserved, kind, model):
    count = desc.get("count", 5)
    steps_per = desc.get("steps", 50)
    by_slot = {a["slot"]: a for a in desc.get("arranges", [])}
    out = bytearray(header(kind, model))
    out += struct.pack("<IIII", 16, count, 12, steps_per)
    for i in range(count):
        a = by_slot.get(i, {})
        out += text(a.get("name", ""), 12)
        out += struct.pack("<BB", a.get("kitGroup", 0), a.get("kitNumber", 0)) + bytes([reserved]) * 2
    for i in range(count):
        steps = by_slot.get(i, {}).get("steps", [])
        assert len(steps) <= steps_per
        for start, tempo, source, number in steps:
            out += struct.pack("<HHBBH", start, tempo, reserved, source, number) + bytes([reserved]) * 4
        for _ in range(steps_per - len(steps)):
            out += struct.pack("<HHBBH", 0xFFFF, 0xFFFF, reserved, 0xFF, 0xFFFF) + bytes([reserved]) * 4
    return bytes(out)


def drumkit_file(desc, reserved, kind, model):
    count = desc.get("count", 5)
    low = desc.get("low", 24)
    high = desc.get("high", 88)
    by_slot = {k["slot"]: k for k in desc.get("kits", [])}
    out = bytearray(header(kind, model))
    out += struct.pack("<BBBB", count, reserved, low, high)
    for i in range(count):
        out += text(by_slot.get(i, {}).get("name", ""), 12) + bytes([reserved]) * 4
    for i in range(count):
        pads = by_slot.get(i, {}).get("pads", {})
        for note in range(low, high + 1):
            source, number, attenuation, pan, choke = pads.get(str(note), [255, 255, 0, 64, 255])
            out += struct.pack("<BBBBB", source, number, attenuation, pan, choke) + bytes([reserved]) * 3
    return bytes(out)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    with open(sys.argv[1]) as f:
        desc = json.load(f)
    root = os.path.join(sys.argv[2], "MARVEK", "QM0")
    os.makedirs(root, exist_ok=True)
    reserved = desc.get("reserved", 0)
    kind_fill = desc.get("kindTags")
    model = text(desc["modelTag"], 16) if "modelTag" in desc else MODEL_TAG

    def kind(tag):
        return text(kind_fill, 16) if kind_fill else tag

    write(os.path.join(root, "DISKINF2.QM0"),
          header(kind(b"DISKINFO Ver2.00"), model) + desc.get("current", "0001").encode("latin-1")[:4])
    for song in desc.get("songs", []):
        folder = os.path.join(root, "SONG%s.QM0" % song["id"])
        os.makedirs(folder, exist_ok=True)
        name = song.get("name", "")
        write(os.path.join(folder, "SONGINF2.QM0"),
              header(kind(b"SONGINFO Ver2.00"), model) + name.encode("latin-1")[:32].ljust(32, b" ")
              + bytes([song.get("protect", 0)]))
        write(os.path.join(folder, "PATTERN.QM0"),
              pattern_file(song.get("pattern", {}), reserved, kind(b"PATTERN  Ver1.00"), model))
        write(os.path.join(folder, "ARRANGE2.QM0"),
              arrange_file(song.get("arrange", {}), reserved, kind(b"ARRANGE  Ver2.00"), model))
        write(os.path.join(folder, "DRUMKIT.QM0"),
              drumkit_file(song.get("drumkit", {}), reserved, kind(b"DRUMKIT  Ver1.00"), model))
        # Tone files by number, each of the given number of samples.
        for number, samples in song.get("tones", {}).items():
            write(os.path.join(folder, "SOUND%03d.QM0" % int(number)), tone_file(int(number), samples))


if __name__ == "__main__":
    main()
