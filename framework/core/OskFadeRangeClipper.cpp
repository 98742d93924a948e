/*
 * Keeps each registered lower/upper pair in order after a set. AddPair marks the lookup stale,
 * Sort rebuilds it on the next OnAfterSet, and OnAfterSet moves the other end of every pair that a
 * changed value belongs to.
 */
#include "framework/core/OskFadeRangeClipper.h"

#include "framework/core/OskBufferManager.h"

void COskFadeRangeClipper::AddPair(COskValue* lower, COskValue* upper) {
    m_pairs.emplace_back(lower, upper);
    m_sorted = false;
}

void COskFadeRangeClipper::Sort() {
    m_lookup.clear();
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        m_lookup.emplace(m_pairs[i].first, std::make_pair(i, true));
        m_lookup.emplace(m_pairs[i].second, std::make_pair(i, false));
    }
    m_sorted = true;
}

bool COskFadeRangeClipper::OnAfterSet(const COskBufferList& values) {
    if (!m_sorted)
        Sort();
    bool any = false;
    for (const COskBuffer* changed : values) {
        const auto [first, last] = m_lookup.equal_range(changed);
        for (auto it = first; it != last; ++it) {
            any = true;
            auto [lower, upper] = m_pairs[it->second.first];
            if (it->second.second) {
                // A raised lower end pushes the upper one up: lower set to 10 with upper at 5
                // makes upper 10. A value that sits in several pairs is checked against each of
                // them.
                if (upper->GetInteger() < lower->GetInteger()) {
                    upper->SetInteger(lower->GetInteger());
                    m_manager.AddChangedValue(upper);
                }
            } else if (lower->GetInteger() > upper->GetInteger()) {
                lower->SetInteger(upper->GetInteger());
                m_manager.AddChangedValue(lower);
            }
        }
    }
    return any;
}
