/*
 * Runs a program to its end for a test and collects its exit code and output.
 */
#include "ProgramRun.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMilliseconds)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    // Also false when the program could not start. The result then keeps code -1 and empty texts.
    if (!process.waitForFinished(timeoutMilliseconds)) {
        ADD_FAILURE() << program.toStdString() << " did not finish: " << arguments.join(u' ').toStdString();
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace testsupport
