#!/usr/bin/env python3
"""Walks the editor as a user on a demo card under an X server: insert a note on the drum grid, write the
pattern to a free slot, exit, then read the card's pattern file with the reader below and check that the
chosen slot holds the edited pattern and every other slot is unchanged.

Run inside an X display (xvfb-run). Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# Pattern file layout of the card: a 64-byte header, 100 records of 28 bytes, then 8-byte event slots.
HEADER = 64
RECORD = 28
COUNT = 100
EVENT_BASE = 0x08000000
EVENT_SIZE = 8
END = b"\xff" * 8

# Geometry of the main panel (from the script): the window's client area starts with the menu bar.
MENU_HEIGHT = 18
MENU_ITEM_HEIGHT = 22
GRID_ORIGIN = (16 + 110, 132 + 24)   # first cell of the drum grid, after the row names and the ruler
CELL = (20, 18)
ROWS = 12                            # drum rows shown, top to bottom
WRITE_BUTTON = (280 + 44, 102 + 12)
# Write panel: the slot list below its header row, and the OK button.
LIST_FIRST_ROW = (16 + 100, 38 + 20 + 10)
LIST_ROW_HEIGHT = 20
OK_BUTTON = (164 + 44, 254 + 12)

SLOT = 3            # blank on the demo card
COLUMN = 1          # tick 24: between the eighths of the demo beat
ROW = ROWS - 1      # the bottom row: the kick
ROW_NOTE = 36
TICKS_PER_COLUMN = 24


def read_patterns(path):
    """Answers [(name, time-signature code, measures, [(tick, gate, note, velocity)])] for the 100 slots."""
    with open(path, "rb") as f:
        data = f.read()
    if data[16:32] != b"PATTERN  Ver1.00":
        raise ValueError("not a pattern file: %r" % data[16:32])
    record, count, slot_size, slots = struct.unpack_from("<4I", data, 48)
    assert (record, count, slot_size) == (RECORD, COUNT, EVENT_SIZE), (record, count, slot_size)
    area = HEADER + RECORD * COUNT
    assert len(data) == area + slots * EVENT_SIZE, len(data)
    patterns = []
    for i in range(COUNT):
        raw = data[HEADER + i * RECORD: HEADER + (i + 1) * RECORD]
        name = raw[:12].decode("latin-1").rstrip(" \0")
        code = raw[12]
        measures = struct.unpack_from("<H", raw, 14)[0]
        address = struct.unpack_from("<I", raw, 20)[0]
        events = []
        if address:
            at = area + (address - EVENT_BASE)
            assert address >= EVENT_BASE and (address - EVENT_BASE) % EVENT_SIZE == 0, hex(address)
            while True:
                assert at + EVENT_SIZE <= len(data), "events of slot %d run past the file" % i
                chunk = data[at:at + EVENT_SIZE]
                if chunk == END:
                    break
                events.append(struct.unpack("<IHBB", chunk))
                at += EVENT_SIZE
        patterns.append((name, code, measures, events))
    return patterns


def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True, timeout=10).stdout.strip()


def all_visible():
    """Answers the ids of every visible window, named or not (menus have no names of their own)."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--class", ""], capture_output=True,
                              text=True, timeout=10).stdout.split())


