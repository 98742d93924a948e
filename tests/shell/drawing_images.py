#!/usr/bin/python3
"""Writes the source pictures and the expected results of the drawing tests into a folder, drawn
with PIL alone."""
import sys
from PIL import Image, ImageDraw

out = sys.argv[1]
WHITE = (255, 255, 255)


def canvas(size=(20, 20), colour=WHITE):
    image = Image.new("RGB", size, colour)
    return image, ImageDraw.Draw(image)


# Fill of (3, 4, 10, 12): right and bottom edges excluded; colour from the high bytes.
image, draw = canvas()
draw.rectangle([3, 4, 9, 11], fill=(0x12, 0x34, 0x56))
image.save(f"{out}/fill.png")

# Polyline through three points with its end pixel, and a one-point polyline.
image, draw = canvas()
draw.line([(2, 2), (15, 2), (15, 12)], fill=(255, 0, 0), width=1)
draw.point((5, 17), fill=(0, 0, 255))
image.save(f"{out}/polyline.png")

# Polygon filled with its outline: both edges included.
image, draw = canvas()
draw.polygon([(4, 4), (14, 4), (14, 14), (4, 14)], fill=(0, 128, 0), outline=(0, 128, 0))
image.save(f"{out}/polygon.png")

# A fill of everything inside a clip of (5, 5, 15, 15), then a fill after the clip ended.
image, draw = canvas()
draw.rectangle([5, 5, 14, 14], fill=(0, 0, 255))
draw.rectangle([0, 0, 1, 1], fill=(0, 255, 0))
image.save(f"{out}/clip.png")

# A horizontal masked strip of 4 cells of 8 x 6: cell k is coloured, with a transparent (black in
# the image, white in the mask) column band at x = k of the cell; masks in the row below.
colours = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0)]
strip = Image.new("RGB", (32, 12), (0, 0, 0))
for k, colour in enumerate(colours):
    for x in range(8):
        for y in range(6):
            transparent = x == k or y == 0
            strip.putpixel((k * 8 + x, y), (0, 0, 0) if transparent else colour)
            strip.putpixel((k * 8 + x, 6 + y), WHITE if transparent else (0, 0, 0))
strip.save(f"{out}/strip.png")
# State 2 drawn masked at (3, 2) on grey.
GREY = (128, 128, 128)
image, _ = canvas((16, 12), GREY)
for x in range(8):
    for y in range(6):
        if not (x == 2 or y == 0):
            image.putpixel((3 + x, 2 + y), colours[2])
image.save(f"{out}/masked.png")
# The same strip as a plain 4-state picture of 8 x 12 cells: state 1 copied at (0, 0), mask and all.
image, _ = canvas((16, 12), GREY)
image.paste(strip.crop((8, 0, 16, 12)), (0, 0))
image.save(f"{out}/plain.png")

# Half-transparent red over white.
rgba = Image.new("RGBA", (4, 4), (255, 0, 0, 128))
rgba.save(f"{out}/alpha.png")
