#!/usr/bin/env python3
"""Lists a Standard MIDI File through midicsv as one line per piece, the form the reader tests compare:

    0 0 H <format> <tracks> <division>   header
    <track> 0 T                          track head
    <track> <time> S <hex bytes>         channel message (status filled in)
    <track> <time> M <type> <hex data>   meta event
    <track> <time> X <hex bytes>         system-exclusive message as handed on (F0 ... F7)

Times are absolute, in file ticks. Usage: midicsv_listing.py FILE.mid
"""
import subprocess
import sys

CHANNEL = {"Note_off_c": 0x80, "Note_on_c": 0x90, "Poly_aftertouch_c": 0xA0, "Control_c": 0xB0,
           "Program_c": 0xC0, "Channel_aftertouch_c": 0xD0, "Pitch_bend_c": 0xE0}
TEXT = {"Text_t": 0x01, "Copyright_t": 0x02, "Title_t": 0x03, "Instrument_name_t": 0x04,
        "Lyric_t": 0x05, "Marker_t": 0x06, "Cue_point_t": 0x07}


def unquote(field):
    """midicsv writes texts in double quotes with \\\\, \\ooo octal escapes and doubled quotes."""
    text = field.strip()
    assert text[0] == '"' and text[-1] == '"', field
    text = text[1:-1]
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text) and text[i + 1] == "\\":
            out.append(0x5C)
            i += 2
        elif c == "\\" and i + 4 <= len(text) and text[i + 1:i + 4].isdigit():
            out.append(int(text[i + 1:i + 4], 8))
            i += 4
        elif c == '"' and i + 1 < len(text) and text[i + 1] == '"':
            out.append(0x22)
            i += 2
        else:
            out.extend(c.encode("latin-1"))
            i += 1
    return bytes(out)


def system_exclusive(data):
    """The reader hands on F0 ... F7 with inner bytes below 80 hex, anything else as F0 00 F7."""
    if len(data) >= 3 and data[0] == 0xF0 and data[-1] == 0xF7 and all(b < 0x80 for b in data[1:-1]):
        return data
    return bytes([0xF0, 0x00, 0xF7])


def hexes(data):
    return " ".join("%02X" % b for b in data)


def emit(text):
    print(text.rstrip())


def main(path):
    csv = subprocess.run(["midicsv", path], check=True, capture_output=True).stdout.decode("latin-1")
    for line in csv.splitlines():
        track, time, kind, *rest = [f.strip() for f in line.split(",", 3)]
        rest = rest[0] if rest else ""
        values = [int(v) for v in rest.split(",")] if rest and not rest.lstrip().startswith('"') \
            and kind != "Key_signature" else []
        prefix = "%s %s" % (track, time)
        if kind == "Header":
            print("0 0 H %d %d %d" % tuple(values))
        elif kind == "Start_track":
            print("%s T" % prefix)
        elif kind == "End_of_file":
            pass
        elif kind in CHANNEL:
            status = CHANNEL[kind] | values[0]
            if kind == "Pitch_bend_c":
                data = [values[1] & 0x7F, values[1] >> 7]
            else:
                data = values[1:]
            print("%s S %s" % (prefix, hexes([status] + data)))
        elif kind in TEXT:
            emit("%s M %02X %s" % (prefix, TEXT[kind], hexes(unquote(rest))))
        elif kind == "End_track":
            print("%s M 2F" % prefix)
        elif kind == "Sequence_number":
            print("%s M 00 %s" % (prefix, hexes([values[0] >> 8, values[0] & 0xFF])))
        elif kind == "MIDI_port":
            print("%s M 21 %s" % (prefix, hexes(values)))
        elif kind == "Channel_prefix":
            print("%s M 20 %s" % (prefix, hexes(values)))
        elif kind == "Tempo":
            print("%s M 51 %s" % (prefix, hexes(values[0].to_bytes(3, "big"))))
        elif kind == "SMPTE_offset":
            print("%s M 54 %s" % (prefix, hexes(values)))
        elif kind == "Time_signature":
            print("%s M 58 %s" % (prefix, hexes(values)))
        elif kind == "Key_signature":
            key, mode = [f.strip() for f in rest.split(",")]
            print("%s M 59 %s" % (prefix, hexes([int(key) & 0xFF, 1 if mode == '"minor"' else 0])))
        elif kind == "Sequencer_specific":
            emit("%s M 7F %s" % (prefix, hexes(values[1:])))
        elif kind == "Unknown_meta_event":
            emit("%s M %02X %s" % (prefix, values[0], hexes(values[2:])))
        elif kind == "System_exclusive":
            print("%s X %s" % (prefix, hexes(system_exclusive(bytes([0xF0] + values[1:])))))
        elif kind == "System_exclusive_packet":
            print("%s X %s" % (prefix, hexes(system_exclusive(bytes(values[1:])))))
        else:
            sys.exit("unknown midicsv record: " + line)


if __name__ == "__main__":
    main(sys.argv[1])
