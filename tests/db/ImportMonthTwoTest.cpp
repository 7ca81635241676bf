// What makes a team's second month easier than its first, on both engines: corrections remembered as rules of the
// bank, files whose days overlap statements already imported, and the opening balance of a file chained to the
// closing balance of the previous one.
#include "Connection.h"
#include "ImportTestFixture.h"

#include <gtest/gtest.h>

using namespace importer;
using namespace importtest;

namespace {

const QDate May6(2024, 5, 6);
const QDate May7(2024, 5, 7);
const QDate May8(2024, 5, 8);
const QDate May9(2024, 5, 9);

class ImportMonthTwoTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        addHistory(1, QStringLiteral("CRE"));
        addHistory(2, QStringLiteral("DEB"));
        addHistory(3, QStringLiteral("CRE"));
        addHistory(4, QStringLiteral("DEB"));
        addRule(341, QStringLiteral("TARIFA"), 0, 1, 2);
        addRule(341, QStringLiteral("PAG FORNECEDOR"), 1, 3, 4);
    }

    static FebrabanEntry entry(const QString &description, qint64 cents, const QDate &day, const QString &document)
    {
        FebrabanEntry e;
        e.description = description;
        e.cents = cents;
        e.type = QStringLiteral("D");
        e.document = document;
        e.date = day;
        return e;
    }

    // A Febraban file of the entries with the balances its lot states (closing: none when not given).
    QString file(const QList<FebrabanEntry> &entries, qint64 opening = 0, std::optional<qint64> closing = std::nullopt)
    {
        QStringList lines{febrabanFileHeader(), febrabanLotHeader(opening, u'C')};
        qint64 debits = 0;
        for (const FebrabanEntry &e : entries) {
            lines << febrabanDetail(e, FebrabanVariant::Generic);
            debits += e.cents;
        }
        QString trailer = febrabanLotTrailer(debits, 0, int(entries.size()) + 2);
        if (closing)
            trailer.replace(150, 19, QStringLiteral("%1C").arg(*closing, 18, 10, QLatin1Char('0')));
        lines << trailer;
        return writeFile(QStringLiteral("extrato-%1.ret").arg(++m_files), febrabanFile(lines));
    }

    // Imports the file and runs the steps in its review.
    ReviewedRun import(const QString &path, const ReviewSteps &steps)
    {
        ReviewedRun run = runToReview(request(path, Layout::Febraban), steps);
        EXPECT_EQ(run.reviews, 1) << "the review was not reached: " << run.messages.join(u'|').toStdString();
        return run;
    }

    void commitWhole(const QString &path)
    {
        import(path, [](ImportSession &session) {
            EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Committed);
        });
    }

    // The account's items with their statement's day: "day:document=cents".
    QStringList statements()
    {
        return column(QStringLiteral("SELECT e.DATA_MOVIMENTO || ':' || i.DOCUMENTO || '=' || "
                                     "CAST(CAST(ROUND(i.VALOR * 100) AS BIGINT) AS VARCHAR) "
                                     "FROM VERTA_FIN.EXTRATO_BANCARIO e JOIN VERTA_FIN.EXTRATO_BANCARIO_ITEM i "
                                     "ON i.ID_EXTRATO_BANCARIO = e.ID_EXTRATO_BANCARIO "
                                     "ORDER BY e.DATA_MOVIMENTO, i.DOCUMENTO"));
    }

    QStringList rules()
    {
        return column(QStringLiteral("SELECT HISTORICO_CORRESPONDENTE || '|' || FORMA_BUSCA_HIST_BANCARIO || '|' || "
                                     "COALESCE(CAST(CODIGO_HISTORICO_BANCARIO AS VARCHAR), '-') || '|' || "
                                     "COALESCE(CAST(CODIGO_HISTORICO_BANCARIO_DEB AS VARCHAR), '-') || '|' || "
                                     "COALESCE(CAST(ATUALIZA_EXTRATO AS VARCHAR), '-') "
                                     "FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 341 "
                                     "ORDER BY HISTORICO_CORRESPONDENTE"));
    }

    static RememberedCorrection correction(const QString &bankText, const QString &ruleText, MatchForm form,
                                           const QString &corrected = QStringLiteral("TARIFA"))
    {
        return {341, bankText, corrected, ruleText, form};
    }

    const QStringList registeredRules{QStringLiteral("PAG FORNECEDOR|1|3|4|-"), QStringLiteral("TARIFA|0|1|2|-")};

private:
    int m_files = 0;
};

