/*
 * Checks how the panel's Qt input events become framework records: mouse buttons and moves,
 * vertical wheel turns, key codes, and key presses and releases. Each converter returns an empty
 * optional for events the framework does not take, such as a right release, the middle button, a
 * horizontal wheel or auto-repeat. Tables of cases give the expected type numbers, modifier bits
 * and positions. Positions are checked against the event's local coordinates, not the global ones.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "QtApp.h"
#include "shell/PanelInput.h"

namespace {

// One row: a Qt mouse event and the record it should give.
struct MouseCase {
    const char* what;
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int expectedType; // -1: no record
    int expectedModifiers;
};

// The left button has press, release and double click, but the right button only a press. Shift
// counts as 1 and Ctrl as 2, while Alt is dropped, so Ctrl+Alt gives 2.
const MouseCase kMouseCases[] = {
    {"left press", QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, 0, 0},
    {"left release", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier, 1, 0},
    {"left double click", QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::NoModifier, 2, 0},
    {"move", QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, 3, 0},
    {"right press", QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier, 4, 0},
    {"shift+ctrl left press", QEvent::MouseButtonPress, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, 0, 3},
    {"ctrl alone", QEvent::MouseMove, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier, 3, 2},
    {"right release", QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoModifier, -1, 0},
    {"middle press", QEvent::MouseButtonPress, Qt::MiddleButton, Qt::NoModifier, -1, 0},
    {"right double click", QEvent::MouseButtonDblClick, Qt::RightButton, Qt::NoModifier, -1, 0},
};

TEST(PanelInput, MouseKindsAndModifiers) {
    qmtest::QtApp();
    for (const MouseCase& c : kMouseCases) {
        // Local (12, 34) and global (112, 134) differ, so the position check proves local
        // coordinates are used.
        QMouseEvent event(c.type, QPointF(12, 34), QPointF(112, 134), c.button, c.button, c.modifiers);
        const auto info = OskMouseInfoFromEvent(event);
        if (c.expectedType < 0) {
            EXPECT_FALSE(info) << c.what;
            continue;
        }
        ASSERT_TRUE(info) << c.what;
        EXPECT_EQ(info->type, c.expectedType) << c.what;
        EXPECT_EQ(info->modifiers, c.expectedModifiers) << c.what;
        EXPECT_EQ(info->Position(), (COskPoint{12, 34})) << c.what << ": client coordinates";
    }
}

TEST(PanelInput, WheelInThousandthsOfANotch) {
    qmtest::QtApp();
    struct Case {
        int units;
        double delta;
    };
    // One notch is 120 Qt units and becomes 1000, so 40 units give 1000 / 3 ≈ 333.33 and one unit
    // about 8.33. Fractions are kept, not rounded.
    const Case cases[] = {{120, 1000.0}, {-120, -1000.0}, {240, 2000.0}, {60, 500.0}, {40, 1000.0 / 3}, {1, 1000.0 / 120}};
    for (const Case& c : cases) {
        QWheelEvent event(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(0, c.units), Qt::NoButton,
                          Qt::ShiftModifier, Qt::NoScrollPhase, false);
        const auto info = OskWheelInfoFromEvent(event);
        ASSERT_TRUE(info) << c.units;
        EXPECT_NEAR(info->delta, c.delta, 1e-9) << c.units;
        // Every vertical case gives kind 0, and Shift maps to kOskShift.
        EXPECT_EQ(info->kind, 0);
        EXPECT_EQ(info->modifiers, kOskShift);
        EXPECT_EQ(info->Position(), (COskPoint{5, 6}));
    }
    QWheelEvent sideways(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    // A horizontal turn gives no record.
    EXPECT_FALSE(OskWheelInfoFromEvent(sideways));
}

TEST(PanelInput, KeyCodes) {
    qmtest::QtApp();
    struct Case {
        int key;
        bool keypad;
        int code;
    };
    // Navigation and editing keys map into a table from 256 to 271, and for Enter and Home the
    // keypad flag changes nothing. Plus and Minus reach the table only from the keypad; off it
    // they get 187 and 189. Keys outside the table keep their Windows numbers, so letters and
    // digits keep their ASCII codes, keypad 7 becomes 103 and F1 to F12 become 112 to 123.
    const Case cases[] = {
        {Qt::Key_Home, false, 256},   {Qt::Key_Up, false, 257},       {Qt::Key_Down, false, 258},
        {Qt::Key_Left, false, 259},   {Qt::Key_Right, false, 260},    {Qt::Key_PageUp, false, 261},
        {Qt::Key_PageDown, false, 262}, {Qt::Key_End, false, 263},    {Qt::Key_Return, false, 264},
        {Qt::Key_Enter, true, 264},   {Qt::Key_Escape, false, 265},   {Qt::Key_Delete, false, 266},
        {Qt::Key_Plus, true, 267},    {Qt::Key_Minus, true, 268},     {Qt::Key_Asterisk, true, 269},
        {Qt::Key_Slash, true, 270},   {Qt::Key_Space, false, 271},    {Qt::Key_Home, true, 256},
        // Outside the table: the Windows numbers.
        {Qt::Key_Plus, false, 187},   {Qt::Key_Minus, false, 189},    {Qt::Key_A, false, 65},
        {Qt::Key_Z, false, 90},       {Qt::Key_0, false, 48},         {Qt::Key_7, true, 103},
        {Qt::Key_F1, false, 112},     {Qt::Key_F12, false, 123},      {Qt::Key_Tab, false, 9},
        {Qt::Key_Backspace, false, 8}, {Qt::Key_Shift, false, 16},    {Qt::Key_Control, false, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OskKeyCodeFromQtKey(c.key, c.keypad), c.code) << std::hex << c.key << " keypad " << c.keypad;
}

TEST(PanelInput, KeyRecordsDropAutoRepeat) {
    qmtest::QtApp();
    // A first press with Shift and Ctrl gives a down record with modifiers 3.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    auto info = OskKeyInfoFromEvent(down);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, COskKeyInfo::kDown);
    EXPECT_EQ(info->code, kOskKeyLeft);
    EXPECT_EQ(info->modifiers, 3);

    // KeypadModifier selects the keypad Plus, kOskKeyAdd, and adds no modifier bit.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier);
    info = OskKeyInfoFromEvent(up);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, COskKeyInfo::kUp);
    EXPECT_EQ(info->code, kOskKeyAdd);
    EXPECT_EQ(info->modifiers, 0);

    // The last constructor argument marks auto-repeat; such events give no record, whether press
    // or release.
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
    EXPECT_FALSE(OskKeyInfoFromEvent(repeatDown));
    EXPECT_FALSE(OskKeyInfoFromEvent(repeatUp));
}

} // namespace
