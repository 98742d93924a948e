#!/usr/bin/env python3
"""Makes the wave files of the streamed-access tests with sox, and beside each readable one a
reference of its samples as python's soundfile reads them: <name>.ref, interleaved little-endian
int32 (integer files, scaled to 32 bits as soundfile scales them) or float64 (float files), and
<name>.peaks, the largest magnitude per channel in stored units (float64; unsigned 8-bit data
taken as the stored byte)."""
import subprocess
import sys

import numpy
import soundfile

out = sys.argv[1]

# name: sox options before the output file; 2 channels, 441 frames of two sines.
FILES = {
    "u8.wav": ["-b", "8", "-e", "unsigned-integer", "-t", "wavpcm"],
    "s16.wav": ["-b", "16", "-e", "signed-integer", "-t", "wavpcm"],
    "s24.wav": ["-b", "24", "-e", "signed-integer", "-t", "wavpcm"],
    "s32.wav": ["-b", "32", "-e", "signed-integer", "-t", "wavpcm"],
    "f32.wav": ["-b", "32", "-e", "floating-point", "-t", "wavpcm"],
    "f64.wav": ["-b", "64", "-e", "floating-point", "-t", "wavpcm"],
    "s16.aiff": ["-b", "16", "-e", "signed-integer", "-t", "aiff"],
    "s24.aiff": ["-b", "24", "-e", "signed-integer", "-t", "aiff"],
    "s32.aiff": ["-b", "32", "-e", "signed-integer", "-t", "aiff"],
    # The extensible form (format tag 0xFFFE with the PCM sub-format).
    "extensible24.wav": ["-b", "24", "-e", "signed-integer", "-t", "wav"],
    # Refused forms.
    "s16.aifc": ["-b", "16", "-e", "signed-integer", "-t", "aifc"],
    "s8.aiff": ["-b", "8", "-e", "signed-integer", "-t", "aiff"],
}
REFUSED = {"s16.aifc", "s8.aiff"}

for name, options in FILES.items():
    path = f"{out}/{name}"
    subprocess.run(["sox", "-D", "-n", "-r", "44100", "-c", "2"] + options + [path,
                    "synth", "441s", "sine", "440", "sine", "660", "vol", "0.9"], check=True)
    if name in REFUSED:
        continue
    dtype = "float64" if name.startswith("f") else "int32"
    data, _ = soundfile.read(path, dtype=dtype, always_2d=True)
    numpy.ascontiguousarray(data).astype("<f8" if dtype == "float64" else "<i4").tofile(path + ".ref")
    bits = int(options[1])
    if dtype == "float64":
        stored = data
    elif name.startswith("u8"):
        stored = (data >> 24) + 128
    else:
        stored = data >> (32 - bits)
    numpy.abs(stored.astype("f8")).max(axis=0).astype("<f8").tofile(path + ".peaks")
