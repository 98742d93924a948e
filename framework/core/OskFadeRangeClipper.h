#pragma once
// A buffer handler that keeps pairs of integer values ordered: after a set, a lower value above its
// upper value drags the upper one along, and an upper value below its lower one drags the lower one.
#include <map>
#include <utility>
#include <vector>

#include "framework/core/OskBufferHandler.h"

class COskBufferManager;

class COskFadeRangeClipper : public IOskBufferHandler {
public:
    // The values dragged along are recorded as changed in `manager`.
    explicit COskFadeRangeClipper(COskBufferManager& manager) : m_manager(manager) {}

    void AddPair(COskValue* lower, COskValue* upper);
    // True when at least one of the values belonged to a pair.
    bool OnAfterSet(const COskBufferList& values) override;

private:
    void Sort();

    COskBufferManager& m_manager;
    std::vector<std::pair<COskValue*, COskValue*>> m_pairs;
    // Value to the indexes of the pairs it is the lower (first) or upper (second) end of.
    std::multimap<const COskBuffer*, std::pair<std::size_t, bool>> m_lookup;
    bool m_sorted = false;
};
