#pragma once

#include <QList>
#include <QString>

// The kinds of message the module shows, and how a question may be answered.
enum class MessageKind { Error, Warning, Information, Confirmation, Plain };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// What a step without widgets has to tell the user: the kind and the module's text. Its caller presents
// it: the screens as a message box, the command-line tool in its report.
struct Notice
{
    MessageKind kind = MessageKind::Plain;
    QString text;

    bool operator==(const Notice &) const = default;
};
using Notices = QList<Notice>;

const char *messageKindName(MessageKind kind); // "error", "warning", "information", "confirmation", "plain"
