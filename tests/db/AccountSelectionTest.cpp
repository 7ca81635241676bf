/*
 * Drives AccountSelection against a test database and checks what it reports and what it keeps. A
 * test types a number, which goes through edited and then leaveField, or calls search directly;
 * the selection looks the account up within the company and, when it needs a choice, calls back
 * with a search statement. The fixture runs that statement, notes the keys it lists in offered and
 * answers with pick, so pick has to be set before the step that may search. The checks then read
 * the returned outcome, the selection's state and the shared qConta data set.
 */
#include "AccountSelection.h"
#include "DataSet.h"
#include "ScriptedResponder.h"
#include "Query.h"
#include "StatementRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using statement::AccountSelection;
using testsupport::DatabaseTest;

namespace {

const QString NotInCompany = QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!");

// The texts a step hands to the screen to show; the selection itself shows nothing.
QStringList noticeTexts(const AccountSelection::Outcome &outcome)
{
    return outcome.notice ? QStringList{outcome.notice->text} : QStringList();
}

// Company 1: 100 "54321", the duplicates 101 and 102 "11111", the inactive 103 "22222", 105 "4'44";
// company 2: 104 "33333".
class AccountSelectionTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the rows below are written through its database.
        DatabaseTest::SetUp();
        testsupport::StatementRows rows(*database);
        rows.basicAccount();
        rows.company(2, QStringLiteral("Beta"));
        rows.account(101, 10, QStringLiteral("11111"), QStringLiteral("Cobrança"), 1);
        rows.account(102, 10, QStringLiteral("11111"), QStringLiteral("Cobrança 2"), 1);
        rows.account(103, 10, QStringLiteral("22222"), QStringLiteral("Encerrada"), 1, QStringLiteral("N"));
        rows.account(104, 10, QStringLiteral("33333"), QStringLiteral("Da Beta"), 2);
        rows.account(105, 10, QStringLiteral("4'44"), QStringLiteral("Aspas"), 1);
        makeSelection();
    }

    void makeSelection()
    {
        // The callback reads pick when it is called, so a test can change the answer after the
        // selection was made. A null pick stands for a search closed without a choice.
        selection = std::make_unique<AccountSelection>(qConta, [this](const QString &sql) {
            offered = keysOf(sql);
            return pick;
        });
    }

    // The keys (fourth column) of the rows the search statement lists.
    QStringList keysOf(const QString &sql)
    {
        QStringList keys;
        db::Query query(database->connection(), sql);
        for (query.open(); !query.eof(); query.next())
            keys << query.value(3).toString();
        // Sorted as text, so expected lists don't depend on the statement's row order; the keys
        // all have three digits, so this is number order too.
        keys.sort();
        return keys;
    }

    // Editing comes before leaving the field, since leaveField resolves only a field marked for
    // it.
    AccountSelection::Outcome type(const QString &text, int company = 1)
    {
        selection->edited(text);
        return selection->leaveField(company);
    }

    ScriptedResponder messages; // a message shown by the selection itself fails the test
    db::DataSet qConta;
    // Declared after qConta so that it is destroyed first: it works on that data set.
    std::unique_ptr<AccountSelection> selection;
    QVariant pick;
    QStringList offered;
};

struct Typed
{
    const char *name;
    QString text;
    QVariant pick;            // the answer of the search, when one opens
    QStringList offered;      // what that search lists
    QVariant sequencial;      // selected afterwards
    QString textAfter;
    QString bankLabel;
    bool novo;
    bool refresh;
    bool focus;
    QStringList notices;
};

TEST_P(AccountSelectionTest, TypedNumberIsResolvedWithinTheCompany)
{
    // For example, 11111 matches 101 and 102, so the search opens with both; picking 102 selects
    // it, while a null pick empties the field and sets the bank label back to a dash. Account 103
    // is selected although inactive, but its bank label is blank, not a dash. Account 104 belongs
    // to company 2, so typing 33333 for company 1 gives the notice and returns the focus.
    const Typed cases[] = {
        {"unique number", "54321", {}, {}, 100, "54321", "341", true, true, false, {}},
        {"number with a quote", "4'44", {}, {}, 105, "4'44", "341", true, true, false, {}},
        {"duplicate picked", "11111", 102, {"101", "102"}, 102, "11111", "341", true, true, false, {}},
        {"duplicate cancelled", "11111", {}, {"101", "102"}, {}, "", "-", false, false, false, {}},
        {"inactive account has no details", "22222", {}, {}, 103, "22222", "", true, true, false, {}},
        {"account of another company", "33333", {}, {}, {}, "", "-", false, false, true, {NotInCompany}},
        {"empty field", "", {}, {}, {}, "", "-", false, false, false, {}},
    };
    for (const Typed &c : cases) {
        SCOPED_TRACE(c.name);
        // A new selection for each case, because an unknown number keeps the account chosen before
        // it.
        makeSelection();
        // Without this, a case that opens no search would still show the keys listed by the one
        // before.
        offered.clear();
        pick = c.pick;

        const AccountSelection::Outcome outcome = type(c.text);
        // Compared as text, so the integer 100 equals whatever numeric type the database returns,
        // and a null key equals an empty expectation.
        EXPECT_EQ(selection->sequencialContaCorrente().toString(), c.sequencial.toString());
        EXPECT_EQ(selection->accountText(), c.textAfter);
        EXPECT_EQ(selection->labels().codigoBanco, c.bankLabel);
        EXPECT_EQ(offered, c.offered);
        // Compared with a filled optional, so an outcome that leaves the availability unset fails
        // even where false is expected.
        EXPECT_EQ(outcome.novoAvailable, std::optional(c.novo));
        EXPECT_EQ(outcome.refresh, c.refresh);
        EXPECT_EQ(outcome.focusAccountField, c.focus);
        // True for the cancelled duplicate and the empty field; the other company's account also
        // leaves nothing selected, but there the focus goes back to the field instead.
        EXPECT_EQ(outcome.importUnavailable, c.sequencial.isNull() && !c.focus);
        EXPECT_EQ(noticeTexts(outcome), c.notices);
        EXPECT_FALSE(selection->pesquisarConta());
    }
}

