#pragma once

#include "MessageService.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Answers the screens' questions from a queue (Ok, or Yes for questions, when the queue is empty) and records
// every message. Installs itself for its lifetime and puts the previous responder back. A message the test never
// looked at (through texts() or messages()) fails the test when the responder goes: nothing is shown unnoticed.
class ScriptedResponder : public MessageResponder
{
public:
    struct Message
    {
        MessageKind kind;
        QString text;
        MessageButtons buttons;
    };

    ScriptedResponder();
    ~ScriptedResponder() override;

    void queueAnswer(MessageAnswer answer) { m_answers.enqueue(answer); }
    const QList<Message> &messages() const;
    QStringList texts() const;
    void clear();

    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override;

private:
    MessageResponder *m_previous;
    QQueue<MessageAnswer> m_answers;
    QList<Message> m_messages;
    mutable qsizetype m_seen = 0; // how many of the messages the test has looked at
};
