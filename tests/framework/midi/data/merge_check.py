#!/usr/bin/python3
"""Independent side of the format-0 merger tests, built on mido.

make OUT            writes a format-1 file whose three tracks interleave (480 ticks per quarter)
expect IN DIV CH SYSEX TEMPO
                    prints mido's merge of IN, filtered and rescaled as the merger should
list IN             prints the events of a (merged) file in the same form
Each line: absolute time in the output's ticks, then the event as hexadecimal bytes.
"""
import sys

import mido


def make(path):
    mid = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack([
        mido.MetaMessage('track_name', name='conductor', time=0),
        mido.MetaMessage('set_tempo', tempo=500000, time=0),
        mido.MetaMessage('time_signature', numerator=3, denominator=4, time=0),
        mido.Message('sysex', data=[0x7D, 0x01, 0x02, 0x03], time=240),
        mido.MetaMessage('set_tempo', tempo=400000, time=1000),
        mido.Message('sysex', data=[0x7D] + [i & 0x7F for i in range(200)], time=30000),
    ])
    drums = mido.MidiTrack()
    for i in range(40):
        drums.append(mido.Message('note_on', channel=9, note=36 + i % 12, velocity=100, time=0 if i == 0 else 117))
        drums.append(mido.Message('note_on', channel=9, note=36 + i % 12, velocity=0, time=3))
    other = mido.MidiTrack([
        mido.Message('program_change', channel=0, program=5, time=0),
        mido.Message('control_change', channel=0, control=7, value=100, time=5),
        mido.Message('note_on', channel=0, note=60, velocity=90, time=115),
        mido.Message('pitchwheel', channel=0, pitch=1000, time=7),
        mido.Message('note_off', channel=0, note=60, velocity=40, time=233),
        mido.Message('note_on', channel=9, note=42, velocity=64, time=1),
        mido.Message('aftertouch', channel=9, value=20, time=20000),
        mido.Message('note_off', channel=9, note=42, velocity=0, time=479),
    ])
    mid.tracks.extend([conductor, drums, other])
    mid.save(path)


def events(mid, division, channel, sysex, tempo):
    now = 0
    for msg in mido.merge_tracks(mid.tracks):
        now += msg.time
        when = division * now // mid.ticks_per_beat
        if msg.is_meta:
            if tempo and msg.type == 'set_tempo':
                yield when, 'FF51 %06X' % msg.tempo
            continue
        if msg.type == 'sysex':
            if sysex:
                yield when, bytes(msg.bytes()).hex().upper()
            continue
        if channel >= 0 and msg.channel != channel:
            continue
        yield when, bytes(msg.bytes()).hex().upper()


def main():
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    elif sys.argv[1] == 'expect':
        mid = mido.MidiFile(sys.argv[2])
        division, channel, sysex, tempo = (int(a) for a in sys.argv[3:7])
        for when, text in events(mid, division, channel, sysex, tempo):
            print(when, text)
    elif sys.argv[1] == 'list':
        mid = mido.MidiFile(sys.argv[2])
        assert mid.type == 0 and len(mid.tracks) == 1
        for when, text in events(mid, mid.ticks_per_beat, -1, 1, 1):
            print(when, text)


if __name__ == '__main__':
    main()
