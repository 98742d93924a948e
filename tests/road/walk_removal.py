#!/usr/bin/env python3
"""Walks the editor as a user through a card pulled out with edits unsaved and put back: read the third of four
songs, load a tone made by sox onto the TOM4 pad of the song's first kit, take the card away (its folder renamed
away) and answer the editor's notice, put it back, connect and write the kit to the second slot, then check by
bytes that only the third song's kit file changed and a tone file came. Then the third song's arrangement file is
cut short while the card is out: connecting says the edits' song could not be read and reads the first song, the
kit is refused, and nothing on the card changes.

Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import sys
import tempfile

import road

# Controls of the main panel (button and pad centres, from the script).
CONNECT = (456 + 44, 16 + 12)
TONE_LOAD = (446 + 44, 616 + 12)
WRITE_DRUMKIT = (630 + 44, 616 + 12)
TOM4_PAD = (560 + 26, 648 + 26)
TOM4 = 41

SONG_ROW, SONG_ID = 2, "0003"
SONG_TONES = [1, 2]     # only the songs' first kit plays these, on notes 60 and 61
SONG_KIT = 0            # that kit: the one the song's arrangement selects
TONE_FREE = {27, 35, 40, 75}    # notes whose pads the editor's kits leave without a tone
NO_TONE = 255
KIT_SLOT = 1            # S02


def main():
    program, make_card, artefacts = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_four_song_card(make_card, os.path.join(folder, "card"), SONG_TONES)
        tone = os.path.join(folder, "tom.wav")
        tone_samples = road.make_tone(tone, 200)
        return walk(program, card, artefacts, tone, tone_samples)


def walk(program, card, artefacts, tone, tone_samples):
    song = road.song_folder(card, SONG_ID)
    kit_path = os.path.join(song, "DRUMKIT.QM0")
    before = road.snapshot(card)
    kits_before = road.read_drumkits(kit_path)
    away = card + "-away"
    connected = road.MAIN_TITLE + " - "

    editor = road.Editor(program, card, artefacts, null_audio=True)
    try:
        song_shown = editor.load_tone_in_song(SONG_ROW, TOM4_PAD, TONE_LOAD, tone)

        # The card pulled out: the editor disconnects and says the edits are kept.
        road.move_card(card, away)
        editor.answer_box("the notice that the card was removed", "card-removed")
        assert editor.title() == road.MAIN_TITLE, editor.title()
        editor.shot("disconnected.png")
        assert editor.looks(road.SONG_TEXT) != song_shown, "the SONG field still shows the song"

        # Put back and connected: the song the edits came from is read again, with nothing to say.
        road.move_card(away, card)
        editor.click_main(*CONNECT)
        editor.wait_for("the card to be connected", lambda: editor.title().startswith(connected), 10)
        road.settle()
        editor.shot("reconnected.png")
        editor.no_message_box("connecting the card again")
        assert editor.looks(road.SONG_TEXT) == song_shown, "the SONG field shows another song"

        panel = editor.open_panel(WRITE_DRUMKIT, "Write Drum Kit")
        editor.choose_row(panel, KIT_SLOT)
        editor.shot("write-drumkit-panel.png")
        editor.close_panel(panel, "Write Drum Kit")
        editor.wait_for("the kit file to be written", road.changed(kit_path, kits_before, road.read_drumkits), 10)
        editor.no_message_box("writing the kit")
        written = road.snapshot(card)
        kits = road.read_drumkits(kit_path)

        # The third song's arrangement file cut short while the card is out: connecting says it could not be read,
        # reads the card's current song; the kit, kept, is refused there.
        road.move_card(card, away)
        editor.answer_box("the notice that the card was removed", "card-removed-again")
        with open(os.path.join(road.song_folder(away, SONG_ID), "ARRANGE2.QM0"), "r+b") as f:
            f.truncate(100)
        cut = road.snapshot(away)
        road.move_card(away, card)
        editor.click_main(*CONNECT)
        editor.answer_box("the notice that the edits' song could not be read", "song-unreadable")
        editor.no_message_box("answering the notice")
        assert editor.title().startswith(connected), editor.title()
        editor.shot("current-song-read.png")
        assert editor.looks(road.SONG_TEXT) != song_shown, "the SONG field shows the third song"
        editor.click_main(*WRITE_DRUMKIT)
        editor.answer_box("the refusal to write the kept kit", "kit-refused")
        assert editor.window_named("Write Drum Kit") is None, "the Write Drum Kit panel opened"
        editor.exit(confirm=True)
    finally:
        editor.close()

    assert road.snapshot(card) == cut, "the card changed after its third song could not be read"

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
    print("kit slot %d of song %s plays %s on TOM4; the card is unchanged once the song could not be read"
          % (KIT_SLOT, SONG_ID, sound))
    return 0


if __name__ == "__main__":
    sys.exit(main())
