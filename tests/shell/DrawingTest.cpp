/*
 * Checks the shell's Qt drawing layer pixel by pixel against reference PNGs that a Python script
 * writes into one temporary folder before the suite runs. Each test paints through a CDrawInfo
 * that wraps a QPainter on a small RGB32 canvas. It ends the painter so the image is complete,
 * then compares the result with SameAs. If the script fails, for example because PIL is missing,
 * every test is skipped instead of failed. StatePictures adds the picture factory and bitmap
 * folder, so framework state bitmaps load from that same folder.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <string>

#include "framework/core/OskStateBitmap.h"
#include "shell/DrawInfo.h"
#include "shell/GraphDrawer.h"
#include "shell/QtApp.h"
#include "shell/ul/Picture.h"
#include "support/TempDir.h"

namespace {

// The expected images, drawn by PIL into one folder for the whole program.
class Drawing : public ::testing::Test {
protected:
    // Runs once for the whole suite: the script writes the reference images into a fresh temporary
    // folder, and its exit status alone decides s_ready.
    static void SetUpTestSuite() {
        qmtest::QtApp();
        s_dir = new qmtest::TempDir;
        // The script path is fixed at compile time through QM_SOURCE_DIR, and both paths are
        // wrapped in single quotes so a folder name with spaces stays one shell argument.
        const std::string command = "/usr/bin/python3 '" QM_SOURCE_DIR "/tests/shell/drawing_images.py' '" +
                                    s_dir->Path().string() + "'";
        s_ready = std::system(command.c_str()) == 0;
    }
    // The pointer is reset after deletion so nothing later in the process reads a dangling folder.
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // Skipping before the test body keeps a test from comparing against images that were never
    // written.
    void SetUp() override {
        if (!s_ready)
            GTEST_SKIP() << "PIL not available";
    }

    // Joins a file name onto the suite's folder, so it is only meaningful between SetUpTestSuite
    // and TearDownTestSuite.
    static std::string Path(const char* name) { return (*s_dir / name).string(); }

    // Every pixel of `image` against the PNG; the first difference is reported.
    static ::testing::AssertionResult SameAs(const QImage& image, const char* name, int tolerance = 0) {
        // The reference is converted to RGB32 to match the canvas layout. A missing file gives a
        // null image of size 0 by 0, which then fails the size check.
        const QImage expected = QImage(QString::fromStdString(Path(name))).convertToFormat(QImage::Format_RGB32);
        if (expected.size() != image.size())
            return ::testing::AssertionFailure() << name << ": size differs";
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = expected.pixel(x, y);
                // Only red, green and blue are compared, each against `tolerance`, and alpha is
                // ignored. With tolerance 1, a channel of 127 matches an expected 128 but 126 does
                // not. The report masks off alpha and prints the two colours in hex.
                if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                    std::abs(qBlue(a) - qBlue(b)) > tolerance)
                    return ::testing::AssertionFailure()
                           << name << ": pixel (" << x << ", " << y << ") is " << std::hex << (a & 0xffffff)
                           << ", expected " << (b & 0xffffff);
            }
        return ::testing::AssertionSuccess();
    }

    // Opaque RGB32 canvas. The defaults give the 20 by 20 white page most tests draw on.
    static QImage Canvas(int w = 20, int h = 20, QColor colour = Qt::white) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Shared by every test in the suite and by StatePictures, which reads pictures from the same
    // folder.
    static inline qmtest::TempDir* s_dir = nullptr;
    static inline bool s_ready = false;
};

TEST_F(Drawing, FillTakesHighBytesAndLeavesTheClip) {
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 20, 18));
    CDrawInfo info(&painter, nullptr);
    CGraphDrawer drawer;
    // FillRect takes 16-bit channels. As the test name says, only the high byte of each should
    // reach the image, so 0x12ff must come out as 0x12 and not round up. fill.png decides the
    // exact pixels.
    EXPECT_TRUE(drawer.FillRect(info, {3, 4, 10, 12}, {0x12ff, 0x3400, 0x5680}));
    // The drawer may clip while filling, but the painter's own 20 by 18 clip must be back
    // afterwards.
    EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 20, 18));
    // Ending the painter before comparing makes sure all painting has reached the image.
    painter.end();
    EXPECT_TRUE(SameAs(image, "fill.png"));
}

TEST_F(Drawing, PolylinesDrawTheirEndPixel) {
    QImage image = Canvas();
    QPainter painter(&image);
    CDrawInfo info(&painter, nullptr);
    CGraphDrawer drawer;
    // An L-shaped path whose last point (15, 12) is expected to be painted as well.
    drawer.DrawPolyline(info, {{2, 2}, {15, 2}, {15, 12}}, 1, {0xffff, 0, 0});
    // A single point is expected to leave one pixel, and an empty list must draw nothing without
    // failing.
    drawer.DrawPolyline(info, {{5, 17}}, 1, {0, 0, 0xffff});
    drawer.DrawPolyline(info, {}, 1, {0, 0, 0});
    painter.end();
    EXPECT_TRUE(SameAs(image, "polyline.png"));
}

TEST_F(Drawing, PolygonFillsWithItsOutline) {
    QImage image = Canvas();
    QPainter painter(&image);
    CDrawInfo info(&painter, nullptr);
    CGraphDrawer drawer;
    // A square given by its four corners; polygon.png expects both the interior and the outline in
    // the fill colour.
    drawer.FillPolygon(info, {{4, 4}, {14, 4}, {14, 14}, {4, 14}}, {0, 0x80ff, 0});
    painter.end();
    EXPECT_TRUE(SameAs(image, "polygon.png"));
}

TEST_F(Drawing, ClipPairsRestoreAndReportComplexRegions) {
    QImage image = Canvas();
    QPainter painter(&image);
    CDrawInfo info(&painter, nullptr);
    CGraphDrawer drawer;
    // False because the painter had no clip before, so the new clip is a single rectangle; the
    // blue fill that follows must stay inside it.
    EXPECT_FALSE(drawer.BeginClip(info, {5, 5, 15, 15}));
    drawer.FillRect(info, {0, 0, 20, 20}, {0, 0, 0xffff});
    // EndClip answers true only while a BeginClip is open, so the second call has nothing to
    // restore.
    EXPECT_TRUE(drawer.EndClip(info));
    EXPECT_FALSE(drawer.EndClip(info));
    // This green corner lies outside the old clip, so finding it in the image proves the clip was
    // lifted.
    drawer.FillRect(info, {0, 0, 2, 2}, {0, 0xffff, 0});
    painter.end();
    EXPECT_TRUE(SameAs(image, "clip.png"));

    // An L-shaped update region cut by a rectangle stays two rectangles.
    QImage other = Canvas();
    QPainter second(&other);
    // Two overlapping strips form an L; cutting it with {2, 2, 10, 10} keeps one piece of each
    // arm.
    second.setClipRegion(QRegion(0, 0, 20, 5) + QRegion(0, 0, 5, 20));
    CDrawInfo secondInfo(&second, nullptr);
    // True here because the clipped region is more than one rectangle.
    EXPECT_TRUE(drawer.BeginClip(secondInfo, {2, 2, 10, 10}));
    EXPECT_TRUE(drawer.EndClip(secondInfo));
    EXPECT_EQ(second.clipRegion().rectCount(), 2);
}

TEST_F(Drawing, LineToFollowsTheCurrentPositionAndStyle) {
    QImage image = Canvas();
    QPainter painter(&image);
    CDrawInfo info(&painter, nullptr);
    CGraphDrawer drawer;
    // MoveTo answers the previous position, so a fresh drawer starts at (0, 0).
    EXPECT_EQ(drawer.MoveTo(info, {1, 3}), (COskPoint{0, 0}));
    EXPECT_EQ(drawer.MoveTo(info, {1, 5}), (COskPoint{1, 3}));
    // The style stays on the drawer and applies to every later line.
    drawer.SetLineStyle(COskGraphDrawer::kDashed);
    drawer.LineTo(info, {18, 5}, 1, {0, 0, 0});
    // The dash gaps must be transparent so the white canvas shows through them, not a background
    // colour.
    EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
    // LineTo leaves the current position at its end point.
    EXPECT_EQ(drawer.MoveTo(info, {0, 0}), (COskPoint{18, 5}));
    painter.end();
    int drawn = 0;
    // Counts black pixels on row 5. A solid line from x = 1 to 18 would give 18, so more than 4
    // and fewer than 18 means dashes with gaps, while both ends are checked on their own.
    for (int x = 0; x < 20; ++x)
        drawn += image.pixel(x, 5) == qRgb(0, 0, 0);
    EXPECT_EQ(image.pixel(1, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(18, 5), qRgb(0, 0, 0));
    EXPECT_GT(drawn, 4);
    EXPECT_LT(drawn, 18) << "a dashed line leaves gaps";
}

TEST_F(Drawing, UpdateRectanglesDecideWhatIntersects) {
    const std::vector<COskRect> rects{{0, 0, 10, 10}, {30, 30, 40, 40}};
    // With a null painter and a rectangle list, the list alone decides.
    CDrawInfo info(nullptr, &rects);
    struct Case {
        COskRect rect;
        bool hit;
    } cases[] = {
        {{10, 0, 20, 10}, true},  // touches the first
        {{11, 0, 20, 10}, false}, // between the two
        {{35, 35, 50, 50}, true}, // overlaps the second
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.IntersectsUpdate(c.rect), c.hit) << c.rect.left;
    // An empty list means nothing needs updating, not everything.
    const std::vector<COskRect> none;
    CDrawInfo empty(nullptr, &none);
    EXPECT_FALSE(empty.IntersectsUpdate({0, 0, 100, 100}));

    // Without rectangles the painter's clip decides.
    QImage image = Canvas();
    QPainter painter(&image);
    // This Qt overload takes x, y, width and height, so the clip covers pixels 0 to 4. A rectangle
    // starting at 4 overlaps it; one starting at 6 does not.
    painter.setClipRect(0, 0, 5, 5);
    CDrawInfo clipped(&painter, nullptr);
    EXPECT_TRUE(clipped.IntersectsUpdate({4, 4, 8, 8}));
    EXPECT_FALSE(clipped.IntersectsUpdate({6, 6, 8, 8}));
}

TEST_F(Drawing, NothingIsDrawnWithoutAPainter) {
    // A default CDrawInfo has no painter, so every drawing call must return false or do nothing
    // instead of using a null painter.
    CDrawInfo info;
    CGraphDrawer drawer;
    EXPECT_FALSE(drawer.FillRect(info, {0, 0, 5, 5}, {}));
    EXPECT_FALSE(drawer.BeginClip(info, {0, 0, 5, 5}));
    drawer.LineTo(info, {3, 3}, 1, {});
    UL::CPicture picture;
    ASSERT_TRUE(picture.Load(Path("strip.png")));
    // A zero source size means the whole picture, still drawn into nothing.
    picture.Draw(info, {0, 0}, {0, 0, 0, 0});
}

// Script bitmaps through the framework's state bitmap with the shell's pictures.
class StatePictures : public Drawing {
protected:
    // The base SetUp runs first so that a missing PIL skips the test before any global setting is
    // changed.
    void SetUp() override {
        Drawing::SetUp();
        // The factory and folder are process-wide settings, so TearDown resets them and other
        // suites do not load pictures from this temporary folder.
        UL::InstallPictureFactory();
        SetBitmapFolder(s_dir->Path().string() + "/");
    }
    void TearDown() override {
        SetPictureFactory({});
        SetBitmapFolder("");
    }
};

TEST_F(StatePictures, MaskedAndPlainCells) {
    COskStateBitmap masked;
    // Attributes arrive as text pairs the way a script gives them: strip.png cut into four states,
    // with a direction and a mask flag.
    COskScriptAttributes attributes{{"name", "strip.png"}, {"stateCount", "4"}, {"direction", "1"}, {"mask", "1"}};
    ASSERT_TRUE(masked.ReadAttributes(attributes));
    ASSERT_TRUE(masked.Acquire());
    // The size of one state cell, not of the whole strip.
    EXPECT_EQ(masked.StateSize(), (COskSize{8, 6}));
    // A mid-grey background lets masked-out pixels show as grey in masked.png.
    QImage image = Canvas(16, 12, QColor(128, 128, 128));
    {
        QPainter painter(&image);
        CDrawInfo info(&painter, nullptr);
        // Draws state 2 with its corner at (3, 2).
        masked.Draw(info, {3, 2}, 2);
    }
    EXPECT_TRUE(SameAs(image, "masked.png"));

    COskStateBitmap plain;
    attributes = {{"name", "strip.png"}, {"stateCount", "4"}, {"direction", "1"}};
    ASSERT_TRUE(plain.ReadAttributes(attributes));
    ASSERT_TRUE(plain.Acquire());
    image = Canvas(16, 12, QColor(128, 128, 128));
    {
        QPainter painter(&image);
        CDrawInfo info(&painter, nullptr);
        // Without a mask the cell is drawn whole at the origin.
        plain.Draw(info, {0, 0}, 1);
    }
    EXPECT_TRUE(SameAs(image, "plain.png"));
    // After Release the picture is no longer loaded.
    plain.Release();
    EXPECT_FALSE(plain.IsLoaded());
}

TEST_F(StatePictures, AlphaIsPremultipliedAndBlended) {
    UL::CPicture picture;
    ASSERT_TRUE(picture.Load(Path("alpha.png")));
    // Pixels are premultiplied on load: the pixel's alpha is 128, so a red of 255 is stored as
    // about 128.
    const QRgb loaded = picture.Image().pixel(0, 0);
    EXPECT_NEAR(qRed(loaded), 128, 1);
    EXPECT_EQ(qAlpha(loaded), 128);
    QImage image = Canvas(4, 4);
    {
        QPainter painter(&image);
        CDrawInfo info(&painter, nullptr);
        picture.Draw(info, {0, 0}, {0, 0, 0, 0}); // zero size: the whole picture
    }
    for (const QPoint p : {QPoint(0, 0), QPoint(3, 3)}) {
        // Blended over white, red stays 255 and green drops to about 255 * (255 - 128) / 255 ≈
        // 127. This is checked at the first and last pixel of the 4 by 4 canvas.
        EXPECT_EQ(qRed(image.pixel(p)), 255);
        EXPECT_NEAR(qGreen(image.pixel(p)), 127, 1);
    }
    picture.Clear();
    EXPECT_EQ(picture.Size(), (COskSize{0, 0}));
    // A failed Load leaves the size at zero.
    EXPECT_FALSE(picture.Load(Path("missing.png")));
    EXPECT_EQ(picture.Size(), (COskSize{0, 0}));
}

} // namespace
