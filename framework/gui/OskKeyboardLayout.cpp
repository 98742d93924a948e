/*
 * Turns the keyboard's rectangle attributes into 20 key shapes, checks them, and lays out one
 * octave of 12 pitch classes plus the two end keys. The 20 shapes are seven white pitches, a black
 * key, a lowest and a highest key, then the same ten pressed at offset 10. SetPhysicalKeyRange has
 * to come before BuildShapeTable, and BuildShapeTable before BuildLayout, because each reads what
 * the one before set. KeyRects shifts that octave template by whole octaves from the lowest note.
 * KeyboardSize and HitTest both rest on it.
 */
#include "framework/gui/OskKeyboardLayout.h"

#include <algorithm>

namespace {

std::int32_t Width(const COskRect& r) {
    return r.right - r.left;
}

std::int32_t Height(const COskRect& r) {
    return r.bottom - r.top;
}

// The rectangle moved, size unchanged, so that its top-left corner is (x, y).
COskRect Place(const COskRect& r, std::int32_t x, std::int32_t y) {
    return {x, y, x + Width(r), y + Height(r)};
}

COskRect Moved(const COskRect& r, std::int32_t dx, std::int32_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool Contains(const COskRect& r, const COskPoint& p) {
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

bool SameSize(const COskRect& a, const COskRect& b) {
    return Width(a) == Width(b) && Height(a) == Height(b);
}

// Floor division and a non-negative remainder, so that notes below the lowest stay in order.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
    // For example, FloorDiv(-13, 12) is -2 where plain division gives -1, and FloorDiv(13, 12) is
    // 1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The white pitch classes from C to B. A pitch's position in this list is its shape number.
constexpr std::int32_t kWhitePitches[] = {0, 2, 4, 5, 7, 9, 11};

} // namespace

const COskKeyboardLayout::CShapeAttribute* COskKeyboardLayout::FindShapeAttribute(const std::string& name) {
    // Shapes 0 to 6 are the white pitches in order, 7 is the black key, 8 the lowest and 9 the
    // highest key. 10 to 19 are the same shapes pressed.
    static const CShapeAttribute kAttributes[] = {
        {"cKeyUpsideRectangle", 0, 0, false},
        {"dKeyUpsideRectangle", 1, 1, false},
        {"eKeyUpsideRectangle", 2, 2, false},
        {"fKeyUpsideRectangle", 3, 3, false},
        {"gKeyUpsideRectangle", 4, 4, false},
        {"aKeyUpsideRectangle", 5, 5, false},
        {"bKeyUpsideRectangle", 6, 6, false},
        {"ebonyKeyRectangle", 7, 7, false},
        {"lowestKeyUpsideRectangle", 8, 8, false},
        {"lowestKeyDownsideRectangle", 8, 8, true},
        {"highestKeyUpsideRectangle", 9, 9, false},
        {"highestKeyDownsideRectangle", 9, 9, true},
        {"ivoryKeyDownsideRectangle", 0, 6, true},
        {"cKeyUpsideRectanglePressed", 10, 10, false},
        {"dKeyUpsideRectanglePressed", 11, 11, false},
        {"eKeyUpsideRectanglePressed", 12, 12, false},
        {"fKeyUpsideRectanglePressed", 13, 13, false},
        {"gKeyUpsideRectanglePressed", 14, 14, false},
        {"aKeyUpsideRectanglePressed", 15, 15, false},
        {"bKeyUpsideRectanglePressed", 16, 16, false},
        {"ebonyKeyRectanglePressed", 17, 17, false},
        {"lowestKeyUpsideRectanglePressed", 18, 18, false},
        {"lowestKeyDownsideRectanglePressed", 18, 18, true},
        {"highestKeyUpsideRectanglePressed", 19, 19, false},
        {"highestKeyDownsideRectanglePressed", 19, 19, true},
        {"ivoryKeyDownsideRectanglePressed", 10, 16, true},
    };
    // Linear search: the first entry with the name wins.
    for (const CShapeAttribute& a : kAttributes) {
        if (name == a.name)
            return &a;
    }
    return nullptr;
}

bool COskKeyboardLayout::IsWhiteKey(std::int32_t note) {
    // Gives a pitch class in 0..11 even for negative notes; -1 gives 11, a white key. The white
    // classes are 0, 2, 4, 5, 7, 9 and 11.
    const std::int32_t p = ((note % 12) + 12) % 12;
    return (p % 2 == 0 && p <= 4) || (p % 2 == 1 && p >= 5);
}

bool COskKeyboardLayout::SetPhysicalKeyRange(std::int32_t lowest, std::int32_t highest) {
    // For example, 21 and 108 give m_lowest 21 and m_end 109. Since highest may be 128, m_end may
    // reach 129.
    if (lowest < 0 || highest < lowest || highest > 128)
        return false;
    m_lowest = lowest;
    m_end = highest + 1;
    return true;
}

std::int32_t COskKeyboardLayout::KeyShapeIndex(std::int32_t note, bool pressed, bool noSpecial) const {
    const std::int32_t base = pressed ? kPressedShapes : 0;
    // noSpecial asks for the plain shape of the note's pitch, which BuildShapeTable uses to fill
    // in missing end keys.
    if (!noSpecial) {
        if (note == m_lowest)
            return base + kLowestShape;
        if (note == HighestNote())
            return base + kHighestShape;
    }
    // % keeps the sign, so a negative note gives -1. Note 64 gives p = 4, the third white pitch,
    // so shape 2, or 12 pressed. Note 61 gives shape 7.
    const std::int32_t p = note % 12;
    if (p < 0)
        return -1;
    const auto white = std::find(std::begin(kWhitePitches), std::end(kWhitePitches), p);
    if (white != std::end(kWhitePitches))
        return base + static_cast<std::int32_t>(white - std::begin(kWhitePitches));
    return base + 7;
}

COskKeyboardLayout::CKeyRects COskKeyboardLayout::SourceRects(std::int32_t note, bool pressed) const {
    const std::int32_t shape = KeyShapeIndex(note, pressed, false);
    // A negative note gets empty rectangles.
    return shape < 0 ? CKeyRects{} : m_shapes[shape];
}

bool COskKeyboardLayout::BuildShapeTable(const CShapeMap& shapes) {
    m_shapes.fill(CKeyRects{});
    // Every plain shape, 0 to 7 and 10 to 17, must be given; the end-key shapes are optional.
    for (std::int32_t k = 0; k < kShapeCount; ++k) {
        if (k == kLowestShape || k == kHighestShape || k == kLowestShape + kPressedShapes ||
            k == kHighestShape + kPressedShapes)
            continue;
        if (!shapes.contains(k))
            return false;
    }
    // An end key has to be given in both states or in neither.
    for (std::int32_t special : {kLowestShape, kHighestShape}) {
        if (shapes.contains(special) != shapes.contains(special + kPressedShapes))
            return false;
    }
    // Map entries outside 0..19 are ignored.
    for (const auto& [shape, rects] : shapes) {
        if (shape >= 0 && shape < kShapeCount)
            m_shapes[shape] = rects;
    }
    // A missing end key copies the plain shape of its pitch. For example, lowest 21 (pitch 9)
    // copies shape 5 and pressed shape 15. std::max turns a -1 into shape 0.
    if (!shapes.contains(kLowestShape)) {
        m_shapes[kLowestShape] = m_shapes[std::max(0, KeyShapeIndex(m_lowest, false, true))];
        m_shapes[kLowestShape + kPressedShapes] = m_shapes[std::max(0, KeyShapeIndex(m_lowest, true, true))];
    }
    if (!shapes.contains(kHighestShape)) {
        m_shapes[kHighestShape] = m_shapes[std::max(0, KeyShapeIndex(HighestNote(), false, true))];
        m_shapes[kHighestShape + kPressedShapes] =
            m_shapes[std::max(0, KeyShapeIndex(HighestNote(), true, true))];
    }
    // The pressed upper must match the unpressed upper in size, because DrawKey cuts the source at
    // the size of the layout, which is built from unpressed shapes. This covers the end keys too.
    for (std::int32_t k = 0; k < kPressedShapes; ++k) {
        if (!SameSize(m_shapes[k].upper, m_shapes[k + kPressedShapes].upper))
            return false;
    }
    return true;
}

bool COskKeyboardLayout::BuildLayout() {
    m_layout.fill(CKeyRects{});
    // The shape of each pitch class's upper part: white pitches use their own shape, black pitches
    // use shape 7.
    static constexpr std::int32_t kUpperShapes[12] = {0, 7, 1, 7, 2, 3, 7, 4, 7, 5, 7, 6};
    std::int32_t x = 0;
    // Upper parts run edge to edge from x 0, so the octave width is the right edge of pitch 11.
    for (std::int32_t i = 0; i < 12; ++i) {
        m_layout[i].upper = Place(m_shapes[kUpperShapes[i]].upper, x, 0);
        x = m_layout[i].upper.right;
    }
    x = 0;
    // Only white pitches get lower parts, placed edge to edge under the upper row. Black entries
    // keep empty lower rectangles of width 0.
    for (std::int32_t k = 0; k < 7; ++k) {
        CKeyRects& key = m_layout[kWhitePitches[k]];
        key.lower = Place(m_shapes[k].lower, x, key.upper.bottom);
        x = key.lower.right;
    }
    const std::int32_t p = m_lowest % 12;
    const std::int32_t q = HighestNote() % 12;
    const CKeyRects& lowest = m_shapes[kLowestShape];
    const CKeyRects& highest = m_shapes[kHighestShape];
    // The lowest key keeps its pitch's right edge and lower-left corner, and the highest key keeps
    // its pitch's left edges. This lets a differently shaped end key line up with its neighbours.
    m_layout[12].upper = Place(lowest.upper, m_layout[p].upper.right - Width(lowest.upper), 0);
    m_layout[12].lower = Place(lowest.lower, m_layout[p].lower.left, m_layout[p].upper.bottom);
    m_layout[13].upper = Place(highest.upper, m_layout[q].upper.left, 0);
    m_layout[13].lower = Place(highest.lower, m_layout[q].lower.left, m_layout[q].upper.bottom);

    std::int32_t upperSum = 0;
    std::int32_t lowerSum = 0;
    std::int32_t previousWhite = 0;
    for (std::int32_t i = 0; i < kLayoutCount; ++i) {
        const CKeyRects& key = m_layout[i];
        // Every upper part must share pitch 0's upper height.
        if (Height(key.upper) != Height(m_layout[0].upper))
            return false;
        if (IsWhiteKey(i)) {
            // A white lower part must be the size of C's, sit directly under its upper part, and
            // be at least as wide as it.
            if (!SameSize(key.lower, m_layout[0].lower) || key.upper.bottom != key.lower.top ||
                Width(key.upper) > Width(key.lower))
                return false;
        }
        upperSum += Width(key.upper);
        lowerSum += Width(key.lower);
        // At E and B the two rows must have reached equal widths, so they line up at the E–F and
        // B–C borders, where no black key sits between.
        if ((i == 4 || i == 11) && upperSum != lowerSum)
            return false;
        if (i == 12 && (key.upper.right != m_layout[p].upper.right || key.upper.left != key.lower.left))
            return false;
        if (i == 13 && (key.upper.left != m_layout[q].upper.left || key.upper.right != key.lower.right))
            return false;
        // Neighbouring upper parts must touch, and each white lower must start where the previous
        // white lower ends.
        if (i >= 1 && i <= 11) {
            if (key.upper.left != m_layout[i - 1].upper.right)
                return false;
            if (IsWhiteKey(i) && key.lower.left != m_layout[previousWhite].lower.right)
                return false;
        }
        if (i <= 11 && IsWhiteKey(i))
            previousWhite = i;
    }
    return true;
}

COskKeyboardLayout::CKeyRects COskKeyboardLayout::KeyRects(std::int32_t note, const COskPoint& origin) const {
    const std::int32_t octave = OctaveWidth();
    const std::int32_t a = m_lowest % 12;
    const std::int32_t b = ((note % 12) + 12) % 12;
    // The end notes use their own entries; any other note uses its pitch's template.
    CKeyRects rects = note == m_lowest ? m_layout[12] : note == HighestNote() ? m_layout[13] : m_layout[b];
    // The shift puts the lowest key's lower-left corner at origin.x, then adds whole octaves. For
    // example, with lowest 21 (A), note 24 (C) has FloorDiv 0 but b 0 < a 9, so it moves one
    // octave right of the template C. Note 33 moves by FloorDiv 1.
    std::int32_t dx = -m_layout[12].lower.left + FloorDiv(note - m_lowest, 12) * octave + origin.x;
    if (b < a)
        dx += octave;
    rects.upper = Moved(rects.upper, dx, origin.y);
    rects.lower = Moved(rects.lower, dx, origin.y);
    return rects;
}

COskSize COskKeyboardLayout::KeyboardSize() const {
    const CKeyRects low = KeyRects(m_lowest, {0, 0});
    const CKeyRects high = KeyRects(HighestNote(), {0, 0});
    // The width runs from the lowest key's lower-left corner, which is 0 here, to the highest
    // key's lower right. The height is the lowest key's upper plus lower part.
    return {high.lower.right - low.lower.left, Height(low.upper) + Height(low.lower)};
}

std::int32_t COskKeyboardLayout::HitTest(const COskPoint& point, const COskRect& rect) const {
    const std::int32_t octave = OctaveWidth();
    // A zero octave width would divide by zero below.
    if (octave <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return -1;
    const COskPoint p{std::clamp(point.x, rect.left, rect.right - 1),
                      std::clamp(point.y, rect.top, rect.bottom - 1)};
    const COskPoint origin{rect.left, rect.top};
    // Counts whole octaves from the left edge. For example, an octave width of 140 and x 300 past
    // the left give start = lowest + 24, and the search covers the 12 notes from there.
    const std::int32_t start = m_lowest + (p.x - rect.left) / octave * 12;
    // Above the bottom of the upper row only upper parts are tested; below it only white lower
    // parts.
    if (p.y < KeyRects(m_lowest, origin).upper.bottom) {
        // The key before the window can reach into it; notes outside the range are never keys.
        for (std::int32_t note = start - 1; note <= start + 11; ++note) {
            if (IsInRange(note) && Contains(KeyRects(note, origin).upper, p))
                return note;
        }
        return -1;
    }
    for (std::int32_t note = start; note <= start + 11; ++note) {
        if (IsInRange(note) && IsWhiteKey(note) && Contains(KeyRects(note, origin).lower, p))
            return note;
    }
    return -1;
}
