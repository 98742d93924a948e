#!/usr/bin/env python3
"""Walks the editor as a user through a card pulled out with edits unsaved: read the third of four songs,
load a tone made by sox onto the TOM4 pad of the song's first kit, take the card away (its folder renamed
away) and answer the editor's notice, put it back, connect and write the kit to the second slot, then check by
bytes that only the third song's kit file changed and a tone file came. Then a second card of other songs,
whose first kit has its own tones of the same numbers, takes the first one's place while a kit edit is
pending: connecting says the edits' song is not on it, writing the kit is refused, and a tone loaded there
onto TOM3 is its song's: its one new tone file is all that changes on it. That card out and the first one
back, connecting reads the third song again without a word; writing the kit is refused for TOM3, whose tone
is the other card's, until TOM3's tone is taken away, and then the kit is written to its third slot. Last,
the third song's arrangement file is cut short while the card is out: connecting says the edits' song could
not be read and reads the first song, the kit is still refused, and nothing on the card changes.

Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import sys
import tempfile
import time

import road

# Controls of the main panel (from the script): button centres, and the SONG field's left, top, width, height.
CONNECT = (456 + 44, 16 + 12)
READ_SONG = (552 + 44, 16 + 12)
TONE_LOAD = (446 + 44, 616 + 12)
TONE_COPY = (538 + 44, 616 + 12)
NO_ASSIGN = (16 + 44, 254 + 12)     # on the tone-copy panel
WRITE_DRUMKIT = (630 + 44, 616 + 12)
SONG_FIELD = (340, 16, 100, 24)
PAD_TOP, PAD_SIZE = 648, 52
TOM4_PAD = (560 + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
COWBELL_PAD = (680 + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
TOM3_PAD = (500 + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
TOM4 = 41
COWBELL = 56
TOM3 = 45

SONG_ROW, SONG_ID = 2, "0003"
SONG_TONES = [1, 2]     # only the songs' first kit plays these, on notes 60 and 61
SONG_KIT = 0            # that kit: the one the song's arrangement selects
TONE_FREE = {27, 35, 40, 75}    # notes whose pads the editor's kits leave without a tone
NO_TONE = 255
KIT_SLOT = 1            # S02
KIT_SLOT_BACK = 2       # S03: where the kit goes once the first card is back

# The editor checks its drive folders once a second.
FOLDER_CHECK = 1.5


def main():
    program, make_card, artefacts = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "4", "--events",
                              "--names", "ALPHA,BRAVO,CHARLIE,DELTA",
                              "--tones", ",".join(str(t) for t in SONG_TONES))
        # The other card has a third song folder too, with another song in it, and the songs' first kit plays
        # tones of their own with the numbers that the first card's kit edits name.
        other = road.make_card(make_card, os.path.join(folder, "other"), "--songs", "3", "--events",
                               "--names", "ECHO,FOXTROT,GOLF", "--tones", "0,1,2,3")
        tone = os.path.join(folder, "tom.wav")
        tone_samples = road.make_tone(tone, 200)
        return walk(program, card, other, artefacts, tone, tone_samples)


def song_field(editor):
    pixel = editor.screen()
    left, top, width, height = SONG_FIELD
    return [pixel(x, y) for y in range(top + 2, top + height - 2) for x in range(left + 2, left + width - 2)]


def settled(card):
    """Answers the card's files once two looks half a second apart find them alike: the file of a loaded tone
    may still be on its way."""
    files = road.snapshot(card)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        time.sleep(0.5)
        files, before = road.snapshot(card), files
        if files == before:
            return files
    raise AssertionError("the card's files kept changing")


def move_card(source, target):
    """Takes a card out or puts one in by renaming its folder, and gives the editor time to look."""
    os.rename(source, target)
    time.sleep(FOLDER_CHECK)


def walk(program, card, other, artefacts, tone, tone_samples):
    song = road.song_folder(card, SONG_ID)
    kit_path = os.path.join(song, "DRUMKIT.QM0")
    before = road.snapshot(card)
    kits_before = road.read_drumkits(kit_path)
    away = card + "-away"
    connected = road.MAIN_TITLE + " - "

    editor = road.Editor(program, card, artefacts, null_audio=True)
    try:
        def title():
            return road.xdo("getwindowname", editor.main_id)

        def no_message_box(step):
            if editor.message_box():
                editor.shot("message-box.png")
                raise AssertionError("a message box showed after %s" % step)

        panel = editor.open_panel(READ_SONG, "Read Song")
        editor.choose_row(panel, SONG_ROW)
        editor.shot("read-song-panel.png")
        editor.close_panel(panel, "Read Song")
        no_message_box("reading the song")
        song_shown = song_field(editor)
        editor.click_main(*TOM4_PAD)
        editor.open_file(TONE_LOAD, tone)
        no_message_box("loading the tone")
        editor.shot("tone-loaded.png")

        # The card pulled out: the editor disconnects and says the edits are kept.
        move_card(card, away)
        editor.answer_box("the notice that the card was removed", "card-removed")
        assert title() == road.MAIN_TITLE, title()
        editor.shot("disconnected.png")
        assert song_field(editor) != song_shown, "the SONG field still shows the song"

        # Put back and connected: the song the edits came from is read again, with nothing to say.
        move_card(away, card)
        editor.click_main(*CONNECT)
        editor.wait_for("the card to be connected", lambda: title().startswith(connected), 10)
        road.settle()
        editor.shot("reconnected.png")
        no_message_box("connecting the card again")
        assert song_field(editor) == song_shown, "the SONG field shows another song"

        panel = editor.open_panel(WRITE_DRUMKIT, "Write Drum Kit")
        editor.choose_row(panel, KIT_SLOT)
        editor.shot("write-drumkit-panel.png")
        editor.close_panel(panel, "Write Drum Kit")
        editor.wait_for("the kit file to be written", road.changed(kit_path, kits_before, road.read_drumkits), 10)
        no_message_box("writing the kit")
        written = road.snapshot(card)
        kits = road.read_drumkits(kit_path)

        # A kit edit pending when the card goes, and another card in its place.
        editor.click_main(*COWBELL_PAD)
        editor.open_file(TONE_LOAD, tone)
        no_message_box("loading the tone again")
        # The loaded tone goes into the song's folder at once.
        left = settled(card)
        move_card(card, away)
        editor.answer_box("the notice that the card was removed", "card-removed-again")
        move_card(other, card)
        other_before = road.snapshot(card)
        editor.click_main(*CONNECT)
        editor.answer_box("the notice that the edits' song is not on the card", "song-not-on-card")
        assert title().startswith(connected), title()
        editor.shot("other-card.png")
        assert song_field(editor) != song_shown, "the SONG field shows the first card's song"

        # The kit's song tones are the first card's, whatever this song holds at their numbers: WRITE says so
        # and opens no panel.
        editor.click_main(*WRITE_DRUMKIT)
        editor.answer_box("the refusal to write the kit", "kit-refused")
        assert editor.window_named("Write Drum Kit") is None, "the Write Drum Kit panel opened"
        # A tone loaded here is this song's: it takes a tone file of this song.
        editor.click_main(*TOM3_PAD)
        editor.open_file(TONE_LOAD, tone)
        no_message_box("loading a tone on the other card")
        other_loaded = settled(card)
        added_there = sorted(set(other_loaded) - set(other_before))
        assert len(added_there) == 1 and os.path.basename(added_there[0]).startswith("SOUND"), added_there
        assert all(other_loaded[name] == data for name, data in other_before.items()), \
            "the other card's files changed"

        # The other card out and the first one back: its third song is read again, with nothing to say.
        move_card(card, other)
        editor.answer_box("the notice that the other card was removed", "other-card-removed")
        assert road.snapshot(other) == other_loaded, "the other card's files changed"
        assert road.snapshot(away) == left, "the first card changed while it was out"
        move_card(away, card)
        editor.click_main(*CONNECT)
        editor.wait_for("the first card to be connected", lambda: title().startswith(connected), 10)
        road.settle()
        editor.shot("first-card-back.png")
        no_message_box("connecting the first card again")
        assert song_field(editor) == song_shown, "the SONG field shows another song"

        # TOM3 still plays the other card's tone: WRITE says so, until its tone is taken away in this song.
        editor.click_main(*WRITE_DRUMKIT)
        editor.answer_box("the refusal to write the other card's tone", "kit-refused-other-card-tone")
        assert editor.window_named("Write Drum Kit") is None, "the Write Drum Kit panel opened"
        editor.click_main(*TOM3_PAD)
        panel = editor.open_panel(TONE_COPY, "Tone Copy")
        editor.close_panel(panel, "Tone Copy", NO_ASSIGN)
        no_message_box("taking TOM3's tone away")
        kits_left = road.read_drumkits(kit_path)
        panel = editor.open_panel(WRITE_DRUMKIT, "Write Drum Kit")
        editor.choose_row(panel, KIT_SLOT_BACK)
        editor.close_panel(panel, "Write Drum Kit")
        editor.wait_for("the kit file to be written again", road.changed(kit_path, kits_left, road.read_drumkits),
                        10)
        no_message_box("writing the kit into the song it came from")
        written_back = road.snapshot(card)
        kits_back = road.read_drumkits(kit_path)

        # The third song's arrangement file cut short while the card is out: connecting says it could not be read,
        # reads the card's current song; the kit, kept, is refused there.
        move_card(card, away)
        editor.answer_box("the notice that the card was removed", "card-removed-last")
        with open(os.path.join(road.song_folder(away, SONG_ID), "ARRANGE2.QM0"), "r+b") as f:
            f.truncate(100)
        cut = road.snapshot(away)
        move_card(away, card)
        editor.click_main(*CONNECT)
        editor.answer_box("the notice that the edits' song could not be read", "song-unreadable")
        no_message_box("answering the notice")
        assert title().startswith(connected), title()
        editor.shot("current-song-read.png")
        assert song_field(editor) != song_shown, "the SONG field shows the third song"
        editor.click_main(*WRITE_DRUMKIT)
        editor.answer_box("the refusal to write the kept kit", "kit-refused-last")
        assert editor.window_named("Write Drum Kit") is None, "the Write Drum Kit panel opened"
        editor.exit(confirm=True)
    finally:
        editor.close()

    assert road.snapshot(card) == cut, "the card changed after its third song could not be read"
    assert not [name for name in left if name not in written_back], "a file went from the card"
    changed = sorted(name for name, data in written_back.items() if left.get(name) != data)
    assert changed == [os.path.relpath(kit_path, card)], changed

    # Only the third song's kit file changed, and one tone file came into that song.
    added = sorted(set(written) - set(before))
    assert len(added) == 1 and os.path.dirname(os.path.join(card, added[0])) == song, added
    for name, data in before.items():
        if name != os.path.relpath(kit_path, card):
            assert written[name] == data, "%s changed" % name

    # The second slot holds the song's first kit with TOM4 on the loaded tone and the tone-free pads without a
    # tone; the other kits are kept.
    for i, (_, pads) in enumerate(kits):
        if i != KIT_SLOT:
            assert pads == kits_before[i][1], "kit %d changed" % i
    pads = kits[KIT_SLOT][1]
    source, number = pads[TOM4][:2]
    assert source == road.SONG_SOURCE, pads[TOM4]
    expected = dict(kits_before[SONG_KIT][1])
    for note in TONE_FREE:
        expected[note] = (NO_TONE, NO_TONE) + expected[note][2:]
    differ = [(note, pad, pads[note]) for note, pad in expected.items() if note != TOM4 and pads[note] != pad]
    assert not differ, differ
    assert [pads[60 + i][:2] for i in range(len(SONG_TONES))] == [(road.SONG_SOURCE, t) for t in SONG_TONES]
    sound = "SOUND%03d.QM0" % number
    assert os.path.basename(added[0]) == sound, (added, sound)
    samples, end = road.read_tone_samples(os.path.join(song, sound))
    kept = len(tone_samples) // 16 * 16
    assert samples == tone_samples[:kept] and end == kept - 1, (len(samples), kept, end)

    # Back on the first card, the third slot took the kit with both loaded tones; the other slots are kept.
    for i, (_, pads) in enumerate(kits_back):
        if i != KIT_SLOT_BACK:
            assert pads == kits[i][1], "kit %d changed when the kit was written back" % i
    back = kits_back[KIT_SLOT_BACK][1]
    cowbell_sound = [name for name in left if name not in written]
    assert len(cowbell_sound) == 1, cowbell_sound
    cowbell_number = int(os.path.basename(cowbell_sound[0])[5:8])
    assert cowbell_number <= 3, "the other card has no tone of number %d" % cowbell_number
    assert back[TOM4][:2] == (road.SONG_SOURCE, number), back[TOM4]
    assert back[COWBELL][:2] == (road.SONG_SOURCE, cowbell_number), back[COWBELL]
    assert back[TOM3][:2] == (NO_TONE, NO_TONE), back[TOM3]
    print("kit slot %d of song %s plays %s on TOM4, slot %d SOUND%03d on COWBELL; the other card is unchanged"
          % (KIT_SLOT, SONG_ID, sound, KIT_SLOT_BACK, cowbell_number))
    return 0


if __name__ == "__main__":
    sys.exit(main())
