/*
 * Builds arrangements from card records, answers queries by a step's start measure, and edits
 * steps while keeping starts consistent. It also supplies the parsing and formatting of pattern
 * references and tempos. CArrangeMapOperator runs each edit except RemoveStep through Guarded,
 * which copies the step vector, runs the edit and then checks the last start. If either fails, it
 * puts the copy back. Successful edits end in Done, which recomputes the starts and marks the
 * arrangement modified.
 */
#include "model/Arrange.h"

#include "model/Collection.h"

#include "foundation/StringConversion.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Top 1-based pattern numbers that ParsePatternReference clamps to; the preset one also stands for
// a positive overflow in ParseDecimal.
constexpr int kSongPatternCount = 100;
constexpr int kPresetPatternCount = 327;

using Step = CArrange::CStep;

std::int32_t LastStepLength(const Step& step) {
    // Falls back to 1 measure when no collection is registered or the pattern is missing.
    const CPattern* pattern = ResolveStepPattern(step);
    return pattern ? pattern->MeasureCount() : 1;
}

// A decimal number; 0 when nothing parses. Never read as octal.
long ParseDecimal(std::string_view text) {
    // strtol needs a terminated string, and a string_view need not be terminated.
    const std::string copy(text);
    // Cleared so that an ERANGE left by an earlier call is not taken for an overflow here.
    errno = 0;
    const long value = std::strtol(copy.c_str(), nullptr, 10);
    // A negative overflow becomes -1, which ParsePatternReference rejects; a positive one becomes
    // the preset count, which clamps to the top. Text with no digits gives 0, and trailing
    // non-digits are ignored ("12ab" is 12).
    return errno == ERANGE ? (value < 0 ? -1 : kPresetPatternCount) : value;
}

} // namespace

CArrange::CArrange(const CCardRecord& record, std::span<const CStepRecord> steps)
    : m_kitGroup(record.kitGroup), m_kitNumber(record.kitNumber) {
    // The name is cut or space-padded to 8 characters and ends in a NUL, 9 in all: "DRUMS" becomes
    // "DRUMS" plus three spaces plus NUL.
    std::string name(record.name.substr(0, std::min<std::size_t>(record.name.size(), 8)));
    name.resize(8, ' ');
    name.push_back('\0');
    m_name = std::move(name);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CStepRecord& r = steps[i];
        Step step{r.start, r.tempo, r.source, r.number, 1};
        // The loop breaks right after pushing this step, so an end marker and any records after it
        // are never taken.
        const bool last = i + 1 >= steps.size() || steps[i + 1].IsEndMarker();
        if (!last)
            step.length = std::max(1, static_cast<int>(steps[i + 1].start) - static_cast<int>(r.start));
        m_steps.push_back(step);
        if (last)
            break;
    }
}

// Linear search for the first step starting at `measure`. The pointer lasts only until the vector
// is next resized.
Step* CArrange::FindStep(int measure) {
    const auto it = std::find_if(m_steps.begin(), m_steps.end(), [measure](const Step& s) { return s.start == measure; });
    return it == m_steps.end() ? nullptr : &*it;
}

const Step* CArrange::FindStep(int measure) const {
    // Reuses the non-const search, which changes nothing.
    return const_cast<CArrange*>(this)->FindStep(measure);
}

// Assumes strictly increasing starts and stops early. Starts 0, 4, 2 asked about 2 give false at
// the third step, because 2 is not above 4.
bool CArrange::HasStepAt(int measure) const {
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (i > 0 && m_steps[i].start <= m_steps[i - 1].start)
            return false;
        if (m_steps[i].start > measure)
            return false;
        if (m_steps[i].start == measure)
            return true;
    }
    return false;
}

std::int32_t CArrange::TotalLength(int excludedMeasure) const {
    // Summed in 64 bits and clamped into int32. The default -1 excludes nothing, because starts
    // are unsigned 16-bit values.
    std::int64_t total = 0;
    for (const Step& step : m_steps)
        if (step.start != excludedMeasure)
            total += step.length;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

// Returns -1 both for the first step and when no step starts at `measure`.
int CArrange::PreviousStepStart(int measure) const {
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].start == measure)
            return i == 0 ? -1 : m_steps[i - 1].start;
    return -1;
}

