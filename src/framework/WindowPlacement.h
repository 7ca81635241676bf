#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Where a window opens: centred on the window it belongs to (on the screen when it belongs to none),
// no bigger than the screen's free area, and moved as little as needed for its frame, title bar
// included, to lie wholly on that area.
namespace WindowPlacement {

// The frame of a window whose frame would be frameSize, over owner (a frame, or the free area itself).
QRect frame(const QSize &frameSize, const QRect &owner, const QRect &available);

// Sizes and moves window so as it is shown, once its contents are in: its frame is the one the window
// system gave it when it was shown before, else its owner's, else one as the style draws a title bar.
void place(QWidget *window);

} // namespace WindowPlacement
