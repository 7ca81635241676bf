/*
 * Builds a modal QMessageBox for one request and maps the button pressed back to a MessageAnswer.
 * The kind picks the icon and the title, and the button set picks the captions and their roles.
 * The list of added buttons ties the two ends together: its first entry becomes the default
 * button, and its last is the answer when the box is closed without a click.
 */
#include "MessageBoxResponder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    case MessageKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return MessageBoxResponder::tr("Erro");
    case MessageKind::Warning: return MessageBoxResponder::tr("Aviso");
    case MessageKind::Information: return MessageBoxResponder::tr("Informação");
    case MessageKind::Confirmation: return MessageBoxResponder::tr("Confirmação");
    case MessageKind::Plain: break;
    }
    // Plain leaves the switch here: a message with no kind to name carries the application's name
    // as its title.
    return QGuiApplication::applicationDisplayName();
}

// The window the box stands over: the active one, or, when that has just gone (a progress window
// closed for the message), the modal window in front.
QWidget *ownerWindow()
{
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : QApplication::activeModalWidget();
}

} // namespace

MessageAnswer MessageBoxResponder::answer(MessageKind kind, const QString &text, MessageButtons buttons)
{
    QMessageBox box(iconOf(kind), titleOf(kind), text, QMessageBox::NoButton, ownerWindow());

    // The order of this list is part of the result, so a case has to add the button that means
    // "closed without choosing" last.
    QList<QPair<QAbstractButton *, MessageAnswer>> answers;
    const auto addButton = [&](const QString &caption, QMessageBox::ButtonRole role, MessageAnswer answer) {
        QPushButton *button = box.addButton(caption, role);
        answers.append({button, answer});
        return button;
    };
    switch (buttons) {
    case MessageButtons::Ok:
        box.setEscapeButton(addButton(tr("OK"), QMessageBox::AcceptRole, MessageAnswer::Ok));
        break;
    case MessageButtons::YesNo:
        addButton(tr("&Sim"), QMessageBox::YesRole, MessageAnswer::Yes);
        box.setEscapeButton(addButton(tr("&Não"), QMessageBox::NoRole, MessageAnswer::No));
        break;
    case MessageButtons::YesNoCancel:
        addButton(tr("&Sim"), QMessageBox::YesRole, MessageAnswer::Yes);
        addButton(tr("&Não"), QMessageBox::NoRole, MessageAnswer::No);
        // Escape gives Cancel here and not No, so that a caller can tell "do not save" from "do
        // not go on".
        box.setEscapeButton(addButton(tr("&Cancelar"), QMessageBox::RejectRole, MessageAnswer::Cancel));
        break;
    }
    box.setDefaultButton(qobject_cast<QPushButton *>(answers.first().first));
    box.exec();

    // With custom buttons the return value of exec does not tell which answer was meant, so the
    // clicked button is looked up in the list.
    for (const auto &[button, answer] : answers) {
        if (box.clickedButton() == button)
            return answer;
    }
    return answers.last().second; // closed without a button: as the escape button
}