TEST_P(ImportMonthTwoTest, ARememberedCorrectionBecomesARuleOfTheBankWhenTheImportIsCommitted)
{
    const QString first = file({entry(QStringLiteral("TED 237.1234 JOSE"), 100, May6, QStringLiteral("1"))});
    // an abandoned review remembers nothing
    import(first, [&](ImportSession &session) {
        EXPECT_EQ(session.correctText(QStringLiteral("TED 237.1234 JOSE"), QStringLiteral("TARIFA")).outcome,
                  ImportSession::CheckOutcome::Checked);
        EXPECT_EQ(session.remember(correction(QStringLiteral("TED 237.1234 JOSE"), QStringLiteral("TED"), MatchForm::Prefix)),
                  std::nullopt);
        session.leave();
    });
    EXPECT_EQ(rules(), registeredRules);

    import(first, [&](ImportSession &session) {
        session.correctText(QStringLiteral("TED 237.1234 JOSE"), QStringLiteral("TARIFA"));
        EXPECT_EQ(session.remember(correction(QStringLiteral("TED 237.1234 JOSE"), QStringLiteral("TED"), MatchForm::Prefix)),
                  std::nullopt);
        EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Committed);
        EXPECT_EQ(session.remembered().size(), 1);
    });
    // the row the bank register would write: the histories of the rule that recognised the corrected text
    EXPECT_EQ(rules(), registeredRules + QStringList{QStringLiteral("TED|1|1|2|1")});
    endImport();

    // the next file's text with another tail is recognised with no correction
    const ReviewedRun next = import(file({entry(QStringLiteral("TED 999.0001 MARIA"), 250, May7, QStringLiteral("2"))}),
                                    [](ImportSession &session) { EXPECT_FALSE(session.hasInconsistencies()); });
    EXPECT_EQ(next.ended, Ended::Reviewed);
}

TEST_P(ImportMonthTwoTest, ACorrectionThatCannotBeRememberedSaysWhy)
{
    const struct
    {
        const char *name;
        RememberedCorrection correction;
        const char *refusal;
    } cases[] = {
        {"a corrected text no rule recognises",
         correction(QStringLiteral("DOC 12 ANA"), QStringLiteral("DOC 12 ANA"), MatchForm::Exact, QStringLiteral("DESCONHECIDO")),
         "O texto \"DESCONHECIDO\" não é reconhecido por nenhuma regra do banco 341: a correção não pode ser lembrada."},
        {"a text that has a rule", correction(QStringLiteral("TARIFA"), QStringLiteral("TARIFA"), MatchForm::Exact),
         "Já existe uma regra do banco 341 para o texto \"TARIFA\": ela não é alterada."},
        {"a beginning another rule's texts begin with",
         correction(QStringLiteral("PAG 12 ANA"), QStringLiteral("PAG"), MatchForm::Prefix),
         "O começo \"PAG\" também pegaria o texto \"PAG FORNECEDOR\", que outra regra do banco 341 já reconhece com outros "
         "históricos: escolha um começo mais longo ou o texto inteiro."},
        {"a beginning that begins with another rule's beginning",
         correction(QStringLiteral("PAG FORNECEDOR ACME 12"), QStringLiteral("PAG FORNECEDOR ACME"), MatchForm::Prefix),
         "O começo \"PAG FORNECEDOR ACME\" também pegaria o texto \"PAG FORNECEDOR\", que outra regra do banco 341 já "
         "reconhece com outros históricos: escolha um começo mais longo ou o texto inteiro."},
    };
    import(file({entry(QStringLiteral("DOC 12 ANA"), 100, May6, QStringLiteral("1"))}), [&](ImportSession &session) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(session.remember(c.correction), QString::fromUtf8(c.refusal));
        }
        // the same text asked twice in one review is one rule
        EXPECT_EQ(session.remember(correction(QStringLiteral("DOC 12 ANA"), QStringLiteral("DOC 12 ANA"), MatchForm::Exact)),
                  std::nullopt);
        EXPECT_EQ(session.remember(correction(QStringLiteral("DOC 12 ANA"), QStringLiteral("DOC 12 ANA"), MatchForm::Exact)),
                  QStringLiteral("Já existe uma regra do banco 341 para o texto \"DOC 12 ANA\": ela não é alterada."));
        // without the permission to insert, nothing is remembered
        database->exec(QStringLiteral("SELECT pkg_verta_set_permissoes(1, 0, 0) FROM DUAL"));
        EXPECT_EQ(session.remember(correction(QStringLiteral("DOC 12 ANA"), QStringLiteral("DOC"), MatchForm::Prefix)),
                  QStringLiteral("Você não tem permissão de inclusão: a correção não pode ser lembrada."));
        session.leave();
    });
    EXPECT_EQ(rules(), registeredRules);
}

