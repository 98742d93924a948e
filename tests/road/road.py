"""What the road walks share: readers of the card's files, written from the card's layout alone (not from the
editor's code), an X server of the walk's own, and an editor session driven with xdotool.
"""

import contextlib
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

# Pattern file: a 64-byte header, 100 records of 28 bytes, then 8-byte event slots.
PATTERN_HEADER = 64
PATTERN_RECORD = 28
PATTERN_COUNT = 100
EVENT_BASE = 0x08000000
EVENT_SIZE = 8
END = b"\xff" * 8

# Arrangement file: a 64-byte header, 5 records of 16 bytes, then 50 steps of 12 bytes for each.
ARRANGE_HEADER = 64
ARRANGE_RECORD = 16
ARRANGE_COUNT = 5
STEP_RECORD = 12
STEPS = 50
NO_STEP = 0xFFFF

# Drum-kit file: a 48-byte header, kit count, reserved, low and high note, 16-byte kit records, then an
# 8-byte pad record for every note of every kit.
KIT_HEADER = 48
KIT_RECORD = 16
PAD_RECORD = 8
SONG_SOURCE = 1

# Tone file: an 84-byte header, then 16-bit samples.
TONE_HEADER = 84

# The main panel starts below the menu bar of the main window. The walk measures the bar's height: the bar is
# light (r + g + b at least this) and the panel's artwork dark.
MENU_BAR_LIGHT = 3 * 150
MENU_ITEM_HEIGHT = 22
MAIN_TITLE = "QM-530 Rhythm Editor"

# The drum grid of the main panel: its first cell (after the row names and the ruler), the cell size, the
# note of each row from the top, and the ticks of a column at the grid's starting resolution.
GRID_ORIGIN = (16 + 110, 132 + 24)
CELL = (20, 18)
GRID_NOTES = [41, 45, 48, 50, 56, 31, 51, 49, 46, 42, 38, 36]
TICKS_PER_COLUMN = 24
VISIBLE_COLUMNS = 40

SCREEN = (1280, 900)

# Names a window manager to start on the walk's display (the walks' variant under one), and bounds its start.
WINDOW_MANAGER = "QM_ROAD_WINDOW_MANAGER"
WINDOW_MANAGER_TIMEOUT = 20

# Names the display number the test's own X server tries first; without it the walk starts at FIRST_DISPLAY.
# A number that another server holds is passed over for the next one, up to DISPLAY_TRIES numbers on.
DISPLAY_NUMBER = "QM_ROAD_DISPLAY"
FIRST_DISPLAY = 400
DISPLAY_TRIES = 100
# What an X server on display N holds: a lock file, a socket file, and on Linux an abstract socket of the same
# name, which is bound first and so decides between two servers started on one number.
DISPLAY_LOCK = "/tmp/.X%d-lock"
DISPLAY_SOCKET = "/tmp/.X11-unix/X%d"
# Bounds of a server's start: until it answers its number, and until it takes connections.
SERVER_ANSWER_TIMEOUT = 30
SERVER_READY_TIMEOUT = 20

# Main-panel controls the walks share: button centres, and the SONG field's text inside its frame (left, top, width,
# height), all in the script's coordinates.
READ_SONG = (552 + 44, 16 + 12)
SONG_TEXT = (340 + 2, 16 + 2, 100 - 4, 24 - 4)
# Bounds the wait for an in-place edit box after the click that opens it.
EDIT_BOX_TIMEOUT = 10
# The editor checks its drive folders once a second.
FOLDER_CHECK = 1.5

# Modal panels (all laid out alike): the list's first row below its header, and the OK button.
LIST_FIRST_ROW = (16 + 100, 38 + 20 + 10)
LIST_ROW_HEIGHT = 20
OK_BUTTON = (164 + 44, 254 + 12)
CANCEL_BUTTON = (256 + 44, 254 + 12)


