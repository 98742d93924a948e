/*
 * Converts Qt mouse, wheel and key events into the framework's mouse, wheel and key records,
 * returning an empty optional for events that have no framework record. Key events go through a
 * code mapping that checks fixed tables and numeric ranges in a set order, and every record
 * carries modifier bits built by the same helper. The functions keep no state, so each call
 * depends only on the event passed in.
 */
#include "shell/PanelInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// One pairing of a Qt key number with the code handed to the framework.
struct KeyRow {
    int qtKey;
    std::int32_t code;
};

// Keys renumbered for the framework wherever they sit.
const KeyRow kNavigationKeys[] = {
    {Qt::Key_Home, kOskKeyHome},     {Qt::Key_Up, kOskKeyUp},         {Qt::Key_Down, kOskKeyDown},
    {Qt::Key_Left, kOskKeyLeft},     {Qt::Key_Right, kOskKeyRight},   {Qt::Key_PageUp, kOskKeyPageUp},
    {Qt::Key_PageDown, kOskKeyPageDown}, {Qt::Key_End, kOskKeyEnd},   {Qt::Key_Return, kOskKeyReturn},
    {Qt::Key_Enter, kOskKeyReturn},  {Qt::Key_Escape, kOskKeyEscape}, {Qt::Key_Delete, kOskKeyDelete},
    {Qt::Key_Space, kOskKeySpace},
};

// The numeric pad's operators.
const KeyRow kKeypadKeys[] = {
    {Qt::Key_Plus, kOskKeyAdd},
    {Qt::Key_Minus, kOskKeySubtract},
    {Qt::Key_Asterisk, kOskKeyMultiply},
    {Qt::Key_Slash, kOskKeyDivide},
};

// Other keys carry the Windows key numbers the framework and the editors know.
const KeyRow kWindowsKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},   {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},     {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20},
    {Qt::Key_Insert, 45},   {Qt::Key_Plus, 187},   {Qt::Key_Equal, 187},   {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},   {Qt::Key_Period, 190}, {Qt::Key_Slash, 191},   {Qt::Key_Semicolon, 186},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteLeft, 192},
};

// Scans [begin, end) and answers the first row whose Qt key matches, or null when the key is
// absent, so callers can try one table after another.
const KeyRow* Find(const KeyRow* begin, const KeyRow* end, int qtKey) {
    for (const KeyRow* row = begin; row != end; ++row)
        if (row->qtKey == qtKey)
            return row;
    return nullptr;
}

} // namespace

// Only Shift and Ctrl carry over; Alt, Meta and the keypad flag are dropped, so Ctrl+Alt+X reports
// Ctrl alone.
std::int32_t OskModifiersFromQt(int qtModifiers) {
    std::int32_t modifiers = 0;
    if (qtModifiers & Qt::ShiftModifier)
        modifiers |= kOskShift;
    if (qtModifiers & Qt::ControlModifier)
        modifiers |= kOskCtrl;
    return modifiers;
}

// The checks run in a fixed order and the first hit wins. Navigation keys come first, so the pad's
// arrows and Enter give the same codes as the main ones.
std::int32_t OskKeyCodeFromQtKey(int qtKey, bool keypad) {
    if (const KeyRow* row = Find(std::begin(kNavigationKeys), std::end(kNavigationKeys), qtKey))
        return row->code;
    // The pad is checked before the letter and digit range, because otherwise a pad 7 would fall
    // into the main-keyboard digits.
    if (keypad) {
        if (const KeyRow* row = Find(std::begin(kKeypadKeys), std::end(kKeypadKeys), qtKey))
            return row->code;
        // Pad 7 gives 96 + 7 = 103, while a main-keyboard 7 keeps its Qt number below.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 96 + (qtKey - Qt::Key_0); // the pad's digits
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // same numbers as Windows
    // F1 gives 112 and F3 gives 112 + 2 = 114, since the Qt F-keys are consecutive up to F24.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // Reached for Plus only without the pad flag, so the main Plus gives 187 while the pad's Plus
    // gave kOskKeyAdd above; Backtab (Shift+Tab) reports the Tab code.
    if (const KeyRow* row = Find(std::begin(kWindowsKeys), std::end(kWindowsKeys), qtKey))
        return row->code;
    // A key found in no table or range passes through with its Qt number unchanged.
    return qtKey;
}

// Any other combination, such as a middle button, a right release or a right double click, leaves
// type negative and gives no record.
std::optional<COskMouseInfo> OskMouseInfoFromEvent(const QMouseEvent& event) {
    std::int32_t type = -1;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (event.button() == Qt::LeftButton)
            type = COskMouseInfo::kLeftDown;
        else if (event.button() == Qt::RightButton)
            type = COskMouseInfo::kRightDown;
        break;
    case QEvent::MouseButtonRelease:
        if (event.button() == Qt::LeftButton)
            type = COskMouseInfo::kLeftUp;
        break;
    case QEvent::MouseButtonDblClick:
        if (event.button() == Qt::LeftButton)
            type = COskMouseInfo::kLeftDoubleClick;
        break;
    case QEvent::MouseMove:
        type = COskMouseInfo::kMove;
        break;
    default:
        break;
    }
    if (type < 0)
        return std::nullopt;
    // toPoint rounds the fractional widget-relative position to the nearest pixel.
    const QPoint p = event.position().toPoint();
    return COskMouseInfo(type, p.x(), p.y(), OskModifiersFromQt(event.modifiers()));
}

std::optional<COskWheelInfo> OskWheelInfoFromEvent(const QWheelEvent& event) {
    // angleDelta is in eighths of a degree, with 120 per ordinary notch; a purely horizontal turn
    // gives 0 here.
    const int units = event.angleDelta().y();
    if (units == 0)
        return std::nullopt;
    const QPoint p = event.position().toPoint();
    // 60 (half a notch) gives 500.0 and -240 gives -2000.0; the sign keeps the direction.
    return COskWheelInfo(p.x(), p.y(), units * 1000.0 / 120.0, OskModifiersFromQt(event.modifiers()));
}

std::optional<COskKeyInfo> OskKeyInfoFromEvent(const QKeyEvent& event) {
    // Key 0 and Key_unknown come from keys Qt could not name, which have no code to report.
    if (event.isAutoRepeat() || event.key() == 0 || event.key() == Qt::Key_unknown)
        return std::nullopt;
    COskKeyInfo info;
    info.kind = event.type() == QEvent::KeyRelease ? COskKeyInfo::kUp : COskKeyInfo::kDown;
    // The keypad flag comes from Qt's modifiers, which lets the code mapping tell pad keys apart.
    info.code = OskKeyCodeFromQtKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
    info.modifiers = OskModifiersFromQt(event.modifiers());
    return info;
}
