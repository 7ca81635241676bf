// Workstations as processes on one database: runs of extrato import --commit for the same account at the
// same moment, with the same file and with files that have days in common. Whatever order they reach the
// commit in, one run writes its statements and every other is refused in the module's words, writing
// nothing: no day gets a second statement and no item is written twice.
#include "StatementFileGenerator.h"
#include "TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct Workstation
{
    int code = -1;
    QJsonObject result;
    QString err;

    QStringList texts() const
    {
        QStringList out;
        for (const QJsonValue &message : result.value(QStringLiteral("messages")).toArray())
            out << message.toObject().value(QStringLiteral("kind")).toString() + u':'
                    + message.toObject().value(QStringLiteral("text")).toString();
        return out;
    }
    bool committed() const { return code == 0 && result.value(QStringLiteral("committed")).isObject(); }
};

// Starts every run before waiting for any.
std::vector<Workstation> runTogether(const QList<QStringList> &argumentLists)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : argumentLists) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral(EXTRATO_CLI), arguments);
    }
    std::vector<Workstation> runs;
    for (const auto &process : processes) {
        const bool finished = process->waitForFinished(300000);
        Workstation run;
        run.code = finished && process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        run.result = QJsonDocument::fromJson(process->readAllStandardOutput()).object();
        run.err = QString::fromUtf8(process->readAllStandardError());
        runs.push_back(run);
    }
    return runs;
}

class WorkstationsTest : public testsupport::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        for (const QString &sql : StatementFileGenerator::registerSql())
            database->exec(sql);
    }

    // An OFX file of the generated account whose entries fall on the first days of May 2024, up to 28.
    QString ofxFile(int entries)
    {
        const QString path = m_files.filePath(QStringLiteral("extrato-%1.ofx").arg(entries));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StatementFileGenerator::generate(StatementFileGenerator::Layout::OfxWithClosingTags, entries));
        return path;
    }

    QStringList commitOf(const QString &path, const QString &urlOptions = QString()) const
    {
        return {QStringLiteral("import"), path,          QStringLiteral("--db"),     database->url() + urlOptions,
                QStringLiteral("--layout"), QStringLiteral("ofx"), QStringLiteral("--account"), QStringLiteral("1"),
                QStringLiteral("--commit"), QStringLiteral("--json")};
    }

    int scalar(const QString &sql) { return database->scalar(sql).toInt(); }

    // The books after a round: one statement a day at most, every item in a statement.
    void expectBooksWhole()
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DATA_MOVIMENTO FROM VERTA_FIN.EXTRATO_BANCARIO "
                                        "GROUP BY SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO HAVING COUNT(*) > 1) D")),
                  0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I WHERE NOT EXISTS "
                                        "(SELECT 1 FROM VERTA_FIN.EXTRATO_BANCARIO E WHERE E.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO)")),
                  0);
    }

    // The run that lost was told why in the module's words and wrote nothing: the existing statement, or the
    // check's inconsistency for it when the winner had committed before the loser's check.
    static void expectRefused(const Workstation &run)
    {
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        EXPECT_TRUE(run.result.value(QStringLiteral("committed")).isNull());
        const bool toldOfStatement = run.texts().filter(QStringLiteral("warning:Já existe um Extrato Importado para a data ")).size() == 1;
        const bool checkFoundIt = !run.result.value(QStringLiteral("inconsistencies")).toArray().isEmpty();
        EXPECT_TRUE(toldOfStatement || checkFoundIt) << run.texts().join(u'|').toStdString();
        for (const QString &text : run.texts())
            EXPECT_TRUE(text.startsWith(QStringLiteral("warning:Já existe")) || text.startsWith(QLatin1String("confirmation:")))
                << text.toStdString();
    }

    void removeStatements()
    {
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM"));
        database->exec(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO"));
    }

private:
    QTemporaryDir m_files;
};

// Rounds enough that a commit without the account's lock is caught writing the days twice.
constexpr int Rounds = 3;

