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
import time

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


def geometry(window):
    """Answers x, y, width, height of a window on the screen; a reparenting window manager's frame is not
    counted twice, as xdotool's geometry does."""
    info = subprocess.run(["xwininfo", "-id", str(window)], check=True, capture_output=True, text=True,
                          timeout=10).stdout
    value = {key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
             for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"])


def stacking():
    """Answers the managed windows from the bottom of the stack to the top."""
    return window_ids(xprop("-root", "_NET_CLIENT_LIST_STACKING"))


def active_window():
    found = window_ids(xprop("-root", "_NET_ACTIVE_WINDOW"))
    return found[0] if found else None


class WindowManager:
    """openbox on the current display, with a home of its own; ready once it has announced itself."""

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="qm-wm-")
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                                             text=True, timeout=10).stdout:
                return self
            time.sleep(0.1)
        self.process.kill()
        raise AssertionError("openbox did not start")

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        return False


def main():
    program, make_card, road_folder, artefacts = sys.argv[1:5]
    sys.path.insert(0, road_folder)
    import road
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(), WindowManager():
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "3")
        editor = road.Editor(program, card, artefacts, null_audio=True)
        try:
            main_window = int(editor.main_id)
            panel = int(editor.open_panel(READ_SONG, PANEL_TITLE))
            road.settle()
            editor.shot("panel-open.png")
            assert transient_for(panel) == main_window, "the panel is transient for %r" % transient_for(panel)

            # A click on the main window beside the panel.
            px, py, pw, ph = geometry(panel)
            mx, my, mw, mh = geometry(main_window)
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
