/*
 * Runs the searches of ItemSearches against the demo registers and checks both halves of their
 * work. plan() turns a column and an item into a SearchPlan; the helpers below execute its SQL, so
 * what is compared is the rows a person would be offered and not the text of the statement.
 * afterPick() turns the chosen code into an ItemOutcome, made of field changes, the next column to
 * focus and a permission flag. The expected codes depend on the registers and on the two rows
 * ItemFixture inserts, so a change to either has to be carried into the lists here.
 */
#include "ItemFixture.h"
#include "ItemSearches.h"

#include "Query.h"

using statement::ItemColumn;
using statement::ItemOutcome;
using statement::ItemSearches;
using statement::ItemValues;
using statement::SearchPlan;

namespace {

// A default QVariant counts as null. It stands for an empty field when given to item() and for a
// search closed without a choice when given to afterPick().
const QVariant Null;

// Gives a new item with just the fields these searches are tested on; whatever is not set here
// keeps the default of ItemValues. Origin "M" lets the kind search open, while "A" is what the
// tests use for an imported item.
ItemValues item(const QVariant &historico, const QVariant &empenho = Null, const QString &origem = QStringLiteral("M"))
{
    ItemValues values;
    values.novo = true;
    values.historico = historico;
    values.origem = origem;
    values.empenho = empenho;
    return values;
}

class ItemSearchesTest : public ItemFixture
{
protected:
    // The codes a search offers: the values of its result column, as the dialog would return them.
    QStringList offered(const SearchPlan &plan)
    {
        // EXPECT records the failure but carries on, so the check after it is what keeps an empty
        // lookup from being dereferenced.
        EXPECT_TRUE(plan.lookup);
        if (!plan.lookup)
            return {};
        db::Query query(database->connection(), plan.lookup->sql);
        QStringList codes;
        // resultField counts columns from 1 and Query::value() from 0. For the client search
        // resultField is 2, so value(1), the code, is read and not the name in front of it.
        for (query.open(); !query.eof(); query.next())
            codes << query.value(plan.lookup->resultField - 1).toString();
        return codes;
    }

