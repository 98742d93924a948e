#pragma once
// Merges the tracks of a format 0 or 1 Standard MIDI File held in memory into a format-0 file with
// one track and a chosen division, in time order. Channel messages of one channel (or all) pass;
// system-exclusive and tempo events only on request; every other meta event is dropped.
// Every read stays inside the input and every write inside the output.
#include <cstddef>
#include <cstdint>

struct CSmfFormat0Request {
    const std::uint8_t* input = nullptr;
    std::size_t inputSize = 0;
    std::uint8_t* output = nullptr;
    std::size_t outputCapacity = 0;
    // Ticks per quarter note of the output (1 to 7FFF hex).
    int division = 96;
    // 0 to 15; negative lets every channel through.
    int channel = -1;
    bool keepSystemExclusive = false;
    bool keepTempo = false;
};

// The output's length in bytes; -1 for an input it refuses (not format 0 or 1, no tracks, an SMPTE
// or zero division, a malformed track, a chunk that runs past the input, a track without its end of
// track); -2 when the output is too small. Either failure leaves the output untouched.
std::int64_t ConvertSmfToFormat0(const CSmfFormat0Request& request);