int CArrange::LastStepStart() const {
    return m_steps.empty() ? -1 : m_steps.back().start;
}

int CArrange::FirstStepTempo() const {
    return m_steps.empty() ? 0 : m_steps.front().tempo;
}

// Returns 0 when there are no steps or the tempos differ: 1200, 1200 gives 1200, but 1200, 1000
// gives 0. FormatTempo shows 0 as empty text.
int CArrange::CommonTempo() const {
    if (m_steps.empty())
        return 0;
    const std::uint16_t tempo = m_steps.front().tempo;
    return std::all_of(m_steps.begin(), m_steps.end(), [tempo](const Step& s) { return s.tempo == tempo; }) ? tempo : 0;
}

void CArrange::SetKit(std::uint8_t group, std::uint8_t number, CSongRef song) {
    m_kitGroup = group;
    m_kitNumber = number;
    // A preset kit (group 0) never keeps a song.
    m_kitSong = group != 0 ? std::move(song) : nullptr;
}

Step* CArrange::SetStepPattern(int measure, std::string_view text, const CSongRef& song, bool* unchanged) {
    Step* step = FindStep(measure);
    if (!step)
        return nullptr;
    std::uint8_t source = step->source;
    std::uint16_t number = step->number;
    // The step's own source is the default, so plain digits keep it a preset or song pattern; on
    // rejection nothing changes and null is returned.
    if (!ParsePatternReference(text, source, number, step->source))
        return nullptr;
    const CSongRef stepSong = source != 0 ? song : nullptr;
    // Compared before the assignments below overwrite the old values.
    if (unchanged)
        *unchanged = source == step->source && number == step->number && stepSong == step->song;
    step->source = source;
    step->number = number;
    step->song = stepSong;
    // Needed because the last step's length follows its pattern's measure count, which may change
    // with the pattern.
    UpdateStepStarts();
    SetModified(true);
    return step;
}

Step* CArrange::SetStepTempo(int measure, std::uint16_t tempo) {
    Step* step = FindStep(measure);
    if (!step)
        return nullptr;
    // Tempo does not affect lengths, so the starts are not recomputed.
    step->tempo = tempo;
    SetModified(true);
    return step;
}

// Does not mark the arrangement modified; the result tells the caller whether any tempo differed.
bool CArrange::SetAllTempos(std::uint16_t tempo) {
    bool changed = false;
    for (Step& step : m_steps)
        if (step.tempo != tempo) {
            step.tempo = tempo;
            changed = true;
        }
    return changed;
}

// Starts become running sums of the lengths: lengths 4, 2, 8 give starts 0, 4, 6. Then the last
// step's length is set to its pattern's measure count, which moves no start. The arrangement is
// marked modified only if something changed.
void CArrange::UpdateStepStarts() {
    bool changed = false;
    std::uint16_t start = 0;
    for (Step& step : m_steps) {
        changed |= step.start != start;
        step.start = start;
        start = static_cast<std::uint16_t>(start + step.length);
    }
    if (!m_steps.empty()) {
        const std::int32_t length = LastStepLength(m_steps.back());
        changed |= m_steps.back().length != length;
        m_steps.back().length = length;
    }
    if (changed)
        SetModified(true);
}

void CArrange::TrimEndSteps() {
    // Removes only trailing end markers and marks the arrangement modified for each one.
    while (!m_steps.empty() && m_steps.back().IsEndMarker()) {
        m_steps.pop_back();
        SetModified(true);
    }
    UpdateStepStarts();
}

template <typename Edit>
bool CArrangeMapOperator::Guarded(int& error, Edit&& edit) {
    // Preset to 1 so that a failing edit that sets nothing reports a refusal; a null arrangement
    // refuses without running the edit.
    error = 1;
    if (!m_arrange)
        return false;
    // A full copy taken before the edit, so any refusal restores the steps exactly.
    const CArrange::CMap saved = m_arrange->Steps();
    if (!edit()) {
        // An edit that fails after error was set to 0 still reports a refusal.
        if (error == 0)
            error = 1;
        m_arrange->Steps() = saved;
        return false;
    }
    // Runs after the edit's Done, so it checks the recomputed last start.
    if (!CheckLastStart(error)) {
        m_arrange->Steps() = saved;
        return false;
    }
    error = 0;
    return true;
}

