#!/usr/bin/python3
"""Checks the built script folder independently of the program's own reader: the script's form, the
values it declares, that every reference names something declared, and that every picture exists with
the states and cell size its control needs (read with Pillow).

Usage: test_script_xml.py SCRIPT_DIR [MANUAL_DIR]
"""

import os
import re
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

from PIL import Image

SCRIPT_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("QM_SCRIPT_DIR", "")
MANUAL_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else ""
SCRIPT = os.path.join(SCRIPT_DIR, "Script.xml")
PROLOG = '<?xml version="1.0" encoding="Shift_JIS"?>'

# The 30 values the application binds, then the two it only looks up at start-up.
BOUND_VALUES = [
    "vs.common.songName", "vs.common.tempo", "vs.common.volume",
    "vs.patternEdit.currentBank", "vs.arrangeEdit.currentBank", "vs.drumKitEdit.currentBank",
    "vs.patternEdit.currentNumber", "vs.arrangeEdit.currentNumber", "vs.drumKitEdit.currentNumber",
    "vs.patternEdit.update", "vs.arrangeEdit.update", "vs.drumKitEdit.update",
    "vs.patternEdit.isEdit", "vs.arrangeEdit.isEdit", "vs.drumKitEdit.isEdit",
    "vs.patternEdit.name", "vs.patternEdit.length", "vs.patternEdit.timeSig", "vs.patternEdit.velocity",
    "vs.patternEdit.tickResolution", "vs.patternEdit.visibleMeasure", "vs.arrangeEdit.name",
    "vs.arrangeEdit.cellWidth", "vs.drumKitEdit.noteNumber", "vs.drumKitEdit.pan",
    "vs.panel.readSong", "vs.panel.writePattern", "vs.panel.writeArrange", "vs.panel.writeDrumKit",
    "vs.panel.toneCopy",
]
DEBUG_VALUES = ["vs.panel.debugSection", "vs.panel.debugPanel"]

# Modal panels: the value that opens them, the list they hold, the functor of their OK button.
MODALS = [
    ("vs.panel.readSong", "songNameList", "ReadSong", 1001),
    ("vs.panel.writePattern", "patternNameList", "WritePattern", 101),
    ("vs.panel.writeArrange", "arrangeNameList", "WriteArrange", 6),
    ("vs.panel.writeDrumKit", "drumKitNameList", "WriteDrumKit", 6),
    ("vs.panel.toneCopy", "selectToneCopyList", "ToneCopy", 15),
]
COMMANDS = ["Connect", "ReadSongPanel", "ToneLoad", "ToneCopyPanel", "ClearPattern", "ImportPattern",
            "ClearArrange", "WritePatternPanel", "WriteArrangePanel", "WriteDrumKitPanel", "ToneToNoAssign",
            "PlayPattern", "StopPattern", "PlayArrange", "StopArrange"]
PAD_NOTES = [36, 38, 42, 46, 49, 51, 50, 48, 45, 41, 31, 56]

BUTTONS = {"rectButton", "commandButton", "connectButton", "writeButton", "playButton", "unlatchButton",
           "latchButton", "incrementButton", "circleButton", "noteDrumPad"}
POP_CONTROLS = {"combo", "edit", "currentKitTone", "timeSigCombo", "selectBankPattern", "selectBankArrange",
                "selectBankDrumKit", "selectPresetPattern", "selectPresetArrange", "selectSongPattern",
                "selectSongArrange", "selectDrumKit", "nameEdit", "decimalEdit", "velocityEdit", "voiceMonitor"}
EXPRESSIONS = {"openCondition", "enableCondition", "pressValue", "releaseValue", "onValue", "offValue"}
INTEGER_SIZES = {"int1x7": 1, "int2x7": 2, "int3x7": 3, "int5x7": 5, "int2x4": 2, "int3x4": 3, "int4x4": 4}


def pair(text):
    a, b = text.split(",")
    return int(a, 0), int(b, 0)


def children(element, tag):
    return [c for c in element if c.tag == tag]


def text_of(element, tag, default=None):
    found = children(element, tag)
    return found[-1].text or "" if found else default


