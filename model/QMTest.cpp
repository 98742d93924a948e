/*
 * Builds a set of fake test songs, one per case number, each identified by a folder path starting
 * with "~/[". A song is filled with its case data only when it is looked up. Case 0 instead runs a
 * write-and-read round trip of the pattern, arrangement and drum kit files through a scratch
 * folder and collects difference reports from CIsEqual. RunCases must come first: FindCase,
 * Contains and AddSongInfos all work on the songs it stores, and a case's number is its position
 * in that list.
 */
#include "model/QMTest.h"

#include "model/ArrangeFile.h"
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"
#include "model/ToneFile.h"

#include "foundation/FileOperation.h"
#include "foundation/StringConversion.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr int kTickCase = 4;
constexpr int kCloneCase = 5;

// Cases 4 and 5 have fixed names; every other case is "<test-" plus its number plus ">", for
// example "<test-2>".
std::string CaseName(int kind) {
    if (kind == kTickCase)
        return "<tick..>";
    if (kind == kCloneCase)
        return "<cloneP>";
    return U::FormatString("%s%d>", "<test-", kind);
}

// Every test event has gate 24. The row picks one of 12 instrument notes, so rows 0 and 12 give
// the same note.
CPattern::CEvent Event(std::uint32_t tick, int row, std::uint8_t velocity) {
    return {tick, 24, InstrumentNote(row % 12), velocity};
}

// Overwrites the case song's patterns, arrangements, tones or kits. Case 0 and unknown cases
// change nothing.
void FillCase(int kind, CSong& song, CQMCollection* presets) {
    CPatterns& patterns = song.Patterns();
    switch (kind) {
    case 1:
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            CPattern& p = patterns[i];
            p.SetTimeSignatureCode(16);
            p.SetMeasureCount(1);
            // Two events per pattern. The second sits at tick i / 10 * 10 + 2 with velocity 0, so
            // patterns 30 to 39 all place it at tick 32.
            p.Events() = {Event(0, 0, 95), Event(static_cast<std::uint32_t>(i / 10 * 10 + 2), 1, 0)};
        }
        for (CArrange& arrange : song.Arranges())
            arrange.Steps() = {{0, 1200, 1, 0, 998}, {998, 1200, 1, 0, 1}};
        break;
    case 2:
        for (CPattern& p : patterns) {
            p.SetTimeSignatureCode(16);
            p.SetMeasureCount(8);
            p.Events().clear();
            for (int k = 0; k < 14; ++k)
                p.Events().push_back(Event(static_cast<std::uint32_t>(48 * k), k, k < 13 ? 1 + 10 * k : 127));
        }
        break;
    case 3: {
        CPattern& p = patterns[0];
        p.SetTimeSignatureCode(16);
        p.SetMeasureCount(100);
        p.Events().clear();
        // Only pattern 0 is changed; it gets the maximum event count, one event per tick.
        for (std::uint32_t t = 0; t < CPattern::kMaxEvents; ++t)
            p.Events().push_back(Event(t, static_cast<int>(t), 20));
        break;
    }
    case kTickCase: {
        for (std::size_t i = 1; i < patterns.size(); ++i) {
            CPattern& p = patterns[i];
            p.SetMeasureCount(1);
            // Patterns from 1 onward cycle through time signature codes 0 to 31. Pattern 0 is set
            // separately below.
            p.SetTimeSignatureCode(static_cast<std::int32_t>(i % 32));
            p.Events().clear();
            const std::uint32_t step = static_cast<std::uint32_t>(i + 1);
            const auto ticks = static_cast<std::uint32_t>(p.TicksPerMeasure());
            // One event every i + 1 ticks until the end of one measure or 48 events.
            // TicksPerMeasure is read after the new code is set, so it reflects that code.
            for (std::uint32_t t = 0; t < ticks && p.Events().size() < 48; t += step)
                p.Events().push_back(Event(t, static_cast<int>(t), 64));
        }
        CPattern& first = patterns[0];
        first.SetMeasureCount(999);
        first.SetTimeSignatureCode(19);
        first.Events().clear();
        // The other patterns' slot use is taken once, after pattern 0 has been emptied.
        const std::int32_t others = patterns.EventSlotsUsed(0);
        // Groups of four events are added every 24 ticks while the other slots, the events so far,
        // the next four and one more slot stay within 4,895.
        for (std::uint32_t t = 0; others + static_cast<std::int32_t>(first.Events().size()) + 4 + 1 <= 4895; t += 24)
            for (int row = 0; row < 4; ++row)
                first.Events().push_back(Event(t, row, 100));
        const std::uint16_t tempos[] = {600, 900, 300, 1200};
        CArrange::CMap steps;
        for (std::uint16_t k = 0; k < 10; ++k)
            steps.push_back({static_cast<std::uint16_t>(k), tempos[k % 4], 1, static_cast<std::uint16_t>(k + 1), 1});
        song.Arranges()[0].Steps() = steps;
        break;
    }
    case kCloneCase:
        // Without a preset collection, the song is left as RunCases built it.
        if (!presets)
            break;
        // Song patterns take presets from index 100 on, arrangements from 10 on and kits from 4
        // on; each copy stops when either list runs out.
        for (std::size_t i = 0; i < patterns.size() && 100 + i < presets->Patterns().size(); ++i)
            patterns[i] = presets->Patterns()[100 + i];
        for (std::size_t i = 0; i < song.Arranges().size() && 10 + i < presets->Arranges().size(); ++i)
            song.Arranges()[i] = presets->Arranges()[10 + i];
        song.Tones() = presets->Tones();
        // The preset tone list is copied, then resized to the song's tone count.
        song.Tones().resize(CSong::kToneCount);
        for (std::size_t i = 0; i < song.DrumKits().size() && 4 + i < presets->DrumKits().size(); ++i)
            song.DrumKits()[i] = presets->DrumKits()[4 + i];
        // Rebinds the copied kits to the song's own tones, with the presets as the second source.
        song.DrumKits().BindTones(&song.Tones(), presets);
        break;
    default:
        break;
    }
}

