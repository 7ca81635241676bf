#pragma once

#include <QString>
#include <QStringList>

// extrato-host --db URL [--language N] [--non-modal] [--create-demo] [--module PATH] | --help
struct HostOptions
{
    QString databaseUrl;
    int language = 1;
    bool modal = true;
    bool createDemo = false;  // create the demo database first when the URL holds none
    QString modulePath;       // empty: ModuleLibrary::locate decides
    bool help = false;        // --help (-h): the options are listed, nothing else runs

    // Throws ModuleError with one line saying what is wrong.
    static HostOptions parse(const QStringList &arguments);
    static QString usage();
    // The usage, each option and what it does, and the exit codes.
    static QString helpText();
};
