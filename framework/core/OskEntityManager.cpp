/*
 * Implements the entity manager's id arithmetic and lookups. Entries sit in a map ordered by base
 * id, but lookups walk them in that order and take the first whose Matches accepts the id. Each
 * CInserter binds to one entry and ends its three pushes only in its destructor, so the entry is
 * complete once the inserter is destroyed. CIterator holds map iterators, so entries must not be
 * added or removed while one is in use.
 */
#include "framework/core/OskEntityManager.h"

#include <cstdint>

namespace {

using Manager = COskEntityManager;

// Returned when no entry is found: it ignores every insert and reports itself full, so a fill loop
// that stops on IsFull ends at once.
class CNullInserter : public Manager::IInserter {
public:
    bool IsNull() const override { return true; }
    bool IsFull() const override { return true; }
    void InsertByProgramId(const COskProgramId&, Manager::IInformation*) override {}
    void InsertByEntityId(const COskEntityId&, Manager::IInformation*) override {}
    void PushInformation(const IObject&) override {}
};

// Both -1 and the -2 wildcard count as negative, so no pattern is taken as a concrete id.
bool AnyNegative(const auto& id) {
    for (std::int32_t v : id.c)
        if (v < 0)
            return true;
    return false;
}

std::int32_t Narrow(std::int64_t v) {
    return static_cast<std::int32_t>(v);
}

// Closed ranges [a0, a1] and [b0, b1] overlap unless one ends before the other starts; e.g. entity
// ids ending 0..9 and 10..15 with equal first components do not overlap.
template <class Id> bool Overlap(const Id& a0, const Id& a1, const Id& b0, const Id& b1) {
    return !(a1 < b0) && !(b1 < a0);
}

} // namespace

std::int32_t Manager::CSequentialProgramIdMapper::IndexOf(const COskProgramId& id) const {
    // Example: base (1, 2, 5) with 8 programs a bank and id (1, 3, 1) gives 1 + 8 * (3 - 2) - 5 =
    // 4; another first component or a last one beyond the bank gives -1.
    if (AnyNegative(id) || id.c[0] != m_base.c[0] || m_perBank <= 0 || id.c[2] >= m_perBank)
        return -1;
    const std::int64_t i =
        static_cast<std::int64_t>(id.c[2]) +
        static_cast<std::int64_t>(m_perBank) * (static_cast<std::int64_t>(id.c[1]) - m_base.c[1]) -
        m_base.c[2];
    return i >= 0 && i < m_count ? Narrow(i) : -1;
}

COskProgramId Manager::CSequentialProgramIdMapper::ProgramIdAt(std::int32_t position) const {
    if (position < 0 || position >= m_count || m_perBank <= 0)
        return COskProgramId::Invalid();
    // Inverse of IndexOf: position 4 with the base above gives k = 9, so bank 2 + 9 / 8 = 3 and
    // slot 9 mod 8 = 1, back to (1, 3, 1).
    const std::int64_t k = static_cast<std::int64_t>(position) + m_base.c[2];
    return COskProgramId(m_base.c[0], Narrow(m_base.c[1] + k / m_perBank), Narrow(k % m_perBank));
}

void Manager::CRandomProgramIdMapper::PushBack(const IObject& object) {
    if (const auto* id = dynamic_cast<const COskProgramId*>(&object))
        m_ids.push_back(*id);
}

std::int32_t Manager::CRandomProgramIdMapper::IndexOf(const COskProgramId& id) const {
    // The first equal pushed id wins, and a match at or past the count is refused even though it
    // was pushed.
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == id)
            return static_cast<std::int64_t>(i) < m_count ? static_cast<std::int32_t>(i) : -1;
    }
    return -1;
}

COskProgramId Manager::CRandomProgramIdMapper::ProgramIdAt(std::int32_t position) const {
    if (position < 0 || position >= m_count || static_cast<std::size_t>(position) >= m_ids.size())
        return COskProgramId::Invalid();
    return m_ids[static_cast<std::size_t>(position)];
}

