#!/usr/bin/env python3
"""Writes a cursor image and the cursor table naming it into a folder, independently of the program.

cursor3098.png is 32 x 32, opaque red inside the square (8, 8)-(24, 24) and transparent elsewhere; the
table gives it the hot spot (5, 7). Usage: make_cursor.py FOLDER
"""
import os
import sys

from PIL import Image

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
for y in range(8, 24):
    for x in range(8, 24):
        image.putpixel((x, y), (255, 0, 0, 255))
image.save(os.path.join(folder, "cursor3098.png"))
with open(os.path.join(folder, "cursors.txt"), "w") as table:
    table.write("# kind resource file hotX hotY\n")
    table.write("15 3098 cursor3098.png 5 7\n")
    table.write("14 3097 missing.png 1 1\n")