// Creates the scratch file empty, writes with the writer, then appends a marker text.
template <typename Writer>
bool WriteScratch(const std::string& path, Writer&& writer) {
    {
        // The first stream only creates or truncates the file. The second opens the same file for
        // reading and writing, because the writers update an existing file in place.
        std::ofstream create(path, std::ios::binary | std::ios::trunc);
        if (!create)
            return false;
    }
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    // If the writer fails, false is returned and no marker is appended.
    if (!out || !writer(out))
        return false;
    // The marker goes after whatever the writer left, at the real end of the file.
    out.seekp(0, std::ios::end);
    out << "<dummy/>";
    return static_cast<bool>(out);
}

} // namespace

void CIsEqual::Report(const std::string& line) {
    m_lines.push_back(m_prefix + line);
}

bool CIsEqual::Patterns(const CPatterns& a, const CPatterns& b) {
    bool equal = true;
    // Only measure counts are compared, and only over the shorter list's length; a size difference
    // is not reported.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i].MeasureCount() != b[i].MeasureCount()) {
            Report(U::FormatString("differ MeasureCount() %d <-> %d \n", a[i].MeasureCount(), b[i].MeasureCount()));
            equal = false;
        }
    return equal;
}

bool CIsEqual::Arranges(const CArranges& a, const CArranges& b) {
    if (a.size() != b.size()) {
        Report(U::FormatString("differ CArrange count %d <-> %d \n", static_cast<int>(a.size()), static_cast<int>(b.size())));
        return false;
    }
    bool equal = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].KitGroup() != b[i].KitGroup()) {
            Report(U::FormatString("differ KitGroup() %d <-> %d \n", a[i].KitGroup(), b[i].KitGroup()));
            equal = false;
        }
        if (a[i].KitNumber() != b[i].KitNumber()) {
            Report(U::FormatString("differ KitNumber() %d <-> %d \n", a[i].KitNumber(), b[i].KitNumber()));
            equal = false;
        }
        const CArrange::CMap& sa = a[i].Steps();
        const CArrange::CMap& sb = b[i].Steps();
        if (sa.size() != sb.size()) {
            Report(U::FormatString("differ CArrange::CMap count %d <-> %d \n", static_cast<int>(sa.size()),
                                   static_cast<int>(sb.size())));
            equal = false;
            // When the step counts differ, the steps themselves are not compared.
            continue;
        }
        for (std::size_t k = 0; k < sa.size(); ++k)
            if (sa[k].MeasureCount() != sb[k].MeasureCount()) {
                Report(U::FormatString("differ MeasureCount() %d <-> %d \n", sa[k].MeasureCount(), sb[k].MeasureCount()));
                equal = false;
            }
    }
    return equal;
}

