/*
 * Passes each message to one process-wide responder, or prints it when none is set. The responder
 * is a raw pointer that is not deleted here, so it must be replaced or set to null before its
 * object is destroyed.
 */
#include "MessageService.h"

#include <QTextStream>

namespace {

MessageResponder *&current()
{
    static MessageResponder *responder = nullptr;
    return responder;
}

} // namespace

MessageAnswer MessageService::show(MessageKind kind, const QString &text, MessageButtons buttons)
{
    if (MessageResponder *responder = current())
        return responder->answer(kind, text, buttons);
    QTextStream(stderr) << messageKindName(kind) << ": " << text << Qt::endl;
    // Both YesNo and YesNoCancel give Yes, so an unattended confirmation goes ahead.
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

void MessageService::setResponder(MessageResponder *responder)
{
    current() = responder;
}

MessageResponder *MessageService::responder()
{
    return current();
}
