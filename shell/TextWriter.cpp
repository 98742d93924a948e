/*
 * Draws one line of script text with a QPainter. Create turns the attributes into a QFont and
 * keeps a copy, whose presence makes the writer usable. Draw sets font, colour and clip, fills an
 * opaque background, then aligns the text with Qt flags or rotates the painter so it runs upward,
 * all inside a save and restore.
 */
#include "shell/TextWriter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "shell/DrawInfo.h"
#include "shell/GraphDrawer.h"

namespace {

constexpr const char* kDefaultFace = "DEFAULT";
constexpr const char* kDefaultGuiFace = "DEFAULT_GUI_FONT";
const QString kEllipsis = QStringLiteral("...");

} // namespace

bool CTextWriter::Create(const COskTextWriterAttributes& attributes) {
    // Both default faces are kept as DEFAULT_GUI_FONT, so Attributes reports that name for either.
    COskTextWriterAttributes kept = attributes;
    QFont font;
    if (attributes.faceName == kDefaultFace || attributes.faceName == kDefaultGuiFace) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        kept.faceName = kDefaultGuiFace;
    } else {
        // The whole name: Qt has no length limit, and an unknown face resolves to the default one.
        font = QFont(QString::fromStdString(attributes.faceName));
    }
    // A height of zero or less keeps the font's default size.
    if (attributes.fontHeight > 0)
        font.setPixelSize(attributes.fontHeight);
    // Weight and slant are always reset to normal and upright, whatever the attributes hold.
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    m_font = font;
    m_attributes = kept;
    return true;
}

bool CTextWriter::Attributes(COskTextWriterAttributes& attributes) const {
    if (!m_attributes)
        return false;
    attributes = *m_attributes;
    return true;
}

QString CTextWriter::Shortened(const QFontMetrics& metrics, const QString& text, int available) {
    if (metrics.horizontalAdvance(text) <= available)
        return text;
    const int ellipsis = metrics.horizontalAdvance(kEllipsis);
    QString candidate = text;
    // Characters come off the end until the text plus "..." is narrower than available: with
    // available 40 and "..." 12 wide, the loop stops at the first start narrower than 28 pixels,
    // or at one character.
    while (candidate.size() > 1 && metrics.horizontalAdvance(candidate) + ellipsis >= available) {
        // A trailing low surrogate goes with its high surrogate, so no half pair is left.
        candidate.chop(candidate.size() > 1 && candidate.back().isLowSurrogate() ? 2 : 1);
    }
    return candidate + kEllipsis;
}

bool CTextWriter::Draw(COskDrawContext& info, const COskRect& rect, const std::string& utf8) {
    QPainter* painter = CDrawInfo::PainterOf(info);
    if (!painter || !m_attributes)
        return false;
    const COskTextWriterAttributes& a = *m_attributes;
    const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    painter->save();
    painter->setFont(m_font);
    painter->setPen(ToQColor(a.fontColor));
    painter->setBackgroundMode(Qt::TransparentMode);
    // Intersecting with a clip already set keeps the text inside that clip as well as inside the
    // rectangle.
    painter->setClipRect(r, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (a.backgroundMode == COskTextWriterAttributes::kOpaque)
        painter->fillRect(r, ToQColor(a.backgroundColor));
    const QFontMetrics metrics(m_font, painter->device());
    QString text = QString::fromStdString(utf8);

    if (!a.verticalFont) {
        int flags = Qt::TextSingleLine;
        flags |= a.horizontalAlignment == COskTextWriterAttributes::kCenter  ? Qt::AlignHCenter
                 : a.horizontalAlignment == COskTextWriterAttributes::kRight ? Qt::AlignRight
                                                                            : Qt::AlignLeft;
        flags |= a.verticalAlignment == COskTextWriterAttributes::kTop      ? Qt::AlignTop
                 : a.verticalAlignment == COskTextWriterAttributes::kBottom ? Qt::AlignBottom
                                                                            : Qt::AlignVCenter;
        if (IsTruncating() && metrics.horizontalAdvance(text) > r.width()) {
            text = Shortened(metrics, text, r.width());
            // Shortened text always starts at the left edge.
            flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        }
        painter->drawText(r, flags, text);
    } else {
        // The text runs upward in a column as high as the font: x0 is the column's left edge (the
        // glyph tops), start the point the text starts from (its lowest end).
        const int height = metrics.height();
        int x0 = rect.left;
        if (a.horizontalAlignment == COskTextWriterAttributes::kCenter)
            x0 = (rect.left + rect.right - height) / 2;
        else if (a.horizontalAlignment == COskTextWriterAttributes::kRight)
            x0 = rect.right - height;
        int width = metrics.horizontalAdvance(text);
        int start;
        if (IsTruncating() && width > r.height()) {
            // A truncated text starts at the bottom edge and runs up the column.
            text = Shortened(metrics, text, r.height());
            width = metrics.horizontalAdvance(text);
            start = rect.bottom;
        } else if (a.verticalAlignment == COskTextWriterAttributes::kTop) {
            // Top alignment starts width pixels below the top so the text ends at the top edge;
            // middle centres the width on the midpoint: top 0, bottom 100 and width 40 start at
            // 70.
            start = rect.top + width;
        } else if (a.verticalAlignment == COskTextWriterAttributes::kMiddle) {
            start = (rect.top + rect.bottom) / 2 + width / 2;
        } else {
            start = rect.bottom;
        }
        painter->translate(x0, start);
        painter->rotate(-90);
        // After the -90 degree turn, x runs up the screen and y to the right, so a baseline at the
        // ascent puts the glyph tops on x0.
        painter->drawText(QPoint(0, metrics.ascent()), text);
    }
    painter->restore();
    return true;
}
