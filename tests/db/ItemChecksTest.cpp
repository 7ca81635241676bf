/*
 * Exercises the checks on one bank statement item against a test database: what happens when the
 * user leaves a column, before the item is posted, and when the change action runs. Small builders
 * make ItemValues that differ from a valid item in one or two fields. ItemChecks judges them under
 * a classic or unified context and returns an ItemOutcome, whose message is compared as text
 * through describe and whose column changes are read one by one. Later tests cover the ledger
 * facts behind the unified checks, typed text used as a code, and the way from an item query into
 * ItemValues and back.
 */
#include "DataSet.h"
#include "ItemChecks.h"
#include "ItemFixture.h"
#include "LedgerFacts.h"

#include <QList>

using statement::ItemChecks;
using statement::ItemColumn;
using statement::ItemContext;
using statement::ItemOutcome;
using statement::ItemValues;

namespace {

// A default-constructed QVariant is null, which the cases use for a column left empty. That
// differs from 0: a value of 0 is accepted before posting, while Null is refused.
const QVariant Null;

// A typed-in item being changed, read with history `lido`.
ItemValues changed(const QVariant &lido, const QVariant &historico)
{
    // Starts from values that pass on their own, so that a case fails only through what it
    // overrides: typed in by hand (M), kind DEB and a value of 10. Callers that need an import,
    // another kind or an empty value change the copy they get back.
    ItemValues item;
    item.historicoLido = lido;
    item.historico = historico;
    item.origem = QStringLiteral("M");
    item.especie = QStringLiteral("DEB");
    item.valor = 10.0;
    return item;
}

// A new typed-in item with a value.
ItemValues typed(const QVariant &historico, const QVariant &empenho = Null, const QVariant &objetoCusto = Null,
                 const QString &especie = QStringLiteral("DEB"))
{
    // A new item has no history read from the database, hence Null as the first argument. Any
    // history it gets therefore counts as a change and brings its defaults, and there is no
    // earlier history for the undefined credit rule to compare with.
    ItemValues item = changed(Null, historico);
    item.novo = true;
    item.especie = especie;
    item.empenho = empenho;
    item.objetoCusto = objetoCusto;
    return item;
}

// Read and current history are the same, so nothing but the kind can be at odds. Origin A is what
// makes the kind rule apply: the same mismatch on an item of origin M is accepted.
ItemValues imported(const QVariant &historico, const QString &especie)
{
    ItemValues item = changed(historico, historico);
    item.origem = QStringLiteral("A");
    item.especie = especie;
    return item;
}

// History 5 and kind CRE belong together here: 5 is the history that generates an undefined
// credit, and the tests vary nothing but the customer.
ItemValues withCustomer(const QVariant &cliente)
{
    ItemValues item = typed(5, Null, Null, QStringLiteral("CRE"));
    item.cliente = cliente;
    return item;
}

// Breaks two rules at once to prove their order. History 1 is of kind DEB, so kind CRE on an
// imported item would be refused too, but the value must be reported first. The single blank also
// shows that a text of spaces counts as no value.
ItemValues withoutValue()
{
    ItemValues item = imported(1, QStringLiteral("CRE")); // also of another kind than its history's
    item.valor = QStringLiteral(" ");
    return item;
}

// Expected texts have the form describe produces: severity, message and, after the arrow, the
// column that gets the focus. They must match to the letter, including accents, doubled marks and
// the blank before the exclamation mark.
const QString NotOpen = QStringLiteral("error: O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. ! -> Historico");
const QString NoHistory = QStringLiteral("error: Histórico Bancário inexistente ! -> Historico");
const QString GeraCredito = QStringLiteral("error: O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, "
                                           "divergindo do anterior! Faça um novo lançamento -> Historico");
const QString NaoGeraCredito = QStringLiteral("error: O Histórico não pode ser alterado pois o novo historico Não Gera Crédito "
                                              "Indefinido, divergindo do anterior! Faça um novo lançamento -> Historico");
// Used for leaving the cost object column in both contexts. Before posting, the same situation has
// other wordings, one for classic and one for unified, and the focus goes to Empenho instead, so
// those texts are spelt out in their cases.
const QString NotMember = QStringLiteral("warning: Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada ! -> ObjetoCusto");
// Shared by beforePost and changeRefusal, which must refuse an imported item of the wrong kind in
// the same words. It has no arrow, so no focus column is expected.
const QString SameKind = QStringLiteral("error: Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo tipo de "
                                        "Espécie do Histórico anterior. Verifique!");
// The \r is part of the message and separates its two sentences; replacing it with \n would make
// the comparison fail.
const QString NotAllowed = QStringLiteral("error: Empenho não permitido!\rO Histórico informado gera Movimento Bancário porém o Empenho "
                                          "não permite essa geração.");
const QString NotApportioned = QStringLiteral("error: Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
const QString InvalidAccount = QStringLiteral("error: Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                              "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");

// One row of the column table: which column is left, with which item and in which context, and the
// full text expected from describe, or "accepted" when nothing is refused.
struct LeaveCase
{
    const char *name;
    ItemContext context;
    ItemColumn column;
    ItemValues item;
    // Tells the check whether the user changed the column. Commitment 999 is refused when this is
    // true and passes when it is false, whereas an unknown customer is refused even with false.
    bool edited;
    QString expected;
};

using ItemChecksTest = ItemFixture;

TEST_P(ItemChecksTest, LeavingAColumnRefusesWithItsMessageAndFocus)
{
    // Leaving a column can be more lenient than posting. Commitment 3101002 has 10 as its one cost
    // object in the unified context, yet 30 passes here; beforePost refuses a cost object other
    // than that one. With several, as for 3101001 with 10 and 20, an outsider such as 30 is
    // already refused here. In changed(0, 5) the read history 0 counts as none, so the new history
    // is not refused although it generates an undefined credit.
    const QList<LeaveCase> cases{
        {"history 0 runs no check, not even the status", classic(1, QStringLiteral("C")), ItemColumn::Historico, typed(0), true,
         QStringLiteral("accepted")},
        {"history empty runs no check", classic(1, QStringLiteral("C")), ItemColumn::Historico, typed(Null), true, QStringLiteral("accepted")},
        {"history on a reconciled statement", classic(1, QStringLiteral("C")), ItemColumn::Historico, typed(2), true, NotOpen},
        {"history on a divergent statement", classic(1, QStringLiteral("D")), ItemColumn::Historico, typed(2), true, QStringLiteral("accepted")},
        {"history not registered", classic(), ItemColumn::Historico, typed(99), true, NoHistory},
        {"history to one that generates an undefined credit", classic(), ItemColumn::Historico, changed(2, 5), true, GeraCredito},
        {"history to one that does not", classic(), ItemColumn::Historico, changed(5, 6), true, NaoGeraCredito},
        {"history to one with another credit flag, silently", classic(), ItemColumn::Historico, changed(2, 11), true,
         QStringLiteral("accepted")},
        {"history read as 0 compares with itself", classic(), ItemColumn::Historico, changed(0, 5), true, QStringLiteral("accepted")},
        {"commitment not registered", classic(), ItemColumn::Empenho, typed(1, 999), true,
         QStringLiteral("warning: Empenho não encontrado!! -> Empenho")},
        {"commitment inactive", classic(), ItemColumn::Empenho, typed(1, 5101001), true,
         QStringLiteral("warning: Empenho Desativado!! -> Empenho")},
        {"commitment not for finance", classic(), ItemColumn::Empenho, typed(1, 6101001), true,
         QStringLiteral("warning: Empenho não ativado para Financeiro!! -> Empenho")},
        {"commitment usable", classic(), ItemColumn::Empenho, typed(1, 3101002), true, QStringLiteral("accepted")},
        {"commitment not edited", classic(), ItemColumn::Empenho, typed(1, 999), false, QStringLiteral("accepted")},
        {"commitment empty", classic(), ItemColumn::Empenho, typed(1), true, QStringLiteral("accepted")},
        {"classic: cost object not listed for the commitment", classic(), ItemColumn::ObjetoCusto, typed(1, 3101001, 30), true, NotMember},
        {"classic: cost object listed but inactive", classic(), ItemColumn::ObjetoCusto, typed(6, 2101001, 40), true,
         QStringLiteral("warning: Objeto de Custo não esta Ativo ! -> ObjetoCusto")},
        {"classic: cost object listed", classic(), ItemColumn::ObjetoCusto, typed(1, 3101001, 20), true, QStringLiteral("accepted")},
        {"classic: cost object without commitment", classic(), ItemColumn::ObjetoCusto, typed(1, Null, 30), true,
         QStringLiteral("accepted")},
        {"classic: cost object not edited", classic(), ItemColumn::ObjetoCusto, typed(1, 3101001, 30), false,
         QStringLiteral("accepted")},
        {"unified: cost object outside an apportionment of several", unified(), ItemColumn::ObjetoCusto, typed(1, 3101001, 30), true,
         NotMember},
        {"unified: cost object outside an apportionment of one", unified(), ItemColumn::ObjetoCusto, typed(8, 3101002, 30), true,
         QStringLiteral("accepted")},
        {"unified: cost object inactive", unified(), ItemColumn::ObjetoCusto, typed(1, 3101001, 40), true, NotMember},
        {"unified: cost object in the apportionment", unified(), ItemColumn::ObjetoCusto, typed(1, 3101001, 10), true,
         QStringLiteral("accepted")},
        {"customer not registered", classic(), ItemColumn::Cliente, withCustomer(99), false,
         QStringLiteral("warning: Cliente não encontrado! -> Cliente")},
        {"customer registered", classic(), ItemColumn::Cliente, withCustomer(3), false, QStringLiteral("accepted")},
        {"customer empty", classic(), ItemColumn::Cliente, withCustomer(Null), false, QStringLiteral("accepted")},
        {"the document has no check", classic(), ItemColumn::Documento, typed(99, 999, 999), true, QStringLiteral("accepted")},
    };
    for (const LeaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The context differs from row to row, so each row gets its own ItemChecks.
        EXPECT_EQ(describe(ItemChecks(c.context).leavingColumn(c.column, c.item, c.edited)), c.expected);
    }
}

TEST_P(ItemChecksTest, LeavingTheHistoryAppliesItsDefaults)
{
    // change() has three results to tell apart: no entry means the column is left alone, an entry
    // holding a null QVariant means it is emptied, and any other entry is the value to write.
    // EXPECT_FALSE below tests for the first and isNull() for the second.
    const ItemChecks checks(classic());
    // a new item without a kind takes the history's kind, "." as document, its commitment and cost object
    ItemValues item = typed(6, 3101001, 10, QString());
    ItemOutcome outcome = checks.leavingColumn(ItemColumn::Historico, item, true);
    EXPECT_EQ(describe(outcome), QStringLiteral("accepted"));
    EXPECT_EQ(outcome.change(QStringLiteral("DESCRICAO")), QVariant(QStringLiteral("Pagamento a fornecedor")));
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")), QVariant(QStringLiteral("DEB")));
    EXPECT_EQ(outcome.change(QStringLiteral("DOCUMENTO")), QVariant(QStringLiteral(".")));
    // The item came in with commitment 3101001 and cost object 10; both are replaced by the
    // defaults of history 6, 2101001 and 20. Going through toLongLong compares the number whatever
    // integer type the QVariant holds.
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_EMPENHO"))->toLongLong(), 2101001);
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_OBJETO_CUSTO"))->toLongLong(), 20);
    // An accepted history is already in the item, so the outcome has no entry for it. An entry
    // appears when the history has to go back to the one that was read.
    EXPECT_FALSE(outcome.change(QStringLiteral("CODIGO_HISTORICO_BANCARIO")));

    // an item with a kind keeps it and its document; a history without defaults clears commitment and cost object
    item = typed(2, 3101001, 10, QStringLiteral("CHE"));
    // History 2 is of kind CRE, but the item already says CHE. For a typed-in item the history
    // only fills a missing kind and does not correct a differing one.
    outcome = checks.leavingColumn(ItemColumn::Historico, item, true);
    EXPECT_FALSE(outcome.change(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")));
    EXPECT_FALSE(outcome.change(QStringLiteral("DOCUMENTO")));
    EXPECT_TRUE(outcome.change(QStringLiteral("CODIGO_EMPENHO"))->isNull());
    EXPECT_TRUE(outcome.change(QStringLiteral("CODIGO_OBJETO_CUSTO"))->isNull());

    // an item changed without changing its history keeps its commitment and cost object
    item = changed(6, 6);
    // The default commitment of history 6 is 2101001, so a different one is set here to show that
    // it survives. The description is still refreshed, because it follows the history even when
    // that did not change.
    item.empenho = 3101001;
    outcome = checks.leavingColumn(ItemColumn::Historico, item, true);
    EXPECT_EQ(outcome.change(QStringLiteral("DESCRICAO")), QVariant(QStringLiteral("Pagamento a fornecedor")));
    EXPECT_FALSE(outcome.change(QStringLiteral("CODIGO_EMPENHO")));

    // a history not registered clears them
    outcome = checks.leavingColumn(ItemColumn::Historico, typed(99, 3101001, 10), true);
    // A refusal does not discard the column changes: the outcome carries both, and a caller has to
    // apply the changes of a refused outcome as well.
    EXPECT_TRUE(outcome.refused);
    EXPECT_TRUE(outcome.change(QStringLiteral("CODIGO_EMPENHO"))->isNull());
    EXPECT_TRUE(outcome.change(QStringLiteral("CODIGO_OBJETO_CUSTO"))->isNull());
}

TEST_P(ItemChecksTest, ARefusedHistoryChangeGoesBackButKeepsTheNewDefaults)
{
    // read with history 5 (undefined credit, no defaults), changed to 6 (no undefined credit)
    ItemOutcome outcome = ItemChecks(classic()).leavingColumn(ItemColumn::Historico, changed(5, 6), true);
    // The outcome mixes two histories on purpose. Code and description return to history 5, while
    // commitment 2101001 and cost object 20 are the defaults of the rejected history 6. Anyone
    // reordering the steps in leavingColumn must keep this mixture.
    EXPECT_EQ(describe(outcome), NaoGeraCredito);
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->toInt(), 5);
    EXPECT_EQ(outcome.change(QStringLiteral("DESCRICAO")), QVariant(QStringLiteral("Crédito não identificado")));
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_EMPENHO"))->toLongLong(), 2101001);
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_OBJETO_CUSTO"))->toLongLong(), 20);

    // a flag other than 0 and 1 goes back without a word and lets the user move on
    outcome = ItemChecks(classic()).leavingColumn(ItemColumn::Historico, changed(2, 11), true);
    // History 11 is reverted to 2 as in a refusal, but refused stays false and no message is
    // given. The revert can therefore be seen only in the changes, not in the text from describe.
    EXPECT_FALSE(outcome.refused);
    EXPECT_EQ(outcome.change(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->toInt(), 2);
}

TEST_P(ItemChecksTest, LeavingTheCustomerColumnRaisesTheInsertPermission)
{
    // Covers a registered customer, an unknown one and none at all. The permission is raised in
    // each case, so even the refused customer 99 carries the flag.
    for (const QVariant &cliente : {QVariant(3), QVariant(99), Null}) {
        SCOPED_TRACE(cliente.toString().toStdString());
        EXPECT_TRUE(ItemChecks(classic()).leavingColumn(ItemColumn::Cliente, withCustomer(cliente), false).raiseInsertPermission);
    }
    // The counterpart: leaving a column other than the customer does not raise it, even when the
    // commitment is accepted.
    EXPECT_FALSE(ItemChecks(classic()).leavingColumn(ItemColumn::Empenho, typed(1, 3101001), true).raiseInsertPermission);
}

// One row of the table for beforePost. Unlike LeaveCase it has no column and no edited flag, since
// posting judges the item as a whole.
struct PostCase
{
    const char *name;
    ItemContext context;
    ItemValues item;
    QString expected;
};

TEST_P(ItemChecksTest, PostChecksRunInOrderAndTheFirstRefusalEndsThem)
{
    // History 9 and kind TRF generate no bank movement, so the only thing unusual about this item
    // is its value of 0.
    ItemValues zero = typed(9, Null, Null, QStringLiteral("TRF"));
    zero.valor = 0;
    // Registered customer on a history that generates an undefined credit; in the classic context
    // this is no reason to refuse.
    ItemValues customer = typed(5, Null, Null, QStringLiteral("CRE"));
    customer.cliente = 2;
    ItemValues importedWithoutCommitment = imported(2, QStringLiteral("CRE"));
    // Rows that break two rules fix the order. The imported item with history 8, kind CRE and
    // commitment 3101002 would also fail the bank movement rule, as the typed item with 8 and
    // 3101002 does, but the kind is reported first. Under unified(2), 3101001 is accepted through
    // the parent company and 3101003 as the branch's own account, while unified(1) refuses
    // 3101003: accounts are inherited from parent to branch, not the other way round.
    const QList<PostCase> cases{
        {"empty value, before anything else", classic(), withoutValue(), QStringLiteral("error: Valor inválido. ! -> Valor")},
        {"empty value of a typed item", unified(), [] { ItemValues i = typed(1, 31); i.valor = Null; return i; }(),
         QStringLiteral("error: Valor inválido. ! -> Valor")},
        {"value 0 is a value", classic(), zero, QStringLiteral("accepted")},
        {"imported item of another kind than its history's, before the commitment", classic(),
         [] { ItemValues i = imported(8, QStringLiteral("CRE")); i.empenho = 3101002; return i; }(), SameKind},
        {"imported item of its history's kind", classic(), importedWithoutCommitment, QStringLiteral("accepted")},
        {"commitment refusing bank movements with a history generating them", classic(), typed(8, 3101002, 10), NotAllowed},
        {"commitment refusing bank movements, history generating none", classic(), typed(9, 3101002, 10, QStringLiteral("TRF")),
         QStringLiteral("accepted")},
        {"commitment without a word on bank movements", classic(), typed(1, 3101001, 10), QStringLiteral("accepted")},
        {"commitment allowing bank movements", classic(), typed(6, 2101001, 30), QStringLiteral("accepted")},
        {"classic: cost object not listed for the commitment", classic(), typed(1, 3101001, 30),
         QStringLiteral("warning: Objeto de Custo não cadastrado ou não pertence ao empenho informado ! -> Empenho")},
        {"classic: cost object listed but inactive", classic(), typed(6, 2101001, 40),
         QStringLiteral("warning: Objeto de Custo não esta Ativo ! -> Empenho")},
        {"classic: ledger accounts play no part", classic(), typed(6, 2101001, Null), QStringLiteral("accepted")},
        {"classic: customer of an undefined credit", classic(), customer, QStringLiteral("accepted")},
        {"unified: cost object outside an apportionment of several", unified(), typed(1, 3101001, 30),
         QStringLiteral("warning: Objeto de Custo não cadastrado ou não pertence à Conta Contábil informada ! -> Empenho")},
        {"unified: cost object in an apportionment of several", unified(), typed(1, 3101001, 20), QStringLiteral("accepted")},
        {"unified: the one cost object of its account", unified(), typed(9, 3101002, 10, QStringLiteral("TRF")), QStringLiteral("accepted")},
        {"unified: another cost object than the one of its account", unified(), typed(9, 3101002, 20, QStringLiteral("TRF")),
         NotApportioned},
        {"unified: no cost object where the account apportions", unified(), typed(9, 3101002, Null, QStringLiteral("TRF")),
         NotApportioned},
        {"unified: account of a branch's parent company", unified(2), typed(1, 3101001, 10), QStringLiteral("accepted")},
        {"unified: account of the branch itself", unified(2), typed(9, 3101003, Null, QStringLiteral("TRF")), QStringLiteral("accepted")},
        {"unified: account of another company", unified(1), typed(9, 3101003, Null, QStringLiteral("TRF")), InvalidAccount},
        {"unified: account with child accounts", unified(), typed(9, 31, Null, QStringLiteral("TRF")), InvalidAccount},
        {"unified: commitment that is no ledger account", unified(), typed(9, 6101001, Null, QStringLiteral("TRF")), InvalidAccount},
        {"unified: inactive commitment", unified(), typed(9, 5101001, Null, QStringLiteral("TRF")), InvalidAccount},
        {"unified: no commitment", unified(), typed(2, Null, Null, QStringLiteral("CRE")), QStringLiteral("accepted")},
    };
    for (const PostCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ItemOutcome outcome = ItemChecks(c.context).beforePost(c.item);
        EXPECT_EQ(describe(outcome), c.expected);
        // only an accepted item raises the insert permission; only an empty value runs the change action
        EXPECT_EQ(outcome.raiseInsertPermission, !outcome.refused);
        EXPECT_EQ(outcome.runChangeAction, c.expected.contains(QStringLiteral("Valor inválido")));
    }
}

TEST_P(ItemChecksTest, PostingClearsACostObjectTheAccountDoesNotTake)
{
    // Each row must be accepted by beforePost, so clearing the cost object is a silent correction
    // and not a refusal. The last member tells whether that correction is expected.
    const struct
    {
        const char *name;
        ItemContext context;
        ItemValues item;
        bool cleared;
    } cases[] = {
        {"unified, no commitment: no ledger account, so no cost centre", unified(), typed(2, Null, 10, QStringLiteral("CRE")), true},
        {"unified, account without cost centre", unified(), typed(7, 4101001, 10, QStringLiteral("CRE")), true},
        {"unified, account with cost centre", unified(), typed(1, 3101001, 10), false},
        {"classic keeps it", classic(), typed(2, Null, 10, QStringLiteral("CRE")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ItemOutcome outcome = ItemChecks(c.context).beforePost(c.item);
        EXPECT_EQ(describe(outcome), QStringLiteral("accepted"));
        const std::optional<QVariant> objetoCusto = outcome.change(QStringLiteral("CODIGO_OBJETO_CUSTO"));
        // Not cleared means that the outcome has no entry for the column at all. An entry that
        // repeats the old value would fail here, which is why has_value is compared before the
        // content.
        EXPECT_EQ(objetoCusto.has_value(), c.cleared);
        if (objetoCusto) {
            EXPECT_TRUE(objetoCusto->isNull());
        }
    }
    // the cost object is cleared before the account itself is refused, and stays cleared
    const ItemOutcome refused = ItemChecks(unified()).beforePost(typed(9, 31, 10, QStringLiteral("TRF")));
    EXPECT_EQ(describe(refused), InvalidAccount);
    EXPECT_TRUE(refused.change(QStringLiteral("CODIGO_OBJETO_CUSTO"))->isNull());
}

TEST_P(ItemChecksTest, TheChangeActionRefusesAnImportedItemOfAnotherKind)
{
    const ItemChecks checks(classic());
    // An empty optional means that the change is allowed, so the refusal must be asserted before
    // it is dereferenced. History 1 is of kind DEB and the imported item says CRE.
    const std::optional<ItemOutcome> refusal = checks.changeRefusal(imported(1, QStringLiteral("CRE")));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(describe(*refusal), SameKind);
    EXPECT_FALSE(checks.changeRefusal(imported(1, QStringLiteral("DEB"))));
    EXPECT_FALSE(checks.changeRefusal(typed(1, Null, Null, QStringLiteral("CRE")))); // typed in: any kind
    // a history not registered prescribes no kind
    EXPECT_TRUE(checks.changeRefusal(imported(99, QStringLiteral("DEB"))));
    // With history 99 there is no kind to match, so DEB is refused above, while an item that has
    // no kind either passes.
    EXPECT_FALSE(checks.changeRefusal(imported(99, QString())));
}

TEST_P(ItemChecksTest, LedgerFactsOfACommitmentForTheSelectedCompany)
{
    using statement::LedgerFacts;
    // Commitment 3101002 apportions to one cost object only, so that object's code 10 and its
    // description are filled in. The unified check before posting expects exactly this cost object
    // on the item.
    const LedgerFacts one = LedgerFacts::read(3101002, 1);
    EXPECT_TRUE(one.found);
    EXPECT_EQ(one.codigoEmpenho, 3101002);
    EXPECT_EQ(one.codigoContaContabil, 4);
    EXPECT_EQ(one.conta, 3101002);
    EXPECT_EQ(one.possuiCentroCusto, 1);
    EXPECT_EQ(one.possuiObjetoCusto, 1);
    EXPECT_EQ(one.codigoObjetoCusto, 10);
    EXPECT_EQ(one.descricao, QStringLiteral("Administrativo"));

    // The code is given as text here and as a number above; both forms are found. Since 3101001
    // takes 10 as well as 20, there is no single cost object to name, so its code stays 0 and the
    // description empty.
    const LedgerFacts several = LedgerFacts::read(QStringLiteral("3101001"), 2); // a branch sees its parent's accounts
    EXPECT_TRUE(several.found);
    EXPECT_EQ(several.possuiObjetoCusto, 2);
    EXPECT_EQ(several.codigoObjetoCusto, 0);
    EXPECT_TRUE(several.descricao.isEmpty());

    // Four ways to find nothing: an account of another company, a commitment that is no ledger
    // account, a null code, and a code with a trailing letter, which must not be read as 3101001.
    // The QVariant wrappers give all pairs one type, which the braced list needs.
    for (const auto &[empenho, empresa] : {std::pair{QVariant(3101003), 1}, std::pair{QVariant(6101001), 1}, std::pair{Null, 1},
                                           std::pair{QVariant(QStringLiteral("3101001x")), 1}}) {
        const LedgerFacts none = LedgerFacts::read(empenho, empresa);
        EXPECT_FALSE(none.found);
        // When nothing is found the numeric facts stay 0, so callers can read them without a null
        // test; found is what tells this apart from an account whose flags are 0.
        EXPECT_EQ(none.possuiObjetoCusto + none.possuiCentroCusto + none.codigoContaContabil + none.codigoEmpenho, 0);
    }
    // a company's own account comes before its parent company's of the same code
    database->exec(QStringLiteral("INSERT INTO verta_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa, "
                                  "possui_centro_custo) VALUES (20, 3101002, 'Juros pagos - Norte', 2, 0)"));
    // Company 2 now has two candidates for 3101002: its own account 20 and account 4 of its
    // parent. Its own wins, while company 1 still gets 4, because the new row belongs to the
    // branch alone.
    EXPECT_EQ(LedgerFacts::read(3101002, 2).codigoContaContabil, 20);
    EXPECT_EQ(LedgerFacts::read(3101002, 1).codigoContaContabil, 4);
}

TEST_P(ItemChecksTest, TypedCodesAreValuesNeverStatementText)
{
    const QString cliente = QStringLiteral("SELECT COUNT(*) FROM verta_fin.cliente");
    // Counted before the loop, so that the comparison at the end shows whether any of the texts
    // was run as a statement.
    const int customers = database->scalar(cliente).toInt();
    // Pasted into a statement, these texts would widen a condition to match every row, close a
    // bracket early or add a DELETE. As values they are merely codes that do not exist, so each
    // check must answer as it does for an unknown code.
    const QStringList hostile{QStringLiteral("1' OR '1'='1"), QStringLiteral("1; DELETE FROM verta_fin.cliente"),
                              QStringLiteral("1) OR (1=1"), QStringLiteral("3101001 OR 1=1")};
    for (const QString &typedText : hostile) {
        SCOPED_TRACE(typedText.toStdString());
        const ItemChecks checks(classic());
        EXPECT_EQ(describe(checks.leavingColumn(ItemColumn::Historico, typed(typedText), true)), NoHistory);
        EXPECT_EQ(describe(checks.leavingColumn(ItemColumn::Empenho, typed(1, typedText), true)),
                  QStringLiteral("warning: Empenho não encontrado!! -> Empenho"));
        // The commitment is a valid one here, so the lookup of the cost object really takes place
        // and the refusal comes from the typed text.
        EXPECT_EQ(describe(checks.leavingColumn(ItemColumn::ObjetoCusto, typed(1, 3101001, typedText), true)), NotMember);
        EXPECT_EQ(describe(checks.leavingColumn(ItemColumn::Cliente, withCustomer(typedText), false)),
                  QStringLiteral("warning: Cliente não encontrado! -> Cliente"));
        // The unified context takes the commitment through the ledger account lookup, a different
        // path from the classic one above. History 9 with kind TRF keeps the bank movement rule
        // out of the way.
        EXPECT_EQ(describe(ItemChecks(unified()).beforePost(typed(9, typedText, Null, QStringLiteral("TRF")))), InvalidAccount);
        // a kind is text: compared, never looked up
        EXPECT_EQ(describe(*checks.changeRefusal(imported(1, typedText))), SameKind);
    }
    EXPECT_EQ(database->scalar(cliente).toInt(), customers);
}

TEST_P(ItemChecksTest, TheItemIsReadFromAndWrittenBackToTheItemQuery)
{
    db::DataSet items;
    // The query supplies the column names that ItemValues::of reads and applyTo writes. A row
    // without an origin is read as M, so it counts as typed in and not as imported. The conditions
    // pick the open statement of account 1 and its one item with history 2.
    items.setSql(QStringLiteral(
        "SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.CODIGO_HISTORICO_BANCARIO, H.DESCRICAO, I.DOCUMENTO, I.VALOR,\n"
        "       I.CODIGO_ESPECIE_MOVIMENTO, I.CODIGO_EMPENHO, I.CODIGO_OBJETO_CUSTO, COALESCE(I.ORIGEM, 'M') ORIGEM, I.CODIGO_CLIENTE\n"
        "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I\n"
        "JOIN VERTA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO\n"
        "JOIN VERTA_FIN.EXTRATO_BANCARIO X ON X.ID_EXTRATO_BANCARIO = I.ID_EXTRATO_BANCARIO\n"
        "WHERE X.SEQUENCIAL_CONTA_CORRENTE = 1 AND X.SITUACAO = 'A' AND I.CODIGO_HISTORICO_BANCARIO = 2"));
    items.open();
    ASSERT_EQ(items.recordCount(), 1);
    items.edit();
    items.setValue(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 6);
    // Taken after the edit on purpose: the values must hold both the history as read, 2, and the
    // one now in the row, 6. Without that pair the check could not tell that the history changed.
    const ItemValues item = ItemValues::of(items);
    EXPECT_FALSE(item.novo);
    EXPECT_EQ(item.historicoLido.toInt(), 2);
    EXPECT_EQ(item.historico.toInt(), 6);
    EXPECT_FALSE(item.importado());
    EXPECT_EQ(item.especie.toString(), QStringLiteral("CRE"));

    // Neither history generates an undefined credit, so the change from 2 to 6 is accepted and its
    // defaults are written into the row being edited. The kind stays CRE, as the item already had
    // one.
    ItemChecks(classic()).leavingColumn(ItemColumn::Historico, item, true).applyTo(items);
    EXPECT_EQ(items.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Pagamento a fornecedor"));
    EXPECT_EQ(items.value(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")).toString(), QStringLiteral("CRE"));
    EXPECT_EQ(items.value(QStringLiteral("CODIGO_EMPENHO")).toLongLong(), 2101001);
    EXPECT_EQ(items.value(QStringLiteral("CODIGO_OBJETO_CUSTO")).toLongLong(), 20);
    // Drops the edited row without posting it, so the database keeps history 2 and the data set is
    // free for the append.
    items.cancel();

    items.append();
    items.setValue(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), 2);
    // In an appended row the history set a moment ago is not one that was read. Although the row
    // holds 2, historicoLido must stay null, the same state that typed() builds by hand.
    const ItemValues added = ItemValues::of(items);
    EXPECT_TRUE(added.novo);
    EXPECT_TRUE(added.historicoLido.isNull());
}

} // namespace

// Tests written with TEST_P run only for the parameters that an instantiation supplies, so the
// suite needs this line after its last test.
EXTRATO_DATABASE_TEST_SUITE(ItemChecksTest);
