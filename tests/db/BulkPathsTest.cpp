// Bulk writes and the row reader on both engines: rows of every kind of value in order, across the
// many-rows statements of PostgreSQL; a failing row named by its tag with the rows before it written as
// if each had run alone; other statements of the connection see every row added before them.
#include "BulkWrite.h"
#include "Cents.h"
#include "Connection.h"
#include "ModuleError.h"
#include "Query.h"
#include "RowReader.h"
#include "TestDatabase.h"

#include <QSqlDriver>
#include <gtest/gtest.h>
#include <optional>

using testsupport::DatabaseTest;

namespace {

// More rows than one PostgreSQL insert takes, so that a run spans several of them.
constexpr int Rows = 700;

class BulkPathsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_lote (id INTEGER NOT NULL, texto VARCHAR(200), "
                                      "valor NUMERIC(15,2), dia DATE, arquivo %1, exigido VARCHAR(10) NOT NULL)")
                           .arg(GetParam() == testsupport::Engine::Postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_extrato (banco NUMERIC(5), agencia NUMERIC(10), "
                                      "digito_agencia VARCHAR(1), conta NUMERIC(20), digito_conta VARCHAR(10), data_lancamento DATE, "
                                      "valor NUMERIC(15,2), tipo VARCHAR(1) CHECK (LENGTH(tipo) <= 1), historico VARCHAR(1000), "
                                      "numero_documento VARCHAR(80))"));
    }

    db::Connection &connection() { return database->connection(); }

    int count(const QString &table) { return database->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // Adds rows 0 .. Rows - 1 and flushes; the failure of the row numbered failing (exigido NULL), if any.
    std::optional<db::BulkRowError> writeRows(db::BulkWrite &write, int failing = -1)
    {
        try {
            for (int i = 0; i < Rows; ++i) {
                write.setInteger(0, i);
                write.setText(1, QStringLiteral("linha %1").arg(i));
                write.setText(2, i == failing ? QString() : QStringLiteral("ok"));
                write.addRow(i);
            }
            write.flush();
        } catch (const db::BulkRowError &error) {
            return error;
        }
        return std::nullopt;
    }

    std::unique_ptr<db::BulkWrite> simpleWrite()
    {
        return std::make_unique<db::BulkWrite>(connection(), QStringLiteral("INSERT INTO verta_fin.teste_lote (id, texto, exigido)"),
                                               QStringLiteral("(:id, :texto, :exigido)"));
    }
};

TEST_P(BulkPathsTest, RowsOfEveryKindOfValueArriveInOrderAndReadBackTyped)
{
    const QByteArray bytes("\x00\x01\xff'\\fim", 8);
    db::BulkWrite write(connection(), QStringLiteral("INSERT INTO verta_fin.teste_lote (id, texto, valor, dia, arquivo, exigido)"),
                        QStringLiteral("(:id, UPPER(:texto), CAST(:valor AS NUMERIC), :dia, :arquivo, :texto)"));
    for (int i = 0; i < Rows; ++i) {
        write.setInteger(write.parameter(QStringLiteral("id")), i);
        write.setText(write.parameter(QStringLiteral("texto")), i % 3 == 0 ? QStringLiteral("ação %1").arg(i) : QString::number(i));
        if (i % 5 == 0)
            write.setNull(write.parameter(QStringLiteral("valor")));
        else
            write.setNumber(write.parameter(QStringLiteral("valor")), -i - 0.25);
        write.setDate(write.parameter(QStringLiteral("dia")), QDate(2024, 1, 1).addDays(i));
        write.setBytes(write.parameter(QStringLiteral("arquivo")), bytes);
        write.addRow(i);
    }
    // a statement of the connection's own sees every row added before it
    EXPECT_EQ(count(QStringLiteral("verta_fin.teste_lote")), Rows);

    db::RowReader rows(connection(), QStringLiteral("SELECT id, texto, valor, dia, exigido FROM verta_fin.teste_lote ORDER BY id"));
    for (int i = 0; i < Rows; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.integer(0), i);
        EXPECT_EQ(rows.text(1), i % 3 == 0 ? QStringLiteral("AÇÃO %1").arg(i) : QString::number(i));
        EXPECT_EQ(rows.text(4), i % 3 == 0 ? QStringLiteral("ação %1").arg(i) : QString::number(i));
        EXPECT_EQ(rows.isNull(2), i % 5 == 0);
        EXPECT_EQ(rows.fixedPoint(2, 2), i % 5 == 0 ? 0 : -i * 100 - 25);
        EXPECT_EQ(rows.date(3), QDate(2024, 1, 1).addDays(i));
    }
    EXPECT_FALSE(rows.next());
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT arquivo FROM verta_fin.teste_lote WHERE id = 7")).toByteArray(), bytes);
}

