#pragma once
// A development aid: fake songs filled with generated data that can stand in the card's song
// list, and a check that writes a song's patterns, arrangements and kits through the card-file
// writers into scratch files, reads them back and compares. The editor never creates it; the
// scratch files go to the folder given at construction and nowhere else.
#include "model/Card.h"
#include "model/Song.h"

#include <string>
#include <vector>

// Compares entity lists; each difference adds one report line (after the prefix) and makes the
// comparison false.
class CIsEqual {
public:
    explicit CIsEqual(std::string prefix) : m_prefix(std::move(prefix)) {}
    virtual ~CIsEqual() = default;

    bool Patterns(const CPatterns& a, const CPatterns& b);
    bool Arranges(const CArranges& a, const CArranges& b);
    bool Tones(const CTones& a, const CTones& b);

    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    void Report(const std::string& line);

    std::string m_prefix;
    std::vector<std::string> m_lines;
};

class AQMTest {
public:
    // The fake song kinds: cases 0 to 3, "<tick..>" and "<cloneP>".
    static constexpr int kCaseCount = 6;

    // Scratch files of the round trip are made in this folder, which must exist.
    explicit AQMTest(std::string scratchFolder) : m_scratchFolder(std::move(scratchFolder)) {}
    virtual ~AQMTest() = default;

    // Replaces the fake songs by six new ones built on the presets.
    virtual void RunCases(CQMCollection* presets);
    virtual void AddSongInfos(CSongInfos& songs) const;
    // Fills the fake song of that info with its generated data and copies it out; case 0 runs the
    // file round trip instead and answers false.
    virtual bool FindCase(const CSong::CInfo& info, CSong& song);
    // True for the folder path of a fake song ("~/[").
    virtual bool MatchesName(const CSong::CInfo& info) const;
    virtual bool Contains(const CSong::CInfo& info) const;
    // Writes and reads back patterns, arrangements and kits with their tones; true when every
    // comparison held. False without a scratch folder.
    virtual bool RunFileRoundTrip(CSong& song);

    const std::vector<CSong>& Songs() const { return m_songs; }
    const std::vector<std::string>& Report() const { return m_report; }

protected:
    std::vector<CSong> m_songs;
    std::vector<std::string> m_report;
    std::string m_scratchFolder;
};

class CQMTest : public AQMTest {
public:
    using AQMTest::AQMTest;

    ~CQMTest() override = default;
    void RunCases(CQMCollection* presets) override { AQMTest::RunCases(presets); }
    void AddSongInfos(CSongInfos& songs) const override { AQMTest::AddSongInfos(songs); }
};
