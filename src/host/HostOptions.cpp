/*
 * Turns the command line into a HostOptions value and holds the Portuguese texts that explain it.
 * parse works in stages: syntax first, then the help request, then stray arguments, then the
 * individual values. The first problem found ends it with a ModuleError, so a caller gets either a
 * complete set of options or none.
 */
#include "HostOptions.h"

#include "ModuleError.h"

#include <QCommandLineParser>

// The list must start with the program name, as argv does: QCommandLineParser skips the first
// entry.
HostOptions HostOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption database(QStringLiteral("db"), QString(), QStringLiteral("URL"));
    const QCommandLineOption language(QStringLiteral("language"), QString(), QStringLiteral("N"));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"));
    const QCommandLineOption createDemo(QStringLiteral("create-demo"));
    const QCommandLineOption module(QStringLiteral("module"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({database, language, nonModal, createDemo, module, help});
    // parse only reports failure, where process would print a message and end the program itself;
    // that leaves the output and the exit code to the caller.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().constFirst();
            // The dashes are put back by length: "x" is reported as "-x", "colour" as "--colour".
            throw ModuleError(QStringLiteral("Opção desconhecida: %1%2 (extrato-host --help lista as opções).")
                                  .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // What remains are errors such as an option without its value, for which the parser's own
        // text is used.
        throw ModuleError(parser.errorText());
    }
    HostOptions options;
    // Help is answered before the required values are checked, so --help works without --db. An
    // unknown option beside it has already been refused above.
    if (parser.isSet(help)) {
        options.help = true;
        return options;
    }
    if (!parser.positionalArguments().isEmpty())
        throw ModuleError(QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().constFirst()));

    options.databaseUrl = parser.value(database);
    // Catches both a missing --db and one given an empty value.
    if (options.databaseUrl.isEmpty())
        throw ModuleError(QStringLiteral("Informe o banco de dados com --db URL."));
    // Checked only when given; otherwise the default of the struct stands. Text that isn't a whole
    // number, such as "pt" or "1.5", is refused rather than read as 0.
    if (parser.isSet(language)) {
        bool isNumber = false;
        options.language = parser.value(language).toInt(&isNumber);
        if (!isNumber)
            throw ModuleError(QStringLiteral("--language espera um número (1 português, 2 espanhol, 3 inglês)."));
    }
    // The switch is the negative of the field: without --non-modal the screen is modal.
    options.modal = !parser.isSet(nonModal);
    options.createDemo = parser.isSet(createDemo);
    // An option that wasn't given yields an empty string, which leaves the choice of the library
    // to ModuleLibrary::locate.
    options.modulePath = parser.value(module);
    return options;
}

QString HostOptions::usage()
{
    return QStringLiteral("uso: extrato-host --db URL [--language N] [--non-modal] [--create-demo] [--module CAMINHO]");
}

QString HostOptions::helpText()
{
    // Starts with the same synopsis that usage returns, so a new option needs its place there and
    // a paragraph here.
    return usage()
        + QStringLiteral("\n\n"
                         "Abre a tela \"Lançamento de Extrato Bancário\" do módulo como o ERP a abre, sobre o banco de dados dado.\n\n"
                         "  --db URL          o banco de dados: sqlite:PASTA ou postgresql://usuario@servidor:porta/banco\n"
                         "                    (obrigatório; a senha vem de PGPASSWORD ou de ~/.pgpass, nunca do endereço)\n"
                         "  --language N      o idioma das telas: 1 português (o padrão), 2 espanhol, 3 inglês\n"
                         "  --non-modal       abre a tela sem esperar por ela, como o ERP faz com telas não modais; o\n"
                         "                    programa termina quando a última janela é fechada\n"
                         "  --create-demo     cria antes o banco de demonstração (extrato init-db --demo) quando o\n"
                         "                    endereço ainda não tem um\n"
                         "  --module CAMINHO  o módulo a carregar; sem esta opção, o de EXTRATO_MODULE ou\n"
                         "                    ../module/libextratobancario.so ao lado do programa\n"
                         "  -h, --help        mostra esta ajuda\n\n"
                         "Códigos de saída: 0 concluído; 1 o banco de dados ou uma chamada do módulo falhou;\n"
                         "2 chamada errada; 3 o módulo ou um dos seus pontos de entrada não foi encontrado.");
}