TEST_P(AccountSelectionTest, ResolvedAccountShowsItsDetails)
{
    type(QStringLiteral("54321"));
    const statement::AccountLabels &labels = selection->labels();
    EXPECT_EQ(labels.nomeConta, QStringLiteral("Movimento"));
    EXPECT_EQ(labels.nomeBanco, QStringLiteral("Itaú"));
    EXPECT_EQ(labels.codigoAgencia, QStringLiteral("0912"));
    EXPECT_EQ(labels.nomeAgencia, QStringLiteral("Batel"));
    EXPECT_TRUE(selection->accountShown());
    EXPECT_EQ(qConta.value(QStringLiteral("CONTADIGITO")).toString(), QStringLiteral("54321-7"));

    // The inactive account is selected, yet it does not count as shown.
    type(QStringLiteral("22222"));
    EXPECT_FALSE(selection->accountShown());
}

TEST_P(AccountSelectionTest, UnknownNumberKeepsThePreviousAccountAndEmptiesTheField)
{
    type(QStringLiteral("54321"));
    const AccountSelection::Outcome outcome = type(QStringLiteral("99999"));
    EXPECT_EQ(outcome.notice, (Notice{MessageKind::Error, NotInCompany}));
    EXPECT_EQ(selection->sequencialContaCorrente().toInt(), 100);
    EXPECT_EQ(selection->labels().nomeConta, QStringLiteral("Movimento"));
    EXPECT_EQ(selection->accountText(), QString());
    // A refresh is still asked for here because account 100 stays selected; with no earlier
    // account, the same notice comes without one.
    EXPECT_TRUE(outcome.refresh);
}

TEST_P(AccountSelectionTest, FieldIsResolvedOnlyWhenMarked)
{
    type(QStringLiteral("54321"));
    selection->markForResolution();
    selection->clearResolutionMark();
    // Account 100 no longer has the typed number, so a lookup would now fail. Leaving the unmarked
    // field must therefore show no notice and keep 100.
    database->exec(QStringLiteral("UPDATE VERTA_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '00000' WHERE SEQUENCIAL_CONTA_CORRENTE = 100"));
    const AccountSelection::Outcome unmarked = selection->leaveField(1);
    EXPECT_FALSE(unmarked.refresh);
    EXPECT_EQ(selection->sequencialContaCorrente().toInt(), 100);
    EXPECT_FALSE(unmarked.notice);

    selection->markForResolution();
    // The field still holds 54321; once marked, it is looked up again and no longer found.
    EXPECT_EQ(noticeTexts(selection->leaveField(1)), QStringList{NotInCompany});
}

TEST_P(AccountSelectionTest, DatabaseFailureDuringResolutionClearsTheSelectionSilently)
{
    type(QStringLiteral("54321"));
    // Renaming the table makes the lookup itself fail. Unlike an unknown number, this drops the
    // account selected before and gives no notice.
    database->exec(QStringLiteral("ALTER TABLE VERTA_FIN.AGENCIA RENAME TO AGENCIA_FORA"));
    const AccountSelection::Outcome outcome = type(QStringLiteral("54321"));
    EXPECT_FALSE(outcome.notice);
    EXPECT_TRUE(selection->sequencialContaCorrente().isNull());
    EXPECT_EQ(selection->labels().codigoBanco, QStringLiteral("-"));
    EXPECT_FALSE(outcome.refresh);
    EXPECT_TRUE(outcome.importUnavailable);
}

TEST_P(AccountSelectionTest, SearchOffersTheActiveAccountsOfTheCompanyAndFillsTheField)
{
    pick = 101;
    const AccountSelection::Outcome outcome = selection->search(1);
    // 103 is left out as inactive and 104 as an account of company 2.
    EXPECT_EQ(offered, (QStringList{"100", "101", "102", "105"}));
    EXPECT_EQ(selection->sequencialContaCorrente().toInt(), 101);
    EXPECT_EQ(selection->accountText(), QStringLiteral("11111"));
    EXPECT_EQ(selection->labels().nomeConta, QStringLiteral("Cobrança"));
    EXPECT_EQ(outcome.novoAvailable, std::optional(true));
    // Choosing through the search makes a new entry available but, unlike a typed number, asks for
    // no refresh.
    EXPECT_FALSE(outcome.refresh);
    EXPECT_FALSE(selection->pesquisarConta());
}

TEST_P(AccountSelectionTest, NumberInTheSearchIsALiteralWhateverItHolds)
{
    EXPECT_EQ(keysOf(AccountSelection::searchSql(1, QStringLiteral("4'44"))), QStringList{"105"});
    // If the quote ended the literal, the condition would hold for other rows and list their keys;
    // as a plain number it matches none.
    EXPECT_EQ(keysOf(AccountSelection::searchSql(1, QStringLiteral("x' OR '1'='1"))), QStringList());
    EXPECT_EQ(keysOf(AccountSelection::searchSql(1, QStringLiteral("11111"))), (QStringList{"101", "102"}));
    // A null company lists no accounts at all, rather than those of every company.
    EXPECT_EQ(keysOf(AccountSelection::searchSql(QVariant())), QStringList());
}

EXTRATO_DATABASE_TEST_SUITE(AccountSelectionTest);

} // namespace