void CArrangeMapOperator::Done(int& error) {
    // Must come before CheckLastStart, which reads the recomputed starts.
    m_arrange->UpdateStepStarts();
    m_arrange->SetModified(true);
    error = 0;
}

bool CArrangeMapOperator::ChangeLength(int measure, int delta, int& error) {
    return Guarded(error, [&] {
        auto& steps = m_arrange->Steps();
        // Refuses when the starts are not strictly increasing, before anything is changed.
        for (std::size_t i = 1; i < steps.size(); ++i)
            if (steps[i].start <= steps[i - 1].start)
                return false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].start == measure) {
                // The new length is clamped to 0..999 in 64 bits: length 3 with delta -5 clamps to
                // 0 and is refused, while delta 2000 gives 999. If no step starts at `measure`, no
                // length changes, but the edit still succeeds.
                const std::int64_t length = std::clamp<std::int64_t>(std::int64_t{steps[i].length} + delta, 0, CArrange::kMeasureLimit);
                if (length == 0)
                    return false;
                steps[i].length = static_cast<std::int32_t>(length);
                break;
            }
        }
        Done(error);
        return true;
    });
}

bool CArrangeMapOperator::ReplaceStep(int measure, const CArrange::CStep& step, int& error) {
    return Guarded(error, [&] {
        CArrange::CStep* target = m_arrange->FindStep(measure);
        if (!target)
            return false;
        // Every field except length is copied, and Done then recomputes the start anyway.
        target->start = step.start;
        target->tempo = step.tempo;
        target->source = step.source;
        target->number = step.number;
        target->song = step.song;
        Done(error);
        return true;
    });
}

// Not guarded: there is no copy and no last-start check. It removes every step starting at
// `measure`, and the error from Done is dropped.
bool CArrangeMapOperator::RemoveStep(int measure) {
    if (!m_arrange)
        return false;
    auto& steps = m_arrange->Steps();
    const auto removed = std::erase_if(steps, [measure](const CArrange::CStep& s) { return s.start == measure; });
    if (removed == 0)
        return false;
    int error = 0;
    Done(error);
    return true;
}

bool CArrangeMapOperator::MoveStep(int fromMeasure, int toMeasure, int& error) {
    return Guarded(error, [&] {
        // Target measures up to and including the total length are accepted; a target at which no
        // step starts puts the step at the end.
        if (fromMeasure == toMeasure || toMeasure > m_arrange->TotalLength(-1))
            return false;
        auto& steps = m_arrange->Steps();
        const auto startsAt = [](int measure) { return [measure](const CArrange::CStep& s) { return s.start == measure; }; };
        const auto from = std::find_if(steps.begin(), steps.end(), startsAt(fromMeasure));
        if (from == steps.end())
            return false;
        const auto fromIndex = from - steps.begin();
        const auto to = std::find_if(steps.begin(), steps.end(), startsAt(toMeasure));
        const bool append = to == steps.end();
        // Both indices are taken before the erase. Erasing shifts later steps down by one, so a
        // move from index 1 to index 3 inserts at 2, just before the step that started at
        // `toMeasure`.
        auto toIndex = to - steps.begin();
        const CArrange::CStep moved = *from;
        steps.erase(from);
        if (append)
            steps.push_back(moved);
        else
            steps.insert(steps.begin() + (toIndex > fromIndex ? toIndex - 1 : toIndex), moved);
        Done(error);
        return true;
    });
}

bool CArrangeMapOperator::AppendStep(const CArrange::CStep& step, int& error) {
    return Guarded(error, [&] {
        auto& steps = m_arrange->Steps();
        if (steps.size() >= CArrange::kMaxSteps) {
            error = 2;
            return false;
        }
        CArrange::CStep added = step;
        // Length 1 is only provisional: Done makes this the last step and gives it its pattern's
        // measure count.
        added.length = 1;
        steps.push_back(added);
        Done(error);
        return true;
    });
}

