/*
 * Checks which columns of a statement item can be edited, depending on the item, the history read
 * for it and whether the company locks imported items. Each table row pairs such an input with the
 * expected map of columns; columnRules or columnsOnShow turns the input into rules, and
 * expectRules compares them as text. A column left out of the expected map matters as much as one
 * in it: the rules must not mention it, which leaves the column as it is.
 */
#include "ItemColumnRules.h"

#include <QStringList>
#include <gtest/gtest.h>

using statement::BankHistory;
using statement::CurrentItem;
using statement::ItemHistoryRead;
using C = statement::ItemColumn;

namespace {

constexpr bool Editable = true;
constexpr bool ReadOnly = false;
using Columns = QMap<C, bool>;

// "FIELD=editable|read-only" of every column named, in column order, to read a failure at a glance.
std::string describe(const Columns &columns)
{
    // QMap iterates in key order, so two maps with the same entries give the same text however
    // their initialisers were ordered.
    QStringList parts;
    for (auto column = columns.cbegin(); column != columns.cend(); ++column)
        parts << statement::itemField(column.key()) + (column.value() ? QStringLiteral("=editable") : QStringLiteral("=read-only"));
    return parts.join(u' ').toStdString();
}

// All five parameters are ints, so a swapped pair still compiles. The order is generates,
// undefined credit, then the permissions for kind, commitment and cost object: flags(0, 1, 0, 1,
// 0) is an undefined credit that permits changing the commitment.
BankHistory flags(int gerarMovimento, int creditoIndefinido, int alteraEspecie, int alteraEmpenho, int alteraObjetoCusto)
{
    BankHistory history;
    history.gerarMovimentoBancario = gerarMovimento;
    history.geraCreditoIndefinido = creditoIndefinido;
    history.permiteAlterarEspecie = alteraEspecie;
    history.permiteAlterarEmpenho = alteraEmpenho;
    history.permiteAlterarObjetoCusto = alteraObjetoCusto;
    return history;
}

// Three ways to have no history, with different expectations: not read leaves the columns alone, a
// failed read closes those the history would decide, and a read that found nothing counts as a
// history that permits nothing.
const ItemHistoryRead NotRead{};
const ItemHistoryRead Failed{ItemHistoryRead::Outcome::Failed, std::nullopt};
const ItemHistoryRead NotFound{ItemHistoryRead::Outcome::Read, std::nullopt};
ItemHistoryRead found(const BankHistory &history)
{
    return {ItemHistoryRead::Outcome::Read, history};
}

// typed() and imported() both set the first flag and differ in the second, the one that marks the
// item as imported.
CurrentItem typed(const ItemHistoryRead &history = NotRead)
{
    return {true, false, history};
}

CurrentItem imported(const ItemHistoryRead &history = NotRead)
{
    return {true, true, history};
}

const CurrentItem NoItem{};

struct Row
{
    const char *name;
    CurrentItem item;
    bool companyLocksImported;
    // expected
    Columns columns;
    bool addAndDeleteWithdrawn;
};

void expectRules(const statement::ItemColumnRules &rules, const Row &row)
{
    EXPECT_EQ(describe(rules.editable), describe(row.columns));
    EXPECT_EQ(rules.addAndDeleteWithdrawn, row.addAndDeleteWithdrawn);
}

TEST(ItemColumnRulesTest, CurrentItemsHistoryAndOriginDecideItsColumns)
{
    const Columns nothingFlagged{{C::Historico, Editable}, {C::Documento, Editable}, {C::Especie, Editable},
                                 {C::Valor, Editable}, {C::Empenho, ReadOnly}, {C::ObjetoCusto, ReadOnly},
                                 {C::Cliente, ReadOnly}};
    // The commitment opens when its permission is set and the history either generates or is an
    // undefined credit: flags(1, 0, 1, 1, 1) and flags(0, 1, 0, 1, 0) open it, flags(0, 0, 1, 1,
    // 1) does not. The customer follows the undefined credit alone. The description appears only
    // where the company locks an imported item.
    const Row rows[] = {
        {"no item leaves every column as it is", NoItem, true, {}, false},
        {"an item without a history code leaves them too", typed(), false, {}, false},
        {"a history that allows every change",
         typed(found(flags(1, 0, 1, 1, 1))), false,
         {{C::Historico, Editable}, {C::Documento, Editable}, {C::Especie, Editable}, {C::Valor, Editable},
          {C::Empenho, Editable}, {C::ObjetoCusto, Editable}, {C::Cliente, ReadOnly}},
         false},
        {"an undefined credit opens the customer and, generating, the commitment",
         typed(found(flags(0, 1, 0, 1, 0))), false,
         {{C::Historico, Editable}, {C::Documento, Editable}, {C::Especie, Editable}, {C::Valor, Editable},
          {C::Empenho, Editable}, {C::ObjetoCusto, ReadOnly}, {C::Cliente, Editable}},
         false},
        {"a history that generates nothing keeps commitment and cost object closed",
         typed(found(flags(0, 0, 1, 1, 1))), false,
         {{C::Historico, Editable}, {C::Documento, Editable}, {C::Especie, Editable}, {C::Valor, Editable},
          {C::Empenho, ReadOnly}, {C::ObjetoCusto, ReadOnly}, {C::Cliente, ReadOnly}},
         false},
        {"a history not found allows no flagged change", typed(NotFound), false, nothingFlagged, false},
        {"an imported item keeps its document, kind and amount",
         imported(found(flags(1, 0, 1, 1, 0))), false,
         {{C::Historico, Editable}, {C::Documento, ReadOnly}, {C::Especie, ReadOnly}, {C::Valor, ReadOnly},
          {C::Empenho, Editable}, {C::ObjetoCusto, ReadOnly}, {C::Cliente, ReadOnly}},
         false},
        {"an unreadable history closes the columns it would decide",
         typed(Failed), false,
         {{C::Especie, ReadOnly}, {C::Empenho, ReadOnly}, {C::ObjetoCusto, ReadOnly}, {C::Cliente, ReadOnly}}, false},
        {"a locking company keeps an imported item's history and description",
         imported(found(flags(1, 0, 1, 1, 1))), true,
         {{C::Historico, ReadOnly}, {C::Descricao, ReadOnly}, {C::Documento, ReadOnly}, {C::Especie, ReadOnly},
          {C::Valor, ReadOnly}, {C::Empenho, Editable}, {C::ObjetoCusto, Editable}, {C::Cliente, ReadOnly}},
         true},
        {"a locking company with an unreadable history",
         imported(Failed), true,
         {{C::Historico, ReadOnly}, {C::Descricao, ReadOnly}, {C::Especie, ReadOnly}, {C::Empenho, ReadOnly},
          {C::ObjetoCusto, ReadOnly}, {C::Cliente, ReadOnly}},
         true},
        {"a locking company and an imported item without a history code",
         imported(), true, {{C::Historico, ReadOnly}, {C::Descricao, ReadOnly}}, true},
        {"a locking company leaves typed items alone", typed(NotFound), true, nothingFlagged, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        expectRules(statement::columnRules(row.item, row.companyLocksImported), row);
    }
}

TEST(ItemColumnRulesTest, ShownScreenOpensTheColumnsByItsFirstItem)
{
    // No history is read for these rows, yet commitment and cost object start open here, whereas
    // columnRules opens them only through a history.
    const Columns open{{C::Historico, Editable}, {C::Descricao, ReadOnly}, {C::Documento, Editable}, {C::Especie, Editable},
                       {C::Valor, Editable}, {C::Empenho, Editable}, {C::ObjetoCusto, Editable}};
    const Columns importedKept{{C::Historico, Editable}, {C::Descricao, ReadOnly}, {C::Documento, ReadOnly},
                               {C::Especie, ReadOnly}, {C::Valor, ReadOnly}, {C::Empenho, ReadOnly},
                               {C::ObjetoCusto, ReadOnly}};
    // Copying the unlocked expectation and changing one entry shows that, among the columns, the
    // lock adds nothing but the closed history.
    Columns importedLocked = importedKept;
    importedLocked[C::Historico] = ReadOnly;
    const Row rows[] = {
        {"no item", NoItem, true, open, false},
        {"a typed first item", typed(), true, open, false},
        {"an imported first item", imported(), false, importedKept, false},
        {"an imported first item of a locking company", imported(), true, importedLocked, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        expectRules(statement::columnsOnShow(row.item, row.companyLocksImported), row);
    }
}

} // namespace
