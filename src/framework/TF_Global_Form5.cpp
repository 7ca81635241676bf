/*
 * Builds the shell of a dialog, a tool bar above an empty client area, and gives derived dialogs
 * shared handling of keys, focus and closing. With key preview on, an event filter on the whole
 * application picks out the key presses meant for this window and offers each to FormKeyPress,
 * where an override can pass Enter to navigateOnEnter. The focus methods work by moving the focus
 * and then asking focusWidget() where it ended up. The constructor does not call translateTexts,
 * since a virtual call there would not reach an override; derived constructors do it once their
 * controls exist.
 */
#include "TF_Global_Form5.h"

#include "DataGrid.h"
#include "DateEdit.h"
#include "ExceptionHook.h"
#include "WindowPlacement.h"

#include <QEvent>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int topMargin = 5;
constexpr int buttonHeight = 26;
constexpr int buttonMinimumWidth = 65;
constexpr int toolBarSideMargin = 4;

bool isMemo(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : QDialog(parent)
{
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // Without this a plain child widget does not paint its palette's Window colour, and the white
    // set below would not show.
    m_toolBar->setAutoFillBackground(true);
    QPalette white = m_toolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_toolBar->setPalette(white);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(toolBarSideMargin, 0, toolBarSideMargin, 0);
    m_buttonRow->setSpacing(0);
    // The stretch stays the last item of the row. Buttons and separators are inserted in front of
    // it, which keeps them packed to the left.
    m_buttonRow->addStretch();

    auto *rule = new QFrame(m_toolBar);
    rule->setObjectName(QStringLiteral("Bevel_Panel"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *toolBarLayout = new QVBoxLayout(m_toolBar);
    toolBarLayout->setContentsMargins(0, topMargin, 0, 0);
    toolBarLayout->setSpacing(0);
    toolBarLayout->addLayout(m_buttonRow);
    toolBarLayout->addWidget(rule);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("clientArea"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_clientArea, 1);
}

TF_Global_Form5::~TF_Global_Form5()
{
    // Takes the filter off the application before the base class destroys the children, so that
    // their last events no longer come here.
    setKeyPreview(false);
}

QToolButton *TF_Global_Form5::addToolButton(const QString &objectName, QWidget *before)
{
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(buttonHeight);
    button->setMinimumWidth(buttonMinimumWidth);
    button->setFocusPolicy(Qt::NoFocus); // tool bar buttons are not in the tab order
    // bold navy captions; a disabled button keeps the greyed text of its style
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette navy = button->palette();
    // The Disabled group is left out on purpose: setting it too would make a disabled button look
    // enabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        navy.setColor(group, QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(navy);
    const int at = before ? m_buttonRow->indexOf(before) : -1;
    // count() - 1 is the place of the trailing stretch: in an empty bar the count is 1 and the
    // button goes to 0, after two buttons it is 3 and the button goes to 2. A before that is not
    // in this row gives -1 from indexOf and is treated as not given.
    m_buttonRow->insertWidget(at >= 0 ? at : m_buttonRow->count() - 1, button);
    return button;
}

QWidget *TF_Global_Form5::addToolSeparator(const QString &objectName)
{
    auto *separator = new QFrame(m_toolBar);
    separator->setObjectName(objectName);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedHeight(buttonHeight - 6);
    m_buttonRow->insertWidget(m_buttonRow->count() - 1, separator);
    return separator;
}

// Links neighbours pairwise: for A, B, C it sets A to B, then B to C. A list of one control
// changes nothing.
void TF_Global_Form5::setReadingOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void TF_Global_Form5::setCommandTexts(std::initializer_list<CommandText> texts)
{
    for (const CommandText &text : texts) {
        text.button->setText(text.caption);
        text.button->setToolTip(text.hint);
        // The menu item may be null, the button may not.
        if (text.item) {
            text.item->setText(text.caption);
            text.item->setToolTip(text.hint);
        }
    }
}

void TF_Global_Form5::setKeyPreview(bool on)
{
    // The flag keeps the filter from being installed twice. Without an application object there is
    // nothing to filter, and the flag stays as it was.
    if (on == m_keyPreview || !qApp)
        return;
    m_keyPreview = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TF_Global_Form5::isPreviewedKey(QObject *receiver) const
{
    // The filter sees the events of every object in the application, also of those that are not
    // widgets, so this test must come before the cast.
    if (!receiver->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(receiver);
    if (widget->window() != this)
        return false;
    // Only the first delivery counts: a key the control ignores travels on to its parents.
    QWidget *focused = focusWidget();
    // With a focused control only the delivery to that control counts, otherwise only the one to
    // the window itself. FormKeyPress would otherwise run again for each parent an ignored key
    // reaches.
    return focused && focused != this ? widget == focused : widget == this;
}

bool TF_Global_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isPreviewedKey(watched)) {
        // Starts as true, so that when FormKeyPress throws and never assigns it, the key is
        // dropped.
        bool dropped = true;
        ExceptionHook::guard([&] { dropped = FormKeyPress(static_cast<QKeyEvent *>(event)); });
        return dropped;
    }
    return QDialog::eventFilter(watched, event);
}

bool TF_Global_Form5::FormKeyPress(QKeyEvent *)
{
    return false;
}

// Returns in the sense of FormKeyPress: true when the key is used up, false when the focused
// control is still to have it.
bool TF_Global_Form5::navigateOnEnter(EnterNavigation navigation, QKeyEvent *event)
{
    if (!DataGrid::isEnterKey(event))
        return false;
    QWidget *focused = focusWidget();
    if (!focused || focused == this) {
        if (navigation == EnterNavigation::MemosAreLeft)
            return false;
        focusNextPrevChild(true);
        return true;
    }
    // The focus may be on the grid or on the editor of one of its cells. In a basic grid the
    // column moves on only if finishEditing succeeds. A grid of another kind falls through and is
    // left like any other control.
    if (DataGrid *grid = DataGrid::owning(focused)) {
        if (grid->kind() == DataGrid::Kind::Basic) {
            if (grid->finishEditing())
                DataGrid::selectNextColumn(grid);
            return focused != grid; // Enter in a cell's editor ends here
        }
    } else if (auto *grid = qobject_cast<QTableView *>(focused)) {
        DataGrid::selectNextColumn(grid);
        return false;
    }
    if (isMemo(focused) && navigation == EnterNavigation::MemosTakeEnter)
        return false;
    focusNextPrevChild(true);
    return true;
}

// Lets Qt move the focus first, then walks the focus chain from the old control to the new one.
// Meeting the window on the way means the move wrapped: in the chain window, A, B, C, a Tab from C
// passes the window before A, while one from A to B does not. Only then is the selection dropped
// and the cursor put at the end; a DateEdit is left alone.
bool TF_Global_Form5::focusNextPrevChild(bool next)
{
    QWidget *from = focusWidget();
    if (!QDialog::focusNextPrevChild(next))
        return false;
    QWidget *to = focusWidget();
    auto *text = qobject_cast<QLineEdit *>(to);
    if (!from || !text || qobject_cast<DateEdit *>(to))
        return true;
    // the window itself stands in its focus chain between the last control and the first
    for (QWidget *passed = next ? from->nextInFocusChain() : from->previousInFocusChain(); passed && passed != to;
         passed = next ? passed->nextInFocusChain() : passed->previousInFocusChain()) {
        if (passed == this) {
            text->end(false);
            break;
        }
    }
    return true;
}

// A control that refuses its value takes the focus back while it is being cleared, which shows as
// the same focusWidget() afterwards. With no focused control there is nothing to finish and the
// answer is true.
bool TF_Global_Form5::takeFocusAway()
{
    QWidget *focused = focusWidget();
    if (!focused || focused == this)
        return true;
    focused->clearFocus();
    return focusWidget() != focused;
}

bool TF_Global_Form5::finishPendingEdit()
{
    QWidget *focused = focusWidget();
    const bool left = takeFocusAway();
    // What ran when the control was left may have disabled or hidden it, so it gets the focus back
    // only if it can still take it. The neutral focus reason avoids the select-all that a Tab into
    // a line edit brings.
    if (left && focused && focused != this && focused->isEnabled() && focused->isVisible()
        && focused->focusPolicy() != Qt::NoFocus)
        focused->setFocus(Qt::OtherFocusReason);
    return left;
}

void TF_Global_Form5::closeIf(QCloseEvent *event, const std::function<bool()> &check)
{
    // Stays false when check throws, so a failed check keeps the window open.
    bool mayClose = false;
    ExceptionHook::guard([&] { mayClose = check(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // QDialog's own close handling would come back through reject()
    done(QDialog::Rejected);
    event->accept();
}

void TF_Global_Form5::done(int result)
{
    QDialog::done(result);
    // With a window manager, windows closing one after another (a message, the import review, the
    // import dialog) can leave none of them active: the window below is activated explicitly.
    QWidget *below = parentWidget() ? parentWidget()->window() : nullptr;
    // A dialog without a parent, or over a hidden window, activates nothing.
    if (below && below->isVisible())
        below->activateWindow();
}

bool TF_Global_Form5::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // placed once the screen's own show handling has filled it in, before the window system shows it
    if (event->type() == QEvent::Show && !event->spontaneous())
        WindowPlacement::place(this);
    return handled;
}

void TF_Global_Form5::changeEvent(QEvent *event)
{
    // LanguageChange reaches the window when a translator is installed or removed; translateTexts
    // then sets every caption again.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        translateTexts();
}
