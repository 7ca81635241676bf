// Two users import at the same time on two sessions of one database: the staging tables and the
// value list are private to each session, so each sees, checks, corrects and commits only its own.
#include "Connection.h"
#include "ImportTestFixture.h"

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;

namespace {

class ImportTwoUsersTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        addHistory(1, QStringLiteral("CRE"));
        addHistory(2, QStringLiteral("DEB"));
        addRule(341, QStringLiteral("TARIFA"), 0, 1, 2);
        // user B's account: agency 4321-9, account 777-1
        addAgency(11, 341, QStringLiteral("4321"), QStringLiteral("9"));
        addAccount(101, 11, QStringLiteral("777"), QStringLiteral("1"));
        sessionA = database->session();
        sessionB = database->openSession(QStringLiteral("usuario_b"));
    }

    // The module's connection works on the session of the user whose step it is, as the host of
    // each user hands its own session over.
    void as(QSqlDatabase &session) { database->connection().attach(session); }

    ImportRequest requestOf(const QString &name, int agency, qint64 account, const QString &accountDigit, int key,
                            const QList<std::pair<QString, int>> &entries)
    {
        QStringList lines{febrabanFileHeader()};
        int document = 0;
        for (const auto &[description, cents] : entries) {
            FebrabanEntry e;
            e.agency = agency;
            e.agencyDigit = agency == 1234 ? QStringLiteral("5") : QStringLiteral("9");
            e.account = account;
            e.accountDigit = accountDigit;
            e.description = description;
            e.cents = cents;
            e.type = QStringLiteral("D");
            e.document = QString::number(++document);
            lines << febrabanDetail(e, FebrabanVariant::Generic);
        }
        ImportRequest r = request(writeFile(name, febrabanFile(lines)), Layout::Febraban);
        r.sequencialContaCorrente = key;
        r.sequencialAgencia = agency == 1234 ? Agency : 11;
        return r;
    }

    QSqlDatabase sessionA;
    QSqlDatabase sessionB;
};

TEST_P(ImportTwoUsersTest, TwoImportsInterleavedStepByStepStayApart)
{
    const ImportRequest forA = requestOf(QStringLiteral("a.ret"), 1234, 54321, QStringLiteral("0"), Account,
                                         {{QStringLiteral("TARIFA"), 100}, {QStringLiteral("TARIFA"), 200}});
    const ImportRequest forB = requestOf(QStringLiteral("b.ret"), 4321, 777, QStringLiteral("1"), 101,
                                         {{QStringLiteral("TARIFA"), 300}, {QStringLiteral("TARFA"), 400}, {QStringLiteral("TARIFA"), 500}});
    as(sessionA); // stage A
    RunResult a = runImport(forA);
    ASSERT_EQ(a.outcome, RunOutcome::Staged);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 2);

    as(sessionB); // stage B while A's review is still open on the other session
    RunResult b = runImport(forB);
    ASSERT_EQ(b.outcome, RunOutcome::Staged);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 3);
    EXPECT_TRUE(b.session->hasInconsistencies());

    as(sessionA); // check A: its own two clean lines
    EXPECT_EQ(a.session->recheck().outcome, ImportSession::CheckOutcome::Checked);
    EXPECT_FALSE(a.session->hasInconsistencies());
    EXPECT_EQ(a.session->totals()->qtdeLancamento, 2);

    as(sessionB); // correct B
    StagedLine misspelt;
    for (const StagedLine &line : b.session->linesOf(QDate(2024, 5, 6)))
        if (line.historico == QLatin1String("TARFA"))
            misspelt = line;
    EXPECT_EQ(b.session->correctHistory(misspelt, QStringLiteral("TARIFA")).outcome, ImportSession::CheckOutcome::Checked);
    EXPECT_FALSE(b.session->hasInconsistencies());

    as(sessionA); // commit A
    EXPECT_EQ(told(a.session->commit().notice), QStringLiteral("Arquivo Importado com Sucesso! "));
    EXPECT_EQ(a.session->written().items, 2);
    EXPECT_EQ(count(QStringLiteral("VERTA_FIN.TEMP_EXTRATO_BANCARIO")), 2);

    as(sessionB); // commit B
    EXPECT_EQ(told(b.session->commit().notice), QStringLiteral("Arquivo Importado com Sucesso! "));
    EXPECT_EQ(b.session->written().items, 3);

    EXPECT_EQ(column(QStringLiteral("SELECT E.SEQUENCIAL_CONTA_CORRENTE || ':' || CAST(I.VALOR * 100 AS INTEGER) "
                                    "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I JOIN VERTA_FIN.EXTRATO_BANCARIO E "
                                    "ON E.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO ORDER BY I.VALOR")),
              (QStringList{QStringLiteral("100:100"), QStringLiteral("100:200"), QStringLiteral("101:300"),
                           QStringLiteral("101:400"), QStringLiteral("101:500")}));
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(ImportTwoUsersTest);
