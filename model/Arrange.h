#pragma once
// An arrangement: up to 50 steps, each playing a preset or song pattern for a number of
// measures at its own tempo, and the drum kit it plays with. After every operation the starts
// are the running sums of the lengths and the last step lasts its pattern's measure count.
// CArrangeMapOperator adds the guarded edits the arrangement editor uses: a refused edit
// leaves the steps as they were and says why through an error code.
#include "model/Pattern.h"
#include "model/QMEntity.h"
#include "model/SongRef.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CArrange : public AQMEntity {
public:
    static constexpr std::size_t kMaxSteps = 50;
    static constexpr int kMeasureLimit = 999;

    struct CStep {
        std::uint16_t start = 0;      // first measure, 0-based
        std::uint16_t tempo = 1200;   // tenths of a beat per minute
        std::uint8_t source = 0;      // 0 preset pattern, other values song pattern
        std::uint16_t number = 0;     // 0-based pattern index in that collection
        std::int32_t length = 1;      // measures played
        CSongRef song = nullptr;      // the song of a song pattern; none for a preset pattern

        std::int32_t MeasureCount() const { return length; }
        // True when the start, the tempo or the pattern number is 0xFFFF.
        bool IsEndMarker() const { return start == 0xFFFF || tempo == 0xFFFF || number == 0xFFFF; }
        bool operator==(const CStep&) const = default;
    };
    using CMap = std::vector<CStep>;

    // An arrangement record and its step records as a card or preset table holds them.
    struct CStepRecord {
        std::uint16_t start = 0;
        std::uint16_t tempo = 0;
        std::uint8_t source = 0;
        std::uint16_t number = 0;
        bool IsEndMarker() const { return start == 0xFFFF || tempo == 0xFFFF || number == 0xFFFF; }
    };
    struct CCardRecord {
        std::string_view name; // 8 bytes
        std::uint8_t kitGroup = 0;
        std::uint8_t kitNumber = 0;
    };

    CArrange() = default;
    // Steps are taken from the first record up to the first end marker or the end of the span;
    // each lasts until the next record's start (at least 1 measure), the last 1 measure.
    CArrange(const CCardRecord& record, std::span<const CStepRecord> steps);

    std::uint8_t KitGroup() const { return m_kitGroup; }
    std::uint8_t KitNumber() const { return m_kitNumber; }
    // The song of a song kit (group other than 0); none for a preset kit.
    const CSongRef& KitSong() const { return m_kitSong; }
    void SetKit(std::uint8_t group, std::uint8_t number, CSongRef song);
    const CMap& Steps() const { return m_steps; }
    CMap& Steps() { return m_steps; }

    // Queries; a step is addressed by the measure at which it starts.
    CStep* FindStep(int measure);
    const CStep* FindStep(int measure) const;
    bool HasStepAt(int measure) const;
    bool HasSeveralSteps() const { return m_steps.size() >= 2; }
    std::int32_t TotalLength(int excludedMeasure = -1) const;
    int PreviousStepStart(int measure) const;
    int LastStepStart() const;
    int FirstStepTempo() const;
    int CommonTempo() const;

    // Edits. A song pattern set here belongs to the given song; `unchanged` tells whether the
    // step already played that pattern of that song.
    CStep* SetStepPattern(int measure, std::string_view text, const CSongRef& song,
                          bool* unchanged = nullptr);
    CStep* SetStepTempo(int measure, std::uint16_t tempo);
    bool SetAllTempos(std::uint16_t tempo);
    void UpdateStepStarts();
    void TrimEndSteps();

private:
    std::uint8_t m_kitGroup = 0;
    std::uint8_t m_kitNumber = 0;
    CSongRef m_kitSong;
    CMap m_steps;
};

class CArranges : public std::vector<CArrange> {
public:
    using std::vector<CArrange>::vector;
    virtual ~CArranges() = default;
};

// Guarded step edits on an arrangement it does not own. Error codes: 1 refused, 0 done,
// 2 the arrangement already has 50 steps, 3 the last step would start at measure 999 or later.
class CArrangeMapOperator {
public:
    explicit CArrangeMapOperator(CArrange* arrange) : m_arrange(arrange) {}

    bool ChangeLength(int measure, int delta, int& error);
    bool ReplaceStep(int measure, const CArrange::CStep& step, int& error);
    bool RemoveStep(int measure);
    bool MoveStep(int fromMeasure, int toMeasure, int& error);
    bool AppendStep(const CArrange::CStep& step, int& error);
    bool InsertStep(int measure, const CArrange::CStep* step, int& error, bool lengthOne = false);
    bool CheckLastStart(int& error) const;

private:
    template <typename Edit>
    bool Guarded(int& error, Edit&& edit);
    void Done(int& error);

    CArrange* m_arrange;
};

// The step's pattern from the preset (source 0) or song collection of the registered reference.
const CPattern* ResolveStepPattern(const CArrange::CStep& step);

// "P12", "s150", "12" (default source): a 1-based number clamped to the collection's size.
bool ParsePatternReference(std::string_view text, std::uint8_t& source, std::uint16_t& number,
                           std::uint8_t defaultSource);
// Beats per minute as typed; false for 0, non-numbers and non-finite numbers.
bool ParseTempo(const std::string& text, int& tempo);
std::string FormatPatternReference(std::uint8_t source, std::uint16_t number);
std::string FormatOneBasedNumber(int n);
std::string FormatTempo(int tempo);
