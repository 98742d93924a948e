/*
 * Gives bounds-checked access to a collection's four lists and keeps the process-wide slot through
 * which the registered collection reference is found. The slot is an atomic pointer: each new
 * reference overwrites it, and a destructor clears it only while it still holds that reference, so
 * destroying an older, replaced reference leaves the newer one registered.
 */
#include "model/Collection.h"

#include <atomic>

namespace {

std::atomic<AQMCollectionRef*> g_registered{nullptr};

template <typename List>
auto* At(List& list, int index) {
    // The sign is checked before the cast to size_t, so an index of -1 gives null.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace

CPattern* CQMCollection::Pattern(int index) { return At(m_patterns, index); }
const CPattern* CQMCollection::Pattern(int index) const { return At(m_patterns, index); }
CArrange* CQMCollection::Arrange(int index) { return At(m_arranges, index); }
const CArrange* CQMCollection::Arrange(int index) const { return At(m_arranges, index); }
CDrumKit* CQMCollection::DrumKit(int index) { return At(m_drumKits, index); }
const CDrumKit* CQMCollection::DrumKit(int index) const { return At(m_drumKits, index); }
CTone* CQMCollection::Tone(int index) { return At(m_tones, index); }
const CTone* CQMCollection::Tone(int index) const { return At(m_tones, index); }

AQMCollectionRef::AQMCollectionRef() {
    g_registered.store(this);
}

AQMCollectionRef::~AQMCollectionRef() {
    AQMCollectionRef* self = this;
    // On a failed exchange the slot keeps the newer reference; only the local copy receives its
    // value.
    g_registered.compare_exchange_strong(self, nullptr);
}

AQMCollectionRef* AQMCollectionRef::Registered() {
    return g_registered.load();
}