std::int32_t Manager::CEntityIdMapper::IndexOf(const COskEntityId& id) const {
    if (AnyNegative(id))
        return -1;
    for (int k = 0; k < 3; ++k)
        if (id.c[k] != m_base.c[k])
            return -1;
    // Example: base (1, 0, 0, 100) with count 10 maps (1, 0, 0, 104) to 4 and (1, 0, 0, 110) to
    // -1.
    const std::int64_t i = static_cast<std::int64_t>(id.c[3]) - m_base.c[3];
    return i >= 0 && i < m_count ? Narrow(i) : -1;
}

COskEntityId Manager::CEntityIdMapper::EntityIdAt(std::int32_t position) const {
    if (position < 0 || position >= m_count)
        return COskEntityId::Invalid();
    return COskEntityId(m_base.c[0], m_base.c[1], m_base.c[2],
                        Narrow(static_cast<std::int64_t>(m_base.c[3]) + position));
}

// Each of the first three components must equal the base or be -2, the last must be -2 or in
// range; (-2, 0, 0, -2) matches the base above while its count is positive.
bool Manager::CEntityIdMapper::Matches(const COskEntityId& pattern) const {
    if (m_count <= 0)
        return false;
    for (int k = 0; k < 3; ++k)
        if (pattern.c[k] != m_base.c[k] && pattern.c[k] != COskEntityId::kAny)
            return false;
    const std::int64_t e = pattern.c[3];
    return e == COskEntityId::kAny ||
           (e >= m_base.c[3] && e < static_cast<std::int64_t>(m_base.c[3]) + m_count);
}

// When the program-id mapper is a CRandomProgramIdMapper its BeginPush clears the ids, so
// beginPush true refills the list and false appends to it.
Manager::CInserter::CInserter(IEntry& entry, bool beginPush) : m_entry(entry) {
    if (beginPush) {
        m_entry.FurtherMapper().BeginPush();
        m_entry.ProgramIdMapper().BeginPush();
        m_entry.InformationMapper().BeginPush();
    }
}

// EndPush runs on all three even when the constructor began none.
Manager::CInserter::~CInserter() {
    m_entry.FurtherMapper().EndPush();
    m_entry.ProgramIdMapper().EndPush();
    m_entry.InformationMapper().EndPush();
}

void Manager::CInserter::InsertByProgramId(const COskProgramId& id, IInformation* information) {
    IProgramIdMapper& mapper = m_entry.ProgramIdMapper();
    // A sequential mapper derives the position from the id and pushes a pair, even with null
    // information; a random mapper records the id and pushes the information alone, only when it
    // is not null.
    if (auto* sequential = dynamic_cast<CSequentialProgramIdMapper*>(&mapper)) {
        const std::int32_t position = sequential->IndexOf(id);
        if (position != -1)
            m_entry.InformationMapper().PushBack(IInformationMapper::CPair(position, information));
    } else if (auto* random = dynamic_cast<CRandomProgramIdMapper*>(&mapper)) {
        random->PushBack(id);
        if (information)
            m_entry.InformationMapper().PushBack(*information);
    }
}

void Manager::CInserter::InsertByEntityId(const COskEntityId& id, IInformation* information) {
    const std::int32_t position = m_entry.IndexOfEntityId(id);
    if (position != -1)
        m_entry.InformationMapper().PushBack(IInformationMapper::CPair(position, information));
}

Manager::CIterator::CIterator(const COskEntityManager& manager, const COskEntityId& pattern)
    : m_pattern(pattern), m_current(manager.m_entries.begin()), m_end(manager.m_entries.end()) {
    SeekMatch(m_current);
}

// With a -2 last component the walk starts at position 0 and skips entries without positions;
// otherwise the position is the one the pattern names.
void Manager::CIterator::SeekMatch(Iterator from) {
    m_current = from;
    while (m_current != m_end && !m_current->second->Matches(m_pattern))
        ++m_current;
    if (m_current == m_end)
        return;
    if (m_pattern.c[3] == COskEntityId::kAny) {
        m_position = 0;
        if (m_current->second->Count() <= 0)
            SeekMatch(std::next(m_current));
    } else {
        m_position = m_current->second->IndexOfEntityId(m_pattern);
    }
}

