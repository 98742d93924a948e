#!/usr/bin/env python3
"""Walks the editor as a user through a card pulled out with a kit edit pending and another card put in its
place: read the third of four songs, load a tone made by sox onto the COWBELL pad of the song's first kit, take
the card away (its folder renamed away) and answer the editor's notice. A second card of other songs, whose first
kit has its own tones of the same numbers, takes the first one's place: connecting says the edits' song is not on
it, writing the kit is refused, and a tone loaded there onto TOM3 is its song's: its one new tone file is all that
changes on it. That card out and the first one back, connecting reads the third song again without a word;
writing the kit is refused for TOM3, whose tone is the other card's, until TOM3's tone is taken away, and then the
kit is written to the third slot: only the song's kit file changes, beside the loaded tone's file.

Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import sys
import tempfile

import road

# Controls of the main panel (button and pad centres, from the script).
CONNECT = (456 + 44, 16 + 12)
TONE_LOAD = (446 + 44, 616 + 12)
TONE_COPY = (538 + 44, 616 + 12)
NO_ASSIGN = (16 + 44, 254 + 12)     # on the tone-copy panel
WRITE_DRUMKIT = (630 + 44, 616 + 12)
PAD_TOP, PAD_SIZE = 648, 52
COWBELL_PAD = (680 + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
TOM3_PAD = (500 + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
COWBELL = 56
TOM3 = 45

SONG_ROW, SONG_ID = 2, "0003"
SONG_TONES = [1, 2]     # only the songs' first kit plays these
SONG_KIT = 0            # that kit: the one the song's arrangement selects
TONE_FREE = {27, 35, 40, 75}    # notes whose pads the editor's kits leave without a tone
NO_TONE = 255
OTHER_TONES = [0, 1, 2, 3]
KIT_SLOT = 2            # S03


def main():
    program, make_card, artefacts = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_four_song_card(make_card, os.path.join(folder, "card"), SONG_TONES)
        # The other card has a third song folder too, with another song in it, and the songs' first kit plays
        # tones of their own with the numbers that the first card's kit edits name.
        other = road.make_card(make_card, os.path.join(folder, "other"), "--songs", "3", "--events",
                               "--names", "ECHO,FOXTROT,GOLF", "--tones", ",".join(str(t) for t in OTHER_TONES))
        tone = os.path.join(folder, "cowbell.wav")
        tone_samples = road.make_tone(tone, 200)
        return walk(program, card, other, artefacts, tone, tone_samples)


def walk(program, card, other, artefacts, tone, tone_samples):
    song = road.song_folder(card, SONG_ID)
    kit_path = os.path.join(song, "DRUMKIT.QM0")
    before = road.snapshot(card)
    kits_before = road.read_drumkits(kit_path)
    away = card + "-away"
    connected = road.MAIN_TITLE + " - "

    editor = road.Editor(program, card, artefacts, null_audio=True)
    try:
        # A kit edit pending when the card goes, and another card in its place.
        song_shown = editor.load_tone_in_song(SONG_ROW, COWBELL_PAD, TONE_LOAD, tone)
        # The loaded tone goes into the song's folder at once.
        left = road.settled(card)
        road.move_card(card, away)
        editor.answer_box("the notice that the card was removed", "card-removed")
        road.move_card(other, card)
        other_before = road.snapshot(card)
        editor.click_main(*CONNECT)
        editor.answer_box("the notice that the edits' song is not on the card", "song-not-on-card")
        assert editor.title().startswith(connected), editor.title()
        editor.shot("other-card.png")
        assert editor.looks(road.SONG_TEXT) != song_shown, "the SONG field shows the first card's song"

        # The kit's song tones are the first card's, whatever this song holds at their numbers: WRITE says so
        # and opens no panel.
        editor.click_main(*WRITE_DRUMKIT)
        editor.answer_box("the refusal to write the kit", "kit-refused")
        assert editor.window_named("Write Drum Kit") is None, "the Write Drum Kit panel opened"
        # A tone loaded here is this song's: it takes a tone file of this song.
        editor.click_main(*TOM3_PAD)
        editor.open_file(TONE_LOAD, tone)
        editor.no_message_box("loading a tone on the other card")
        other_loaded = road.settled(card)
        added_there = sorted(set(other_loaded) - set(other_before))
        assert len(added_there) == 1 and os.path.basename(added_there[0]).startswith("SOUND"), added_there
        assert all(other_loaded[name] == data for name, data in other_before.items()), \
            "the other card's files changed"

        # The other card out and the first one back: its third song is read again, with nothing to say.
        road.move_card(card, other)
        editor.answer_box("the notice that the other card was removed", "other-card-removed")
        assert road.snapshot(other) == other_loaded, "the other card's files changed"
        assert road.snapshot(away) == left, "the first card changed while it was out"
        road.move_card(away, card)
        editor.click_main(*CONNECT)
        editor.wait_for("the first card to be connected", lambda: editor.title().startswith(connected), 10)
        road.settle()
        editor.shot("first-card-back.png")
        editor.no_message_box("connecting the first card again")
        assert editor.looks(road.SONG_TEXT) == song_shown, "the SONG field shows another song"

        # TOM3 still plays the other card's tone: WRITE says so, until its tone is taken away in this song.
        editor.click_main(*WRITE_DRUMKIT)
        editor.answer_box("the refusal to write the other card's tone", "kit-refused-other-card-tone")
        assert editor.window_named("Write Drum Kit") is None, "the Write Drum Kit panel opened"
        editor.click_main(*TOM3_PAD)
        panel = editor.open_panel(TONE_COPY, "Tone Copy")
        editor.close_panel(panel, "Tone Copy", NO_ASSIGN)
        editor.no_message_box("taking TOM3's tone away")
        panel = editor.open_panel(WRITE_DRUMKIT, "Write Drum Kit")
        editor.choose_row(panel, KIT_SLOT)
        editor.shot("write-drumkit-panel.png")
        editor.close_panel(panel, "Write Drum Kit")
        editor.wait_for("the kit file to be written", road.changed(kit_path, kits_before, road.read_drumkits), 10)
        editor.no_message_box("writing the kit into the song it came from")
        written = road.snapshot(card)
        kits = road.read_drumkits(kit_path)
        editor.exit(confirm=True)
    finally:
        editor.close()

    # The loaded tone's file came into the third song, and then only that song's kit file changed.
    added = sorted(set(left) - set(before))
    assert len(added) == 1 and os.path.dirname(os.path.join(card, added[0])) == song, added
    assert all(left[name] == data for name, data in before.items()), "a file changed when the tone was loaded"
    assert not [name for name in left if name not in written], "a file went from the card"
    changed = sorted(name for name, data in written.items() if left.get(name) != data)
    assert changed == [os.path.relpath(kit_path, card)], changed

    # The third slot holds the song's first kit with COWBELL on the loaded tone, whose number the other card's
    # song also has, and TOM3 (loaded on the other card) and the tone-free pads without a tone; the other kits
    # are kept.
    for i, (_, pads) in enumerate(kits):
        if i != KIT_SLOT:
            assert pads == kits_before[i][1], "kit %d changed" % i
    pads = kits[KIT_SLOT][1]
    sound = os.path.basename(added[0])
    number = int(sound[5:8])
    assert number in OTHER_TONES, "the other card has no tone of number %d" % number
    assert pads[COWBELL][:2] == (road.SONG_SOURCE, number), pads[COWBELL]
    assert pads[TOM3][:2] == (NO_TONE, NO_TONE), pads[TOM3]
    expected = dict(kits_before[SONG_KIT][1])
    for note in TONE_FREE:
        expected[note] = (NO_TONE, NO_TONE) + expected[note][2:]
    differ = [(note, pad, pads[note]) for note, pad in expected.items()
              if note not in (COWBELL, TOM3) and pads[note] != pad]
    assert not differ, differ
    samples, end = road.read_tone_samples(os.path.join(song, sound))
    kept = len(tone_samples) // 16 * 16
    assert samples == tone_samples[:kept] and end == kept - 1, (len(samples), kept, end)
    print("kit slot %d of song %s plays %s on COWBELL; the other card is unchanged but for its own tone"
          % (KIT_SLOT, SONG_ID, sound))
    return 0


if __name__ == "__main__":
    sys.exit(main())
