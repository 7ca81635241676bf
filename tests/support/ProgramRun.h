#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What one run of a program printed and how it ended (-1 when it crashed or did not finish in time,
// which also fails the test).
struct ProgramRun
{
    int code = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMilliseconds);

} // namespace testsupport
