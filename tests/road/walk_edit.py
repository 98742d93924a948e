#!/usr/bin/env python3
"""Walks the editor as a user on a demo card: open the in-place edit boxes of the pattern name and the tempo,
check that they lie on their fields and leave them with Escape, insert a note on the drum grid and write the
pattern to a free slot, drag the written pattern to the end of the arrangement and write the arrangement to a
free slot. Then edit the kit (the TOM4 pad's pan, with the PAN knob's wheel), type a tempo into the arrangement's
first step and insert a step: no message box may ask to discard the kit, which must stay edited; write the kit
and the arrangement to free slots, exit. Then read the card's pattern, arrangement and kit files and check that
the chosen slots hold the edits and every other slot is unchanged.

Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import sys
import tempfile

import road

# Controls of the main panel (centres, from the script).
WRITE_PATTERN = (280 + 44, 102 + 12)
WRITE_ARRANGE = (724 + 44, 432 + 12)
PATTERN_GRIP = (868 + 18, 70 + 14)
# Fields with in-place edit boxes: left, top, width, height (from the script).
PATTERN_NAME = (446, 72, 100, 24)
TEMPO_FIELD = (752, 16, 56, 24)
# The arrangement's step blocks: measure 1 starts after the row names, 50 pixels a measure.
ARRANGE_MEASURE_ONE = 16 + 60
ARRANGE_CELL = 50
ARRANGE_BLOCKS_Y = 462 + 58

# A point in the first measure of the arrangement's first step, and the middle of a block's tempo row (its second
# text row, 20 to 40 pixels down the block, which starts below the 22-pixel ruler).
STEP_ONE = ARRANGE_MEASURE_ONE + ARRANGE_CELL // 2
STEP_TEMPO_ROW_Y = 462 + 22 + 30
# The drum kit: its bank box (PRESET, SONG or EDIT), the TOM4 pad, the PAN knob and the PAN field.
KIT_BANK = (104, 616, 96, 24)
TOM4_PAD = (560 + 26, 648 + 26)
PAN_KNOB = (800 + 20, 654 + 20)
PAN_FIELD = (846, 662, 44, 24)
WRITE_DRUMKIT = (630 + 44, 616 + 12)

PATTERN_SLOT = 3    # blank on the demo card
ARRANGE_SLOT = 2    # blank on the demo card
STEPS_SLOT = 3      # blank on the demo card: the arrangement after the step edits
KIT_SLOT = 3
TOM4 = 41
TOM4_TONE = 7       # a song tone on kit 1's TOM4 pad, whose pan is then 64 (50 on the PAN field)
PAN_NOTCHES = 3
EDITED_PAN = 67     # 53 of the PAN field's 0 to 100, on the pad's 0 to 127
TYPED_TEMPO = 1000  # "100"
TONE_FREE_NOTES = (27, 35, 40, 75)  # their pads never keep a tone in the edit kit
NO_TONE = 255
COLUMN = 1          # tick 24: between the eighths of the demo beat
ROW = len(road.GRID_NOTES) - 1      # the bottom row: the kick
ROW_NOTE = road.GRID_NOTES[ROW]
COLUMNS = 32        # two measures of 4/4
SONG_SOURCE = 1
TEMPO = 1200        # tenths of a BPM: the tempo the editor shows, 120.0


def main():
    program, make_card, artefacts = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "3", "--events",
                              "--tones", str(TOM4_TONE), "--pad-tones", "0:%d:%d" % (TOM4, TOM4_TONE))
        return walk(program, card, artefacts)


def check_over_field(box, field, name):
    """An edit box starts at its field's left edge, covers the field and is centred on it."""
    x, y, width, height = box
    left, top, field_width, field_height = field
    print("%s: %r over the field %r" % (name, box, field))
    assert x == left and width >= field_width and height >= field_height, (name, box, field)
    assert abs(2 * y + height - 2 * top - field_height) <= 1, (name, box, field)