bool CArrangeMapOperator::InsertStep(int measure, const CArrange::CStep* step, int& error, bool lengthOne) {
    return Guarded(error, [&] {
        auto& steps = m_arrange->Steps();
        if (steps.size() >= CArrange::kMaxSteps) {
            error = 2;
            return false;
        }
        if (steps.empty()) {
            // An empty arrangement accepts only an explicit step at measure 0.
            if (measure != 0 || !step)
                return false;
            CArrange::CStep added = *step;
            added.length = 1;
            steps.push_back(added);
            Done(error);
            return true;
        }
        const auto at = std::find_if(steps.begin(), steps.end(), [measure](const CArrange::CStep& s) { return s.start == measure; });
        if (at == steps.end())
            return false;
        // The step at `measure` is copied and the given step's fields, except length, are laid
        // over it.
        CArrange::CStep duplicate = *at;
        if (step) {
            duplicate.start = step->start;
            duplicate.tempo = step->tempo;
            duplicate.source = step->source;
            duplicate.number = step->number;
            duplicate.song = step->song;
        }
        const CPattern* pattern = ResolveStepPattern(duplicate);
        // Takes the pattern's measure count unless `lengthOne` is set or the pattern cannot be
        // resolved. The copy goes before the found step, which then starts later by that many
        // measures.
        duplicate.length = lengthOne || !pattern ? 1 : pattern->MeasureCount();
        steps.insert(at, duplicate);
        Done(error);
        return true;
    });
}

bool CArrangeMapOperator::CheckLastStart(int& error) const {
    // Passes when there is no arrangement or no steps; otherwise the last start must stay below
    // 999.
    if (!m_arrange || m_arrange->Steps().empty() || m_arrange->LastStepStart() < CArrange::kMeasureLimit)
        return true;
    error = 3;
    return false;
}

const CPattern* ResolveStepPattern(const CArrange::CStep& step) {
    const AQMCollectionRef* ref = AQMCollectionRef::Registered();
    // Returns null when no reference is registered or the chosen collection is missing.
    if (!ref)
        return nullptr;
    const CQMCollection* collection = step.source == 0 ? ref->PresetCollection() : ref->SongCollection();
    return collection ? collection->Pattern(step.number) : nullptr;
}

bool ParsePatternReference(std::string_view text, std::uint8_t& source, std::uint16_t& number,
                           std::uint8_t defaultSource) {
    if (text.empty())
        return false;
    std::uint8_t parsedSource = defaultSource;
    std::string_view digits = text;
    const char first = text.front();
    // P or S in either case picks the collection; a leading digit keeps the default; anything else
    // is rejected.
    if (first == 'P' || first == 'p') {
        parsedSource = 0;
        digits.remove_prefix(1);
    } else if (first == 'S' || first == 's') {
        parsedSource = 1;
        digits.remove_prefix(1);
    } else if (!std::isdigit(static_cast<unsigned char>(first))) {
        return false;
    }
    const long value = ParseDecimal(digits);
    if (value < 0)
        return false;
    const long limit = parsedSource == 0 ? kPresetPatternCount : kSongPatternCount;
    source = parsedSource;
    // 1-based and clamped: "s150" gives source 1 and number 99, "P0" gives number 0, and "p400"
    // gives number 326. On a false result the outputs are untouched.
    number = static_cast<std::uint16_t>(std::clamp<long>(value, 1, limit) - 1);
    return true;
}

bool ParseTempo(const std::string& text, int& tempo) {
    double value = 0.0;
    if (!U::ParseReal(text, &value))
        value = 0.0;
    if (value == 0.0 || !std::isfinite(value))
        return false;
    // Stored in tenths and clamped to 25.0-250.0: "120" gives 1200, "300" gives 2500, and "-5"
    // gives 250.
    tempo = static_cast<int>(std::clamp(value * 10.0, 250.0, 2500.0));
    return true;
}

std::string FormatPatternReference(std::uint8_t source, std::uint16_t number) {
    // Shown 1-based with three digits: source 1 and number 99 give "S100".
    return U::FormatString(source != 0 ? "S%03d" : "P%03d", static_cast<std::uint16_t>(number + 1));
}

std::string FormatOneBasedNumber(int n) {
    // -1, the "none" result of PreviousStepStart and LastStepStart, shows as empty text.
    return n < 0 ? std::string() : U::FormatString("%d", n + 1);
}

std::string FormatTempo(int tempo) {
    // Tenths shown with one decimal: 1200 gives "120.0"; 0 gives empty text.
    return tempo == 0 ? std::string() : U::FormatString("%3.1f", tempo / 10.0);
}