// Files whose days overlap statements already imported: the same file again, a file of new days after old ones, a
// day that differs, a conciliated day among them. Only the new days are written when asked; the others stay as they
// are; the whole file is refused as before.
TEST_P(ImportMonthTwoTest, OnlyTheNewDaysOfAFileThatOverlapsStatementsAreWritten)
{
    const FebrabanEntry fee6 = entry(QStringLiteral("TARIFA"), 150, May6, QStringLiteral("1"));
    const FebrabanEntry fee7 = entry(QStringLiteral("TARIFA"), 270, May7, QStringLiteral("2"));
    const FebrabanEntry fee8 = entry(QStringLiteral("TARIFA"), 380, May8, QStringLiteral("3"));
    const FebrabanEntry fee9 = entry(QStringLiteral("TARIFA"), 490, May9, QStringLiteral("4"));
    commitWhole(file({fee6, fee7}));
    const QStringList before = statements();
    ASSERT_EQ(before, (QStringList{QStringLiteral("2024-05-06:1=150"), QStringLiteral("2024-05-07:2=270")}));

    // the same file again: every day is there and the same
    import(file({fee6, fee7}), [&](ImportSession &session) {
        const QVector<OverlapDay> overlap = session.overlap();
        ASSERT_EQ(overlap.size(), 2);
        EXPECT_TRUE(overlap.at(0).identical() && overlap.at(1).identical());
        EXPECT_EQ(session.newDays(overlap), 0);
        const ImportSession::CommitResult result = session.commit(ImportSession::CommitScope::NewDaysOnly);
        EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Refused);
        EXPECT_EQ(told(result.notice), noNewDays());
    });

    // a day that differs, and a new one: the whole file is refused as before, the new day alone is written
    FebrabanEntry fee7Changed = fee7;
    fee7Changed.cents = 275;
    import(file({fee7Changed, fee8}), [&](ImportSession &session) {
        const QVector<OverlapDay> overlap = session.overlap();
        ASSERT_EQ(overlap.size(), 1);
        EXPECT_EQ(overlap.at(0).day, May7);
        EXPECT_EQ(overlap.at(0).differences, (QStringList{QStringLiteral("doc 2, 2,75, DEB, histórico 2: só no arquivo"),
                                                           QStringLiteral("doc 2, 2,70, DEB, histórico 2: só no extrato gravado")}));
        EXPECT_EQ(session.newDays(overlap), 1);
        EXPECT_EQ(session.commit().outcome, ImportSession::CommitOutcome::Refused);
        EXPECT_EQ(session.commit(ImportSession::CommitScope::NewDaysOnly).outcome, ImportSession::CommitOutcome::Committed);
        EXPECT_EQ(session.written().statements, 1);
    });
    EXPECT_EQ(statements(), before + QStringList{QStringLiteral("2024-05-08:3=380")});
    endImport();

    // a conciliated day among the overlapping ones keeps its rule: the import is refused with its warning
    database->exec(QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET SITUACAO = 'C' WHERE DATA_MOVIMENTO = :dia"),
                   {{QStringLiteral("dia"), May8}});
    import(file({fee8, fee9}), [&](ImportSession &session) {
        const ImportSession::CommitResult result = session.commit(ImportSession::CommitScope::NewDaysOnly);
        EXPECT_EQ(result.outcome, ImportSession::CommitOutcome::Refused);
        EXPECT_TRUE(told(result.notice).contains(QStringLiteral("08/05/2024 conciliado(s)"))) << told(result.notice).toStdString();
    });
    EXPECT_EQ(statements(), before + QStringList{QStringLiteral("2024-05-08:3=380")});
}

TEST_P(ImportMonthTwoTest, AnOpeningBalanceThatDoesNotFollowThePreviousFilesClosingBalanceIsAWarning)
{
    commitWhole(file({entry(QStringLiteral("TARIFA"), 150, May6, QStringLiteral("1"))}, 100000, 99850));
    const QString warning = QStringLiteral("O saldo inicial deste arquivo (1.000,00) difere do saldo final do extrato importado "
                                           "de 06/05/2024 (998,50): falta um arquivo entre eles?");
    const struct
    {
        qint64 opening;
        QStringList warnings;
    } cases[] = {{99850, {}}, {100000, {warning}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opening);
        import(file({entry(QStringLiteral("TARIFA"), 200, May8, QStringLiteral("2"))}, c.opening),
               [&](ImportSession &session) { EXPECT_EQ(session.fileNotes().warnings(), c.warnings); });
    }
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(ImportMonthTwoTest);
