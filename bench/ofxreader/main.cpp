// Times TYMOFXReader::Process on generated files of 1,000, 10,000 and 100,000 transactions, in the three forms the
// reader knows, against reading the same file with cat. Goals: at most 20 times cat, and ten times the transactions
// in at most twelve times the time.
//
// Each step is timed both by the clock on the wall and by the processor time it used (the reader's thread; cat's
// whole process, started and reaped here). On a machine busy with other work the wall clock mostly measures the
// others, so the goals are judged on processor time; both are printed.
//
//   ofxreader-bench                          the timing table
//   ofxreader-bench generate FORM COUNT PATH writes one file; FORM is sgml, xml or bank21

#include "OfxFileGenerator.h"
#include "YMOFXReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int Repetitions = 7;

using Form = OfxFileGenerator::Form;

struct Timing
{
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double reapedChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The best of a few runs of a timed step: the first run pays for the page cache, and the machine may be busy with
// other work during any one of them.
Timing best(const std::function<Timing()> &timedRun)
{
    Timing fastest = timedRun();
    for (int repetition = 1; repetition < Repetitions; ++repetition) {
        const Timing run = timedRun();
        fastest.wallMs = std::min(fastest.wallMs, run.wallMs);
        fastest.cpuMs = std::min(fastest.cpuMs, run.cpuMs);
    }
    return fastest;
}

// Process on a new reader, as an import does; freeing the items afterwards is not timed.
Timing timeProcess(const QString &path, int expectedItems)
{
    return best([&] {
        TYMOFXReader reader;
        reader.setOFXFile(path);
        QElapsedTimer wall;
        const double cpuBefore = threadCpuMs();
        wall.start();
        reader.Process(QStringLiteral("CCCCCCD"), 0);
        const Timing timing{double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - cpuBefore};
        if (reader.Count() != expectedItems)
            std::fprintf(stderr, "%d itens lidos de %d\n", reader.Count(), expectedItems);
        return timing;
    });
}

Timing timeCat(const QString &path)
{
    return best([&] {
        QElapsedTimer wall;
        const double cpuBefore = reapedChildrenCpuMs();
        wall.start();
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        cat.start(QStringLiteral("/bin/cat"), {path});
        cat.waitForFinished(-1);
        return Timing{double(wall.nsecsElapsed()) / 1e6, reapedChildrenCpuMs() - cpuBefore};
    });
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::optional<Form> formNamed(const QString &name)
{
    if (name == QLatin1StringView("sgml"))
        return Form::WithoutClosingTags;
    if (name == QLatin1StringView("xml"))
        return Form::WithClosingTags;
    if (name == QLatin1StringView("bank21"))
        return Form::Bank21;
    return std::nullopt;
}

int generateOne(const QStringList &arguments)
{
    const std::optional<Form> form = arguments.size() == 5 ? formNamed(arguments[2]) : std::nullopt;
    bool countOk = false;
    const int count = arguments.size() == 5 ? arguments[3].toInt(&countOk) : 0;
    if (!form || !countOk || count < 0) {
        std::fprintf(stderr, "uso: ofxreader-bench generate sgml|xml|bank21 QUANTIDADE ARQUIVO\n");
        return 2;
    }
    if (!writeFile(arguments[4], OfxFileGenerator::generate(*form, count))) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arguments[4]));
        return 1;
    }
    return 0;
}

int timeAll()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("%-15s %11s %6s | %-25s | %-25s\n", "", "", "", "relógio (ms)", "processador (ms)");
    std::printf("%-15s %11s %6s | %7s %7s %4s %4s | %7s %7s %4s %4s\n", "forma", "transações", "MB", "Process", "cat",
                "xcat", "x10", "Process", "cat", "xcat", "x10");
    bool goalsMet = true;
    for (Form form : {Form::WithoutClosingTags, Form::WithClosingTags, Form::Bank21}) {
        Timing previous;
        for (int transactions : {1000, 10000, 100000}) {
            const QString path = dir.filePath(QStringLiteral("bench.ofx"));
            const QByteArray bytes = OfxFileGenerator::generate(form, transactions);
            if (!writeFile(path, bytes))
                return 1;
            const Timing process = timeProcess(path, transactions);
            const Timing cat = timeCat(path);
            const auto growth = [&](double now, double before) { return before > 0.0 ? now / before : 0.0; };
            std::printf("%-15s %11d %6.1f | %7.2f %7.2f %4.1f %4.1f | %7.2f %7.2f %4.1f %4.1f\n",
                        OfxFileGenerator::name(form), transactions, double(bytes.size()) / 1e6, process.wallMs,
                        cat.wallMs, process.wallMs / cat.wallMs, growth(process.wallMs, previous.wallMs), process.cpuMs,
                        cat.cpuMs, process.cpuMs / cat.cpuMs, growth(process.cpuMs, previous.cpuMs));
            if (transactions == 100000 && (process.cpuMs > 20.0 * cat.cpuMs || growth(process.cpuMs, previous.cpuMs) > 12.0))
                goalsMet = false;
            previous = process;
        }
    }
    std::printf("%s\n", goalsMet ? "metas atingidas (tempo de processador)" : "METAS NÃO ATINGIDAS (tempo de processador)");
    return goalsMet ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1StringView("generate"))
        return generateOne(arguments);
    return timeAll();
}
