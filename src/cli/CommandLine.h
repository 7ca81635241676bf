#pragma once

#include "CommandRegistry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace cli {

QTextStream &standardOutput();
QTextStream &standardError();

// Reports a failure on one line of standard error; returns Failure.
int fail(const QString &message);
// Reports a wrong call of a command with its usage line; returns UsageFailure.
int usageFailure(const Command &command, const QString &message);
// Whether the call asks for the verb's help ("--help" or "-h" among its arguments).
bool asksForHelp(const QStringList &arguments);
// Prints the verb's usage, summary, options and exit codes; returns Success.
int printHelp(const Command &command, QTextStream &stream);

struct OptionSpec
{
    QString name;      // without the leading "--"
    bool takesValue = false;
    bool required = false;
};

// The options of one call: "--name value", "--name=value" or "--flag". Nothing else is accepted.
class Options
{
public:
    // Reports what is wrong (usageFailure) and gives nothing when the arguments do not fit the accepted options.
    static std::optional<Options> parse(const Command &command, const QStringList &arguments, const QList<OptionSpec> &accepted);

    // The value given last.
    QString value(const QString &name) const { return m_values.value(name).value(m_values.value(name).size() - 1); }
    // Every value of an option given more than once, in order.
    QStringList values(const QString &name) const { return m_values.value(name); }
    bool isSet(const QString &name) const { return m_values.contains(name); }

private:
    QHash<QString, QStringList> m_values;
};

} // namespace cli