class Value:
    def __init__(self, element, tables):
        self.type = text_of(element, "type", "int1x7")
        self.size = text_of(element, "size")
        table = text_of(element, "numberTableRef")
        self.table = tables.get(table) if table else None
        if text_of(element, "range"):
            self.low, self.high = pair(text_of(element, "range"))
        else:
            self.low, self.high = (32, 127) if self.type == "string" else (0, 127)
        self.default = text_of(element, "default")

    def choices(self):
        return self.table if self.table is not None else range(min(self.low, self.high), max(self.low, self.high) + 1)


class Script:
    def __init__(self, path):
        # The script is ASCII; expat knows no Shift_JIS, so the prolog is dropped before parsing.
        with open(path, encoding="ascii") as f:
            self.root = ET.fromstring(f.read().replace(PROLOG, "", 1))
        self.tables = {text_of(t, "name"): [int(x, 0) for x in text_of(t, "table").split(",")]
                       for t in children(self.root, "numberTable")}
        self.string_tables = {text_of(t, "name") for t in children(self.root, "stringTable")}
        self.writers = {text_of(t, "name"): t for t in children(self.root, "textWriter")}
        self.bitmaps = {text_of(b, "name"): b for b in children(self.root, "bitmap")}
        self.struct_types = {text_of(s, "type"): s for s in children(self.root, "structType")}
        self.panel_types = {text_of(p, "type"): p for p in children(self.root, "panelType")}
        self.values = {}
        for struct in children(self.root, "struct"):
            self._expand(text_of(struct, "type"), "")
        # Root panels, and every control with the panel types it lies in.
        self.root_panels = [self.panel_types[text_of(p, "type")] for p in children(self.root, "panel")]
        self.controls = []
        for panel in self.root_panels:
            self._collect(panel, text_of(panel, "name"))

    def _expand(self, type_name, prefix):
        struct = self.struct_types[type_name]
        path = (prefix + "." if prefix else "") + text_of(struct, "name")
        for value in children(struct, "value"):
            self.values[path + "." + text_of(value, "name")] = Value(value, self.tables)
        for child in children(struct, "struct"):
            self._expand(text_of(child, "type"), path)

    def _collect(self, panel, path):
        for control in children(panel, "control"):
            self.controls.append((path, control))
        for child in children(panel, "panel"):
            node = self.panel_types[text_of(child, "type")]
            self._collect(node, path + "." + text_of(node, "name"))

    def picture(self, name):
        """The picture of a bitmap resource: (image size, cell size, state count)."""
        bitmap = self.bitmaps[name]
        file = name if "." in name else name + ".bmp"
        states = int(text_of(bitmap, "stateCount", "1"), 0)
        horizontal = text_of(bitmap, "direction", "0").strip() == "1"
        masked = text_of(bitmap, "mask", "0").strip() == "1"
        with Image.open(os.path.join(SCRIPT_DIR, file)) as image:
            w, h = image.size
        cw, ch = (w // states, h) if horizontal else (w, h // states)
        if masked:
            cw, ch = (cw, ch // 2) if horizontal else (cw // 2, ch)
        return (w, h), (cw, ch), states


def expression_names(text):
    return [item.strip() for item in text.split(",") if item.strip()[:1].isalpha()]


class ScriptForm(unittest.TestCase):
    def test_is_ascii_with_the_accepted_prolog(self):
        with open(SCRIPT, "rb") as f:
            data = f.read()
        self.assertTrue(all(b < 0x80 for b in data), "the script must be ASCII")
        self.assertEqual(data.decode("ascii").splitlines()[0], PROLOG)

    def test_xmllint_accepts_it(self):
        if not shutil.which("xmllint"):
            self.skipTest("xmllint is not installed")
        result = subprocess.run(["xmllint", "--noout", SCRIPT], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_tags_have_no_attributes_and_none_closes_itself(self):
        with open(SCRIPT, encoding="ascii") as f:
            text = re.sub(r"<!--.*?-->", "", f.read(), flags=re.S)
        tags = re.findall(r"<([^>]*)>", text)
        odd = [t for t in tags if t != PROLOG[1:-1] and not re.fullmatch(r"/?[A-Za-z][A-Za-z0-9]*", t)]
        self.assertEqual(odd, [])


class Values(unittest.TestCase):
    script = None

    @classmethod
    def setUpClass(cls):
        cls.script = Script(SCRIPT)

    def test_bound_values_are_declared(self):
        missing = [n for n in BOUND_VALUES + DEBUG_VALUES if n not in self.script.values]
        self.assertEqual(missing, [])

    def test_defaults_lie_in_their_ranges_and_sizes_fit(self):
        for name, v in self.script.values.items():
            with self.subTest(name):
                if v.type == "string":
                    self.assertIsNotNone(v.size, "a text value needs a size")
                    continue
                self.assertIn(v.type, INTEGER_SIZES)
                default = int(v.default, 0) if v.default is not None else 64
                if v.table is not None:
                    self.assertIn(default, v.table)
                else:
                    self.assertTrue(min(v.low, v.high) <= default <= max(v.low, v.high))
                # The encoding must hold the largest value (int5x7 and wider groups read 32 bits).
                bits = {"int1x7": 8, "int2x7": 14, "int3x7": 21, "int5x7": 32, "int2x4": 8, "int3x4": 12,
                        "int4x4": 16}[v.type]
                self.assertLess(max(v.choices()), 2 ** min(bits, 31))
                self.assertGreaterEqual(min(v.choices()), 0)

    def test_constraints_of_the_application(self):
        v = self.script.values
        self.assertEqual((v["vs.common.tempo"].low, v["vs.common.tempo"].high), (250, 2500))
        self.assertEqual(int(v["vs.common.tempo"].default), 1200)
        self.assertEqual((v["vs.common.volume"].low, v["vs.common.volume"].high), (0, 100))
        self.assertEqual((v["vs.drumKitEdit.pan"].low, v["vs.drumKitEdit.pan"].high), (0, 100))
        for kind in ("patternEdit", "arrangeEdit", "drumKitEdit"):
            self.assertEqual(list(v["vs.%s.currentBank" % kind].choices()), [0, 1])
            self.assertEqual(list(v["vs.%s.isEdit" % kind].choices()), [0, 1])
        self.assertGreaterEqual(v["vs.patternEdit.currentNumber"].high, 326)
        self.assertGreaterEqual(v["vs.arrangeEdit.currentNumber"].high, 49)
        self.assertGreaterEqual(v["vs.drumKitEdit.currentNumber"].high, 8)
        self.assertTrue(set(PAD_NOTES) <= set(v["vs.drumKitEdit.noteNumber"].choices()))
        for name in ("vs.common.songName", "vs.patternEdit.name", "vs.arrangeEdit.name"):
            self.assertEqual((v[name].type, int(v[name].size, 16)), ("string", 8))
        # -1 ("no note under the cell") must read back while the range starts at 1 or more.
        velocity = v["vs.patternEdit.velocity"]
        self.assertEqual(velocity.type, "int5x7")
        self.assertGreaterEqual(velocity.low, 0)
        self.assertTrue(set(v["vs.patternEdit.timeSig"].choices()) <= set(range(32)))
        self.assertGreaterEqual(min(v["vs.patternEdit.tickResolution"].choices()), 1)
        self.assertGreaterEqual(min(v["vs.patternEdit.length"].choices()), 1)
        self.assertGreaterEqual(min(v["vs.patternEdit.visibleMeasure"].choices()), 1)
        self.assertGreaterEqual(min(v["vs.arrangeEdit.cellWidth"].choices()), 1)

    def test_every_reference_names_a_declared_value(self):
        unknown = []
        panels = list(self.script.panel_types.values())
        for element in panels + [c for _, c in self.script.controls]:
            for child in element:
                names = []
                if child.tag == "valueRef" or child.tag.endswith("ValueRef"):
                    names = [child.text.strip()]
                elif child.tag in EXPRESSIONS:
                    names = expression_names(child.text)
                unknown += [(child.tag, n) for n in names if n not in self.script.values]
        self.assertEqual(unknown, [])

    def test_scroll_ranges_cover_the_content(self):
        v = self.script.values
        # The drum grid is up to 999 measures of 384 ticks at 12 ticks and up to 32 pixels a column.
        grid = [c for _, c in self.script.controls if text_of(c, "type") == "patternMatrixEdit"][0]
        columns = 999 * 384 // min(v[text_of(grid, "tickResolutionValueRef")].choices())
        width = max(v[text_of(grid, "cellWidthValueRef")].choices())
        for tag in ("hCurrentRangeLowerValueRef", "hCurrentRangeUpperValueRef", "hScrollRangeLowerValueRef",
                    "hScrollRangeUpperValueRef"):
            self.assertGreaterEqual(v[text_of(grid, tag)].high, columns * width // 5, tag)
        arrange = [c for _, c in self.script.controls if text_of(c, "type") == "arrangeEdit"][0]
        cell = max(v[text_of(arrange, "cellWidthValueRef")].choices())
        self.assertGreaterEqual(v[text_of(arrange, "hScrollRangeUpperValueRef")].high, 999 * cell // 5)

    def test_list_ranges_hold_every_row(self):
        for condition, tag, _, rows in MODALS:
            lists = [c for _, c in self.script.controls if text_of(c, "type") == tag]
            self.assertEqual(len(lists), 1, tag)
            for attribute in ("firstRowValueRef", "lastRowValueRef", "currentRowValueRef",
                              "firstVisibleRowValueRef", "lastVisibleRowValueRef"):
                value = self.script.values[text_of(lists[0], attribute)]
                self.assertGreaterEqual(value.high, rows, (tag, attribute))


class Panels(unittest.TestCase):
    script = None

    @classmethod
    def setUpClass(cls):
        cls.script = Script(SCRIPT)

    def controls_of(self, tag):
        return [(p, c) for p, c in self.script.controls if text_of(c, "type") == tag]

    def test_main_panel_holds_each_editor_once(self):
        names = [text_of(p, "name") for p in self.script.root_panels]
        self.assertIn("main", names)
        self.assertEqual(text_of(self.script.panel_types["mainType"], "openCondition"), None)
        for tag in ("patternMatrixEdit", "arrangeEdit", "selectSongPattern", "selectSongArrange"):
            found = self.controls_of(tag)
            self.assertEqual(len(found), 1, tag)
            self.assertTrue(found[0][0].startswith("main"), tag)
        arrange = self.controls_of("arrangeEdit")[0][1]
        self.assertGreaterEqual(int(text_of(arrange, "embankmentLeft", "0")), 50)
        self.assertGreaterEqual(int(text_of(arrange, "embankmentRight", "0")), 50)

    def test_modal_panels(self):
        modal = [p for p in self.script.root_panels if text_of(p, "modal") == "1"]
        self.assertEqual(sorted(text_of(p, "openCondition") for p in modal), sorted(m[0] for m in MODALS))
        for condition, tag, functor, _ in MODALS:
            with self.subTest(condition):
                panel = [p for p in modal if text_of(p, "openCondition") == condition][0]
                self.assertIsNone(text_of(panel, "closeValueRef"))
                controls = children(panel, "control")
                self.assertEqual([text_of(c, "type") for c in controls].count(tag), 1)
                self.assertTrue(any(text_of(c, "function") == functor for c in controls))
                self.assertTrue(any(text_of(c, "valueRef") == condition and text_of(c, "releaseValue") == "0"
                                    for c in controls), "a Cancel button writes 0")
        tone_copy = [p for p in modal if text_of(p, "openCondition") == "vs.panel.toneCopy"][0]
        self.assertTrue(any(text_of(c, "function") == "ToneToNoAssign" for c in children(tone_copy, "control")))

    def test_commands_pads_and_drag_symbol(self):
        functions = {text_of(c, "function") for _, c in self.script.controls}
        self.assertEqual([c for c in COMMANDS if c not in functions], [])
        self.assertEqual(text_of(self.controls_of("connectButton")[0][1], "function"), "Connect")
        pads = [c for _, c in self.controls_of("noteDrumPad")]
        self.assertEqual([int(text_of(c, "pressValue")) for c in pads], PAD_NOTES)
        self.assertTrue(all(text_of(c, "valueRef") == "vs.drumKitEdit.noteNumber" for c in pads))
        symbol = self.controls_of("dragSymbol")[0][1]
        self.assertEqual(children(symbol, "valueRef")[0].text, "vs.patternEdit.isEdit")


class Resources(unittest.TestCase):
    script = None

    @classmethod
    def setUpClass(cls):
        cls.script = Script(SCRIPT)

    def test_references_name_declared_resources(self):
        unknown = []
        for element in list(self.script.panel_types.values()) + [c for _, c in self.script.controls]:
            for child in element:
                name = (child.text or "").strip()
                if child.tag.endswith("WriterRef") and name not in self.script.writers:
                    unknown.append(name)
                if (child.tag == "bitmapRef" or child.tag.endswith("PictureRef")) and name not in self.script.bitmaps:
                    unknown.append(name)
                if child.tag.endswith("StringTableRef") or child.tag == "stringTableRef":
                    if name not in self.script.string_tables:
                        unknown.append(name)
        self.assertEqual(unknown, [])

    def test_fonts_are_installed(self):
        if not shutil.which("fc-list"):
            self.skipTest("fontconfig tools are not installed")
        families = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True).stdout
        installed = {f.strip() for line in families.splitlines() for f in line.split(",")}
        for name, writer in self.script.writers.items():
            face = (text_of(writer, "fontFaceName") or "DEFAULT").strip()
            if face != "DEFAULT":
                self.assertIn(face, installed, name)

    def test_every_bitmap_loads(self):
        for name in self.script.bitmaps:
            with self.subTest(name):
                size, cell, states = self.script.picture(name)
                self.assertGreater(cell[0] * cell[1], 0)
                self.assertEqual(size[1] % states, 0, "the picture divides into its states")

    def test_pictures_fit_their_controls(self):
        v = self.script.values
        for path, control in self.script.controls:
            tag, name = text_of(control, "type"), path + "." + text_of(control, "name")
            w, h = pair(text_of(control, "size", "0,0"))
            with self.subTest(name):
                bitmap = text_of(control, "bitmapRef")
                if tag in BUTTONS:
                    _, cell, states = self.script.picture(bitmap)
                    omit = text_of(control, "omitSize")
                    self.assertEqual(cell, pair(omit) if omit and omit != "0,0" else (w, h))
                    condition = text_of(control, "enableCondition", "1").strip()
                    self.assertGreaterEqual(states, 2 if condition == "1" else 3)
                    need = {"writeButton": 5, "playButton": 4, "noteDrumPad": 4}.get(tag)
                    if need:
                        self.assertGreaterEqual(states, need)
                elif tag == "dragSymbol":
                    _, cell, states = self.script.picture(bitmap)
                    self.assertEqual((cell, states), ((w, h), 3))
                elif tag in ("knob", "tempoKnob"):
                    _, cell, states = self.script.picture(bitmap)
                    self.assertEqual(cell, (w, h))
                    self.assertGreaterEqual(states, 2)
                elif tag in ("slider", "zoomBar"):
                    _, cell, _ = self.script.picture(bitmap)
                    horizontal = text_of(control, "direction", "0").strip() == "1"
                    self.assertLess(cell[0] if horizontal else cell[1], w if horizontal else h)
                    self.assertLessEqual(cell[1] if horizontal else cell[0], h if horizontal else w)
                    self.assertGreater(len(v[text_of(control, "valueRef")].choices()), 1)
                elif tag in POP_CONTROLS:
                    tx, ty = pair(text_of(control, "textPosition"))
                    tw, th = pair(text_of(control, "textSize"))
                    self.assertTrue(0 <= tx < w and 0 <= ty < h and tw > 0 and th > 0)
                    if bitmap:
                        _, cell, states = self.script.picture(bitmap)
                        bx, by = pair(text_of(control, "buttonPosition"))
                        self.assertTrue(bx + cell[0] <= w and by + cell[1] <= h and states >= 2)
                elif tag == "patternMatrixEdit":
                    cw = max(v[text_of(control, "cellWidthValueRef")].choices())
                    ch = max(v[text_of(control, "cellHeightValueRef")].choices())
                    _, cell, states = self.script.picture(text_of(control, "noteItemPictureRef"))
                    self.assertGreaterEqual(states, 2)
                    self.assertGreaterEqual(cell, (cw - 4, ch - 2))
                    self.assertGreaterEqual(cell[1], ch - 2)
                    _, mask, states = self.script.picture(text_of(control, "maskCurrentPictureRef"))
                    self.assertGreaterEqual(mask[0], cw - 1)
                    self.assertGreaterEqual(int(text_of(control, "embankmentTop")), ch)
                elif tag == "arrangeEdit":
                    _, cell, states = self.script.picture(text_of(control, "itemPictureRef"))
                    self.assertEqual(states, 3)
                    self.assertGreaterEqual(cell[1], 85)
                    self.assertGreaterEqual(cell[0], max(v[text_of(control, "cellWidthValueRef")].choices()))

    def test_panel_backgrounds_cover_their_panels(self):
        for panel in self.script.panel_types.values():
            bitmap = text_of(panel, "bitmapRef")
            if bitmap:
                size, cell, _ = self.script.picture(bitmap)
                self.assertGreaterEqual(cell, pair(text_of(panel, "size")), text_of(panel, "name"))
                self.assertGreaterEqual(cell[1], pair(text_of(panel, "size"))[1])


class ProgramFiles(unittest.TestCase):
    def test_cursors_splash_and_icon(self):
        with open(os.path.join(SCRIPT_DIR, "cursors.txt")) as f:
            rows = [line.split() for line in f if not line.startswith("#")]
        self.assertEqual(sorted(int(r[0]) for r in rows), [1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 14, 15])
        for kind, resource, file, x, y in rows:
            with Image.open(os.path.join(SCRIPT_DIR, file)) as image:
                self.assertEqual(image.mode, "RGBA")
                self.assertTrue(0 <= int(x) < image.width and 0 <= int(y) < image.height, file)
                self.assertGreater(image.getpixel((int(x), int(y)))[3], 0, "the hot spot lies on the cursor")
        for file in ("Splash.bmp", "Icon.png"):
            with Image.open(os.path.join(SCRIPT_DIR, file)) as image:
                self.assertGreater(image.width * image.height, 0)


class Manual(unittest.TestCase):
    """The manuals the Help menu opens: well-formed PDF files whose pages cover the user's road."""

    def read(self, language):
        if not MANUAL_DIR:
            self.skipTest("no manual folder given")
        with open(os.path.join(MANUAL_DIR, "QM-530RhythmEditorManual%s.pdf" % language), "rb") as f:
            return f.read()

    def check_structure(self, pdf):
        self.assertTrue(pdf.startswith(b"%PDF-1."))
        self.assertTrue(pdf.rstrip().endswith(b"%%EOF"))
        xref = int(re.search(rb"startxref\s+(\d+)", pdf).group(1))
        self.assertEqual(pdf[xref:xref + 4], b"xref")
        count = int(re.match(rb"xref\s+0\s+(\d+)", pdf[xref:]).group(1))
        entries = re.findall(rb"(\d{10}) 00000 n", pdf[xref:])
        self.assertEqual(len(entries), count - 1)
        for number, offset in enumerate(entries, start=1):
            self.assertTrue(pdf[int(offset):].startswith(b"%d 0 obj" % number), number)
        for length, body in re.findall(rb"/Length (\d+) >>\nstream\n(.*?)endstream", pdf, re.S):
            self.assertEqual(int(length), len(body))
        return int(re.search(rb"/Type /Pages /Kids \[[^\]]*\] /Count (\d+)", pdf).group(1))

    def test_english_manual_covers_the_road(self):
        pdf = self.read("E")
        self.assertGreaterEqual(self.check_structure(pdf), 2)
        for heading in (b"Connecting the card", b"Editing patterns", b"Editing arrangements", b"Drum kits and tones",
                        b"Importing patterns", b"Writing back to the card"):
            self.assertIn(b"(" + heading + b") Tj", pdf)

    def test_japanese_manual(self):
        pdf = self.read("J")
        self.assertGreaterEqual(self.check_structure(pdf), 1)
        self.assertIn(b"/Encoding /UniJIS-UCS2-H", pdf)
        # Words of the title, in the UCS-2 the Unicode CMap expects.
        self.assertIn("使いかた".encode("utf-16-be").hex().upper().encode(), pdf)


if __name__ == "__main__":
    unittest.main()
