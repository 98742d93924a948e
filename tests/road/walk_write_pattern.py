#!/usr/bin/env python3
"""Walks the editor as a user on a demo card: insert a note on the drum grid, open and cancel the
arrangement's write panel, write the pattern to a free slot, exit, then read the card's pattern file and
check that the chosen slot holds the edited pattern and every other slot is unchanged.

Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import struct
import sys
import tempfile

import road

# Buttons of the main panel (centres, from the script).
WRITE_PATTERN = (280 + 44, 102 + 12)
WRITE_ARRANGE = (724 + 44, 432 + 12)

SLOT = 3            # blank on the demo card
COLUMN = 1          # tick 24: between the eighths of the demo beat
ROW = len(road.GRID_NOTES) - 1      # the bottom row: the kick
ROW_NOTE = road.GRID_NOTES[ROW]
COLUMNS = 32        # two measures of 4/4


def main():
    program, make_card, artefacts = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay():
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "3", "--events")
        return walk(program, card, artefacts)


def walk(program, card, artefacts):
    pattern_path = os.path.join(road.song_folder(card, "0001"), "PATTERN.QM0")
    before = road.read_patterns(pattern_path)

    editor = road.Editor(program, card, artefacts)
    try:
        # The grid opens on the song's first pattern.
        first_events = before[0][3]
        editor.shot("start.png")
        shown = road.notes_shown(editor.screen(), COLUMNS)
        expected = road.notes_of(first_events, COLUMNS)
        assert shown == expected, (sorted(shown), sorted(expected))

        editor.click_main(*road.grid_cell(COLUMN, ROW))
        road.xdo("key", "Return")
        road.settle()
        editor.shot("main-window.png")
        shown = road.notes_shown(editor.screen(), COLUMNS)
        assert shown == expected | {(COLUMN, ROW_NOTE)}, sorted(shown)

        # The arrangement panel opens over the song's arrangement and cancels without writing.
        panel = editor.open_panel(WRITE_ARRANGE, "Write Arrangement")
        editor.shot("write-arrange-panel.png")
        editor.close_panel(panel, "Write Arrangement", road.CANCEL_BUTTON)

        panel = editor.open_panel(WRITE_PATTERN, "Write Pattern")
        editor.choose_row(panel, SLOT)
        editor.shot("write-panel.png")
        editor.close_panel(panel, "Write Pattern")

        # The panel closes before the write runs: wait for the file to change (a half-written file reads
        # as unchanged).
        def written():
            try:
                return road.read_patterns(pattern_path) != before
            except (AssertionError, ValueError, OSError, struct.error):
                return False

        editor.wait_for("the pattern file to be written", written, 10)
        editor.exit()
    finally:
        editor.close()

    after = road.read_patterns(pattern_path)
    for i in range(road.PATTERN_COUNT):
        if i != SLOT:
            assert after[i] == before[i], "slot %d changed: %r -> %r" % (i, before[i], after[i])
    # The slot holds the song's first pattern (loaded at start) with one note more, in the clicked cell.
    name, code, measures, events = after[SLOT]
    source = before[0]
    assert (name, code, measures) == source[:3], (after[SLOT][:3], source[:3])
    added = [e for e in events if e not in source[3]]
    assert len(events) == len(source[3]) + 1 and len(added) == 1, (events, source[3])
    tick, gate, note, velocity = added[0]
    assert (tick, note) == (COLUMN * road.TICKS_PER_COLUMN, ROW_NOTE), added
    assert 1 <= velocity <= 127 and gate > 0, added
    assert all(e[2] != note or e[0] != tick for e in source[3]), added
    print("slot %d holds %r with the new note %r" % (SLOT, name, added[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