class VirtualDisplay:
    """An X server of the walk's own, on the first display number from the one ctest gave its test
    (QM_ROAD_DISPLAY) that no other server holds. The server's output, the numbers passed over and the one taken,
    and the window manager's output stay in the artefacts folder."""

    def __init__(self, artefacts):
        self.artefacts = artefacts
        self.manager = None
        self.server = None

    def __enter__(self):
        os.makedirs(self.artefacts, exist_ok=True)
        self.log_path = os.path.join(self.artefacts, "xvfb.log")
        self.log = open(self.log_path, "w")
        try:
            self.number = self.start_server(int(os.environ.get(DISPLAY_NUMBER, FIRST_DISPLAY)))
            os.environ["DISPLAY"] = ":%d" % self.number
            deadline = time.monotonic() + SERVER_READY_TIMEOUT
            while not takes_connections():
                if self.server.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("the X server of display :%d took no connections within %d s; see %s"
                                         % (self.number, SERVER_READY_TIMEOUT, self.log_path))
                time.sleep(0.1)
            if os.environ.get(WINDOW_MANAGER):
                self.manager = WindowManager(os.environ[WINDOW_MANAGER], self.artefacts)
        except BaseException:
            self.stop_server()
            raise
        return self

    def start_server(self, first):
        """Starts Xvfb on the first display number from `first` on that no other server holds, and answers it.
        A number seen free may still be taken by a server starting at the same moment: the one that binds the
        abstract socket first keeps it, and the other ends before it makes or removes any file, so the walk
        goes on to the next number."""
        for number in range(first, first + DISPLAY_TRIES):
            held = holder(number)
            if not held:
                if self.try_server(number):
                    self.note("the walk's X server is on display :%d" % number)
                    return number
                held = holder(number)
                if not held:
                    raise AssertionError("Xvfb did not start on display :%d; see %s" % (number, self.log_path))
            self.note("display :%d is held by %s; trying the next" % (number, held))
        raise AssertionError("displays :%d to :%d are all held by other servers; see %s"
                             % (first, first + DISPLAY_TRIES - 1, self.log_path))

    def try_server(self, number):
        """Starts Xvfb on the display number; answers whether it took it, once it has opened its sockets. A
        server that ends without answering has left the number to another."""
        read_end, write_end = os.pipe()
        # -noreset: a server that resets when its last client leaves drops a client that connects meanwhile,
        # and every walk has such a moment (after the readiness check, between the editors of a run).
        command = ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                   "-nolisten", "tcp", "-noreset"]
        self.server = subprocess.Popen(command, pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as answer:
            ready, _, _ = select.select([answer], [], [], SERVER_ANSWER_TIMEOUT)
            if not ready:
                raise AssertionError("Xvfb did not answer within %d s on display :%d; see %s"
                                     % (SERVER_ANSWER_TIMEOUT, number, self.log_path))
            if answer.readline().strip() == str(number):
                return True
        stop(self.server)
        self.server = None
        return False

    def note(self, line):
        """Says a line in the server's log and in the walk's output."""
        self.log.write(line + "\n")
        self.log.flush()
        print(line, flush=True)

    def stop_server(self):
        if self.server:
            stop(self.server)
        self.log.close()

    def __exit__(self, *exc):
        if self.manager:
            self.manager.stop()
        ended = self.server.poll()
        self.stop_server()
        if ended is not None:
            # A server gone before the walk stopped it explains the walk's failure: a negative status is the
            # signal that ended it.
            with open(self.log_path, "a") as log:
                log.write("the walk found Xvfb ended with status %d\n" % ended)
            if exc[0] is None:
                raise AssertionError("Xvfb ended with status %d during the walk" % ended)
        return False


def holder(number):
    """Answers what shows another X server on the display number (its lock file, its socket file or its abstract
    socket), or None."""
    for path in (DISPLAY_LOCK % number, DISPLAY_SOCKET % number):
        if os.path.lexists(path):
            return path
    name = "@" + DISPLAY_SOCKET % number
    with open("/proc/net/unix") as sockets:
        if any(line.split()[-1] == name for line in sockets):
            return "the socket " + name
    return None


def takes_connections():
    """Answers whether the display named by DISPLAY answers a client within 10 s."""
    try:
        return subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=10)


class WindowManager:
    """A window manager on the walk's display, with settings and caches in a folder of its own and its output
    in the artefacts folder; ready once it has announced itself on the root window."""

    def __init__(self, program, artefacts):
        self.home = tempfile.mkdtemp(prefix="qm-road-wm-")
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"), XDG_DATA_HOME=os.path.join(self.home, "data"))
        log_path = os.path.join(artefacts, "window-manager.log")
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([program, "--sm-disable"], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + WINDOW_MANAGER_TIMEOUT
        try:
            while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                    capture_output=True, text=True, timeout=10).stdout:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("the window manager %s did not announce itself on %s within %d s; see %s"
                                         % (program, os.environ.get("DISPLAY"), WINDOW_MANAGER_TIMEOUT, log_path))
                time.sleep(0.1)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        stop(self.process)
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


