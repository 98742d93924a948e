#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "shell/DrawInfo.h"
#include "shell/QtApp.h"
#include "shell/TextWriter.h"

namespace {

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive bounds of drawn pixels
    bool Any() const { return right >= 0; }
};

// The bounds of every pixel that differs from `background`.
Ink InkOf(const QImage& image, QRgb background) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class TextWriter : public ::testing::Test {
protected:
    void SetUp() override { qmtest::QtApp(); }

    static COskTextWriterAttributes Attributes(std::int32_t h, std::int32_t v, bool vertical = false) {
        COskTextWriterAttributes a;
        a.faceName = "DejaVu Sans";
        a.fontHeight = 12;
        a.fontColor = {0, 0, 0};
        a.backgroundColor = {65280, 65280, 65280};
        a.horizontalAlignment = h;
        a.verticalAlignment = v;
        a.backgroundMode = COskTextWriterAttributes::kTransparent;
        a.verticalFont = vertical;
        return a;
    }

    // Draws the text into `rect` on a white image of w x h.
    static QImage Render(CTextWriter& writer, const COskRect& rect, const std::string& text, int w = 120,
                         int h = 60) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDrawInfo info(&painter, nullptr);
        EXPECT_TRUE(writer.Draw(info, rect, text));
        return image;
    }
};

TEST_F(TextWriter, ShortensOnlyWhatDoesNotFit) {
    CTextWriter writer;
    ASSERT_TRUE(writer.Create(Attributes(0, 1)));
    const QFontMetrics m(writer.Font());
    const QString text = "Snare drum";
    const int width = m.horizontalAdvance(text);
    EXPECT_EQ(CTextWriter::Shortened(m, text, width), text);
    const QString cut = CTextWriter::Shortened(m, text, width - 1);
    ASSERT_TRUE(cut.endsWith("..."));
    EXPECT_LT(m.horizontalAdvance(cut.chopped(3)) + m.horizontalAdvance("..."), width - 1);
    EXPECT_TRUE(text.startsWith(cut.chopped(3)));
    // Not even one character fits: the first one stays.
    EXPECT_EQ(CTextWriter::Shortened(m, text, 2), "S...");
}

TEST_F(TextWriter, HorizontalAlignmentAndTruncation) {
    const COskRect rect{10, 10, 110, 40};
    struct Case {
        std::int32_t h, v;
        const char* text;
        bool truncate;
        // Where the ink must be: near the left or right edge, or centred.
        enum { kLeftEdge, kRightEdge, kCentred, kPastRight } where;
    } cases[] = {
        {0, 0, "Kick", true, Case::kLeftEdge},
        {2, 1, "Kick", true, Case::kRightEdge},
        {1, 2, "Kick", true, Case::kCentred},
        // Too long: shortened and drawn from the left even when right-aligned.
        {2, 1, "Kick Snare Hat Tom Crash Ride Clap", true, Case::kLeftEdge},
        // Not truncating: cut by the rectangle, so ink reaches its right edge.
        {0, 1, "Kick Snare Hat Tom Crash Ride Clap", false, Case::kPastRight},
    };
    for (const Case& c : cases) {
        CTextWriter writer;
        ASSERT_TRUE(writer.Create(Attributes(c.h, c.v)));
        writer.SetTruncating(c.truncate);
        const Ink ink = InkOf(Render(writer, rect, c.text), qRgb(255, 255, 255));
        ASSERT_TRUE(ink.Any()) << c.text;
        EXPECT_GE(ink.left, rect.left) << c.text;
        EXPECT_LT(ink.right, rect.right) << c.text;
        switch (c.where) {
        case Case::kLeftEdge:
            EXPECT_LE(ink.left, rect.left + 3) << c.text;
            break;
        case Case::kRightEdge:
            EXPECT_GE(ink.right, rect.right - 4) << c.text;
            break;
        case Case::kCentred:
            EXPECT_NEAR(ink.left - rect.left, rect.right - 1 - ink.right, 3) << c.text;
            break;
        case Case::kPastRight:
            EXPECT_GE(ink.right, rect.right - 2) << c.text;
            break;
        }
        if (c.v == 0) {
            EXPECT_LE(ink.top, rect.top + 4);
        }
        if (c.v == 2) {
            EXPECT_GE(ink.bottom, rect.bottom - 5);
        }
    }
    // Shortened text is the same picture whichever the horizontal alignment.
    const char* tooLong = "Kick Snare Hat Tom Crash Ride Clap";
    CTextWriter left, centre, right;
    ASSERT_TRUE(left.Create(Attributes(0, 1)) && centre.Create(Attributes(1, 1)) && right.Create(Attributes(2, 1)));
    const QImage expected = Render(left, rect, tooLong);
    EXPECT_EQ(Render(centre, rect, tooLong), expected);
    EXPECT_EQ(Render(right, rect, tooLong), expected);
}

