#!/usr/bin/env python3
"""Walks the editor as a user on a card of three songs, with ALSA's null device for sound: read the second
song, import a drum groove made by mido into the pattern and write it to a slot, take the cowbell pad's tone
away on the tone-copy panel, load a tone made by sox onto that pad and write the kit, preview the pattern,
exit. On the way the pads must show by their pixels which pad is current and which have no tone. Then read
the card's files and check that they hold the groove and the tone, and that nothing else changed.

Arguments: editor program, make_card.py, folder for the screenshots.
"""

import os
import sys
import tempfile
import time

import road

# Buttons of the main panel (centres, from the script).
PLAY_PATTERN = (20 + 16, 102 + 12)
STOP_PATTERN = (56 + 16, 102 + 12)
IMPORT_PATTERN = (188 + 44, 102 + 12)
WRITE_PATTERN = (280 + 44, 102 + 12)
TONE_LOAD = (446 + 44, 616 + 12)
TONE_COPY = (538 + 44, 616 + 12)
WRITE_DRUMKIT = (630 + 44, 616 + 12)
NO_ASSIGN = (16 + 44, 254 + 12)     # on the tone-copy panel
# The twelve pads of 52 x 52, left to right, at these left edges and top.
PAD_LEFT = {"KICK": 20, "SNARE": 80, "CL HH": 140, "OP HH": 200, "CRASH": 260, "RIDE": 320, "TOM1": 380,
            "TOM2": 440, "TOM3": 500, "TOM4": 560, "STICK": 620, "COWBELL": 680}
PAD_TOP = 648
PAD_SIZE = 52
COWBELL_PAD = (PAD_LEFT["COWBELL"] + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
TOM4_PAD = (PAD_LEFT["TOM4"] + PAD_SIZE // 2, PAD_TOP + PAD_SIZE // 2)
COWBELL = 56

SONG_ROW, SONG_ID = 1, "0002"    # BRAVO: a song without patterns
PATTERN_SLOT = 5
KIT_SLOT = 2

# The groove: two measures of 3/4 in eighths, hats throughout, kick and snare on alternate beats.
FILE_TICKS_PER_QUARTER = 480
PATTERN_TICKS_PER_QUARTER = 96
EIGHTHS = 12
KICK, SNARE, HAT = 36, 38, 42
GROOVE_COLUMNS = EIGHTHS * 2


def groove_notes():
    """Answers [(eighth, note, velocity)] of the groove."""
    notes = []
    for i in range(EIGHTHS):
        notes.append((i, HAT, 70 + i))
        if i % 6 == 0:
            notes.append((i, KICK, 120))
        elif i % 6 == 3:
            notes.append((i, SNARE, 100))
    return notes


def make_groove(path):
    import mido
    eighth = FILE_TICKS_PER_QUARTER // 2
    gate = eighth // 2
    timed = []
    for i, note, velocity in groove_notes():
        timed.append((i * eighth, 1, mido.Message("note_on", channel=9, note=note, velocity=velocity)))
        timed.append((i * eighth + gate, 0, mido.Message("note_off", channel=9, note=note, velocity=0)))
    timed.sort(key=lambda t: (t[0], t[1]))
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("time_signature", numerator=3, denominator=4, time=0))
    now = 0
    for at, _, message in timed:
        track.append(message.copy(time=at - now))
        now = at
    track.append(mido.MetaMessage("end_of_track", time=EIGHTHS * eighth - now))
    smf = mido.MidiFile(type=0, ticks_per_beat=FILE_TICKS_PER_QUARTER)
    smf.tracks.append(track)
    smf.save(path)


def main():
    program, make_card, artefacts = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="qm-card-") as folder, road.VirtualDisplay(artefacts):
        card = road.make_card(make_card, os.path.join(folder, "card"), "--songs", "3", "--events",
                              "--names", "ALPHA,BRAVO,CHARLIE", "--events-in", "1")
        groove = os.path.join(folder, "groove.mid")
        make_groove(groove)
        tone = os.path.join(folder, "cowbell.wav")
        tone_samples = road.make_tone(tone, 300)
        return walk(program, card, artefacts, groove, tone, tone_samples)


