/*
 * Turns a verb's arguments into checked options and writes its help and error texts. Every refusal
 * in Options::parse goes through usageFailure and ends in nullopt, so the caller has only to
 * return UsageFailure. asksForHelp has to be asked before parse, which refuses -h as an unexpected
 * argument. Both streams are created on first use and then shared.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdio>

namespace cli {

QTextStream &standardOutput()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &standardError()
{
    static QTextStream stream(stderr);
    return stream;
}

int fail(const QString &message)
{
    // Output still held in the stream goes out first, so the error follows it on a shared
    // terminal.
    standardOutput().flush();
    standardError() << "extrato: " << message << Qt::endl;
    return Failure;
}

int usageFailure(const Command &command, const QString &message)
{
    standardError() << "extrato " << command.verb << ": " << message << '\n'
                    << "uso: extrato " << command.verb << ' ' << command.usage << Qt::endl;
    return UsageFailure;
}

bool asksForHelp(const QStringList &arguments)
{
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

int printHelp(const Command &command, QTextStream &stream)
{
    stream << "uso: extrato " << command.verb << ' ' << command.usage << "\n\n" << command.summary << '\n';
    QList<OptionHelp> options = command.options;
    options << OptionHelp{QStringLiteral("--help"), QStringLiteral("mostra esta ajuda")};
    qsizetype width = 0;
    for (const OptionHelp &option : options)
        width = std::max(width, option.option.size());
    stream << "\nopções:\n";
    // With only --help and --db URL the width is 8, so each option is padded to 10 and the
    // meanings line up.
    for (const OptionHelp &option : options)
        stream << "  " << option.option.leftJustified(width + 2) << option.meaning << '\n';
    if (!command.exitCodes.isEmpty()) {
        stream << "\ncódigos de saída:\n";
        for (const ExitCodeHelp &exit : command.exitCodes)
            stream << "  " << exit.code << "  " << exit.meaning << '\n';
    }
    stream.flush();
    return Success;
}

std::optional<Options> Options::parse(const Command &command, const QStringList &arguments, const QList<OptionSpec> &accepted)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            usageFailure(command, QStringLiteral("argumento inesperado: %1").arg(argument));
            return std::nullopt;
        }
        const QString name = argument.mid(2).section(u'=', 0, 0);
        const auto option = std::find_if(accepted.begin(), accepted.end(), [&](const OptionSpec &s) { return s.name == name; });
        if (option == accepted.end()) {
            usageFailure(command, QStringLiteral("opção desconhecida: --%1").arg(name));
            return std::nullopt;
        }
        QString value;
        if (argument.contains(u'=')) {
            // Everything after the first = belongs to the value, so --db=a?b=c gives a?b=c.
            value = argument.section(u'=', 1);
        } else if (option->takesValue) {
            if (i + 1 >= arguments.size()) {
                usageFailure(command, QStringLiteral("falta o valor de --%1").arg(name));
                return std::nullopt;
            }
            // Taken as it is, even when it begins with two dashes; the step forward keeps the loop
            // from reading it as an option.
            value = arguments.at(++i);
        }
        // One test covers both misfits: an option left without its value, and a flag given one. A
        // bare --flag= has an empty value and passes.
        if (option->takesValue == value.isEmpty()) {
            usageFailure(command, option->takesValue ? QStringLiteral("falta o valor de --%1").arg(name)
                                                   : QStringLiteral("--%1 não leva valor").arg(name));
            return std::nullopt;
        }
        // A flag leaves an empty entry, which is what makes isSet true.
        options.m_values[name] << value;
    }
    for (const OptionSpec &option : accepted) {
        if (option.required && !options.isSet(option.name)) {
            usageFailure(command, QStringLiteral("falta a opção --%1").arg(option.name));
            return std::nullopt;
        }
    }
    return options;
}

} // namespace cli
