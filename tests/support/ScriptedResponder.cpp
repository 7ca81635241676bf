/*
 * Stands in for the user by answering and recording messages, with a count of those already looked
 * at.
 */
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

ScriptedResponder::ScriptedResponder() : m_previous(MessageService::responder())
{
    MessageService::setResponder(this);
}

ScriptedResponder::~ScriptedResponder()
{
    MessageService::setResponder(m_previous);
    // After three messages read and two more recorded, m_seen is 3 and the messages at 3 and 4 are
    // reported.
    for (qsizetype i = m_seen; i < m_messages.size(); ++i)
        ADD_FAILURE() << "a message the test did not expect: " << messageKindName(m_messages.at(i).kind) << ": "
                      << m_messages.at(i).text.toStdString();
}

const QList<ScriptedResponder::Message> &ScriptedResponder::messages() const
{
    m_seen = m_messages.size();
    return m_messages;
}

QStringList ScriptedResponder::texts() const
{
    QStringList out;
    for (const Message &message : messages())
        out << message.text;
    return out;
}

void ScriptedResponder::clear()
{
    // Forgets unread messages without failing the test; queued answers stay.
    m_messages.clear();
    m_seen = 0;
}

MessageAnswer ScriptedResponder::answer(MessageKind kind, const QString &text, MessageButtons buttons)
{
    m_messages.append({kind, text, buttons});
    // Plain notices use up a queued answer too, so queue one for each message in turn.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}