TEST_P(WorkstationsTest, TheSameFileCommittedAtOnceIsWrittenOnce)
{
    const QString file = ofxFile(84);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Workstation> runs = runTogether(QList<QStringList>(4, commitOf(file)));
        int winners = 0;
        for (const Workstation &run : runs) {
            if (run.committed()) {
                ++winners;
                EXPECT_EQ(run.texts(), QStringList{QStringLiteral("information:Arquivo Importado com Sucesso! ")});
            } else {
                expectRefused(run);
            }
        }
        EXPECT_EQ(winners, 1);
        expectBooksWhole();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")), 28);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 84);
        removeStatements();
    }
}

// A file of 28 days and one of the first 14 days: whichever commits first, the other finds a day of its own
// taken and writes none of its days, not even those the first left free.
TEST_P(WorkstationsTest, FilesWithDaysInCommonAreWrittenWholeOrNotAtAll)
{
    const QString month = ofxFile(84);
    const QString fortnight = ofxFile(14);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Workstation> runs = runTogether({commitOf(month), commitOf(fortnight), commitOf(month), commitOf(fortnight)});
        int winners = 0;
        for (const Workstation &run : runs) {
            if (run.committed())
                ++winners;
            else
                expectRefused(run);
        }
        EXPECT_EQ(winners, 1);
        expectBooksWhole();
        const int items = scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM"));
        const int statements = scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO"));
        EXPECT_TRUE((items == 84 && statements == 28) || (items == 14 && statements == 14)) << items << " " << statements;
        removeStatements();
    }
}

// The first fortnight is written; then workstations race to write only the new days of the whole month: the
// account's lock lets one write the second fortnight, and every other finds no new day left, each day written once.
TEST_P(WorkstationsTest, TheNewDaysOfAFileAreWrittenOnceWhenWorkstationsRaceForThem)
{
    const QString month = ofxFile(84);
    const QString fortnight = ofxFile(14);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(runTogether({commitOf(fortnight)}).front().committed());
        const std::vector<Workstation> runs = runTogether(QList<QStringList>(3, commitOf(month) << QStringLiteral("--new-days-only")));
        int winners = 0;
        for (const Workstation &run : runs) {
            if (run.committed()) {
                ++winners;
                EXPECT_EQ(run.result.value(QStringLiteral("committed")).toObject().value(QStringLiteral("statements")).toInt(), 14);
                continue;
            }
            // the days were written meanwhile: told there is nothing new, before the commit or under its lock
            EXPECT_TRUE(run.texts().contains(QStringLiteral("information:Todos os dias deste arquivo já têm extrato nesta Conta "
                                                            "Corrente: não há dias novos para gravar."))
                        || run.texts().contains(QStringLiteral("information:Todos os dias deste arquivo já foram importados "
                                                               "nesta Conta Corrente, com os mesmos lançamentos: não há nada "
                                                               "novo para gravar.")))
                << run.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(winners, 1);
        expectBooksWhole();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")), 28);
        // the fortnight's one item a day, and the month's three a day of its second fortnight
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM")), 14 + 42);
        removeStatements();
    }
}

// The embedded database is written by one workstation at a time: a commit waits for the writer (here for one
// second), then gives up with what happened instead of the engine's words or a false cause, writing nothing.
TEST_P(WorkstationsTest, ACommitThatCannotWaitLongerSaysTheDatabaseIsBusy)
{
    if (GetParam() == testsupport::Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL waits for the lock of the account";
    const QString file = ofxFile(14);
    db::TransactionGuard otherWorkstation(database->connection(), db::WriteLock{});
    const std::vector<Workstation> runs = runTogether({commitOf(file, QStringLiteral("?wait=1"))});
    otherWorkstation.commit();
    EXPECT_EQ(runs.front().code, 1) << runs.front().err.toStdString();
    EXPECT_EQ(runs.front().texts().first(),
              QStringLiteral("error:Processo Cancelado!\nO banco de dados está em uso por outra estação de trabalho. Aguarde alguns "
                             "instantes e tente novamente.\nNada foi gravado."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")), 0);
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(WorkstationsTest);
