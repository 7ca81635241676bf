/*
 * A line edit that turns two gestures, a click on the action at its trailing end and a plain F3,
 * into the one signal lookupRequested. Whoever listens runs the search; nothing here changes the
 * text.
 */
#include "CodeCellEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// A magnifying glass in the text colour of the palette.
QIcon searchIcon(const QPalette &palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(QPalette::Text), 1.6));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    return QIcon(pixmap);
}

} // namespace

CodeCellEdit::CodeCellEdit(QWidget *parent) : QLineEdit(parent)
{
    QAction *search = addAction(searchIcon(palette()), QLineEdit::TrailingPosition);
    search->setObjectName(QStringLiteral("lookup"));
    search->setToolTip(tr("Pesquisa (F3)"));
    connect(search, &QAction::triggered, this, &CodeCellEdit::lookupRequested);
}

void CodeCellEdit::keyPressEvent(QKeyEvent *event)
{
    // F3 with a modifier goes on to the base class; the return below keeps a plain F3 from being
    // handled twice.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        Q_EMIT lookupRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
