#pragma once
// A collection of rhythm data (the presets or a song): patterns, arrangements, drum kits and
// tones. Steps and pads find the collections they refer to through the one registered
// collection reference.
#include "model/Arrange.h"
#include "model/DrumKit.h"
#include "model/Pattern.h"
#include "model/Tone.h"

#include <string>

class CQMCollection {
public:
    CQMCollection() = default;
    CQMCollection(const CQMCollection&) = default;
    CQMCollection& operator=(const CQMCollection&) = default;
    virtual ~CQMCollection() = default;

    virtual std::string Name() const = 0;

    CPatterns& Patterns() { return m_patterns; }
    const CPatterns& Patterns() const { return m_patterns; }
    CArranges& Arranges() { return m_arranges; }
    const CArranges& Arranges() const { return m_arranges; }
    CDrumKits& DrumKits() { return m_drumKits; }
    const CDrumKits& DrumKits() const { return m_drumKits; }
    CTones& Tones() { return m_tones; }
    const CTones& Tones() const { return m_tones; }

    // Null for an index outside the list.
    CPattern* Pattern(int index);
    const CPattern* Pattern(int index) const;
    CArrange* Arrange(int index);
    const CArrange* Arrange(int index) const;
    CDrumKit* DrumKit(int index);
    const CDrumKit* DrumKit(int index) const;
    CTone* Tone(int index);
    const CTone* Tone(int index) const;

private:
    CPatterns m_patterns;
    CArranges m_arranges;
    CDrumKits m_drumKits;
    CTones m_tones;
};

// The access to the preset and song collections. Constructing a reference registers it in the
// process-wide slot, replacing any earlier one; destroying the registered one empties the slot.
class AQMCollectionRef {
public:
    AQMCollectionRef();
    AQMCollectionRef(const AQMCollectionRef&) = delete;
    AQMCollectionRef& operator=(const AQMCollectionRef&) = delete;
    virtual ~AQMCollectionRef();

    // Either may be null.
    virtual CQMCollection* PresetCollection() const = 0;
    virtual CQMCollection* SongCollection() const = 0;

    // The registered reference, or null.
    static AQMCollectionRef* Registered();
};
