#pragma once
// Reads a wave file (RIFF WAVE, else AIFF) as the decoded-tone store loads it: 16-bit samples
// only, interleaved, with the stream's description. Installed into the store by the program's
// start-up; the store calls it only for an explicit load on the user-interface thread.
#include "sample/base/SampleAttribute.h"

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be opened as a wave or its samples are not 16-bit.
bool ReadToneFile(const std::string& path, SL::CSampleAttribute& attribute, std::vector<std::int16_t>& samples);

// Makes ReadToneFile the tone store's wave-file reader.
void InstallToneFileReader();
