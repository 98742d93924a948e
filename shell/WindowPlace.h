#pragma once
// Where a top-level window goes on the screen. A window's place is the top-left corner of its client area
// in screen coordinates: the window system reports and applies that corner exactly whether or not a window
// manager frames the window, while the frame's corner depends on the frame's size, which is known only some
// time after the window is shown. A place that would leave the title bar or the menu bar off the screen's
// available area is moved onto it; one at the integer limits lands as any far-off place on its side.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace shell_place {

// The client corner for a window placed at `corner`: the same when the title bar (the frame's margins
// around the client) and the client's first `keptRows` rows lie wholly inside `available`; otherwise the
// nearest at which the whole frame does, its left and top edges winning where it is larger than the area.
QPoint KeptOnScreen(QPoint corner, QSize client, int keptRows, QMargins frame, QRect available);

// The window's client corner, the place to remember.
QPoint Place(const QWidget& window);

// Puts the window's client corner at `corner`, kept on the available area of the screen it lands on (or
// the primary one); when the window is first exposed, with the window manager's frame and the menu bar
// then known, the corner is kept on it once more. Called before the window is shown.
void Restore(QWidget& window, QPoint corner);

} // namespace shell_place
