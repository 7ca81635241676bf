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

// The database could not be written because another session held it longer than the wait allows.
class DatabaseBusy : public ModuleError
{
public:
    DatabaseBusy()
        : ModuleError(QStringLiteral("O banco de dados está em uso por outra estação de trabalho. Aguarde alguns instantes e "
                                     "tente novamente."))
    {
    }
};

// The session's link to the database server broke (a restart, an administrator, a time limit of the
// server): what its open transaction held is gone; the connection is made again for the next action.
class ConnectionLost : public ModuleError
{
public:
    ConnectionLost()
        : ModuleError(QStringLiteral("A conexão com o banco de dados foi perdida. Ela será refeita na próxima ação."))
    {
    }
};

// Ends the action under way without a further message: what refused it has told the user already.
// The exception hook lets it pass silently.
class Abort : public ModuleError
{
public:
    Abort() : ModuleError(QString()) {}
};
