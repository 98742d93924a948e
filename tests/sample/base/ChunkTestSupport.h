#pragma once
// Helpers of the chunk tests: the Python-made fixtures, byte patching, reading a tree from bytes,
// and a watch on the largest single heap allocation (under AddressSanitizer).
#include "sample/base/FormAiffFileChunks.h"
#include "sample/base/RiffWaveFileChunks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (declared here: not every compiler ships the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#define QM_CHUNK_TEST_ALLOCATION_WATCH 1
#endif

namespace chunktest {

using Bytes = std::vector<std::uint8_t>;

// Makes the fixtures of data/make_chunk_fixtures.py once per test program.
inline const std::filesystem::path& FixtureDir() {
    static qmtest::TempDir dir;
    static const bool made = [] {
        const std::string script = std::string(QM_SOURCE_DIR) + "/tests/sample/base/data/make_chunk_fixtures.py";
        return qmtest::RunCommand("python3 '" + script + "' '" + dir.Path().string() + "'") == 0;
    }();
    EXPECT_TRUE(made) << "fixture script failed";
    return dir.Path();
}

inline Bytes Fixture(const std::string& name) {
    const auto bytes = qmtest::ReadFile(FixtureDir() / name);
    return Bytes(bytes.begin(), bytes.end());
}

inline void Put32(Bytes& bytes, std::size_t at, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * (bigEndian ? 3 - i : i)));
}

inline void Put16(Bytes& bytes, std::size_t at, std::uint16_t value, bool bigEndian) {
    bytes.at(at + (bigEndian ? 0 : 1)) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(at + (bigEndian ? 1 : 0)) = static_cast<std::uint8_t>(value);
}

// Offset of the first chunk header with this code after the 12-byte form header.
inline std::size_t FindChunkOffset(const Bytes& bytes, const std::string& code, bool bigEndian) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string here(bytes.begin() + at, bytes.begin() + at + 4);
        if (here == code)
            return at;
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= std::uint32_t{bytes[at + 4 + i]} << (8 * (bigEndian ? 3 - i : i));
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no chunk " << code;
    return 0;
}

inline std::istringstream InputOf(const Bytes& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

inline std::unique_ptr<SL::CRiffWaveFileChunks::CRiffWaveChunk> NewRiff(bool loaded = true) {
    return std::make_unique<SL::CRiffWaveFileChunks::CRiffWaveChunk>(
        std::make_shared<SL::CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory>(loaded));
}

inline std::unique_ptr<SL::CFormAiffFileChunks::CFormAiffChunk> NewAiff(bool loaded = true) {
    return std::make_unique<SL::CFormAiffFileChunks::CFormAiffChunk>(
        std::make_shared<SL::CFormAiffFileChunks::CFormAiffChunk::CDefaultChunkFactory>(loaded));
}

inline std::string Written(SL::IStreamable& object, bool* ok = nullptr) {
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    const bool written = object.Write(out);
    if (ok)
        *ok = written;
    return out.str();
}

// Standard output and error of a command line made by the test (fixed tool, test-made paths).
inline std::string ToolOutput(const std::string& commandLine) {
    qmtest::TempDir dir;
    const auto out = dir / "out.txt";
    qmtest::RunCommand(commandLine + " >'" + out.string() + "' 2>&1");
    const auto bytes = qmtest::ReadFile(out);
    return std::string(bytes.begin(), bytes.end());
}

// The values of every "label : value" line of a tool's report, in order (blanks around trimmed).
inline std::vector<std::string> ReportValues(const std::string& report, const std::string& label) {
    std::vector<std::string> values;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        auto trim = [](std::string text) {
            const auto first = text.find_first_not_of(" \t");
            const auto last = text.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        };
        if (trim(line.substr(0, colon)) == label)
            values.push_back(trim(line.substr(colon + 1)));
    }
    return values;
}

// The unsigned integers of every report line that contains `marker`, one vector per line.
inline std::vector<std::vector<std::uint64_t>> ReportLineNumbers(const std::string& report, const std::string& marker) {
    std::vector<std::vector<std::uint64_t>> rows;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(marker) == std::string::npos)
            continue;
        std::vector<std::uint64_t> numbers;
        for (std::size_t i = 0; i < line.size();) {
            if (std::isdigit(static_cast<unsigned char>(line[i]))) {
                std::size_t end = i;
                numbers.push_back(std::stoull(line.substr(i), &end));
                i += end;
            } else {
                ++i;
            }
        }
        rows.push_back(numbers);
    }
    return rows;
}

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The largest single allocation made while the watch is alive; 0 when it cannot be watched.
class AllocationWatch {
public:
    AllocationWatch() {
        Largest().store(0);
        Active().store(true);
    }
    ~AllocationWatch() { Active().store(false); }
    static bool Available() {
#ifdef QM_CHUNK_TEST_ALLOCATION_WATCH
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    std::size_t LargestAllocation() const { return Largest().load(); }

private:
    static std::atomic<std::size_t>& Largest() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static std::atomic<bool>& Active() {
        static std::atomic<bool> active{false};
        return active;
    }
    static void OnMalloc(const volatile void*, std::size_t size) {
        if (!Active().load(std::memory_order_relaxed))
            return;
        std::size_t seen = Largest().load(std::memory_order_relaxed);
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}
};

} // namespace chunktest