TEST_P(BulkPathsTest, AFailingRowIsNamedAndTheRowsBeforeItStandAsIfEachHadRunAlone)
{
    const struct
    {
        const char *name;
        bool transaction;
        bool commitEachRow;
        int failing;
        int keptAfterRollback;
    } cases[] = {
        {"outside a transaction", false, false, 450, 450},
        {"in a transaction", true, false, 450, 0},
        {"committing each row", true, true, 450, 450},
        {"committing each row, failing first", true, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        database->exec(QStringLiteral("DELETE FROM verta_fin.teste_lote"));
        if (c.transaction) {
            connection().startTransaction();
            // pending work of the transaction before the rows: committed with the first of them
            database->exec(QStringLiteral("INSERT INTO verta_fin.teste_lote (id, exigido) VALUES (-1, 'antes')"));
        }
        const auto write = simpleWrite();
        write->setCommitAfterEachRow(c.commitEachRow);
        const std::optional<db::BulkRowError> failure = writeRows(*write, c.failing);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->tag(), c.failing);
        EXPECT_FALSE(failure->message().isEmpty());
        const int before = c.transaction ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("verta_fin.teste_lote")), before + c.failing);
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT MAX(id) FROM verta_fin.teste_lote")).toInt(), c.failing - 1);
        if (!c.transaction)
            continue;
        // the transaction goes on after the failure
        EXPECT_TRUE(connection().inTransaction());
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_lote (id, exigido) VALUES (-2, 'depois')"));
        connection().rollback();
        const int pendingKept = c.commitEachRow && c.failing > 0 ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("verta_fin.teste_lote")), c.keptAfterRollback + pendingKept);
    }
}

