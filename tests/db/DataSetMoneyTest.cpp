/*
 * Follows amounts from typed text through a data set into the database and back, and checks that
 * they stay exact because they are held as whole cents. A typed row is posted into the data set,
 * applyUpdates sends it with the fixture's statements and commitUpdates closes the batch; only
 * then is the table compared. The other tests cover text that is no amount, totals over many rows,
 * and whole-number columns, which must come out as integers instead of money.
 */
#include "DataSetFixture.h"
#include "ModuleError.h"

using db::Cents;
using db::DataSet;
using db::FieldType;

namespace {

class DataSetMoneyTest : public DataSetFixture
{
};

TEST_P(DataSetMoneyTest, AmountsTypedAreStoredAndReadBackExactly)
{
    auto dataSet = openDataSet();
    EXPECT_EQ(dataSet->fieldType(QStringLiteral("valor")), FieldType::Money) << "NUMERIC(15,2)";
    // Cents is built from a count of cents, so the 10.5 of the first row is Cents(1050).
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).value<Cents>(), Cents(1050));

    // The last case is the largest amount NUMERIC(15,2) can hold, thirteen digits before the comma
    // and two after. Its 999999999999999 cents are still below 2^53.
    const struct
    {
        const char *typed;
        qint64 cents;
        const char *stored; // as the database shows it
    } cases[] = {
        {"1.234,56", 123456, "1234.56"},
        {"0,1", 10, "0.10"},
        {"-0,29", -29, "-0.29"},
        {"9999999999999,99", 999999999999999, "9999999999999.99"},
    };
    // The counter is raised before use, so the four cases get keys 11 to 14, clear of the
    // fixture's 1 to 3. It is set back to 10 later so that the second loop meets the same keys.
    int codigo = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dataSet->append();
        dataSet->setValue(QStringLiteral("codigo"), ++codigo);
        dataSet->setValue(QStringLiteral("nome"), QStringLiteral("valor"));
        dataSet->setValue(QStringLiteral("valor"), QString::fromUtf8(c.typed));
        EXPECT_EQ(dataSet->value(QStringLiteral("valor")).value<Cents>(), Cents(c.cents));
        dataSet->post();
    }
    // All four posted rows go to the database in this one call.
    dataSet->applyUpdates();
    dataSet->commitUpdates();

    codigo = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QVariantMap key{{QStringLiteral("codigo"), ++codigo}};
        // the decimal the database holds (SQLite keeps the nearest double), and the exact comparison
        const QString asText = GetParam() == testsupport::Engine::Postgres ? QStringLiteral("CAST(valor AS VARCHAR(30))")
                                                                           : QStringLiteral("printf('%.2f', valor)");
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT %1 FROM verta_fin.teste_dataset WHERE codigo = :codigo").arg(asText), key).toString(),
                  QString::fromUtf8(c.stored));
        // The amount is written into the statement as a literal, so the engine itself compares it
        // with the stored value; a count of 1 means they are equal, not merely alike after
        // rounding to two places.
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.teste_dataset WHERE codigo = :codigo AND valor = %1").arg(QString::fromUtf8(c.stored)), key).toInt(),
                  1);
    }

    dataSet->refresh();
    // Key 14 sorts last, so this lands on the largest amount. With no mask set, its text has no
    // thousands separators.
    dataSet->last();
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).value<Cents>(), Cents(999999999999999));
    EXPECT_EQ(dataSet->displayText(QStringLiteral("valor")), QStringLiteral("9999999999999,99"));

    // a row found again by its amount as read: the update statement matches it exactly
    updates.setModifySql({QStringLiteral("UPDATE verta_fin.teste_dataset SET nome = :nome WHERE codigo = :old_codigo AND valor = :old_valor")});
    // The data set was given a pointer to updates, so the statement replaced after opening is the
    // one applied here. It finds the row only if the old amount is bound without any loss.
    dataSet->edit();
    dataSet->setValue(QStringLiteral("nome"), QStringLiteral("achado"));
    dataSet->post();
    EXPECT_NO_THROW(dataSet->applyUpdates());
    dataSet->commitUpdates();
    // Had the update matched no row, nome would still be the text typed in the first loop.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT nome FROM verta_fin.teste_dataset WHERE codigo = 14")).toString(), QStringLiteral("achado"));
}

