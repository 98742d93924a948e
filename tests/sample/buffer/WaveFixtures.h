/*
 * Test helpers for wave files. The fixture files come from a Python script run once per test
 * program into a temporary folder, and only when sox and a python3 that imports numpy and
 * soundfile are present; otherwise the folder path is empty and QM_REQUIRE_WAVE_FIXTURES skips the
 * test. The byte helpers build small RIFF WAVE files in memory, writing header fields through Put
 * in either byte order.
 */
#pragma once
// The sox-made wave files of the streamed-access tests, with soundfile's reading of their samples,
// made once per test program; and small byte-built files.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace buffertest {

using Bytes = std::vector<std::uint8_t>;

// An interpreter that has numpy and soundfile, or empty.
inline const std::string& PythonWithSoundfile() {
    // Probed once per program: the first candidate that imports both modules is kept, and an empty
    // string marks that none did.
    static const std::string python = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            if (qmtest::RunCommand(std::string(candidate) + " -c 'import numpy, soundfile' >/dev/null 2>&1") == 0)
                return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

// The folder of data/make_wave_fixtures.py's files; empty when sox or soundfile is missing.
inline std::filesystem::path WaveFixtureDir() {
    // The static TempDir holds the files until the program ends. `made` runs the script at most
    // once, so every caller shares one set of files, or one failure.
    static qmtest::TempDir dir;
    static const bool made = [] {
        if (PythonWithSoundfile().empty() || !qmtest::HaveTool("sox"))
            return false;
        const std::string script = std::string(QM_SOURCE_DIR) + "/tests/sample/buffer/data/make_wave_fixtures.py";
        return qmtest::RunCommand(PythonWithSoundfile() + " '" + script + "' '" + dir.Path().string() + "'") == 0;
    }();
    // An empty path means either that a tool is missing or that the script failed.
    return made ? dir.Path() : std::filesystem::path();
}

#define QM_REQUIRE_WAVE_FIXTURES()                                                                           \
    if (buffertest::WaveFixtureDir().empty())                                                                \
    GTEST_SKIP() << "sox or python3 soundfile missing (tools/install-deps.sh --test)"

// Reads the whole file as native values of T; trailing bytes that do not make a whole value are
// dropped, so a 10-byte file read as int32 gives 2 values.
template <class T> std::vector<T> ReadValues(const std::filesystem::path& path) {
    const auto bytes = qmtest::ReadFile(path);
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// Writes the low `size` bytes of value at offset `at` in the chosen byte order; for example value
// 0x1234 with size 2, big-endian, gives 0x12 then 0x34. at() throws std::out_of_range rather than
// writing past the end.
inline void Put(Bytes& bytes, std::size_t at, std::uint32_t value, int size, bool bigEndian) {
    for (int i = 0; i < size; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? size - 1 - i : i)));
}

// The inverse of Put: assembles `size` bytes from `at` into the low bytes of the result.
inline std::uint32_t Get(const Bytes& bytes, std::size_t at, int size, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint32_t{bytes.at(at + i)} << (8 * (bigEndian ? size - 1 - i : i));
    return value;
}

// A canonical 44-byte-header RIFF WAVE file of 16-bit PCM, then `trailer` after the data chunk.
inline Bytes RiffWave16(int channels, const std::vector<std::int16_t>& samples, const Bytes& trailer = {}) {
    // Two bytes per 16-bit sample, counting all channels' samples together.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes bytes(44);
    // The literal lays down the RIFF, WAVE and fmt tags and the fmt chunk's length; the RIFF size
    // bytes are left zero here and written next.
    std::memcpy(bytes.data(), "RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20);
    // The RIFF size counts everything after its own eight bytes: the 4-byte WAVE tag, the 24-byte
    // fmt chunk and the 8-byte data chunk header make 36, plus data and trailer. Six samples and
    // no trailer give 36 + 12 = 48.
    Put(bytes, 4, 36 + dataBytes + static_cast<std::uint32_t>(trailer.size()), 4, false);
    // Format tag 1 is integer PCM.
    Put(bytes, 20, 1, 2, false);
    Put(bytes, 22, channels, 2, false);
    Put(bytes, 24, 44100, 4, false);
    // Byte rate is rate * 2 * channels, 176400 for stereo; the block alignment written next is one
    // frame's bytes, 2 * channels.
    Put(bytes, 28, 44100 * 2 * channels, 4, false);
    Put(bytes, 32, 2 * channels, 2, false);
    Put(bytes, 34, 16, 2, false);
    std::memcpy(bytes.data() + 36, "data", 4);
    Put(bytes, 40, dataBytes, 4, false);
    // Each sample goes out little-endian, low byte first, after the 44-byte header.
    for (const std::int16_t s : samples) {
        bytes.push_back(static_cast<std::uint8_t>(s));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
    }
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

} // namespace buffertest
