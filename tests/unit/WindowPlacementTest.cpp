/*
 * Checks the rectangle computed for a window from its frame size, its owner and the available
 * screen area. The window is centred on the owner, then shrunk or moved as needed to lie inside
 * the area.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacementTest, AWindowIsCentredOnItsOwnerAndWhollyOnTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    // For the owner near the bottom right, centring gives x = 700 + (320 - 500) / 2 = 610 and y =
    // 430; the screen allows at most 1024 - 500 = 524 and 768 - 400 = 368.
    const struct
    {
        const char *name;
        QSize frame;
        QRect owner;
        QRect placed;
    } cases[] = {
        {"centred on the screen", QSize(800, 600), screen, QRect(112, 84, 800, 600)},
        {"centred on its owner", QSize(400, 200), QRect(100, 100, 600, 400), QRect(200, 200, 400, 200)},
        {"an owner near the left edge: moved right", QSize(600, 300), QRect(-50, 200, 300, 300), QRect(0, 200, 600, 300)},
        {"an owner near the bottom right: moved up and left", QSize(500, 400), QRect(700, 500, 320, 260), QRect(524, 368, 500, 400)},
        {"taller than the screen: as tall as it", QSize(900, 900), screen, QRect(62, 0, 900, 768)},
        {"wider than the screen: as wide as it", QSize(1160, 640), screen, QRect(0, 64, 1024, 640)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::frame(c.frame, c.owner, screen), c.placed);
    }
}

TEST(WindowPlacementTest, TheFreeAreaOfTheScreenCounts)
{
    // a panel takes the top 30 pixels
    const QRect available(0, 30, 1600, 970);
    // Centring alone would give y = 0; the area starts at 30, so the window moves down and keeps
    // its size.
    EXPECT_EQ(WindowPlacement::frame(QSize(600, 400), QRect(0, 0, 600, 400), available), QRect(0, 30, 600, 400));
}

} // namespace