def song_folder(card, song_id):
    return os.path.join(card, "MARVEK", "QM0", "SONG%s.QM0" % song_id)


def card_file(path, kind):
    """Answers the bytes of a card file after checking the kind its header names."""
    with open(path, "rb") as f:
        data = f.read()
    if data[16:32] != kind:
        raise ValueError("%s is not a %r file: %r" % (path, kind, data[16:32]))
    return data


def read_patterns(path):
    """Answers [(name, time-signature code, measures, [(tick, gate, note, velocity)])] for the 100 slots."""
    data = card_file(path, b"PATTERN  Ver1.00")
    record, count, slot_size, slots = struct.unpack_from("<4I", data, 48)
    assert (record, count, slot_size) == (PATTERN_RECORD, PATTERN_COUNT, EVENT_SIZE), (record, count, slot_size)
    area = PATTERN_HEADER + PATTERN_RECORD * PATTERN_COUNT
    assert len(data) == area + slots * EVENT_SIZE, len(data)
    patterns = []
    for i in range(PATTERN_COUNT):
        raw = data[PATTERN_HEADER + i * PATTERN_RECORD: PATTERN_HEADER + (i + 1) * PATTERN_RECORD]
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


def read_arrangements(path):
    """Answers [(name, kit group, kit number, [(start measure, tempo, pattern source, pattern number)])]."""
    data = card_file(path, b"ARRANGE  Ver2.00")
    record, count, step_size, steps = struct.unpack_from("<4I", data, 48)
    assert (record, count, step_size, steps) == (ARRANGE_RECORD, ARRANGE_COUNT, STEP_RECORD, STEPS)
    first_step = ARRANGE_HEADER + ARRANGE_RECORD * ARRANGE_COUNT
    assert len(data) == first_step + ARRANGE_COUNT * STEPS * STEP_RECORD, len(data)
    arrangements = []
    for i in range(ARRANGE_COUNT):
        raw = data[ARRANGE_HEADER + i * ARRANGE_RECORD:ARRANGE_HEADER + (i + 1) * ARRANGE_RECORD]
        run = []
        for s in range(STEPS):
            at = first_step + (i * STEPS + s) * STEP_RECORD
            start, tempo, _, source, number = struct.unpack_from("<HHBBH", data, at)
            if start == NO_STEP:
                break
            run.append((start, tempo, source, number))
        arrangements.append((raw[:12].decode("latin-1").rstrip(" \0"), raw[12], raw[13], run))
    return arrangements


def read_drumkits(path):
    """Answers [(name, {note: (source, tone number, attenuation, pan, choke byte)})] for the kits of the file."""
    data = card_file(path, b"DRUMKIT  Ver1.00")
    count, _, low, high = data[KIT_HEADER:KIT_HEADER + 4]
    notes = high - low + 1
    records = KIT_HEADER + 4
    pads = records + count * KIT_RECORD
    assert len(data) == pads + count * notes * PAD_RECORD, len(data)
    kits = []
    for kit in range(count):
        name = data[records + kit * KIT_RECORD:records + kit * KIT_RECORD + 12].decode("latin-1").rstrip(" \0")
        table = {}
        for i in range(notes):
            at = pads + (kit * notes + i) * PAD_RECORD
            table[low + i] = tuple(data[at:at + 5])
        kits.append((name, table))
    return kits


def read_tone_samples(path):
    """Answers the 16-bit samples of a tone file and its end point (the last sample played)."""
    data = card_file(path, b"RHY TONE Ver1.00")
    end = struct.unpack_from("<i", data, TONE_HEADER - 4)[0]
    count = (len(data) - TONE_HEADER) // 2
    return list(struct.unpack_from("<%dh" % count, data, TONE_HEADER)), end


def changed(path, before, reader):
    """Answers a check that the file, read by `reader`, no longer reads as `before`; a half-written file
    reads as unchanged."""
    def check():
        try:
            return reader(path) != before
        except (AssertionError, ValueError, OSError, struct.error):
            return False
    return check


