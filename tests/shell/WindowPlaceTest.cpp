/*
 * Tests shell_place::KeptOnScreen, which takes a saved client top-left and returns a position
 * where the title and menu bars lie on the available screen area. Placements that already meet
 * this come back unchanged. Others move only as far as needed, or to the corner or the far limit
 * where the whole frame fits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "shell/WindowPlace.h"

// Points print as x,y in failures.
void PrintTo(const QPoint& point, std::ostream* out) { *out << point.x() << "," << point.y(); }

namespace {

// A screen's available area of 1280 x 860 below a 40-row panel, a client of 1000 x 700 with a 20-row menu
// bar, in a frame with a 20-row title bar and 1-pixel borders.
const QRect kAvailable(0, 40, 1280, 860);
const QSize kClient(1000, 700);
const int kMenuRows = 20;
const QMargins kFrame(1, 20, 1, 1);
const int kLeast = std::numeric_limits<int>::min();
const int kLargest = std::numeric_limits<int>::max();

struct PlaceCase {
    const char* what;
    QPoint saved;
    QPoint placed;
};

// With this client and frame, the left runs from 1 to 1280-1000-1 = 279. The top runs from 40+20 =
// 60 to 900-700-1 = 199 when the whole frame must fit. A menu bar reaching 890+20 = 910, past row
// 900, forces that limit.
const PlaceCase kCases[] = {
    {"wholly inside: unchanged", {40, 80}, {40, 80}},
    {"frame touching every edge it can: unchanged", {1, 60}, {1, 60}},
    {"hanging off the bottom, title and menu bar inside: unchanged", {100, 870}, {100, 870}},
    {"hanging off the right, title bar inside: moved left", {400, 100}, {279, 100}},
    {"title bar under the panel: moved down", {40, 59}, {40, 60}},
    {"title bar above the screen: moved down", {37, -20}, {37, 60}},
    {"far up and left: into the corner", {-3000, -2000}, {1, 60}},
    {"far down and right: the whole frame inside", {5000, 4000}, {279, 199}},
    {"menu bar below the bottom: the whole frame inside", {100, 890}, {100, 199}},
    {"least integers: into the corner", {kLeast, kLeast}, {1, 60}},
    {"largest integers: the whole frame inside", {kLargest, kLargest}, {279, 199}},
    {"least left, largest down: bottom left", {kLeast, kLargest}, {1, 199}},
    {"largest right, least up: top right", {kLargest, kLeast}, {279, 60}},
};

TEST(WindowPlace, APlaceLeavingTheTitleOrMenuBarOffTheScreenIsMovedOntoIt) {
    for (const PlaceCase& c : kCases)
        EXPECT_EQ(shell_place::KeptOnScreen(c.saved, kClient, kMenuRows, kFrame, kAvailable), c.placed)
            << c.what;
}

TEST(WindowPlace, AFrameLargerThanTheScreenKeepsItsTopLeftOnIt) {
    const QRect small(0, 0, 800, 600);
    // The frame needs 1002 x 721, more than 800 x 600, so the frame's top-left goes to the screen
    // corner and the client to (1, 20).
    EXPECT_EQ(shell_place::KeptOnScreen({-50, 400}, kClient, kMenuRows, kFrame, small), QPoint(1, 20));
    EXPECT_EQ(shell_place::KeptOnScreen({900, 700}, kClient, kMenuRows, kFrame, small), QPoint(1, 20));
}

TEST(WindowPlace, WithoutAFrameTheClientsTopRowMustShow) {
    EXPECT_EQ(shell_place::KeptOnScreen({10, 899}, {300, 200}, 0, {}, kAvailable), QPoint(10, 899));
    // Row 899 is the last available one; at 900 the client is lifted to 900-200 = 700.
    EXPECT_EQ(shell_place::KeptOnScreen({10, 900}, {300, 200}, 0, {}, kAvailable), QPoint(10, 700));
}

} // namespace
