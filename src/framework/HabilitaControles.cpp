/*
 * Walks a widget tree and switches its input controls between editable and locked; plain
 * containers are descended into, while composite controls are handled as a whole.
 */
#include "HabilitaControles.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>

namespace {

bool isCompositeControl(const QWidget *widget)
{
    // A scroll area holds ordinary controls and is walked through; the other scrolling widgets,
    // such as tables and text editors, own their inner widgets.
    if (qobject_cast<const QAbstractScrollArea *>(widget))
        return !qobject_cast<const QScrollArea *>(widget);
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTabBar *>(widget)
        || qobject_cast<const QAbstractButton *>(widget);
}

bool isRadioGroup(const QWidget *widget)
{
    // Direct children only: a box whose radio buttons sit in a nested panel does not count.
    return qobject_cast<const QGroupBox *>(widget)
        && !widget->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly).isEmpty();
}

bool switchesEnabled(const QWidget *widget)
{
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTableView *>(widget)
        || isRadioGroup(widget);
}

} // namespace

void HabilitaControles(QWidget *container, bool enable)
{
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue; // a dialog owned by the screen is not one of its controls
        if (!isCompositeControl(child))
            HabilitaControles(child, enable);
        // Read-only rather than disabled, so the text can still be selected and copied.
        if (auto *edit = qobject_cast<QLineEdit *>(child))
            edit->setReadOnly(!enable);
        else if (switchesEnabled(child))
            child->setEnabled(enable);
    }
}
