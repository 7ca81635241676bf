#include "HostOptions.h"

#include "ModuleError.h"

#include <QCommandLineParser>

HostOptions HostOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption database(QStringLiteral("db"), QString(), QStringLiteral("URL"));
    const QCommandLineOption language(QStringLiteral("language"), QString(), QStringLiteral("N"));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"));
    const QCommandLineOption createDemo(QStringLiteral("create-demo"));
    const QCommandLineOption module(QStringLiteral("module"), QString(), QStringLiteral("PATH"));
    parser.addOptions({database, language, nonModal, createDemo, module});
    if (!parser.parse(arguments))
        throw ModuleError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw ModuleError(QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().constFirst()));

    HostOptions options;
    options.databaseUrl = parser.value(database);
    if (options.databaseUrl.isEmpty())
        throw ModuleError(QStringLiteral("Informe o banco de dados com --db URL."));
    if (parser.isSet(language)) {
        bool isNumber = false;
        options.language = parser.value(language).toInt(&isNumber);
        if (!isNumber)
            throw ModuleError(QStringLiteral("--language espera um número (1 português, 2 espanhol, 3 inglês)."));
    }
    options.modal = !parser.isSet(nonModal);
    options.createDemo = parser.isSet(createDemo);
    options.modulePath = parser.value(module);
    return options;
}

QString HostOptions::usage()
{
    return QStringLiteral("uso: extrato-host --db URL [--language N] [--non-modal] [--create-demo] [--module CAMINHO]");
}