TEST_F(TextWriter, BackgroundAndColours) {
    const COskRect rect{0, 0, 60, 20};
    // Opaque fills the rectangle with the background; the high byte of each component counts.
    COskTextWriterAttributes a = Attributes(0, 1);
    a.backgroundMode = COskTextWriterAttributes::kOpaque;
    a.backgroundColor = {0, 0, 65280};
    a.fontColor = {65280, 0, 0};
    CTextWriter opaque;
    ASSERT_TRUE(opaque.Create(a));
    QImage image = Render(opaque, rect, "Hat", 80, 30);
    EXPECT_EQ(image.pixel(59, 19), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, 20), qRgb(255, 255, 255)) << "nothing outside the rectangle";
    bool red = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            red = red || image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);

    // Transparent keeps what was there; 255 in a component is below the high byte: black.
    a.backgroundMode = COskTextWriterAttributes::kTransparent;
    a.fontColor = {255, 0, 0};
    CTextWriter transparent;
    ASSERT_TRUE(transparent.Create(a));
    image = Render(transparent, rect, "Hat", 80, 30);
    EXPECT_EQ(image.pixel(59, 19), qRgb(255, 255, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "grey levels only at " << x << "," << y;
        }
}

TEST_F(TextWriter, VerticalTextRunsUpward) {
    const COskRect rect{20, 5, 50, 115};
    QImage image;
    Ink ink;
    // Right-aligned column, text ending at the top edge.
    CTextWriter topRight;
    ASSERT_TRUE(topRight.Create(Attributes(2, 0, true)));
    ink = InkOf(Render(topRight, rect, "Crash", 80, 130), qRgb(255, 255, 255));
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.right, rect.right - 5);
    EXPECT_LT(ink.right, rect.right);
    EXPECT_LE(ink.top, rect.top + 3);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << "taller than wide";

    // Left column from the bottom edge.
    CTextWriter bottomLeft;
    ASSERT_TRUE(bottomLeft.Create(Attributes(0, 2, true)));
    ink = InkOf(Render(bottomLeft, rect, "Crash", 80, 130), qRgb(255, 255, 255));
    EXPECT_LE(ink.left, rect.left + 4);
    EXPECT_GE(ink.bottom, rect.bottom - 3);

    // Too long for the height: shortened, starting at the bottom although aligned to the top.
    CTextWriter longText;
    ASSERT_TRUE(longText.Create(Attributes(0, 0, true)));
    ink = InkOf(Render(longText, rect, "Crash cymbal with a very long name indeed", 80, 130),
                qRgb(255, 255, 255));
    EXPECT_GE(ink.bottom, rect.bottom - 3);
    EXPECT_GE(ink.top, rect.top);
}

TEST_F(TextWriter, FacesAndAttributes) {
    CTextWriter writer;
    COskTextWriterAttributes out;
    EXPECT_FALSE(writer.Attributes(out));
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    CDrawInfo info(&painter, nullptr);
    EXPECT_FALSE(writer.Draw(info, {0, 0, 10, 10}, "x")) << "no font yet";

    COskTextWriterAttributes a = Attributes(1, 2);
    a.faceName = "DEFAULT";
    ASSERT_TRUE(writer.Create(a));
    ASSERT_TRUE(writer.Attributes(out));
    EXPECT_EQ(out.faceName, "DEFAULT_GUI_FONT");
    EXPECT_EQ(out.fontHeight, 12);
    EXPECT_EQ(out.horizontalAlignment, 1);

    // A face the machine lacks, with a name past 31 characters, falls back and is kept whole.
    a.faceName = std::string(40, 'Q') + " No Such Face";
    CTextWriter missing;
    ASSERT_TRUE(missing.Create(a));
    ASSERT_TRUE(missing.Attributes(out));
    EXPECT_EQ(out.faceName, a.faceName);
    EXPECT_EQ(QFontInfo(missing.Font()).pixelSize(), 12);
    CDrawInfo none;
    EXPECT_FALSE(missing.Draw(none, {0, 0, 10, 10}, "x"));
}

} // namespace