    // Reads the names the SQL gives its result columns, which is where the titles come from. It
    // dereferences the lookup unchecked, so a caller has to assert that the plan has one.
    QStringList columnTitles(const SearchPlan &plan)
    {
        db::Query query(database->connection(), plan.lookup->sql);
        query.open();
        QStringList titles;
        for (int i = 0; i < query.fieldCount(); ++i)
            titles << query.fieldName(i);
        return titles;
    }
};

// The codes are compared as an ordered list, so the sort order is tested too: clients come as 3 4
// 2 1, not by code. The rows also show the filters at work. History 11 is the one ItemFixture
// adds, commitments 5101001 and 6101001 are left out as inactive and not for finance, and cost
// object 40 is left out as inactive.
TEST_P(ItemSearchesTest, EachSearchListsItsColumnsReturnsOneAndPreselectsTheSearch)
{
    const struct
    {
        ItemColumn column;
        QStringList titles;
        int resultField, defaultField, defaultOperator;
        QStringList codes;
    } searches[] = {
        {ItemColumn::Historico, {QStringLiteral("Código"), QStringLiteral("Descrição")}, 1, 2, 3,
         QStringLiteral("1 2 3 4 5 6 7 8 9 10 11").split(u' ')},
        {ItemColumn::Especie, {QStringLiteral("Código"), QStringLiteral("D/C")}, 1, 1, 1,
         QStringLiteral("CH CHE CRE DEB DEP FEE INT PAY TRF").split(u' ')},
        {ItemColumn::Empenho, {QStringLiteral("Código"), QStringLiteral("Descrição")}, 1, 1, 1,
         QStringLiteral("31 2101001 3101001 3101002 3101003 4101001").split(u' ')},
        {ItemColumn::ObjetoCusto, {QStringLiteral("Código"), QStringLiteral("Descrição")}, 1, 1, 1,
         QStringLiteral("10 20 30").split(u' ')},
        {ItemColumn::Cliente, {QStringLiteral("Razão Social"), QStringLiteral("Código")}, 2, 1, 1,
         QStringLiteral("3 4 2 1").split(u' ')},
    };
    for (const auto &search : searches) {
        SCOPED_TRACE(int(search.column));
        // History 2 is used because it leaves the kind open to change; with history 1 the kind
        // search would have no lookup and the assertion below would end the test.
        const SearchPlan plan = ItemSearches(classic()).plan(search.column, item(2));
        ASSERT_TRUE(plan.lookup);
        EXPECT_EQ(columnTitles(plan), search.titles);
        EXPECT_EQ(plan.lookup->resultField, search.resultField);
        EXPECT_EQ(plan.lookup->defaultField, search.defaultField);
        EXPECT_EQ(plan.lookup->defaultOperator, search.defaultOperator);
        EXPECT_EQ(offered(plan), search.codes);
    }
}

// A search that may not open shows itself as a plan without lookup, not as an error. For the kind
// the plan also reports what the history decides about editing.
TEST_P(ItemSearchesTest, SearchesThatDoNotOpen)
{
    // the history only on statements open or divergent
    EXPECT_TRUE(ItemSearches(classic(1, QStringLiteral("D"))).plan(ItemColumn::Historico, item(2)).lookup);
    EXPECT_FALSE(ItemSearches(classic(1, QStringLiteral("C"))).plan(ItemColumn::Historico, item(2)).lookup);

    const struct
    {
        const char *name;
        ItemValues item;
        bool opens;
        // Three states: true or false is the answer of a history that was found, and nullopt means
        // the plan gives no answer. The imported item carries history 2, which opens the search
        // for a typed item, so its origin alone makes the difference.
        std::optional<bool> especieEditavel;
    } kinds[] = {
        {"history lets the kind change", item(2), true, true},
        {"history fixes the kind", item(1), false, false},
        {"imported item", item(2, Null, QStringLiteral("A")), false, std::nullopt},
        {"history not registered", item(99), false, std::nullopt},
        {"no history yet", item(Null), false, std::nullopt},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const SearchPlan plan = ItemSearches(classic()).plan(ItemColumn::Especie, kind.item);
        EXPECT_EQ(plan.lookup.has_value(), kind.opens);
        EXPECT_EQ(plan.especieEditavel, kind.especieEditavel);
    }
    // columns without a search
    for (ItemColumn column : {ItemColumn::Documento, ItemColumn::Valor, ItemColumn::Descricao})
        EXPECT_FALSE(ItemSearches(classic()).plan(column, item(2)).lookup);
}

// In the unified chart 31 drops out because it has child accounts, and 3101003 appears for company
// 2 alone; the classic list of the first test holds both. An apportionment narrows the cost
// objects when it names at least two: 3101001 gives 10 and 20, while 3101002 names just 10 and
// still offers 10, 20 and 30. For the classic commitment 2101001 the fixture also lists 40, which
// stays out as inactive.
TEST_P(ItemSearchesTest, CommitmentAndCostObjectRowsFollowTheChartOfAccounts)
{
    const struct
    {
        const char *name;
        statement::ItemContext context;
        ItemColumn column;
        QVariant empenho;
        QStringList codes;
    } cases[] = {
        {"unified: leaf accounts of the company", unified(1), ItemColumn::Empenho, Null,
         QStringLiteral("2101001 3101001 3101002 4101001").split(u' ')},
        {"unified: a branch adds its own", unified(2), ItemColumn::Empenho, Null,
         QStringLiteral("2101001 3101001 3101002 3101003 4101001").split(u' ')},
        {"classic: listed for the commitment", classic(), ItemColumn::ObjetoCusto, 2101001, {QStringLiteral("20"), QStringLiteral("30")}},
        {"classic: a commitment not registered lists none", classic(), ItemColumn::ObjetoCusto, 999, {}},
        {"unified: the apportionment of several", unified(), ItemColumn::ObjetoCusto, 3101001, {QStringLiteral("10"), QStringLiteral("20")}},
        {"unified: an apportionment of one offers every active one", unified(), ItemColumn::ObjetoCusto, 3101002,
         QStringLiteral("10 20 30").split(u' ')},
        {"unified: an account without apportionment", unified(), ItemColumn::ObjetoCusto, 4101001, QStringLiteral("10 20 30").split(u' ')},
        {"unified: no ledger account", unified(), ItemColumn::ObjetoCusto, 6101001, QStringLiteral("10 20 30").split(u' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offered(ItemSearches(c.context).plan(c.column, item(1, c.empenho))), c.codes);
    }
}

// What was typed must not become part of the SQL, whether it adds a condition, closes a quote or
// appends a second statement. The plan still has a lookup for such text.
TEST_P(ItemSearchesTest, SearchTextsHoldNumbersOfTheDatabaseOnly)
{
    for (const QString &typedText : {QStringLiteral("2101001 OR 1=1"), QStringLiteral("2101001') OR ('1'='1"),
                                     QStringLiteral("1; DELETE FROM verta_fin.cliente")}) {
        SCOPED_TRACE(typedText.toStdString());
        for (const statement::ItemContext &context : {classic(), unified()}) {
            // The text goes in as history and as commitment at once, so neither field can carry it
            // into the statement.
            const SearchPlan plan = ItemSearches(context).plan(ItemColumn::ObjetoCusto, item(typedText, typedText));
            ASSERT_TRUE(plan.lookup);
            EXPECT_FALSE(plan.lookup->sql.contains(QStringLiteral("OR 1=1")));
            // The cost object SQL contains no quoted literal of its own, so a single apostrophe
            // would already mean that typed text got in.
            EXPECT_FALSE(plan.lookup->sql.contains(u'\''));
            EXPECT_FALSE(plan.lookup->sql.contains(QStringLiteral("DELETE")));
        }
        // Checked for the classic chart alone, where an unregistered commitment lists nothing. In
        // the unified chart a commitment without a ledger account offers the active cost objects,
        // so an empty list would be the wrong expectation there.
        EXPECT_TRUE(offered(ItemSearches(classic()).plan(ItemColumn::ObjetoCusto, item(1, typedText))).isEmpty());
    }
    // Counted after the searches have been executed, so a DELETE that had slipped through would
    // show as missing clients.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.cliente")).toInt(), 4);
}

// A history fills several fields from its register row, whereas the other columns change just
// their own field and pass the focus along: kind to value, commitment to cost object, cost object
// to client.
TEST_P(ItemSearchesTest, APickSetsTheValueAndMovesOn)
{
    const ItemSearches searches(classic());
    ItemOutcome history = searches.afterPick(ItemColumn::Historico, 8, item(Null));
    EXPECT_EQ(history.change(QStringLiteral("CODIGO_HISTORICO_BANCARIO")), QVariant(8));
    EXPECT_EQ(history.change(QStringLiteral("DESCRICAO")), QVariant(QStringLiteral("Juros sobre saldo devedor")));
    EXPECT_EQ(history.change(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")), QVariant(QStringLiteral("DEB")));
    EXPECT_EQ(history.change(QStringLiteral("DOCUMENTO")), QVariant(QStringLiteral(".")));
    // Compared as integers so that the numeric type the database driver hands back does not
    // matter.
    EXPECT_EQ(history.change(QStringLiteral("CODIGO_EMPENHO"))->toLongLong(), 3101002);
    EXPECT_EQ(history.change(QStringLiteral("CODIGO_OBJETO_CUSTO"))->toLongLong(), 10);
    EXPECT_EQ(history.focus, ItemColumn::Documento);

    // an item being changed to the history it was read with keeps its values
    ItemValues read = item(8);
    // Picking 8 again on a stored item read with 8 must not refill the commitment, or values
    // edited since would be overwritten by the history's defaults. The new item above, with the
    // same pick, did get them.
    read.novo = false;
    read.historicoLido = 8;
    history = searches.afterPick(ItemColumn::Historico, 8, read);
    EXPECT_FALSE(history.change(QStringLiteral("CODIGO_EMPENHO")));

    const struct
    {
        ItemColumn column;
        QVariant picked;
        QString field;
        QVariant stored;
        // The client is the last stop: its pick leaves the focus empty and raises the insert
        // permission instead.
        std::optional<ItemColumn> focus;
        bool raises;
    } picks[] = {
        {ItemColumn::Especie, QStringLiteral("CHE"), QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("CHE"), ItemColumn::Valor, false},
        {ItemColumn::Empenho, 3101001, QStringLiteral("CODIGO_EMPENHO"), 3101001, ItemColumn::ObjetoCusto, false},
        {ItemColumn::ObjetoCusto, 20, QStringLiteral("CODIGO_OBJETO_CUSTO"), 20, ItemColumn::Cliente, false},
        {ItemColumn::Cliente, 4, QStringLiteral("CODIGO_CLIENTE"), 4, std::nullopt, true},
    };
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.field.toStdString());
        const ItemOutcome outcome = searches.afterPick(pick.column, pick.picked, item(2));
        EXPECT_EQ(outcome.changes.size(), 1);
        EXPECT_EQ(outcome.change(pick.field), pick.stored);
        EXPECT_EQ(outcome.focus, pick.focus);
        EXPECT_EQ(outcome.raiseInsertPermission, pick.raises);
        EXPECT_FALSE(outcome.refused);
        // nothing chosen: nothing changes
        const ItemOutcome nothing = searches.afterPick(pick.column, Null, item(2));
        EXPECT_TRUE(nothing.changes.isEmpty());
        EXPECT_FALSE(nothing.focus || nothing.raiseInsertPermission);
    }
}

} // namespace

// GoogleTest runs TEST_P bodies for a suite that has been instantiated with parameters, so without
// this line the tests above would not run. The parameter is the engine that ItemFixture opens its
// database with.
EXTRATO_DATABASE_TEST_SUITE(ItemSearchesTest);