bool CIsEqual::Tones(const CTones& a, const CTones& b) {
    if (a.size() != b.size()) {
        Report(U::FormatString("differ CTone count %d <-> %d \n", static_cast<int>(a.size()), static_cast<int>(b.size())));
        return false;
    }
    bool equal = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool differs = false;
        if (a[i].FileName() != b[i].FileName()) {
            Report(U::FormatString("differ FileName() '%s' <-> '%s' \n", a[i].FileName().c_str(), b[i].FileName().c_str()));
            differs = true;
        }
        if (a[i].Id() != b[i].Id()) {
            Report(U::FormatString("differ Id() '%s' <-> '%s' \n", a[i].Id().c_str(), b[i].Id().c_str()));
            differs = true;
        }
        // After all differences of one tone, a single trailer line names the tone's index.
        if (differs) {
            Report(U::FormatString(" <--- tone %d \n", static_cast<int>(i)));
            equal = false;
        }
    }
    return equal;
}

void AQMTest::RunCases(CQMCollection* presets) {
    // Drops any earlier songs. Each case song is built fresh with the presets, emptied kits and
    // numbered names such as "Patt.001" and "Tone.001".
    m_songs.clear();
    for (int kind = 0; kind < kCaseCount; ++kind) {
        CSong song(presets);
        for (CDrumKit& kit : song.DrumKits())
            kit.ResetPads();
        for (std::size_t i = 0; i < song.Patterns().size(); ++i)
            song.Patterns()[i].SetName(U::FormatString("Patt.%03d", static_cast<int>(i + 1)));
        for (std::size_t i = 0; i < song.Arranges().size(); ++i)
            song.Arranges()[i].SetRawName(U::FormatString("Arrange%d", static_cast<int>(i + 1)));
        for (std::size_t i = 0; i < song.Tones().size(); ++i)
            song.Tones()[i].id = U::FormatString("Tone.%03d", static_cast<int>(i + 1));
        CSong::CInfo info;
        info.SetName(CaseName(kind));
        // The folder path gets "~/[" plus the case name plus "]", which is the prefix MatchesName
        // looks for.
        AppendSlash(info.folderPath, U::FormatString("%s%s]", "~/[", CaseName(kind).c_str()));
        // Only the clone case is marked write-protected.
        if (kind == kCloneCase)
            info.writeProtected = 1;
        song.SetInfo(info);
        m_songs.push_back(song);
    }
}

void AQMTest::AddSongInfos(CSongInfos& songs) const {
    for (const CSong& song : m_songs)
        songs.push_back(song.Info());
}

bool AQMTest::MatchesName(const CSong::CInfo& info) const {
    // Test songs are recognised by the "~/[" prefix of their folder path alone.
    return info.folderPath.rfind("~/[", 0) == 0;
}

bool AQMTest::Contains(const CSong::CInfo& info) const {
    return std::any_of(m_songs.begin(), m_songs.end(), [&](const CSong& song) { return song.Info() == info; });
}

