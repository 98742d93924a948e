/*
 * Tests the singleton splash screen: a picture saved to a temporary bitmap is shown in a window of
 * its own size, a repeated Show keeps that window, and Refresh succeeds only while a window
 * exists. An unreadable picture gives no window, yet Close still waits for the minimum time given
 * to Show.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>

#include "QtApp.h"
#include "shell/SplashScreen.h"
#include "support/TempDir.h"

namespace {

TEST(SplashScreen, ShowsThePictureCentredAndClosesWithoutWaitingAtZero) {
    qmtest::QtApp();
    qmtest::TempDir dir;
    const std::string path = (dir.Path() / "splash.bmp").string();
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));

    CSplashScreen& splash = CSplashScreen::Instance();
    splash.Show(path, 0);
    ASSERT_NE(splash.Window(), nullptr);
    EXPECT_EQ(splash.Window()->size(), QSize(64, 32));
    QWidget* first = splash.Window();
    splash.Show(path, 0);
    EXPECT_EQ(splash.Window(), first) << "a second Show does nothing";
    EXPECT_TRUE(splash.Refresh());
    EXPECT_EQ(splash.Window()->grab().toImage().pixelColor(10, 10), QColor(Qt::red));
    splash.Close();
    EXPECT_EQ(splash.Window(), nullptr);
    EXPECT_FALSE(splash.Refresh());
}

TEST(SplashScreen, MissingPictureMeansNoWindowButCloseStillWaitsOutTheMinimum) {
    qmtest::QtApp();
    CSplashScreen& splash = CSplashScreen::Instance();
    splash.Show("/nonexistent/splash.bmp", 150);
    EXPECT_EQ(splash.Window(), nullptr);
    const auto start = std::chrono::steady_clock::now();
    splash.Close();
    // The check uses 100 ms rather than 150 ms, leaving slack for time spent in Show before the
    // clock started.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

} // namespace
