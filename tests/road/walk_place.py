#!/usr/bin/env python3
"""Walks the editor's window places, in one of two parts. "again": a user starts it and quits by File > Exit
again and again with one home, having dragged the main window and the Read Song panel by their title bars to
other places in the first start: they come back with their client corners where they were left, to a pixel,
with their title bars and the main window's menu bar on the screen.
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
import time

import road

PANEL_TITLE = "Read Song"
# The first start leaves the places, the second comes back to them, the third to the places a start that came
# back saved: a frame counted into a place moves the window from the second start on.
STARTS = 3
# Where the editor keeps the places of its windows below its home: a panel's name, then its corner as "x,y".
PLACES_FILE = os.path.join("home", ".local", "share", "VESK", "QM-530 Rhythm Editor", "WindowPosition.txt")
OFF_SCREEN = [(-3000, -2000), (5000, 4000), (37, -20)]
# Where the first start drags the client corners of the main window and the Read Song panel: on the screen, and
# away from where the script places them.
MAIN_LEFT_AT = (200, 100)
PANEL_LEFT_AT = (500, 300)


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


def drag_title_bar(window, to, what):
    """Drags the window by its title bar, as a user would, until its client corner is at `to`."""
    x, y, width, _ = road.geometry(window)
    top = frame_extents(window)[2]
    assert top > 0, "%s has no title bar to drag" % what
    grab = (x + width // 2, y - top // 2)
    road.move(*grab)
    road.xdo("mousedown", 1)
    steps = 10
    for i in range(1, steps + 1):
        road.move(grab[0] + (to[0] - x) * i // steps, grab[1] + (to[1] - y) * i // steps)
        time.sleep(0.05)
    road.settle()
    road.xdo("mouseup", 1)
    road.settle()
    at = road.geometry(window)[:2]
    assert at == to, "%s dragged from %d,%d towards %d,%d came to %d,%d" % (what, x, y, to[0], to[1], *at)


def leave_elsewhere(editor, opened):
    """Drags the main window and the Read Song panel away from the places they opened at."""
    assert opened[0] != MAIN_LEFT_AT and opened[1] != PANEL_LEFT_AT, \
        "a window opened where the walk leaves it: %s" % (opened,)
    drag_title_bar(editor.main_id, MAIN_LEFT_AT, "the main window")
    editor.measure_place()
    panel = editor.open_panel(road.READ_SONG, PANEL_TITLE)
    road.settle()
    drag_title_bar(panel, PANEL_LEFT_AT, "the Read Song panel")
    editor.shot("left-elsewhere.png")
    editor.close_panel(panel, PANEL_TITLE, road.CANCEL_BUTTON)
    return MAIN_LEFT_AT, PANEL_LEFT_AT


def start(program, card, artefacts, work, name):
    editor = road.Editor(program, card, os.path.join(artefacts, name), null_audio=True, work=work)
    road.settle()
    editor.shot("started.png")
    return editor


def again(program, card, artefacts, work):
    left = []
    corners = []
    for run in range(1, STARTS + 1):
        editor = start(program, card, artefacts, work, "start-%d" % run)
        try:
            print("start %d: the main window's client corner at %d,%d" % (run, editor.wx, editor.wy))
            bad = off_screen_parts(editor.main_id, editor.menu_height)
            assert not bad, "start %d: off the screen: %s" % (run, bad)
            corners.append(((editor.wx, editor.wy), panel_corner(editor)))
            left.append(leave_elsewhere(editor, corners[-1]) if run == 1 else corners[-1])
            editor.exit()
        finally:
            editor.close()
    print("client corners (main window, Read Song panel) at each start:", corners)
    assert corners[1:] == left[:-1], \
        "the windows did not open where the start before left them: left at %s, opened at %s" % (left[:-1], corners[1:])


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
