#!/usr/bin/env python3
"""Writes a 32 x 32 cursor file in the standard cursor format, independently of the program.

The image is opaque red inside the square (8, 8)-(24, 24) and transparent elsewhere; the hot spot is
(5, 7). Usage: make_cursor.py OUT.cur
"""
import struct
import sys

W = H = 32
HOT_X, HOT_Y = 5, 7

pixels = bytearray()
for row in range(H - 1, -1, -1):  # bottom-up rows
    for col in range(W):
        inside = 8 <= col < 24 and 8 <= row < 24
        pixels += bytes((0, 0, 255, 255)) if inside else bytes((0, 0, 0, 0))
and_mask = bytes(W // 8 * H)  # all 0: the alpha channel decides
header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 32, 0, len(pixels) + len(and_mask), 0, 0, 0, 0)
image = header + bytes(pixels) + and_mask
directory = struct.pack("<HHH", 0, 2, 1)
entry = struct.pack("<BBBBHHII", W, H, 0, 0, HOT_X, HOT_Y, len(image), 6 + 16)
with open(sys.argv[1], "wb") as out:
    out.write(directory + entry + image)
