#pragma once

#include <QString>
#include <QStringList>

// extrato-host --db URL [--language N] [--non-modal] [--create-demo] [--module PATH]
struct HostOptions
{
    QString databaseUrl;
    int language = 1;
    bool modal = true;
    bool createDemo = false;  // create the demo database first when the URL holds none
    QString modulePath;       // empty: ModuleLibrary::locate decides

    // Throws ModuleError with one line saying what is wrong.
    static HostOptions parse(const QStringList &arguments);
    static QString usage();
};
