#pragma once

#include <QString>
#include <exception>

// The one exception type of the module: thrown by value, carries the text meant for the user.
class ModuleError : public std::exception
{
public:
    explicit ModuleError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the action under way without a further message: what refused it has told the user already.
// The exception hook lets it pass silently.
class Abort : public ModuleError
{
public:
    Abort() : ModuleError(QString()) {}
};
