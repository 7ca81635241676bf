#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QKeyEvent;
class QToolButton;

// How Enter moves through a window. Everywhere it moves the focus on like Tab, except in a basic
// grid (a QTableView, or a DataGrid of the basic kind, also while one of its cells is typed in),
// where the selected column moves one to the right and wraps.
enum class EnterNavigation {
    // Memos take Enter as a new line; with no focused control Enter focuses the first control.
    MemosTakeEnter,
    // Memos are left like any control; with no focused control Enter goes on unhandled.
    MemosAreLeft,
    // Memos are left like any control; with no focused control Enter focuses the first control.
    EveryControlIsLeft
};

// Base of the module's dialogs: a window centred on the window it belongs to and wholly on the screen
// (WindowPlacement), with a white tool bar across the top to which derived dialogs add their buttons
// from the left; the controls go in clientArea().
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);
    ~TF_Global_Form5() override;

    QWidget *clientArea() const { return m_clientArea; }

    // Ends the dialog and gives the keyboard back to the window it was opened over.
    void done(int result) override;

protected:
    // A tool bar button named objectName, placed right of the buttons added before, or in front
    // of before when that is given (a button or separator of the bar).
    QToolButton *addToolButton(const QString &objectName, QWidget *before = nullptr);

    // A separator in the tool bar, right of the buttons added before.
    QWidget *addToolSeparator(const QString &objectName);

    // Tab goes through the controls in the order given: their reading order. Every button of an
    // option group is given, so that Tab finds the group where it stands whichever option is chosen.
    static void setReadingOrder(std::initializer_list<QWidget *> controls);

    // A command's caption and hint, set on its tool button and, when it has one, its menu item.
    struct CommandText
    {
        QToolButton *button;
        QAction *item;
        QString caption;
        QString hint;
    };
    static void setCommandTexts(std::initializer_list<CommandText> texts);

    // With key preview on, FormKeyPress sees every key of the window before the focused control.
    void setKeyPreview(bool on);
    // True drops the key; false lets the focused control have it. It runs inside the exception
    // guard: a failure drops the key.
    virtual bool FormKeyPress(QKeyEvent *event);
    bool navigateOnEnter(EnterNavigation navigation, QKeyEvent *event);

    // Takes the focus away from the current control so that it finishes a pending edit; false when
    // the control keeps the focus because it refuses its value.
    bool takeFocusAway();
    // The same, and the control gets the focus back once it has let go of it: it hands its input over
    // and runs what it does when left, once.
    bool finishPendingEdit();

    // Sets the texts of the active language; runs again at every language change. An override
    // calls its base's first.
    virtual void translateTexts() {}

    // For a window whose every way out passes a check (its reject() calls close()): called from
    // its closeEvent, ends the window when check, run inside the exception guard, allows it.
    void closeIf(QCloseEvent *event, const std::function<bool()> &check);

    // A Tab that wraps around (from the last control to the first, or back) leaves a text field's
    // text as it is, the cursor at its end: what is typed next is not meant to replace it.
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isPreviewedKey(QObject *receiver) const;

    QWidget *m_toolBar;
    QHBoxLayout *m_buttonRow;
    QWidget *m_clientArea;
    bool m_keyPreview = false;
};
