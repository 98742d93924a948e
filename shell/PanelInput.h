#pragma once
// Translation of Qt input events into the framework's records: mouse kinds and modifier bits, wheel
// turns in thousandths of a notch, key codes (256 to 271 for the navigation keys, Windows key numbers
// for the rest). Auto-repeated key presses and releases give no record.
#include <cstdint>
#include <optional>

#include "framework/gui/OskMouseInfo.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// Shift gives bit 0, Ctrl bit 1.
std::int32_t OskModifiersFromQt(int qtModifiers);
// The framework's code of a Qt key; `keypad` tells the numeric pad's keys from the main keyboard's.
std::int32_t OskKeyCodeFromQtKey(int qtKey, bool keypad);

// Left press 0, left release 1, left double click 2, move 3, right press 4; none for anything else.
std::optional<COskMouseInfo> OskMouseInfoFromEvent(const QMouseEvent& event);
// None for a turn without a vertical part. One notch (120) gives 1000.0; smaller steps give fractions.
std::optional<COskWheelInfo> OskWheelInfoFromEvent(const QWheelEvent& event);
// Kind 1 for a press, 2 for a release; none for auto-repeats and key-less events.
std::optional<COskKeyInfo> OskKeyInfoFromEvent(const QKeyEvent& event);
