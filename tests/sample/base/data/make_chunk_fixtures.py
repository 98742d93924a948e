#!/usr/bin/env python3
"""Writes small RIFF WAVE and AIFF files byte by byte, independently of the library's writers.

Usage: make_chunk_fixtures.py OUTDIR
  smpl.wav      16-bit mono, 22050 Hz, 400 frames; fmt (16 bytes), an unknown odd-sized chunk,
                data, smpl with two loops and 4 sampler bytes
  markers.aiff  16-bit mono, 22050 Hz, 200 frames; COMM, MARK (names of 3 and 4 bytes), INST,
                COMT (texts of 6 and 2 bytes), ANNO (7 bytes), NAME, an unknown chunk, SSND
  offset.aiff   8-bit stereo, 8000 Hz, 3 frames; SSND with offset 4 (four junk bytes first)
  comment.aiff  COMT whose first text has 5 bytes and a pad byte, then a second comment
"""
import math
import struct
import sys
from pathlib import Path


def chunk(code, body, order):
    data = code + struct.pack(order + "I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def form(*chunks):
    body = b"AIFF" + b"".join(chunks)
    return b"FORM" + struct.pack(">I", len(body)) + body


def extended(rate):
    """An integer rate as a big-endian 80-bit extended real."""
    exponent = int(math.floor(math.log2(rate)))
    mantissa = rate << (63 - exponent)
    return struct.pack(">HQ", 16383 + exponent, mantissa)


def smpl_wav():
    frames = 400
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
    samples = b"".join(struct.pack("<h", (i * 37) % 2000 - 1000) for i in range(frames))
    loops = [(0, 0, 100, 199, 0, 0), (1, 1, 10, 50, 0, 3)]
    smpl = struct.pack("<9I", 0x47, 0x1234, 45351, 61, 0x80000000, 0, 0, len(loops), 4)
    smpl += b"".join(struct.pack("<6I", *loop) for loop in loops) + b"\x01\x02\x03\x04"
    return riff(chunk(b"fmt ", fmt, "<"), chunk(b"zzzz", b"\x09" * 5, "<"),
                chunk(b"data", samples, "<"), chunk(b"smpl", smpl, "<"))


def pstring_marker(marker_id, position, name):
    body = struct.pack(">hI", marker_id, position) + bytes([len(name)]) + name
    return body + (b"\0" if len(name) % 2 == 0 else b"")


def comment(stamp, marker_id, text):
    body = struct.pack(">IhH", stamp, marker_id, len(text)) + text
    return body + (b"\0" if len(text) % 2 else b"")


def markers_aiff():
    frames = 200
    comm = struct.pack(">hIh", 1, frames, 16) + extended(22050)
    mark = struct.pack(">H", 2) + pstring_marker(1, 20, b"abc") + pstring_marker(2, 150, b"loop")
    inst = struct.pack(">bbbbbbhhhhhhh", 60, -5, 0, 127, 1, 127, 0, 1, 1, 2, 0, 0, 0)
    comt = struct.pack(">H", 2) + comment(1000, 1, b"hello!") + comment(2000, 2, b"hi")
    samples = b"".join(struct.pack(">h", i * 100 - 10000) for i in range(frames))
    ssnd = struct.pack(">II", 0, 0) + samples
    return form(chunk(b"COMM", comm, ">"), chunk(b"MARK", mark, ">"), chunk(b"INST", inst, ">"),
                chunk(b"COMT", comt, ">"), chunk(b"ANNO", b"a note.", ">"), chunk(b"NAME", b"Kick", ">"),
                chunk(b"zzzz", b"\x01\x02\x03", ">"), chunk(b"SSND", ssnd, ">"))


def offset_aiff():
    comm = struct.pack(">hIh", 2, 3, 8) + extended(8000)
    ssnd = struct.pack(">II", 4, 0) + b"JUNK" + bytes([1, 2, 3, 4, 5, 6])
    return form(chunk(b"COMM", comm, ">"), chunk(b"SSND", ssnd, ">"))


def comment_aiff():
    comm = struct.pack(">hIh", 1, 0, 16) + extended(44100)
    comt = struct.pack(">H", 2) + comment(7, 1, b"hello") + comment(8, -2, b"odd")
    return form(chunk(b"COMM", comm, ">"), chunk(b"COMT", comt, ">"), chunk(b"SSND", struct.pack(">II", 0, 0), ">"))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "smpl.wav").write_bytes(smpl_wav())
    (out / "markers.aiff").write_bytes(markers_aiff())
    (out / "offset.aiff").write_bytes(offset_aiff())
    (out / "comment.aiff").write_bytes(comment_aiff())


if __name__ == "__main__":
    main()
