#pragma once
// The geometry of the keyboard control: key shapes cut from one bitmap, the layout of one octave
// built from them and checked to fit together, key rectangles, the keyboard's size and the note
// under a point. Every key of the physical range is found under every point it covers.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "framework/core/OskText.h"

class COskKeyboardLayout {
public:
    // An upper and a lower rectangle; right and bottom exclusive.
    struct CKeyRects {
        COskRect upper;
        COskRect lower;
    };
    using CShapeMap = std::map<std::int32_t, CKeyRects>;

    enum { kShapeCount = 20, kLayoutCount = 14, kPressedShapes = 10, kLowestShape = 8, kHighestShape = 9 };

    // Where a rectangle attribute goes: the shapes it sets and whether it is their lower part.
    struct CShapeAttribute {
        const char* name;
        std::int32_t firstShape;
        std::int32_t lastShape;
        bool lower;
    };
    // The 28 rectangle attributes; none for another name.
    static const CShapeAttribute* FindShapeAttribute(const std::string& name);

    static bool IsWhiteKey(std::int32_t note);
    static bool IsBlackKey(std::int32_t note) { return !IsWhiteKey(note); }

    // Lowest and highest note, both inclusive; false (nothing changed) unless
    // 0 <= lowest <= highest <= 128.
    bool SetPhysicalKeyRange(std::int32_t lowest, std::int32_t highest);
    std::int32_t LowestNote() const { return m_lowest; }
    std::int32_t EndNote() const { return m_end; }
    std::int32_t HighestNote() const { return m_end - 1; }
    bool IsInRange(std::int32_t note) const { return note >= m_lowest && note < m_end; }

    // The shape number of a note, or -1 for a negative note.
    std::int32_t KeyShapeIndex(std::int32_t note, bool pressed, bool noSpecial) const;
    CKeyRects SourceRects(std::int32_t note, bool pressed) const;
    bool BuildShapeTable(const CShapeMap& shapes);
    bool BuildLayout();
    std::int32_t OctaveWidth() const { return m_layout[11].upper.right; }
    // A note's rectangles with the keyboard's left edge at `origin`.
    CKeyRects KeyRects(std::int32_t note, const COskPoint& origin) const;
    COskSize KeyboardSize() const;
    // The note of the physical range under the point of a keyboard drawn in `rect` (the point is
    // first clamped into it), or -1.
    std::int32_t HitTest(const COskPoint& point, const COskRect& rect) const;

    const CKeyRects& Shape(std::int32_t index) const { return m_shapes[index]; }
    const CKeyRects& Layout(std::int32_t index) const { return m_layout[index]; }

private:
    std::int32_t m_lowest = 0;
    std::int32_t m_end = 128;
    std::array<CKeyRects, kShapeCount> m_shapes{};
    std::array<CKeyRects, kLayoutCount> m_layout{};
};
