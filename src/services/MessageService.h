#pragma once

#include <QList>
#include <QQueue>
#include <QString>

// Every message of the module goes through here: the screens answer with message boxes,
// the command-line tool collects the texts, tests script the answers.
enum class MessageKind { Error, Warning, Information, Confirmation, Plain };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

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
    static MessageAnswer confirm(const QString &text, MessageButtons buttons = MessageButtons::YesNo)
    {
        return show(MessageKind::Confirmation, text, buttons);
    }

    // The responder in charge; without one, messages are written to standard error and
    // questions are answered with their first button.
    static void setResponder(MessageResponder *responder);
    static MessageResponder *responder();
};

// Records every message and answers questions from a queue (Ok, or Yes for questions, when
// the queue is empty). Installs itself for its lifetime and puts the previous responder back.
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
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override;

private:
    MessageResponder *m_previous;
    QQueue<MessageAnswer> m_answers;
    QList<Message> m_messages;
};

const char *messageKindName(MessageKind kind); // "error", "warning", "information", "confirmation", "plain"