void Manager::CIterator::Next() {
    if (AtEnd())
        return;
    // A concrete last component names a single position, so one step ends the walk.
    if (m_pattern.c[3] != COskEntityId::kAny) {
        m_current = m_end;
        return;
    }
    if (++m_position < m_current->second->Count())
        return;
    SeekMatch(std::next(m_current));
}

// Keyed by the entry's base id; with a duplicate key emplace fails and the moved-in entry is not
// kept.
bool COskEntityManager::Add(std::unique_ptr<IEntry> entry) {
    if (!entry)
        return false;
    const COskEntityId base = entry->BaseId();
    return m_entries.emplace(base, std::move(entry)).second;
}

COskEntityManager::IEntry* COskEntityManager::FindEntry(const COskEntityId& id) const {
    for (const auto& [base, entry] : m_entries)
        if (entry->Matches(id))
            return entry.get();
    // The exact key lookup still finds an entry whose Matches rejects its own base id.
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool COskEntityManager::Remove(const COskEntityId& id) {
    IEntry* entry = FindEntry(id);
    if (!entry)
        return false;
    m_entries.erase(entry->BaseId());
    return true;
}

std::unique_ptr<COskEntityManager::IInserter> COskEntityManager::CreateInserter(const COskEntityId& id,
                                                                                bool beginPush) {
    if (IEntry* entry = FindEntry(id))
        return std::make_unique<CInserter>(*entry, beginPush);
    return std::make_unique<CNullInserter>();
}

std::int32_t COskEntityManager::Count(const COskEntityId& id) const {
    const IEntry* entry = FindEntry(id);
    return entry ? entry->Count() : 0;
}

std::int32_t COskEntityManager::InformationCount(const COskEntityId& id) const {
    const IEntry* entry = FindEntry(id);
    return entry ? entry->InformationCount() : 0;
}

void COskEntityManager::Apply(const COskEntityId& id, IObject* argument) {
    if (IEntry* entry = FindEntry(id))
        entry->Apply(argument);
}

COskProgramId COskEntityManager::ProgramIdOf(const COskEntityId& id) const {
    // Wildcards and -1 components are refused up front, so the walk only sees concrete ids.
    if (!id.IsValid())
        return COskProgramId::Invalid();
    for (const auto& [base, entry] : m_entries)
        if (entry->Matches(id))
            return entry->ProgramIdAt(entry->IndexOfEntityId(id));
    return COskProgramId::Invalid();
}

COskEntityId COskEntityManager::EntityIdOf(const COskProgramId& id) const {
    if (!id.IsValid())
        return COskEntityId::Invalid();
    for (const auto& [base, entry] : m_entries)
        if (entry->MatchesProgramId(id))
            return entry->EntityIdAt(entry->IndexOfProgramId(id));
    return COskEntityId::Invalid();
}

// Compares each pair of non-empty entries once, taking the first and last positions as range ends.
bool COskEntityManager::Validate() const {
    for (auto a = m_entries.begin(); a != m_entries.end(); ++a) {
        const IEntry& x = *a->second;
        if (x.Count() <= 0)
            continue;
        for (auto b = std::next(a); b != m_entries.end(); ++b) {
            const IEntry& y = *b->second;
            if (y.Count() <= 0)
                continue;
            if (Overlap(x.EntityIdAt(0), x.EntityIdAt(x.Count() - 1), y.EntityIdAt(0),
                        y.EntityIdAt(y.Count() - 1)))
                return false;
            if (Overlap(x.ProgramIdAt(0), x.ProgramIdAt(x.Count() - 1), y.ProgramIdAt(0),
                        y.ProgramIdAt(y.Count() - 1)))
                return false;
        }
    }
    return true;
}
