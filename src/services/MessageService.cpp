#include "MessageService.h"

#include <QTextStream>

namespace {

MessageResponder *&current()
{
    static MessageResponder *responder = nullptr;
    return responder;
}

} // namespace

const char *messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return "error";
    case MessageKind::Warning: return "warning";
    case MessageKind::Information: return "information";
    case MessageKind::Confirmation: return "confirmation";
    case MessageKind::Plain: return "plain";
    }
    return "plain";
}

MessageAnswer MessageService::show(MessageKind kind, const QString &text, MessageButtons buttons)
{
    if (MessageResponder *responder = current())
        return responder->answer(kind, text, buttons);
    QTextStream(stderr) << messageKindName(kind) << ": " << text << Qt::endl;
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

ScriptedResponder::ScriptedResponder() : m_previous(MessageService::responder())
{
    MessageService::setResponder(this);
}

ScriptedResponder::~ScriptedResponder()
{
    MessageService::setResponder(m_previous);
}

QStringList ScriptedResponder::texts() const
{
    QStringList out;
    for (const Message &message : m_messages)
        out << message.text;
    return out;
}

MessageAnswer ScriptedResponder::answer(MessageKind kind, const QString &text, MessageButtons buttons)
{
    m_messages.append({kind, text, buttons});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}
