#include "WindowPlacement.h"

#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {

namespace {

QMargins marginsOf(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame the window system adds around window.
QMargins frameMargins(const QWidget *window, const QWidget *owner)
{
    if (const QMargins own = marginsOf(window); !own.isNull())
        return own;
    if (owner) {
        if (const QMargins owners = marginsOf(owner); !owners.isNull())
            return owners;
    }
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    return {border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border, border};
}

} // namespace

QRect frame(const QSize &frameSize, const QRect &owner, const QRect &available)
{
    QRect frame(QPoint(0, 0), frameSize.boundedTo(available.size()));
    frame.moveCenter(owner.center());
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    return frame;
}

void place(QWidget *window)
{
    // the size its contents ask for now, filled in as it was shown
    if (QLayout *layout = window->layout())
        layout->activate();
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && !owner->isVisible())
        owner = nullptr;
    const QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window, owner);
    const QRect placed = frame(window->size().grownBy(margins), owner ? owner->frameGeometry() : available, available);
    window->resize(placed.size().shrunkBy(margins).expandedTo(window->minimumSize()));
    // move() places the frame once the window system has told where the window is in it, the window
    // itself until then
    const QPoint windowInFrame = window->geometry().topLeft() - window->pos();
    window->move(placed.topLeft() + QPoint(margins.left(), margins.top()) - windowInFrame);
}

} // namespace WindowPlacement