def make_tone(path, frequency):
    """Makes a short 16-bit mono sine tone with sox and answers its samples."""
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", path, "synth", "0.2", "sine", str(frequency),
                    "fade", "0", "0.2", "0.15"], check=True, capture_output=True, timeout=30)
    with wave.open(path, "rb") as w:
        frames = w.readframes(w.getnframes())
    return list(struct.unpack("<%dh" % (len(frames) // 2), frames))


def snapshot(card):
    """Answers {path below the card: bytes} of every file of the card."""
    files = {}
    for root, _, names in os.walk(card):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, card)] = f.read()
    return files


def settled(card):
    """Answers the card's files once two looks half a second apart find them alike: the file of a loaded tone
    may still be on its way."""
    files = snapshot(card)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        time.sleep(0.5)
        files, before = snapshot(card), files
        if files == before:
            return files
    raise AssertionError("the card's files kept changing")


def move_card(source, target):
    """Takes a card out or puts one in by renaming its folder, and gives the editor time to look."""
    os.rename(source, target)
    time.sleep(FOLDER_CHECK)


def grid_cell(column, row):
    """Answers the centre of a drum-grid cell in panel coordinates."""
    return (GRID_ORIGIN[0] + column * CELL[0] + CELL[0] // 2, GRID_ORIGIN[1] + row * CELL[1] + CELL[1] // 2)


def notes_shown(pixel, columns):
    """Answers {(column, note)} of the grid cells in the first columns that show a note picture (amber, or red
    where notes overlap): not the current row and column's light band, nor the empty cells."""
    shown = set()
    for column in range(min(columns, VISIBLE_COLUMNS)):
        for row, note in enumerate(GRID_NOTES):
            r, g, b = pixel(*grid_cell(column, row))
            if r >= 100 and b < 130 and r > b + 60:
                shown.add((column, note))
    return shown


def notes_of(events, columns):
    """Answers {(column, note)} of the pattern events the grid shows in its first columns."""
    return {(tick // TICKS_PER_COLUMN, note) for tick, _, note, _ in events
            if tick // TICKS_PER_COLUMN < min(columns, VISIBLE_COLUMNS) and note in GRID_NOTES}


def make_card(make_card_script, folder, *options):
    subprocess.run([sys.executable, make_card_script, folder] + list(options), check=True, capture_output=True,
                   timeout=30)
    return folder


def make_four_song_card(make_card_script, folder, tones):
    """A card of four songs with events, named ALPHA to DELTA, whose first kits play the song tones given."""
    return make_card(make_card_script, folder, "--songs", "4", "--events", "--names", "ALPHA,BRAVO,CHARLIE,DELTA",
                     "--tones", ",".join(str(t) for t in tones))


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
    """Answers the window's place on the screen and its size. xwininfo, not xdotool: under a window manager
    xdotool counts the frame's offset twice."""
    out = subprocess.run(["xwininfo", "-id", window], check=True, capture_output=True, text=True, timeout=10).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return tuple(int(values[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def screen_bytes():
    """Answers the screen's pixels, three bytes (r, g, b) each, row by row."""
    width, height = SCREEN
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True,
                         capture_output=True, timeout=20).stdout
    assert len(raw) == width * height * 3, len(raw)
    return raw


@contextlib.contextmanager
def clipboard(text):
    """Holds `text` as the display's clipboard while the block runs."""
    owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode())
    owner.stdin.close()
    deadline = time.monotonic() + 10
    while subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                         timeout=10).stdout.decode() != text:
        if owner.poll() is not None or time.monotonic() > deadline:
            stop(owner)
            raise AssertionError("the clipboard did not take %r" % text)
        time.sleep(0.05)
    try:
        yield
    finally:
        stop(owner)


def settle():
    time.sleep(0.4)


def move(x, y):
    """Moves the pointer; `--sync` would wait for ever for a motion to where the pointer already is."""
    where = dict(line.split("=", 1) for line in xdo("getmouselocation", "--shell").splitlines())
    if (int(where["X"]), int(where["Y"])) != (x, y):
        xdo("mousemove", "--sync", x, y)


def click(x, y):
    move(x, y)
    xdo("click", 1)
    settle()


def private_environment(work, null_audio=False):
    """Answers the environment of an editor run with its home, settings and runtime folder under `work`, on the
    walk's display. With `null_audio` ALSA's default device is the null plugin."""
    home = os.path.join(work, "home")
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=os.path.join(work, "run"),
               JACK_NO_START_SERVER="1")
    for d in (env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"], env["XDG_RUNTIME_DIR"]):
        os.makedirs(d, mode=0o700, exist_ok=True)
    if null_audio:
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default {\n    type null\n}\n")
    return env


def message_box(main_window=None):
    """Answers the editor's message box on screen, if any: a window named as the program that is not the main
    window (whose title is the program's alone while no song is loaded)."""
    for w, name in visible_windows().items():
        if w != main_window and name == MAIN_TITLE:
            return w
    return None


class Editor:
    """One run of the editor on a card, in a home of its own, with its output kept in the artefacts folder.

    With `null_audio` ALSA's default device is the null plugin, so the editor opens a real output stream
    that plays nowhere; without it the editor finds no device and says so in a message box. With `work` the run
    keeps its home and settings in that folder, which outlives it, so that runs one after another share them.
    """

    def __init__(self, program, card, artefacts, null_audio=False, work=None):
        self.artefacts = artefacts
        os.makedirs(artefacts, exist_ok=True)
        for name in os.listdir(artefacts):
            if name.endswith(".png"):
                os.remove(os.path.join(artefacts, name))
        self.own_work = work is None
        self.work = tempfile.mkdtemp(prefix="qm-road-") if self.own_work else work
        env = private_environment(self.work, null_audio)
        env["ASAN_OPTIONS"] = "detect_leaks=0"
        self.log_path = os.path.join(artefacts, "editor.log")
        self.log = open(self.log_path, "w")
        self.app = subprocess.Popen([program, "--drive", card], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.main_id = self.wait_for("the main window", self.main_window, 40)
        self.audio_box_shown = self.dismiss_audio_box()
        self.wx, self.wy, _, _ = geometry(self.main_id)
        self.menu_height = self.wait_for("the panel below the menu bar", self.measure_menu_bar, 10)
        self.measure_place()
        xdo("windowfocus", "--sync", self.main_id)

    def measure_place(self):
        """Takes the main window's client corner anew, after the window has moved."""
        self.wx, self.wy, _, _ = geometry(self.main_id)
        self.px, self.py = self.wx, self.wy + self.menu_height

    def main_window(self):
        for w, name in visible_windows().items():
            if name.startswith(MAIN_TITLE + " - "):
                return w
        return None

    def message_box(self):
        return message_box(self.main_id)

    def no_message_box(self, step):
        """Fails, keeping message-box.png, when a message box is up after the step."""
        if self.message_box():
            self.shot("message-box.png")
            raise AssertionError("a message box showed after %s" % step)

    def title(self):
        return xdo("getwindowname", self.main_id)

    def measure_menu_bar(self):
        """Answers the menu bar's height: the rows from the window's top to the first dark one, if any."""
        if not (0 <= self.wx and self.wx + 4 < SCREEN[0] and 0 <= self.wy < SCREEN[1]):
            self.shot("off-screen.png")
            raise AssertionError("the main window's corner %d,%d leaves its menu bar off the screen"
                                 % (self.wx, self.wy))
        raw = screen_bytes()
        for row in range(1, min(60, SCREEN[1] - self.wy)):
            at = ((self.wy + row) * SCREEN[0] + self.wx + 4) * 3
            if sum(raw[at:at + 3]) < MENU_BAR_LIGHT:
                return row
        return None

    def dismiss_audio_box(self):
        """Closes the box that says no audio device opens; it may come a moment after the main window."""
        deadline = time.monotonic() + 8
        found = None
        while found is None and time.monotonic() < deadline:
            found = self.message_box()
            time.sleep(0.1)
        if found:
            self.shot("audio-box.png")
            xdo("windowfocus", "--sync", found)
            xdo("key", "Return")
            self.wait_for("the audio box to close", lambda: self.message_box() is None, 10)
        return found is not None

    def wait_for(self, what, predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.poll() is not None:
                raise AssertionError("the editor ended (%d) while waiting for %s; the display %s %s connections"
                                     % (self.app.returncode, what, os.environ.get("DISPLAY"),
                                        "takes" if takes_connections() else "takes no"))
            found = predicate()
            if found:
                return found
            time.sleep(0.1)
        self.shot("timeout.png")
        raise AssertionError("timed out after %g s waiting for %s" % (timeout, what))

    def answer_box(self, what, name):
        """Waits for the editor's message box, keeps a screenshot of it as `name`.png and answers it with
        Return (OK)."""
        box = self.wait_for(what, self.message_box, 10)
        settle()
        self.shot(name + ".png")
        xdo("windowfocus", "--sync", box)
        xdo("key", "Return")
        self.wait_for("the box of %s to close" % name, lambda: self.message_box() is None, 10)
        settle()

    def window_named(self, title):
        for w, name in visible_windows().items():
            if name == title:
                return w
        return None

    def click_main(self, x, y):
        """Clicks at a point of the main panel, in the script's coordinates."""
        xdo("windowfocus", "--sync", self.main_id)
        click(self.px + x, self.py + y)

    def open_panel(self, button, title):
        """Clicks a main-panel button and answers the modal panel it opens."""
        self.click_main(*button)
        return self.wait_for("the panel " + title, lambda: self.window_named(title), 10)

    def open_edit_box(self, x, y, what, clicks=1):
        """Clicks a main-panel point (in the script's coordinates) once or twice and answers the in-place edit box
        that opens over it, once the box is on the screen, so that keys typed next are the box's. Clicks once
        more when no box comes, as a user would: on a loaded machine the two clicks of a double-click can reach
        the X server too far apart to make one. Fails, saying so, when no box comes after that either."""
        gesture = "double-click" if clicks == 2 else "click"
        at = (self.px + x, self.py + y)
        shown = all_visible()

        def box():
            for window in all_visible() - shown:
                try:
                    left, top, width, height = geometry(window)
                except subprocess.CalledProcessError:
                    continue    # gone again
                if left <= at[0] < left + width and top <= at[1] < top + height:
                    return window
            return None

        for attempt in (1, 2):
            xdo("windowfocus", "--sync", self.main_id)
            move(*at)
            xdo("click", "--repeat", clicks, "--delay", 80, 1)
            try:
                return self.wait_for("the edit box of " + what, box, EDIT_BOX_TIMEOUT)
            except AssertionError:
                if self.app.poll() is not None:
                    raise
            shot = os.path.join(self.artefacts, "timeout.png")
            if attempt == 1:
                print("no edit box over %s within %d s of the %s; once more" % (what, EDIT_BOX_TIMEOUT, gesture),
                      flush=True)
                if os.path.exists(shot):
                    os.replace(shot, os.path.join(self.artefacts, "edit-box-clicked-again.png"))
        raise AssertionError("no edit box opened over %s within %d s of each of two %ss; nothing was typed into it "
                             "(the screen is in %s)" % (what, EDIT_BOX_TIMEOUT, gesture, shot))

    def edit_box(self, field, name):
        """Clicks a main-panel field (left, top, width, height in the script's coordinates), keeps a screenshot
        of the in-place edit box it opens as `name`.png, and answers the box's rectangle in panel coordinates.
        Escape then closes the box with nothing changed."""
        left, top, width, height = field
        box = self.open_edit_box(left + width // 2, top + height // 2, name)
        settle()
        self.shot(name + ".png")
        x, y, box_width, box_height = geometry(box)
        xdo("key", "Escape")
        self.wait_for("the edit box of %s to close" % name, lambda: box not in all_visible(), 10)
        settle()
        return x - self.px, y - self.py, box_width, box_height

    def looks(self, field):
        """Answers the pixels of a main-panel field (left, top, width, height)."""
        pixel = self.screen()
        left, top, width, height = field
        return [pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]

    def read_song(self, row):
        """Reads the song of a row (from 0) of the Read Song panel; no message box may follow."""
        panel = self.open_panel(READ_SONG, "Read Song")
        self.choose_row(panel, row)
        self.shot("read-song-panel.png")
        self.close_panel(panel, "Read Song")
        self.no_message_box("reading the song")

    def load_tone_in_song(self, row, pad, tone_load, tone):
        """Reads the song of a row, loads the tone file onto the pad at a main-panel point through the TONE LOAD
        button at another; no message box may follow. Answers how the SONG field looks."""
        self.read_song(row)
        song_shown = self.looks(SONG_TEXT)
        self.click_main(*pad)
        self.open_file(tone_load, tone)
        self.no_message_box("loading the tone")
        self.shot("tone-loaded.png")
        return song_shown

    def drag_main(self, start, end, steps=10):
        """Drags with the left button from one main-panel point to another, in steps."""
        xdo("windowfocus", "--sync", self.main_id)
        move(self.px + start[0], self.py + start[1])
        xdo("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            move(self.px + x, self.py + y)
            time.sleep(0.05)
        settle()
        xdo("mouseup", 1)
        settle()

    def choose_row(self, panel, row):
        """Clicks a row (from 0) of a panel's list."""
        x, y, _, _ = geometry(panel)
        click(x + LIST_FIRST_ROW[0], y + LIST_FIRST_ROW[1] + row * LIST_ROW_HEIGHT)

    def close_panel(self, panel, title, button=OK_BUTTON):
        x, y, _, _ = geometry(panel)
        click(x + button[0], y + button[1])
        self.wait_for("the panel %s to close" % title, lambda: self.window_named(title) is None, 10)

    def open_file(self, button, path):
        """Clicks a main-panel button that asks for a file, and names the file in the dialog."""
        shown = set(visible_windows())
        self.click_main(*button)

        def dialog():
            for w, name in visible_windows().items():
                if w not in shown and w != self.main_id:
                    return w
            return None

        found = self.wait_for("the file dialog", dialog, 10)
        settle()
        # As a keyboard user: Alt+N to the name field, the path pasted over whatever it holds, Return. Pasted,
        # not typed: the field's completer, late under load, can complete a half-typed name into the rest of
        # the typing ("tom.wav.wav"). Once more when the dialog is still up, as a user would who saw the name
        # not taken.
        for attempt in (1, 2):
            xdo("windowfocus", "--sync", found)
            with clipboard(path):
                xdo("key", "alt+n", "ctrl+a", "ctrl+v")
                settle()
            xdo("key", "Return")
            try:
                self.wait_for("the file dialog to close", lambda: found not in visible_windows(), 10)
                break
            except AssertionError:
                if attempt == 2 or self.app.poll() is not None:
                    raise
                shot = os.path.join(self.artefacts, "timeout.png")
                if os.path.exists(shot):
                    os.replace(shot, os.path.join(self.artefacts, "file-dialog-retyped.png"))
        settle()

    def shot(self, name):
        if shutil.which("import") is None:
            return
        subprocess.run(["import", "-window", "root", os.path.join(self.artefacts, name)], check=False, timeout=20)

    def screen(self):
        """Answers the screen's pixels as a function of (x, y) in panel coordinates giving (r, g, b)."""
        width = SCREEN[0]
        raw = screen_bytes()

        def pixel(x, y):
            at = ((self.py + y) * width + self.px + x) * 3
            return tuple(raw[at:at + 3])
        return pixel

    def exit(self, confirm=False):
        """File > Exit: the last item of the first menu, clicked once the menu is up. With `confirm` the
        editor asks first whether to quit without saving, and the walk answers OK."""
        shown = all_visible()
        xdo("windowfocus", "--sync", self.main_id)
        click(self.wx + 20, self.wy + self.menu_height // 2)
        menu = self.wait_for("the File menu", lambda: next(iter(all_visible() - shown), None), 10)
        settle()
        self.shot("file-menu.png")
        mx, my, mw, mh = geometry(menu)
        click(mx + mw // 2, my + mh - MENU_ITEM_HEIGHT // 2)
        if confirm:
            box = self.wait_for("the question before quitting", self.message_box, 10)
            self.shot("quit-question.png")
            xdo("windowfocus", "--sync", box)
            xdo("key", "Return")
        try:
            self.app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.shot("exit-stuck.png")
            raise AssertionError("the editor did not exit from File > Exit")
        self.log.close()
        assert self.app.returncode == 0, "the editor exited with %d" % self.app.returncode

    def output(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def close(self):
        if self.app.poll() is None:
            self.app.kill()
            self.app.wait(timeout=10)
        if not self.log.closed:
            self.log.close()
        if self.own_work:
            shutil.rmtree(self.work, ignore_errors=True)