def visible_windows():
    """Answers {window id: name} of the visible named windows."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True,
                         text=True, timeout=10).stdout.split()
    windows = {}
    for w in out:
        r = subprocess.run(["xdotool", "getwindowname", w], capture_output=True, text=True, timeout=10)
        if r.returncode == 0 and r.stdout.strip():
            windows[w] = r.stdout.strip()
    return windows


def geometry(window):
    values = {}
    for line in xdo("getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value) if value.lstrip("-").isdigit() else value
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def wait_for(what, predicate, timeout, app):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if app.poll() is not None:
            raise AssertionError("the editor ended (%d) while waiting for %s" % (app.returncode, what))
        found = predicate()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("timed out waiting for %s" % what)


def settle():
    time.sleep(0.4)


def click(x, y):
    xdo("mousemove", "--sync", x, y)
    xdo("click", 1)
    settle()


def shot(folder, name):
    if shutil.which("import") is None:
        return
    subprocess.run(["import", "-window", "root", os.path.join(folder, name)], check=False, timeout=20)


def main():
    program, make_card, artefacts = sys.argv[1:4]
    os.makedirs(artefacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="qm-road-")
    app = None
    try:
        card = os.path.join(work, "card")
        subprocess.run([sys.executable, make_card, card, "--songs", "3", "--events"], check=True,
                       capture_output=True, timeout=30)
        pattern_path = os.path.join(card, "MARVEK", "QM0", "SONG0001.QM0", "PATTERN.QM0")
        before = read_patterns(pattern_path)

        home = os.path.join(work, "home")
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=os.path.join(work, "run"),
                   ASAN_OPTIONS="detect_leaks=0")
        for d in (env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"], env["XDG_RUNTIME_DIR"]):
            os.makedirs(d, mode=0o700, exist_ok=True)
        log = open(os.path.join(artefacts, "editor.log"), "w")
        app = subprocess.Popen([program, "--drive", card], env=env, stdout=log, stderr=subprocess.STDOUT)

        def main_window():
            for w, name in visible_windows().items():
                if name.startswith("QM-530 Rhythm Editor - "):
                    return w
            return None

        main_id = wait_for("the main window", main_window, 40, app)

        # The audio device box shows when no device opens; it may come a moment after the main window.
        def audio_box():
            for w, name in visible_windows().items():
                if w != main_id and name == "QM-530 Rhythm Editor":
                    return w
            return None

        deadline = time.monotonic() + 8
        box = None
        while box is None and time.monotonic() < deadline:
            box = audio_box()
            time.sleep(0.1)
        if box:
            xdo("windowfocus", "--sync", box)
            xdo("key", "Return")
            wait_for("the audio box to close", lambda: audio_box() is None, 10, app)

        wx, wy, _, _ = geometry(main_id)
        px, py = wx, wy + MENU_HEIGHT
        xdo("windowfocus", "--sync", main_id)

        cell_x = px + GRID_ORIGIN[0] + COLUMN * CELL[0] + CELL[0] // 2
        cell_y = py + GRID_ORIGIN[1] + ROW * CELL[1] + CELL[1] // 2
        click(cell_x, cell_y)
        xdo("key", "Return")
        settle()
        shot(artefacts, "main-window.png")

        click(px + WRITE_BUTTON[0], py + WRITE_BUTTON[1])

        def write_panel():
            for w, name in visible_windows().items():
                if name == "Write Pattern":
                    return w
            return None

        panel = wait_for("the write panel", write_panel, 10, app)
        qx, qy, _, _ = geometry(panel)
        click(qx + LIST_FIRST_ROW[0], qy + LIST_FIRST_ROW[1] + SLOT * LIST_ROW_HEIGHT)
        shot(artefacts, "write-panel.png")
        click(qx + OK_BUTTON[0], qy + OK_BUTTON[1])
        wait_for("the write panel to close", lambda: write_panel() is None, 10, app)

        # The panel closes before the write runs: wait for the file to change (a half-written file reads
        # as unchanged).
        def written():
            try:
                return read_patterns(pattern_path) != before
            except (AssertionError, ValueError, OSError, struct.error):
                return False

        wait_for("the pattern file to be written", written, 10, app)

        # File > Exit: the last item of the first menu, clicked once the menu is up.
        shown = all_visible()
        click(wx + 20, wy + MENU_HEIGHT // 2)
        menu = wait_for("the File menu", lambda: next(iter(all_visible() - shown), None), 10, app)
        mx, my, mw, mh = geometry(menu)
        click(mx + mw // 2, my + mh - MENU_ITEM_HEIGHT // 2)
        try:
            app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            shot(artefacts, "exit-stuck.png")
            raise AssertionError("the editor did not exit from File > Exit")
        log.close()
        assert app.returncode == 0, "the editor exited with %d" % app.returncode

        after = read_patterns(pattern_path)
        for i in range(COUNT):
            if i != SLOT:
                assert after[i] == before[i], "slot %d changed: %r -> %r" % (i, before[i], after[i])
        # The slot holds the song's first pattern (loaded at start) with one note more, in the clicked cell.
        name, code, measures, events = after[SLOT]
        source = before[0]
        assert (name, code, measures) == source[:3], (after[SLOT][:3], source[:3])
        added = [e for e in events if e not in source[3]]
        assert len(events) == len(source[3]) + 1 and len(added) == 1, (events, source[3])
        tick, gate, note, velocity = added[0]
        assert (tick, note) == (COLUMN * TICKS_PER_COLUMN, ROW_NOTE), added
        assert 1 <= velocity <= 127 and gate > 0, added
        assert all(e[2] != note or e[0] != tick for e in source[3]), added
        print("slot %d holds %r with the new note %r" % (SLOT, name, added[0]))
        return 0
    finally:
        if app is not None and app.poll() is None:
            app.kill()
            app.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
