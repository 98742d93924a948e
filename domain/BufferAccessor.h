#pragma once
// The application's table of 30 named values of the script, bound once by name so that the model
// and the controls reach them without a lookup. A name the script lacks leaves its slot null.
#include "framework/core/OskBufferAccessor.h"

#include <array>
#include <cstddef>
#include <string>

class COskValue;

class IOskBufferAccessor {
public:
    virtual ~IOskBufferAccessor() = default;
    virtual COskValue* SongName() const = 0;
    virtual COskValue* Tempo() const = 0;
    virtual COskValue* Volume() const = 0;
    virtual COskValue* PatternBank() const = 0;
    virtual COskValue* ArrangeBank() const = 0;
    virtual COskValue* DrumKitBank() const = 0;
    virtual COskValue* PatternNumber() const = 0;
    virtual COskValue* ArrangeNumber() const = 0;
    virtual COskValue* DrumKitNumber() const = 0;
    virtual COskValue* PatternUpdate() const = 0;
    virtual COskValue* ArrangeUpdate() const = 0;
    virtual COskValue* DrumKitUpdate() const = 0;
    virtual COskValue* PatternIsEdit() const = 0;
    virtual COskValue* ArrangeIsEdit() const = 0;
    virtual COskValue* DrumKitIsEdit() const = 0;
    virtual COskValue* PatternName() const = 0;
    virtual COskValue* PatternLength() const = 0;
    virtual COskValue* PatternTimeSig() const = 0;
    virtual COskValue* PatternVelocity() const = 0;
    virtual COskValue* PatternTickResolution() const = 0;
    virtual COskValue* PatternVisibleMeasure() const = 0;
    virtual COskValue* ArrangeName() const = 0;
    virtual COskValue* ArrangeCellWidth() const = 0;
    virtual COskValue* DrumKitNoteNumber() const = 0;
    virtual COskValue* DrumKitPan() const = 0;
    virtual COskValue* ReadSongPanel() const = 0;
    virtual COskValue* WritePatternPanel() const = 0;
    virtual COskValue* WriteArrangePanel() const = 0;
    virtual COskValue* WriteDrumKitPanel() const = 0;
    virtual COskValue* ToneCopyPanel() const = 0;
};

class CBufferAccessor : public COskBufferAccessor, public IOskBufferAccessor {
public:
    enum Slot : std::size_t {
        kSongName, kTempo, kVolume, kPatternBank, kArrangeBank, kDrumKitBank, kPatternNumber,
        kArrangeNumber, kDrumKitNumber, kPatternUpdate, kArrangeUpdate, kDrumKitUpdate, kPatternIsEdit,
        kArrangeIsEdit, kDrumKitIsEdit, kPatternName, kPatternLength, kPatternTimeSig, kPatternVelocity,
        kPatternTickResolution, kPatternVisibleMeasure, kArrangeName, kArrangeCellWidth,
        kDrumKitNoteNumber, kDrumKitPan, kReadSongPanel, kWritePatternPanel, kWriteArrangePanel,
        kWriteDrumKitPanel, kToneCopyPanel, kSlotCount
    };

    static CBufferAccessor& Instance();

    // Resolves the 30 names in slot order through the attached root struct, else the manager.
    void Bind() override;

    // The value name of a slot.
    static const char* SlotName(std::size_t slot);
    COskValue* Value(std::size_t slot) const { return slot < kSlotCount ? m_values[slot] : nullptr; }

    COskValue* SongName() const override { return m_values[kSongName]; }
    COskValue* Tempo() const override { return m_values[kTempo]; }
    COskValue* Volume() const override { return m_values[kVolume]; }
    COskValue* PatternBank() const override { return m_values[kPatternBank]; }
    COskValue* ArrangeBank() const override { return m_values[kArrangeBank]; }
    COskValue* DrumKitBank() const override { return m_values[kDrumKitBank]; }
    COskValue* PatternNumber() const override { return m_values[kPatternNumber]; }
    COskValue* ArrangeNumber() const override { return m_values[kArrangeNumber]; }
    COskValue* DrumKitNumber() const override { return m_values[kDrumKitNumber]; }
    COskValue* PatternUpdate() const override { return m_values[kPatternUpdate]; }
    COskValue* ArrangeUpdate() const override { return m_values[kArrangeUpdate]; }
    COskValue* DrumKitUpdate() const override { return m_values[kDrumKitUpdate]; }
    COskValue* PatternIsEdit() const override { return m_values[kPatternIsEdit]; }
    COskValue* ArrangeIsEdit() const override { return m_values[kArrangeIsEdit]; }
    COskValue* DrumKitIsEdit() const override { return m_values[kDrumKitIsEdit]; }
    COskValue* PatternName() const override { return m_values[kPatternName]; }
    COskValue* PatternLength() const override { return m_values[kPatternLength]; }
    COskValue* PatternTimeSig() const override { return m_values[kPatternTimeSig]; }
    COskValue* PatternVelocity() const override { return m_values[kPatternVelocity]; }
    COskValue* PatternTickResolution() const override { return m_values[kPatternTickResolution]; }
    COskValue* PatternVisibleMeasure() const override { return m_values[kPatternVisibleMeasure]; }
    COskValue* ArrangeName() const override { return m_values[kArrangeName]; }
    COskValue* ArrangeCellWidth() const override { return m_values[kArrangeCellWidth]; }
    COskValue* DrumKitNoteNumber() const override { return m_values[kDrumKitNoteNumber]; }
    COskValue* DrumKitPan() const override { return m_values[kDrumKitPan]; }
    COskValue* ReadSongPanel() const override { return m_values[kReadSongPanel]; }
    COskValue* WritePatternPanel() const override { return m_values[kWritePatternPanel]; }
    COskValue* WriteArrangePanel() const override { return m_values[kWriteArrangePanel]; }
    COskValue* WriteDrumKitPanel() const override { return m_values[kWriteDrumKitPanel]; }
    COskValue* ToneCopyPanel() const override { return m_values[kToneCopyPanel]; }

protected:
    // Binds an array of values named by a pattern with up to three "%d" placeholders into
    // consecutive slots from `first`, the innermost index fastest: three indices when the outer
    // count is not 1, two when only it is 1, one when only the inner count differs from 1, the
    // pattern itself when all are 1.
    void BindArray(const std::string& pattern, int outer, int middle, int inner, std::size_t first);

private:
    COskValue* Lookup(const std::string& name) const;

    std::array<COskValue*, kSlotCount> m_values{};
};

// Shorthand for the table.
inline CBufferAccessor& Values() {
    return CBufferAccessor::Instance();
}
