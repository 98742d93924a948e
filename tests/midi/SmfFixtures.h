#pragma once
// Helpers of the SMF tests: files assembled from track bodies, files made by csvmidi, and a reader
// that lists every callback in the line form of data/midicsv_listing.py.
#include "midi/SmfReader.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qmtest {

using Bytes = std::vector<std::uint8_t>;

inline void AppendBigEndian(Bytes& out, std::uint32_t value, int len) {
    for (int i = len - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A header chunk (length 6) and one MTrk chunk per body, each with its body's length.
inline Bytes AssembleSmf(int format, int division, const std::vector<Bytes>& tracks, int trackCount = -1) {
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    AppendBigEndian(out, static_cast<std::uint32_t>(format), 2);
    AppendBigEndian(out, static_cast<std::uint32_t>(trackCount < 0 ? static_cast<int>(tracks.size()) : trackCount), 2);
    AppendBigEndian(out, static_cast<std::uint32_t>(division), 2);
    for (const Bytes& body : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        AppendBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

inline std::string Hex(const Bytes& bytes) {
    std::string text;
    char hex[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += text.empty() ? "" : " ";
        text += hex;
    }
    return text;
}

inline std::string SourcePath(const std::string& relative) {
    return std::string(QM_SOURCE_DIR) + "/" + relative;
}

// Runs csvmidi (expanding running status when asked) on the CSV text; empty when it failed.
inline Bytes CsvToSmf(const std::string& csv, bool expandRunningStatus = false) {
    TempDir dir;
    WriteFile(dir / "in.csv", csv);
    const std::string command = std::string("csvmidi -z ") + (expandRunningStatus ? "-x " : "") + "'" +
                                (dir / "in.csv").string() + "' '" + (dir / "out.mid").string() + "' 2>/dev/null";
    if (RunCommand(command) != 0)
        return {};
    return ReadFile(dir / "out.mid");
}

// A reader over an image that lists what it is told and notes the furthest byte it was given.
class CListingReader : public ML::CSmfReader {
public:
    explicit CListingReader(Bytes image) : m_image(std::move(image)) {}

    std::vector<std::string> lines;
    std::size_t furthest = 0;

protected:
    void OnHeader(const ML::CSmfHeader& header) override {
        m_track = 0;
        lines.push_back("0 0 H " + std::to_string(header.Format()) + " " + std::to_string(header.TrackCount()) + " " +
                        std::to_string(header.Division()));
    }
    void OnTrackHeader(const ML::CSmfTrackHeader&) override {
        ++m_track;
        m_time = 0;
        lines.push_back(std::to_string(m_track) + " 0 T");
    }
    void OnShortMessage(std::uint32_t delta, const ML::CShortMessage& message) override {
        Add(delta, "S " + Hex(message.Bytes()));
    }
    void OnLongMessage(std::uint32_t delta, const ML::CLongMessage& message) override {
        Add(delta, "X " + Hex(message.Data()));
    }
    void OnMetaEvent(std::uint32_t delta, const ML::CMetaEvent& event) override {
        Bytes all = {static_cast<std::uint8_t>(event.Type())};
        all.insert(all.end(), event.Data().begin(), event.Data().end());
        Add(delta, "M " + Hex(all));
    }
    std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) override {
        if (offset >= m_image.size())
            return {};
        count = std::min(count, m_image.size() - offset);
        furthest = std::max(furthest, offset + count);
        return std::span<const std::uint8_t>(m_image).subspan(offset, count);
    }

private:
    void Add(std::uint32_t delta, const std::string& text) {
        m_time += delta;
        lines.push_back(std::to_string(m_track) + " " + std::to_string(m_time) + " " + text);
    }

    Bytes m_image;
    int m_track = 0;
    std::uint64_t m_time = 0;
};

} // namespace qmtest