TEST_P(DataSetMoneyTest, TextThatIsNoAmountIsRefusedAndTheFieldKeepsItsValue)
{
    auto dataSet = openDataSet();
    dataSet->edit();
    // The row stays in edit through all three refusals, so the checks after the loop go on with
    // the same edit.
    for (const char *typed : {"dez", "1,2,3", "12a"}) {
        try {
            dataSet->setValue(QStringLiteral("valor"), QString::fromUtf8(typed));
            ADD_FAILURE() << typed << " was taken";
        } catch (const ModuleError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("'%1' não é um valor válido para o campo valor.").arg(QString::fromUtf8(typed)));
        }
    }
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).value<Cents>(), Cents(1050));
    // A number set by code counts units, not cents: 7 becomes 700 cents.
    dataSet->setValue(QStringLiteral("valor"), 7);
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).value<Cents>(), Cents(700)) << "numbers set by code become money too";
    // The double sum is 0.30000000000000004, which must round to 30 cents.
    dataSet->setValue(QStringLiteral("valor"), 0.1 + 0.2);
    EXPECT_EQ(dataSet->value(QStringLiteral("valor")).value<Cents>(), Cents(30));
}

TEST_P(DataSetMoneyTest, TotalsOverManyItemsAreExact)
{
    // A thousand rows of 10 cents make 10000 cents. Adding 0.1 a thousand times as a double would
    // end slightly below 100.
    for (int codigo = 100; codigo < 1100; ++codigo)
        addRow(codigo, QStringLiteral("item"), QStringLiteral("0.10"), QVariant());
    DataSet items;
    items.setSql(QStringLiteral("SELECT valor FROM verta_fin.teste_dataset WHERE codigo >= 100"));
    items.open();
    Cents total;
    for (items.first(); !items.eof(); items.next())
        total += items.value(QStringLiteral("valor")).value<Cents>();
    EXPECT_EQ(total, Cents(10000));

    // a sum computed by the engine: the screen says it is money
    DataSet sum;
    sum.setSql(QStringLiteral("SELECT SUM(valor) total FROM verta_fin.teste_dataset WHERE codigo >= 100"));
    // The type is given by name before open, because a computed column has no declaration of its
    // own to take it from.
    sum.setFieldType(QStringLiteral("total"), FieldType::Money);
    sum.open();
    EXPECT_EQ(sum.fieldType(QStringLiteral("total")), FieldType::Money);
    EXPECT_EQ(sum.value(QStringLiteral("total")).value<Cents>(), Cents(10000));
}

TEST_P(DataSetMoneyTest, WholeNumberColumnsAndTypedKeysAreIntegers)
{
    // NUMERIC(12) has no decimals, so the column is Integer and not Money. The key 123456789012
    // does not fit 32 bits, hence the check for LongLong.
    database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_chave (chave NUMERIC(12) NOT NULL PRIMARY KEY, nome VARCHAR(10))"));
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_chave VALUES (123456789012, 'um')"));
    DataSet keys;
    keys.setSql(QStringLiteral("SELECT chave, nome FROM verta_fin.teste_chave"));
    keys.open();
    EXPECT_EQ(keys.fieldType(QStringLiteral("chave")), FieldType::Integer);
    EXPECT_EQ(keys.value(QStringLiteral("chave")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(keys.value(QStringLiteral("chave")).toLongLong(), 123456789012LL);
    keys.edit();
    keys.setValue(QStringLiteral("chave"), QStringLiteral("9.007.199.254.740.993")); // 2^53 + 1, beyond a double
    // The dots are taken as thousands separators. A detour through a double would end in 992
    // instead of 993.
    EXPECT_EQ(keys.value(QStringLiteral("chave")).toLongLong(), 9007199254740993LL);
}

EXTRATO_DATABASE_TEST_SUITE(DataSetMoneyTest);

} // namespace
