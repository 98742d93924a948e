#pragma once
// Installs the program's wave-file support in one call at start-up: the converter through which the
// wave-file front end turns WAV and AIFF files into waves and back, and the decoded-tone store's reader
// of 16-bit wave files. Installing again replaces both with the same.
#include "sample/base/SampleAttribute.h"

#include <cstdint>
#include <string>
#include <vector>

void InstallWaveFileSupport();

// The tone store's reader: the 16-bit samples of a WAV or AIFF file exactly as stored, interleaved,
// with the file's stream attribute; false for any other sample format or a file that cannot be read.
bool ReadSixteenBitWaveFile(const std::string& path, SL::CSampleAttribute& attribute, std::vector<std::int16_t>& samples);