def walk(program, card, artefacts):
    song = road.song_folder(card, "0001")
    pattern_path = os.path.join(song, "PATTERN.QM0")
    arrange_path = os.path.join(song, "ARRANGE2.QM0")
    kit_path = os.path.join(song, "DRUMKIT.QM0")
    patterns_before = road.read_patterns(pattern_path)
    arrangements_before = road.read_arrangements(arrange_path)
    kits_before = road.read_drumkits(kit_path)
    first_events = patterns_before[0][3]
    arrangement = arrangements_before[0]
    arrangement_end = arrangement[3][-1][0] + 2     # the last step plays a two-measure pattern

    editor = road.Editor(program, card, artefacts)
    try:
        # The grid opens on the song's first pattern, and shows the inserted note.
        editor.shot("start.png")
        shown = road.notes_shown(editor.screen(), COLUMNS)
        expected = road.notes_of(first_events, COLUMNS)
        assert shown == expected, (sorted(shown), sorted(expected))
        for field, name in ((PATTERN_NAME, "name-box"), (TEMPO_FIELD, "tempo-box")):
            check_over_field(editor.edit_box(field, name), field, name)
        editor.click_main(*road.grid_cell(COLUMN, ROW))
        road.xdo("key", "Return")
        road.settle()
        editor.shot("main-window.png")
        shown = road.notes_shown(editor.screen(), COLUMNS)
        assert shown == expected | {(COLUMN, ROW_NOTE)}, sorted(shown)

        panel = editor.open_panel(WRITE_PATTERN, "Write Pattern")
        editor.choose_row(panel, PATTERN_SLOT)
        editor.shot("write-pattern-panel.png")
        editor.close_panel(panel, "Write Pattern")
        # The panel closes before the write runs.
        editor.wait_for("the pattern file to be written",
                        road.changed(pattern_path, patterns_before, road.read_patterns), 10)

        # The written pattern, dropped after the arrangement's last step, becomes a step of its own.
        end_x = ARRANGE_MEASURE_ONE + arrangement_end * ARRANGE_CELL + ARRANGE_CELL // 2
        editor.drag_main(PATTERN_GRIP, (end_x, ARRANGE_BLOCKS_Y))
        editor.shot("dropped.png")
        panel = editor.open_panel(WRITE_ARRANGE, "Write Arrangement")
        editor.choose_row(panel, ARRANGE_SLOT)
        editor.shot("write-arrange-panel.png")
        editor.close_panel(panel, "Write Arrangement")
        editor.wait_for("the arrangement file to be written",
                        road.changed(arrange_path, arrangements_before, road.read_arrangements), 10)

        # The arrangement plays song kit 1. Its TOM4 pad's pan, three notches up, makes the kit an edit.
        editor.click_main(*TOM4_PAD)
        song_kit = editor.looks(KIT_BANK)
        road.xdo("windowfocus", "--sync", editor.main_id)
        road.move(editor.px + PAN_KNOB[0], editor.py + PAN_KNOB[1])
        road.xdo("click", "--repeat", PAN_NOTCHES, "--delay", 80, 4)
        road.settle()
        editor.shot("kit-edited.png")
        edited_kit, edited_pan = editor.looks(KIT_BANK), editor.looks(PAN_FIELD)
        assert edited_kit != song_kit, "the kit bank box still shows the song kit after the pan edit"

        # A typed tempo and an inserted step leave the edited kit as it is, without asking.
        box = editor.open_edit_box(STEP_ONE, STEP_TEMPO_ROW_Y, "step 1's tempo", clicks=2)
        road.xdo("key", "ctrl+a")
        road.xdo("type", "100")
        road.xdo("key", "Return")
        editor.wait_for("the edit box of step 1's tempo to close", lambda: box not in road.all_visible(), 10)
        road.settle()
        editor.shot("tempo-typed.png")
        editor.no_message_box("typing a step's tempo")
        editor.click_main(STEP_ONE, ARRANGE_BLOCKS_Y)
        road.xdo("key", "Insert")
        road.settle()
        editor.shot("step-inserted.png")
        editor.no_message_box("inserting a step")
        assert editor.looks(KIT_BANK) == edited_kit, "the kit bank box no longer shows the edit"
        assert editor.looks(PAN_FIELD) == edited_pan, "the PAN field no longer shows the edited pan"

        panel = editor.open_panel(WRITE_DRUMKIT, "Write Drum Kit")
        editor.choose_row(panel, KIT_SLOT)
        editor.close_panel(panel, "Write Drum Kit")
        editor.wait_for("the kit file to be written", road.changed(kit_path, kits_before, road.read_drumkits), 10)
        arrangements_written = road.read_arrangements(arrange_path)
        panel = editor.open_panel(WRITE_ARRANGE, "Write Arrangement")
        editor.choose_row(panel, STEPS_SLOT)
        editor.close_panel(panel, "Write Arrangement")
        editor.wait_for("the arrangement file to be written again",
                        road.changed(arrange_path, arrangements_written, road.read_arrangements), 10)
        editor.exit()
    finally:
        editor.close()

    patterns = road.read_patterns(pattern_path)
    for i in range(road.PATTERN_COUNT):
        if i != PATTERN_SLOT:
            assert patterns[i] == patterns_before[i], "slot %d: %r -> %r" % (i, patterns_before[i], patterns[i])
    # The slot holds the song's first pattern (loaded at start) with one note more, in the clicked cell.
    name, code, measures, events = patterns[PATTERN_SLOT]
    assert (name, code, measures) == patterns_before[0][:3], (patterns[PATTERN_SLOT][:3], patterns_before[0][:3])
    added = [e for e in events if e not in first_events]
    assert len(events) == len(first_events) + 1 and len(added) == 1, (events, first_events)
    tick, gate, note, velocity = added[0]
    assert (tick, note) == (COLUMN * road.TICKS_PER_COLUMN, ROW_NOTE), added
    assert 1 <= velocity <= 127 and gate > 0, added
    assert all(e[2] != note or e[0] != tick for e in first_events), added

    # The arrangement slot holds the song's first arrangement and one step more: the written pattern at the
    # arrangement's end, at the editor's tempo.
    arrangements = road.read_arrangements(arrange_path)
    for i in range(road.ARRANGE_COUNT):
        if i not in (ARRANGE_SLOT, STEPS_SLOT):
            assert arrangements[i] == arrangements_before[i], "arrangement %d changed" % i
    new_step = (arrangement_end, TEMPO, SONG_SOURCE, PATTERN_SLOT)
    assert arrangements[ARRANGE_SLOT] == arrangement[:3] + (arrangement[3] + [new_step],), arrangements[ARRANGE_SLOT]
    # After the step edits: the first step at the typed tempo, a one-measure copy of it inserted before it.
    first = (0, TYPED_TEMPO) + arrangement[3][0][2:]
    shifted = [(step[0] + 1,) + step[1:] for step in [first] + arrangement[3][1:] + [new_step]]
    steps = arrangements[STEPS_SLOT][3]
    assert steps == [first] + shifted, steps

    # The kit slot holds song kit 1 with the edited pan and the tone-free pads; the other kits are kept.
    kits = road.read_drumkits(kit_path)
    for i in range(len(kits)):
        if i != KIT_SLOT:
            assert kits[i][1] == kits_before[i][1], "kit %d changed" % i
    expected = dict(kits_before[0][1])
    expected[TOM4] = expected[TOM4][:3] + (EDITED_PAN,) + expected[TOM4][4:]
    for note in TONE_FREE_NOTES:
        expected[note] = (NO_TONE, NO_TONE) + expected[note][2:]
    pads = kits[KIT_SLOT][1]
    assert pads == expected, [(n, expected[n], p) for n, p in pads.items() if expected[n] != p]
    print("pattern slot %d holds %r with the new note %r; arrangement slot %d ends with %r; kit %d pans TOM4 at %d" %
          (PATTERN_SLOT, name, added[0], ARRANGE_SLOT, new_step, KIT_SLOT, EDITED_PAN))
    return 0


if __name__ == "__main__":
    sys.exit(main())
