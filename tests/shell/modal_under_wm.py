#!/usr/bin/env python3
"""A modal panel under a real window manager (openbox on an X server of the test's own): the panel is
transient for the main window, and a click on the disabled main window leaves the panel above it and
focused.

Arguments: editor program, make_card.py, road.py's folder, folder for the screenshots.
"""

import os
import re
import subprocess
import sys
import tempfile

READ_SONG = (552 + 44, 16 + 12)
PANEL_TITLE = "Read Song"


def xprop(*args):
    return subprocess.run(["xprop"] + list(args), check=True, capture_output=True, text=True, timeout=10).stdout


def window_ids(text):
    return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text)]


def transient_for(window):
    """Answers the window the given one is transient for, or None."""
    found = window_ids(xprop("-id", str(window), "WM_TRANSIENT_FOR"))
    return found[0] if found else None


def stacking():
    """Answers the managed windows from the bottom of the stack to the top."""
    return window_ids(xprop("-root", "_NET_CLIENT_LIST_STACKING"))


def active_window():
    found = window_ids(xprop("-root", "_NET_ACTIVE_WINDOW"))
    return found[0] if found else None


def main():
    program, make_card, road_folder, artefacts = sys.argv[1:5]
    sys.path.insert(0, road_folder)
    import road
    os.environ[road.WINDOW_MANAGER] = "openbox"
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "3")
        editor = road.Editor(program, card, artefacts, null_audio=True)
        try:
            main_window = int(editor.main_id)
            panel = int(editor.open_panel(READ_SONG, PANEL_TITLE))
            road.settle()
            editor.shot("panel-open.png")
            assert transient_for(panel) == main_window, "the panel is transient for %r" % transient_for(panel)

            # A click on the main window beside the panel.
            px, py, pw, ph = road.geometry(str(panel))
            mx, my, mw, mh = road.geometry(str(main_window))
            x = mx + 20 if px > mx + 40 else mx + mw - 20
            road.click(x, my + mh - 20)
            road.settle()
            editor.shot("main-clicked.png")
            order = stacking()
            assert main_window in order and panel in order, (order, main_window, panel)
            assert order.index(panel) > order.index(main_window), "the main window came above the panel"
            assert active_window() == panel, "the active window is %r, not the panel" % active_window()

            road.click(px + road.CANCEL_BUTTON[0], py + road.CANCEL_BUTTON[1])
            editor.wait_for("the panel to close", lambda: editor.window_named(PANEL_TITLE) is None, 10)
            editor.exit()
        finally:
            editor.close()
    print("the panel stays above the main window and keeps the focus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
