#!/usr/bin/env python3
"""Walks the editor's window places, in one of two parts. "again": a user starts it and quits by File > Exit
again and again with one home: the main window and the Read Song panel come back with their client corners
where they were left, to a pixel, with their title bars and the main window's menu bar on the screen.
"off-screen": the saved places file is written by hand with the main window far off the screen, above it, or
half above it: the editor opens with the whole window (title bar and menu bar first) on the screen. Meant to
run under a window manager, whose frame gives the window a corner of its own besides the client's.

Arguments: editor program, make_card.py, folder for the screenshots, the part.
"""

import os
import re
import subprocess
import sys
import tempfile

import road

PANEL_TITLE = "Read Song"
# The first start leaves the places, the second comes back to them, the third to the places a start that came
# back saved: a frame counted into a place moves the window from the second start on.
STARTS = 3
# Where the editor keeps the places of its windows below its home: a panel's name, then its corner as "x,y".
PLACES_FILE = os.path.join("home", ".local", "share", "VESK", "QM-530 Rhythm Editor", "WindowPosition.txt")
OFF_SCREEN = [(-3000, -2000), (5000, 4000), (37, -20)]


def frame_extents(window):
    """Answers the window manager's frame around the window: left, right, top, bottom (none without one)."""
    out = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True, text=True,
                         timeout=10).stdout
    found = [int(n) for n in re.findall(r"-?\d+", out.partition("=")[2])]
    return tuple(found) if len(found) == 4 else (0, 0, 0, 0)


def off_screen_parts(window, menu_height, whole=False):
    """Answers the parts of the window (title bar, menu bar, with `whole` the whole frame) that are not wholly
    on the screen, with the window's place."""
    x, y, width, height = road.geometry(window)
    left, right, top, bottom = frame_extents(window)
    parts = [("title bar", x - left, y - top, width + left + right, top)]
    if menu_height:
        parts.append(("menu bar", x, y, width, menu_height))
    if whole:
        parts.append(("frame", x - left, y - top, width + left + right, height + top + bottom))
    return ["%s at %d,%d size %dx%d (window at %d,%d)" % (name, px, py, pw, ph, x, y)
            for name, px, py, pw, ph in parts
            if px < 0 or py < 0 or px + pw > road.SCREEN[0] or py + ph > road.SCREEN[1]]


def panel_corner(editor):
    """Opens the Read Song panel, answers its client corner and closes it with Cancel."""
    panel = editor.open_panel(road.READ_SONG, PANEL_TITLE)
    road.settle()
    bad = off_screen_parts(panel, 0)
    assert not bad, "the panel is off the screen: %s" % bad
    corner = road.geometry(panel)[:2]
    editor.close_panel(panel, PANEL_TITLE, road.CANCEL_BUTTON)
    return corner


def start(program, card, artefacts, work, name):
    editor = road.Editor(program, card, os.path.join(artefacts, name), null_audio=True, work=work)
    road.settle()
    editor.shot("started.png")
    return editor


def again(program, card, artefacts, work):
    corners = []
    for run in range(1, STARTS + 1):
        editor = start(program, card, artefacts, work, "start-%d" % run)
        try:
            print("start %d: the main window's client corner at %d,%d" % (run, editor.wx, editor.wy))
            bad = off_screen_parts(editor.main_id, editor.menu_height)
            assert not bad, "start %d: off the screen: %s" % (run, bad)
            corners.append(((editor.wx, editor.wy), panel_corner(editor)))
            editor.exit()
        finally:
            editor.close()
    print("client corners (main window, Read Song panel) at each start:", corners)
    assert all(c == corners[0] for c in corners), "the windows moved between starts: %s" % corners


def off_screen(program, card, artefacts, work):
    places = os.path.join(work, PLACES_FILE)
    os.makedirs(os.path.dirname(places), exist_ok=True)
    for i, (x, y) in enumerate(OFF_SCREEN):
        with open(places, "w") as f:
            f.write("main\n%d,%d\n" % (x, y))
        editor = start(program, card, artefacts, work, "off-screen-%d" % (i + 1))
        try:
            bad = off_screen_parts(editor.main_id, editor.menu_height, whole=True)
            assert not bad, "saved at %d,%d: off the screen: %s" % (x, y, bad)
            print("saved at %d,%d: opened at %d,%d" % (x, y, editor.wx, editor.wy))
            editor.exit()
        finally:
            editor.close()


PARTS = {"again": again, "off-screen": off_screen}


def main():
    program, make_card, artefacts, part = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "2")
        work = os.path.join(folder, "work")
        os.makedirs(work)
        PARTS[part](program, card, artefacts, work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
