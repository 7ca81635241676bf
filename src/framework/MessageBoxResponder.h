#pragma once

#include "MessageService.h"

#include <QCoreApplication>

// Answers the module's messages with modal message boxes over the active window; the button
// texts follow the active language.
class MessageBoxResponder : public MessageResponder
{
    Q_DECLARE_TR_FUNCTIONS(MessageBoxResponder)

public:
    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override;
};