bool AQMTest::FindCase(const CSong::CInfo& info, CSong& song) {
    const auto it = std::find_if(m_songs.begin(), m_songs.end(), [&](const CSong& s) { return s.Info() == info; });
    if (it == m_songs.end())
        return false;
    // The case number is the song's position, because RunCases stores one song per case in order.
    const auto kind = static_cast<int>(it - m_songs.begin());
    CSong& fake = m_songs[static_cast<std::size_t>(kind)];
    // Case 0 runs the file round trip on its stored song and returns false, so no song is handed
    // to the caller.
    if (kind == 0) {
        RunFileRoundTrip(fake);
        return false;
    }
    // The case is refilled on every lookup; the stored song keeps the filled data, and the caller
    // gets a copy.
    FillCase(kind, fake, fake.Presets());
    song = fake;
    return true;
}

bool AQMTest::RunFileRoundTrip(CSong& song) {
    m_report.clear();
    // Without an existing scratch folder, nothing is written, the report stays empty and false is
    // returned.
    if (m_scratchFolder.empty() || !GT::DirectoryExists(m_scratchFolder))
        return false;
    std::string folder;
    AppendSlash(folder, m_scratchFolder);
    bool result = true;
    const auto compare = [&](const char* prefix, auto&& same) {
        CIsEqual equal(prefix);
        // same is called before "&& result", so every comparison runs even after an earlier
        // failure. The file steps below use the same order, so each of them still runs.
        result = same(equal) && result;
        m_report.insert(m_report.end(), equal.Lines().begin(), equal.Lines().end());
    };

    // Patterns are written and read back; their comparison is left out.
    const std::string patternPath = folder + "test.tempPatterns";
    result = WriteScratch(patternPath, [&](std::iostream& s) { return WritePatternFile(s, song.Patterns()); }) && result;
    {
        std::ifstream in(patternPath, std::ios::binary);
        // Reading back replaces the song's patterns with those from the file.
        result = ReadPatternFile(in, song.Patterns()) && result;
    }

    // Snapshot taken before writing. The first comparison shows whether writing changed the song's
    // arrangements, and the second whether reading them back and trimming end steps restores them.
    const CArranges arranges = song.Arranges();
    const std::string arrangePath = folder + "test.tempArranges";
    result = WriteScratch(arrangePath, [&](std::iostream& s) { return WriteArrangeFile(s, song.Arranges()); }) && result;
    compare("-[befor]-- ", [&](CIsEqual& e) { return e.Arranges(arranges, song.Arranges()); });
    {
        std::ifstream in(arrangePath, std::ios::binary);
        result = ReadArrangeFile(in, song.Arranges()) && result;
        for (CArrange& arrange : song.Arranges())
            arrange.TrimEndSteps();
    }
    compare("-[after]-- ", [&](CIsEqual& e) { return e.Arranges(arranges, song.Arranges()); });

    const CTones tones = song.Tones();
    const std::string kitPath = folder + "test.tempDrumKits";
    RemoveFreeToneFiles(folder, song.Tones(), &song.DrumKits());
    result = WriteScratch(kitPath, [&](std::iostream& s) { return WriteDrumKitFile(s, song.DrumKits()); }) && result;
    compare("-[befor]-- ", [&](CIsEqual& e) { return e.Tones(tones, song.Tones()); });
    {
        std::ifstream in(kitPath, std::ios::binary);
        // The tones are read before the kit file and outside the && chain, so they load even when
        // reading the kits fails. The kits are then rebound to the tones just read.
        const bool tonesRead = ReadSongTones(folder, song.Tones());
        result = ReadDrumKitFile(in, song.DrumKits()) && tonesRead && result;
        song.DrumKits().BindTones(&song.Tones(), song.Presets());
    }
    compare("-[after]-- ", [&](CIsEqual& e) { return e.Tones(tones, song.Tones()); });
    return result;
}