// PostgreSQL plans the statements of bulk writes once for all their rows; the session's other statements
// are planned as before, also after a row failed and after a transaction ended.
TEST_P(BulkPathsTest, TheSessionPlansItsOtherStatementsAsBefore)
{
    if (GetParam() != testsupport::Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL's choice of plans";
    const auto planning = [this] { return database->scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString(); };
    const QString before = planning();
    const struct
    {
        const char *name;
        bool transaction;
        int failing;
    } cases[] = {
        {"every row written", false, -1},
        {"a row failing", false, 450},
        {"a row failing in a transaction", true, 450},
        {"the first row failing in a transaction", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.transaction)
            connection().startTransaction();
        const auto write = simpleWrite();
        EXPECT_EQ(writeRows(*write, c.failing).has_value(), c.failing >= 0);
        EXPECT_EQ(planning(), before);
        if (c.transaction) {
            connection().commit();
            EXPECT_EQ(planning(), before);
        }
    }
}

TEST_P(BulkPathsTest, RowsOfASessionsPrivateTableShareTheirCommitsWithTheSameEffect)
{
    // the inconsistency staging table takes a kind of one character: a longer one fails
    connection().startTransaction();
    database->exec(QStringLiteral("DELETE FROM verta_fin.temp_erro_extrato_bancario"));
    db::BulkWrite write(connection(), QStringLiteral("INSERT INTO verta_fin.temp_erro_extrato_bancario (erro, tipo)"),
                        QStringLiteral("(:erro, :tipo)"));
    write.setCommitAfterEachRow(true);
    std::optional<db::BulkRowError> failure;
    try {
        for (int i = 0; i < Rows; ++i) {
            write.setText(0, QString::number(i));
            write.setText(1, i == 600 ? QStringLiteral("XX") : QStringLiteral("A"));
            write.addRow(i);
        }
        write.flush();
    } catch (const db::BulkRowError &error) {
        failure = error;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->tag(), 600);
    connection().rollback();
    EXPECT_EQ(count(QStringLiteral("verta_fin.temp_erro_extrato_bancario")), 600);
}

// A file's bytes travel to a table as they are, many of them by COPY in pieces on PostgreSQL; a
// refusal is told when the writes settle, with the transaction going on and the bytes before it kept.
TEST_P(BulkPathsTest, BytesArriveWholeAndARefusalLeavesTheTransactionGoingOn)
{
    const int refusedSizes[] = {777, 1300000};
    database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_arquivo (arquivo %1 CHECK (LENGTH(arquivo) NOT IN (%2, %3)))")
                       .arg(GetParam() == testsupport::Engine::Postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"))
                       .arg(refusedSizes[0])
                       .arg(refusedSizes[1]));
    const auto bytes = [](int size) {
        QByteArray out(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            out[i] = char(i * 7 + i / 256);
        return out;
    };
    const QList<QByteArray> kept{bytes(1), bytes(300), bytes((1 << 20) + 5)};
    const auto insert = [this](const QByteArray &file) {
        db::insertBytes(connection(), QStringLiteral("verta_fin.teste_arquivo"), QStringLiteral("arquivo"), file);
    };
    for (const bool transaction : {false, true}) {
        for (const int refused : refusedSizes) {
            SCOPED_TRACE(refused);
            SCOPED_TRACE(transaction ? "in a transaction" : "outside a transaction");
            database->exec(QStringLiteral("DELETE FROM verta_fin.teste_arquivo"));
            if (transaction)
                connection().startTransaction();
            for (const QByteArray &file : kept)
                insert(file);
            try {
                insert(bytes(refused));
                db::settleBulkWrites(connection());
                ADD_FAILURE() << "bytes the table refuses were taken";
            } catch (const ModuleError &error) {
                EXPECT_FALSE(error.message().isEmpty());
            }
            EXPECT_EQ(connection().inTransaction(), transaction);
            if (transaction)
                connection().commit();
            db::Query stored(connection(), QStringLiteral("SELECT arquivo FROM verta_fin.teste_arquivo ORDER BY LENGTH(arquivo)"));
            QList<QByteArray> files;
            for (stored.open(); !stored.eof(); stored.next())
                files << stored.value(0).toByteArray();
            EXPECT_EQ(files, kept);
        }
    }
}

// Many rows: PostgreSQL takes them by COPY, some thousands at a time, and the rest as inserts. Each
// value is converted and goes through the insert's expressions as if bound to it, and a failing row, in
// a copy or after one, is named as any other; into a table of the session's own or a shared one.
class ManyRows
{
public:
    static constexpr int Count = 2 * 16384 + 300;
    static inline const QString Tables[] = {QStringLiteral("verta_fin.temp_extrato_bancario"), QStringLiteral("verta_fin.teste_extrato")};

    ManyRows(db::Connection &connection, const QString &table)
        : m_write(connection,
                  QStringLiteral("INSERT INTO %1\n"
                                 "  (banco, conta, data_lancamento, valor, tipo, historico, numero_documento, digito_agencia)")
                      .arg(table),
                  QStringLiteral("(:banco, :conta, :dia, ABS(CAST(:valor AS NUMERIC)), :tipo,\n"
                                 " NULLIF(TRIM(CAST(:historico AS VARCHAR)), ''), NULLIF(LTRIM(CAST(:documento AS VARCHAR), '0'), ''),\n"
                                 " CASE WHEN CAST(:digito AS VARCHAR) = ' ' THEN NULL ELSE CAST(:digito AS VARCHAR) END)"))
    {
    }

    void setCommitAfterEachRow(bool on) { m_write.setCommitAfterEachRow(on); }

    static QDate day(int i) { return i % 97 == 0 ? QDate() : QDate(2024, 1, 1).addDays(i % 400); }
    static qint64 cents(int i) { return qint64(i) * 7 % 500000; }
    // texts COPY has to escape, blanks only, accents, and null
    static QString description(int i)
    {
        static const QString texts[] = {QStringLiteral(" PIX\tRECEBIDO "), QStringLiteral("linha\nquebrada\r"),
                                        QStringLiteral("barra \\N invertida\\"), QStringLiteral("   "),
                                        QStringLiteral("DÉBITO AUTOMÁTICO"), QString()};
        return texts[i % 6].isNull() ? QString() : texts[i % 6] + QString::number(i % 50);
    }
    static QString storedDescription(int i)
    {
        return description(i).isNull() ? QString() : description(i).trimmed().isEmpty() ? QString() : description(i).trimmed();
    }
    static QString document(int i) { return i % 10 == 0 ? QStringLiteral("0000") : QStringLiteral("00%1").arg(i); }

    // Adds every row and flushes; the failure, if any. failing: the row given a type too long;
    // notNumber: the row whose amount is no number.
    std::optional<db::BulkRowError> write(int failing = -1, int notNumber = -1)
    {
        try {
            for (int i = 0; i < Count; ++i) {
                m_write.setInteger(0, i % 1000);
                m_write.setInteger(1, i);
                m_write.setDate(2, day(i));
                m_write.setText(3, i == notNumber ? QStringLiteral("doze") : db::Cents(-cents(i)).toDecimalText());
                m_write.setText(4, i == failing ? QStringLiteral("XX") : i % 2 ? QStringLiteral("D") : QStringLiteral("C"));
                m_write.setText(5, description(i));
                m_write.setText(6, document(i));
                m_write.setText(7, i % 3 == 0 ? QStringLiteral(" ") : QStringLiteral("7"));
                m_write.addRow(i);
            }
            m_write.flush();
        } catch (const db::BulkRowError &error) {
            return error;
        }
        return std::nullopt;
    }

private:
    db::BulkWrite m_write;
};

TEST_P(BulkPathsTest, ManyRowsArriveAsIfInsertedOneByOne)
{
    for (const QString &table : ManyRows::Tables) {
        SCOPED_TRACE(table.toStdString());
        connection().startTransaction();
        ManyRows rows(connection(), table);
        ASSERT_FALSE(rows.write().has_value());
        connection().commit();

        db::RowReader stored(connection(), QStringLiteral("SELECT banco, conta, data_lancamento, valor, tipo, historico, numero_documento,\n"
                                                          "       digito_agencia FROM %1 ORDER BY conta")
                                               .arg(table));
        for (int i = 0; i < ManyRows::Count; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(stored.next());
            ASSERT_EQ(stored.integer(1), i);
            EXPECT_EQ(stored.integer(0), i % 1000);
            EXPECT_EQ(stored.date(2), ManyRows::day(i));
            EXPECT_EQ(stored.fixedPoint(3, 2), ManyRows::cents(i));
            EXPECT_EQ(stored.text(4), i % 2 ? QStringLiteral("D") : QStringLiteral("C"));
            EXPECT_EQ(stored.isNull(5), ManyRows::storedDescription(i).isNull());
            EXPECT_EQ(stored.text(5), ManyRows::storedDescription(i));
            EXPECT_EQ(stored.isNull(6), i % 10 == 0);
            EXPECT_EQ(stored.text(6), i % 10 == 0 ? QString() : QString::number(i));
            EXPECT_EQ(stored.isNull(7), i % 3 == 0);
        }
        EXPECT_FALSE(stored.next());
    }
}

// A sequence's values go to the rows in the order they were added, also when they travel by COPY.
TEST_P(BulkPathsTest, ManyRowsTakeASequencesValuesInTheirOrder)
{
    const int rows = 3 * 16384;
    connection().startTransaction();
    {
        db::BulkWrite write(connection(), QStringLiteral("INSERT INTO verta_fin.teste_lote (id, exigido)"),
                            QStringLiteral("(nextval('VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM'), :exigido)"));
        for (int i = 0; i < rows; ++i) {
            write.setText(0, QString::number(i));
            write.addRow(i);
        }
        write.flush();
    }
    connection().commit();
    db::RowReader stored(connection(), QStringLiteral("SELECT exigido FROM verta_fin.teste_lote ORDER BY id"));
    for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(stored.next());
        ASSERT_EQ(stored.text(0), QString::number(i));
    }
    EXPECT_FALSE(stored.next());
}

TEST_P(BulkPathsTest, AFailingRowAmongManyIsNamedWithTheRowsBeforeItAsIfEachHadRunAlone)
{
    const struct
    {
        const char *name;
        bool transaction;
        bool commitEachRow;
        int failing;
        int notNumber;
        int keptAfterRollback;
    } cases[] = {
        {"outside a transaction, in the first copy", false, false, 5, -1, 5},
        {"in a transaction, in the second copy", true, false, 20000, -1, 0},
        {"in a transaction, no number in the second copy", true, false, -1, 20001, 0},
        {"committing each row, in the second copy", true, true, 20000, -1, 20000},
        {"committing each row, among the inserts after the copies", true, true, ManyRows::Count - 2, -1, ManyRows::Count - 2},
    };
    for (const QString &table : ManyRows::Tables) {
        for (const auto &c : cases) {
            SCOPED_TRACE(table.toStdString() + ", " + c.name);
            // SQLite takes any text for a number
            if (c.notNumber >= 0 && GetParam() == testsupport::Engine::Sqlite)
                continue;
            database->exec(QStringLiteral("DELETE FROM ") + table);
            if (c.transaction)
                connection().startTransaction();
            ManyRows rows(connection(), table);
            rows.setCommitAfterEachRow(c.commitEachRow);
            const std::optional<db::BulkRowError> failure = rows.write(c.failing, c.notNumber);
            const int failing = std::max(c.failing, c.notNumber);
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->tag(), failing);
            EXPECT_EQ(count(table), failing);
            EXPECT_EQ(database->scalar(QStringLiteral("SELECT MAX(conta) FROM ") + table).toInt(), failing - 1);
            if (!c.transaction)
                continue;
            // the transaction goes on after the failure
            EXPECT_TRUE(connection().inTransaction());
            database->exec(QStringLiteral("INSERT INTO %1 (conta) VALUES (-1)").arg(table));
            EXPECT_EQ(count(table), failing + 1);
            connection().rollback();
            EXPECT_EQ(count(table), c.keptAfterRollback);
        }
    }
}