def pad_looks(pixel):
    """Answers {pad: its look}: the pixels of the column through the pad's centre, from its top edge down to
    where its label begins."""
    return {name: tuple(pixel(left + PAD_SIZE // 2, PAD_TOP + y) for y in range(PAD_SIZE // 4))
            for name, left in PAD_LEFT.items()}


def looks_apart(a, b):
    """True when two looks differ clearly: on average by more than 24 levels a pixel over the three colours."""
    difference = sum(abs(x - y) for pa, pb in zip(a, b) for x, y in zip(pa, pb))
    return difference > 24 * len(a)


def check_pads(editor, shot, current, toneless):
    """Checks that the pads fall into looks by being current and having a tone: alike within a group, clearly
    apart between groups."""
    editor.shot(shot)
    looks = pad_looks(editor.screen())
    groups = {}
    for name, look in looks.items():
        groups.setdefault((name == current, name in toneless), []).append(name)
    for names in groups.values():
        assert all(looks[n] == looks[names[0]] for n in names), "%s: %r look different" % (shot, names)
    keys = list(groups)
    for i, a in enumerate(keys):
        for b in keys[i + 1:]:
            assert looks_apart(looks[groups[a][0]], looks[groups[b][0]]), \
                "%s: %r and %r look alike" % (shot, groups[a], groups[b])


def walk(program, card, artefacts, groove, tone, tone_samples):
    song = road.song_folder(card, SONG_ID)
    pattern_path = os.path.join(song, "PATTERN.QM0")
    kit_path = os.path.join(song, "DRUMKIT.QM0")
    before = road.snapshot(card)
    patterns_before = road.read_patterns(pattern_path)
    kits_before = road.read_drumkits(kit_path)

    editor = road.Editor(program, card, artefacts, null_audio=True)
    try:
        assert not editor.audio_box_shown, "the null device did not open"
        editor.shot("main-window.png")

        editor.read_song(SONG_ROW)

        editor.open_file(IMPORT_PATTERN, groove)
        editor.no_message_box("importing the groove")
        editor.shot("imported-groove.png")
        shown = road.notes_shown(editor.screen(), GROOVE_COLUMNS)
        eighth = PATTERN_TICKS_PER_QUARTER // 2
        expected = {(i * eighth // road.TICKS_PER_COLUMN, note) for i, note, _ in groove_notes()}
        assert shown == expected, sorted(shown)
        panel = editor.open_panel(WRITE_PATTERN, "Write Pattern")
        editor.choose_row(panel, PATTERN_SLOT)
        editor.shot("write-pattern-panel.png")
        editor.close_panel(panel, "Write Pattern")
        editor.wait_for("the pattern file to be written",
                        road.changed(pattern_path, patterns_before, road.read_patterns), 10)

        # A struck pad becomes the current one; every pad of the preset kit has a tone.
        editor.click_main(*COWBELL_PAD)
        check_pads(editor, "pads-cowbell-current.png", "COWBELL", set())
        panel = editor.open_panel(TONE_COPY, "Tone Copy")
        editor.shot("tone-copy-panel.png")
        editor.close_panel(panel, "Tone Copy", NO_ASSIGN)
        editor.no_message_box("taking the tone away")
        check_pads(editor, "pads-cowbell-toneless.png", "COWBELL", {"COWBELL"})
        editor.click_main(*TOM4_PAD)
        check_pads(editor, "pads-tom4-current.png", "TOM4", {"COWBELL"})
        editor.click_main(*COWBELL_PAD)
        editor.open_file(TONE_LOAD, tone)
        editor.no_message_box("loading the tone")
        check_pads(editor, "pads-tone-loaded.png", "COWBELL", set())
        panel = editor.open_panel(WRITE_DRUMKIT, "Write Drum Kit")
        editor.choose_row(panel, KIT_SLOT)
        editor.shot("write-drumkit-panel.png")
        editor.close_panel(panel, "Write Drum Kit")
        editor.wait_for("the kit file to be written", road.changed(kit_path, kits_before, road.read_drumkits), 10)

        # The written kit, now a song kit, shows the same pads.
        check_pads(editor, "pads-song-kit.png", "COWBELL", set())

        editor.click_main(*PLAY_PATTERN)
        time.sleep(1.5)
        editor.no_message_box("starting the preview")
        editor.shot("previewing.png")
        editor.click_main(*STOP_PATTERN)
        editor.no_message_box("stopping the preview")
        # Choosing the written kit changed the arrangement's kit, which was not written: the editor asks.
        editor.exit(confirm=True)
    finally:
        editor.close()

    after = road.snapshot(card)
    # Only the second song's pattern and kit files changed, and one tone file came.
    added = sorted(set(after) - set(before))
    assert len(added) == 1 and os.path.basename(added[0]).startswith("SOUND"), added
    assert os.path.dirname(os.path.join(card, added[0])) == song, added
    for name, data in before.items():
        if not name.endswith(("SONG%s.QM0/PATTERN.QM0" % SONG_ID, "SONG%s.QM0/DRUMKIT.QM0" % SONG_ID)):
            assert after[name] == data, "%s changed" % name

    patterns = road.read_patterns(pattern_path)
    for i in range(road.PATTERN_COUNT):
        if i != PATTERN_SLOT:
            assert patterns[i] == patterns_before[i], "pattern slot %d changed" % i
    name, code, measures, events = patterns[PATTERN_SLOT]
    assert name, "the written pattern has no name"
    assert (code, measures) == ((3 - 1) + 8 * 2, 2), (code, measures)
    eighth = PATTERN_TICKS_PER_QUARTER // 2
    expected = sorted((i * eighth, note, velocity) for i, note, velocity in groove_notes())
    assert sorted((tick, note, velocity) for tick, _, note, velocity in events) == expected, events
    assert all(gate == eighth // 2 for _, gate, _, _ in events), events

    # The kit file names the song's kits as the recorder does; every pad of the other kits is kept.
    kits = road.read_drumkits(kit_path)
    assert [name for name, _ in kits] == ["SONG KIT %d" % (i + 1) for i in range(len(kits))], kits
    for i, (_, pads) in enumerate(kits):
        if i != KIT_SLOT:
            assert pads == kits_before[i][1], "kit %d changed: %r" % (i, [
                (note, kits_before[i][1].get(note), pad) for note, pad in pads.items()
                if kits_before[i][1].get(note) != pad])
    source, number = kits[KIT_SLOT][1][COWBELL][:2]
    assert source == road.SONG_SOURCE, kits[KIT_SLOT][1][COWBELL]
    sound = "SOUND%03d.QM0" % number
    assert os.path.basename(added[0]) == sound, (added, sound)
    samples, end = road.read_tone_samples(os.path.join(song, sound))
    kept = len(tone_samples) // 16 * 16
    assert samples == tone_samples[:kept] and end == kept - 1, (len(samples), kept, end)
    print("pattern slot %d holds %d groove notes; kit %d plays %s on the cowbell pad" %
          (PATTERN_SLOT, len(events), KIT_SLOT, sound))
    return 0


if __name__ == "__main__":
    sys.exit(main())
