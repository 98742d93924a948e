#pragma once
// Card folders for the model's tests, laid out by tests/model/card_fixture.py (independent of
// the editor's writers) from a JSON description.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace modeltest {

// Builds the card described by `json` inside `dir`; answers the song folder of song `songId`.
inline std::filesystem::path MakeCard(const qmtest::TempDir& dir, const std::string& json,
                                      const std::string& songId = "0001") {
    const auto description = dir / "card.json";
    qmtest::WriteFile(description, json);
    const std::string command = std::string("python3 '") + QM_SOURCE_DIR + "/tests/model/card_fixture.py' '" +
                                description.string() + "' '" + dir.Path().string() + "'";
    EXPECT_EQ(qmtest::RunCommand(command), 0) << command;
    return dir.Path() / "MARVEK" / "QM0" / ("SONG" + songId + ".QM0");
}

inline std::string Bytes(const std::filesystem::path& path) {
    const auto data = qmtest::ReadFile(path);
    return std::string(data.begin(), data.end());
}

// Writes a 4-byte little-endian field into a file image.
inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Offsets at which two byte strings differ (and every offset past the shorter one).
inline std::vector<std::size_t> DifferingOffsets(const std::string& a, const std::string& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            offsets.push_back(i);
    return offsets;
}

// Equal byte strings; on a difference, names the first differing offsets instead of the bytes.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    const auto offsets = DifferingOffsets(actual, expected);
    if (offsets.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << offsets.size() << " bytes differ (sizes " << actual.size() << ", " << expected.size() << "), first at";
    for (std::size_t i = 0; i < offsets.size() && i < 8; ++i)
        failure << ' ' << offsets[i];
    return failure;
}

// A read-only stream buffer that cannot seek, as a pipe: a reader cannot learn the length up
// front and meets the end of the bytes only while reading.
class UnseekableBuffer : public std::stringbuf {
public:
    explicit UnseekableBuffer(const std::string& bytes) : std::stringbuf(bytes, std::ios::in) {}

protected:
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

// Runs the reader on the bytes once through a seekable stream and once through an unseekable one.
inline void ForEachStream(const std::string& bytes,
                          const std::function<void(std::istream& in, const char* stream)>& read) {
    std::istringstream seekable(bytes);
    read(seekable, "seekable");
    UnseekableBuffer buffer(bytes);
    std::istream unseekable(&buffer);
    read(unseekable, "unseekable");
}

// Runs an in-place writer on a copy of the file's bytes, as the song does on the open file.
template <typename Writer>
bool WriteInPlace(const std::filesystem::path& path, Writer&& write) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    const bool ok = write(static_cast<std::ostream&>(file));
    file.close();
    return ok && !file.fail();
}

} // namespace modeltest