TEST_P(BulkPathsTest, AFailingReadLeavesTheTransactionUsable)
{
    connection().startTransaction();
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_lote (id, exigido) VALUES (1, 'um')"));
    EXPECT_THROW(
        {
            db::RowReader rows(connection(), QStringLiteral("SELECT CAST(exigido AS INTEGER) FROM verta_fin.teste_lote_inexistente"));
            rows.next();
        },
        ModuleError);
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_lote (id, exigido) VALUES (2, 'dois')"));
    connection().commit();
    EXPECT_EQ(count(QStringLiteral("verta_fin.teste_lote")), 2);
}

// The host lends the module its session, and unloads the module before the session ends: what bulk
// writes kept beside the session goes when the module's connection lets it go.
TEST_P(BulkPathsTest, ALentSessionIsLeftAsItWasLent)
{
    QSqlDatabase host = database->session();
    const QObjectList before = host.driver()->children();
    {
        // rows of a private table in a transaction, each owed a commit: state kept on both engines
        db::Connection module(QStringLiteral("Modulo_Teste"));
        module.attach(host);
        module.startTransaction();
        db::BulkWrite write(module, QStringLiteral("INSERT INTO verta_fin.temp_erro_extrato_bancario (erro, tipo)"),
                            QStringLiteral("(:erro, :tipo)"));
        write.setCommitAfterEachRow(true);
        for (int i = 0; i < 3; ++i) {
            write.setText(0, QString::number(i));
            write.setText(1, QStringLiteral("A"));
            write.addRow(i);
        }
        write.flush();
        EXPECT_NE(host.driver()->children(), before);
        module.commit();
    }
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(host.driver()->children(), before);
    EXPECT_EQ(count(QStringLiteral("verta_fin.temp_erro_extrato_bancario")), 3);
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(BulkPathsTest);
