#!/usr/bin/python3
"""Writes Standard MIDI Files with Python's mido for the reader and importer tests.

Usage: make_mido_corpus.py OUTDIR
  random_f1.mid   format 1, 480 ticks per quarter, 4 tracks of every channel message kind, meta
                  events of every kind and system-exclusive messages, in a fixed pseudo-random order
  random_f0.mid   format 0, 96 ticks per quarter, the same kinds in one track
  drums_f1.mid    format 1, 240 ticks per quarter: a tempo track with 3/4, then a drum track on
                  channel 10 (kick 0-120, snare 240-300, hi-hat 480 without note-off) and a bass
                  track on channel 1; end of track at 1,440 ticks (two measures of 3/4)
"""
import os
import random
import sys

import mido


def random_track(rng, count):
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("track_name", name="track %d" % rng.randrange(100)))
    kinds = ["note_on", "note_off", "polytouch", "control_change", "program_change",
             "aftertouch", "pitchwheel", "sysex", "meta"]
    for _ in range(count):
        kind = rng.choice(kinds)
        delta = rng.choice([0, 0, 1, 5, 127, 128, 300, 16383, 16384, 2097151, 2097152])
        channel = rng.randrange(16)
        if kind in ("note_on", "note_off"):
            msg = mido.Message(kind, channel=channel, note=rng.randrange(128), velocity=rng.randrange(128), time=delta)
        elif kind == "polytouch":
            msg = mido.Message(kind, channel=channel, note=rng.randrange(128), value=rng.randrange(128), time=delta)
        elif kind == "control_change":
            msg = mido.Message(kind, channel=channel, control=rng.randrange(120), value=rng.randrange(128), time=delta)
        elif kind == "program_change":
            msg = mido.Message(kind, channel=channel, program=rng.randrange(128), time=delta)
        elif kind == "aftertouch":
            msg = mido.Message(kind, channel=channel, value=rng.randrange(128), time=delta)
        elif kind == "pitchwheel":
            msg = mido.Message(kind, channel=channel, pitch=rng.randrange(-8192, 8192), time=delta)
        elif kind == "sysex":
            msg = mido.Message(kind, data=[rng.randrange(128) for _ in range(rng.randrange(0, 200))], time=delta)
        else:
            msg = rng.choice([
                mido.MetaMessage("text", text="some text"),
                mido.MetaMessage("copyright", text="(c)"),
                mido.MetaMessage("instrument_name", name="kit"),
                mido.MetaMessage("lyrics", text="la"),
                mido.MetaMessage("marker", text="A"),
                mido.MetaMessage("cue_marker", text="cue"),
                mido.MetaMessage("set_tempo", tempo=rng.randrange(1, 0xFFFFFF)),
                mido.MetaMessage("time_signature", numerator=rng.randrange(1, 16), denominator=2 ** rng.randrange(5)),
                mido.MetaMessage("key_signature", key=rng.choice(["C", "Am", "Eb", "F#m"])),
                mido.MetaMessage("smpte_offset", hours=1, minutes=2, seconds=3, frames=4, sub_frames=5),
                mido.MetaMessage("midi_port", port=rng.randrange(128)),
                mido.MetaMessage("channel_prefix", channel=rng.randrange(16)),
                mido.MetaMessage("sequencer_specific", data=[rng.randrange(128) for _ in range(5)]),
            ]).copy(time=delta)
        track.append(msg)
    return track


def drums():
    f = mido.MidiFile(type=1, ticks_per_beat=240)
    tempo = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=600000),
                            mido.MetaMessage("time_signature", numerator=3, denominator=4),
                            mido.MetaMessage("end_of_track", time=1440)])
    drum = mido.MidiTrack([
        mido.Message("note_on", channel=9, note=36, velocity=100, time=0),
        mido.Message("note_off", channel=9, note=36, velocity=0, time=120),
        mido.Message("note_on", channel=9, note=38, velocity=90, time=120),
        mido.Message("note_on", channel=9, note=38, velocity=0, time=60),
        mido.Message("note_on", channel=9, note=42, velocity=70, time=180),
        mido.MetaMessage("end_of_track", time=0),
    ])
    bass = mido.MidiTrack([
        mido.Message("note_on", channel=0, note=36, velocity=100, time=0),
        mido.Message("note_off", channel=0, note=36, velocity=0, time=480),
        mido.MetaMessage("end_of_track", time=0),
    ])
    f.tracks.extend([tempo, drum, bass])
    return f


def main(outdir):
    rng = random.Random(530)
    f1 = mido.MidiFile(type=1, ticks_per_beat=480)
    for _ in range(4):
        f1.tracks.append(random_track(rng, 400))
    f1.save(os.path.join(outdir, "random_f1.mid"))
    f0 = mido.MidiFile(type=0, ticks_per_beat=96)
    f0.tracks.append(random_track(rng, 600))
    f0.save(os.path.join(outdir, "random_f0.mid"))
    drums().save(os.path.join(outdir, "drums_f1.mid"))


if __name__ == "__main__":
    main(sys.argv[1])
