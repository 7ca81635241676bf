#pragma once

#include "Notice.h"

// Every message box of the screens goes through here, so that tests can script the answers.
class MessageResponder
{
public:
    virtual ~MessageResponder() = default;
    virtual MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) = 0;
};

class MessageService
{
public:
    static MessageAnswer show(MessageKind kind, const QString &text, MessageButtons buttons = MessageButtons::Ok);
    static void error(const QString &text) { show(MessageKind::Error, text); }
    static void warning(const QString &text) { show(MessageKind::Warning, text); }
    static void information(const QString &text) { show(MessageKind::Information, text); }
    static void plain(const QString &text) { show(MessageKind::Plain, text); }
    static void show(const Notice &notice) { show(notice.kind, notice.text); }
    static void show(const Notices &notices)
    {
        for (const Notice &notice : notices)
            show(notice);
    }
    static MessageAnswer confirm(const QString &text, MessageButtons buttons = MessageButtons::YesNo)
    {
        return show(MessageKind::Confirmation, text, buttons);
    }

    // The responder in charge; without one, messages are written to standard error and
    // questions are answered with their first button.
    static void setResponder(MessageResponder *responder);
    static MessageResponder *responder();
};
