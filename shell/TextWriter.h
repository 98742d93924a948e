#pragma once
// Script text writers on Qt fonts: one line of text in a rectangle, clipped to it, aligned, on an
// opaque or transparent background, horizontal or running upward; an over-long text is shortened
// with "..." when the writer truncates. A face the machine lacks falls back to the default font.
#include <QFont>
#include <QString>
#include <optional>

#include "framework/core/OskTextWriter.h"

class QFontMetrics;

class CTextWriter : public COskTextWriter {
public:
    bool Create(const COskTextWriterAttributes& attributes) override;
    // False before a successful Create.
    bool Attributes(COskTextWriterAttributes& attributes) const override;
    // False without drawing when the draw info has no painter or the writer no font.
    bool Draw(COskDrawContext& info, const COskRect& rect, const std::string& text) override;

    const QFont& Font() const { return m_font; }
    // The text as drawn in `available` pixels: unchanged when it fits, else the longest start whose
    // width and that of "..." stay below it (at least one character), followed by "...".
    static QString Shortened(const QFontMetrics& metrics, const QString& text, int available);

private:
    QFont m_font;
    std::optional<COskTextWriterAttributes> m_attributes;
};
