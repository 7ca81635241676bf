/*
 * Times a bare version of an import's work on each engine: read the statement file, insert the 13
 * staged values of each entry, then insert 28 headers that carry the file and one row per item.
 * Both floors give the path to cutFile, which splits the file into lines and hands over the fields
 * whenever LineCutter completes an entry. Tables are created before the clock starts, and the
 * clock is restarted between the two parts, so stageMs and commitMs don't overlap. Database errors
 * caught by the check helpers end the run through fail, which throws.
 */
#include "Floors.h"

#include "ModuleError.h"
#include "StatementFileGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace bench {

namespace {

using Layout = StatementFileGenerator::Layout;
using G = StatementFileGenerator;

// The 13 staged values of each entry as a plain reader would cut them from the file's lines.
class LineCutter
{
public:
    explicit LineCutter(Layout layout) : m_layout(layout) {}

    // Takes one line; true when it completed an entry, whose values are then in fields().
    bool take(const QByteArray &line)
    {
        switch (m_layout) {
        case Layout::Febraban:
        case Layout::FebrabanPrefixRules:
        case Layout::FebrabanNoRule:
            // The size is tested first so that at(7) and the cuts below stay inside the line: the
            // last one, 39 bytes from column 202, ends at column 240. Index 7 is the eighth
            // column.
            if (line.size() < 240 || line.at(7) != '3')
                return false;
            // Ten cuts and the three zeros that cut() appends make 13 values, in the column order
            // of the lancamento table.
            cut(line, {{1, 3}, {53, 5}, {58, 1}, {59, 12}, {71, 1}, {143, 8}, {151, 18}, {169, 1}, {181, 21}, {202, 39}});
            return true;
        case Layout::Txt:
            if (line.size() < 200 || line.at(0) != '2')
                return false;
            // Listed in the order of the table's columns, not of the line, which is why column 192
            // is cut before column 18. The furthest cut ends at column 194, within the 200 bytes
            // required above.
            cut(line, {{192, 3}, {18, 3}, {21, 1}, {22, 19}, {41, 1}, {81, 6}, {87, 18}, {43, 3}, {50, 25}, {75, 6}});
            return true;
        case Layout::OfxWithClosingTags:
        case Layout::OfxWithoutClosingTags:
            break;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed == "</STMTTRN>") {
            // An OFX entry spans several lines, so its values wait in m_ofx until the closing tag
            // puts them in table order. The indexes are positions in the tags array below: 1 is
            // DTPOSTED, 2 TRNAMT, 0 TRNTYPE, 5 MEMO and 4 CHECKNUM.
            m_fields = {"341", "123", "5", "54321", "0", m_ofx[1], m_ofx[2], m_ofx[0], m_ofx[5], m_ofx[4], "0", "0", "0"};
            return true;
        }
        static const char *const tags[] = {"<TRNTYPE>", "<DTPOSTED>", "<TRNAMT>", "<FITID>", "<CHECKNUM>", "<MEMO>"};
        for (int i = 0; i < 6; ++i) {
            if (trimmed.startsWith(tags[i])) {
                QByteArray value = trimmed.mid(qstrlen(tags[i]));
                // One rule serves both OFX layouts: "<TRNAMT>12.50</TRNAMT>" is cut at "</" and
                // gives 12.50, while "<TRNAMT>12.50" has no closing tag and keeps the rest of the
                // line.
                const qsizetype close = value.indexOf("</");
                m_ofx[i] = close < 0 ? value : value.left(close);
            }
        }
        return false;
    }

    const QList<QByteArray> &fields() const { return m_fields; }

private:
    // Columns count from 1 and mid() from 0, hence first - 1: {53, 5} takes the bytes at indexes
    // 52 to 56.
    void cut(const QByteArray &line, std::initializer_list<std::pair<int, int>> columns)
    {
        m_fields.clear();
        for (const auto &[first, length] : columns)
            m_fields << line.mid(first - 1, length);
        m_fields << "0" << "0" << "0";
    }

    Layout m_layout;
    QList<QByteArray> m_fields;
    QByteArray m_ofx[6];
};

// Reads the whole file, as cat does, and hands the values of each entry over, cut from its lines.
void cutFile(const QString &path, Layout layout, const std::function<void(const QList<QByteArray> &)> &take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    const QByteArray bytes = file.readAll();
    LineCutter cutter(layout);
    for (qsizetype begin = 0; begin < bytes.size();) {
        const qsizetype newline = bytes.indexOf('\n', begin);
        // The end lies past the newline, so the next line begins there; a last line without a
        // newline runs to the end of the file.
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        // fromRawData wraps the line without copying it, which holds only while bytes is alive and
        // unchanged, as it is throughout this loop.
        if (cutter.take(QByteArray::fromRawData(bytes.constData() + begin, end - begin)))
            take(cutter.fields());
        begin = end;
    }
}

// One line in COPY's text format: tabs between the columns, \N for null and a newline at the end.
// Index 0 becomes id 1, and 12345 cents become 123.45.
QByteArray itemRow(int index, int header)
{
    return QByteArray::number(index + 1) + '\t' + QByteArray::number(header) + '\t' + QByteArray::number(G::isCredit(index) ? 1 : 2)
        + '\t' + G::documentOf(index).toLatin1() + '\t' + QByteArray::number(double(G::centsOf(index)) / 100.0, 'f', 2) + '\t'
        + (G::isCredit(index) ? "CRE" : "DEB") + "\t\\N\t\\N\tA\n";
}

// SQLITE_ROW and SQLITE_DONE are the normal results of sqlite3_step, so they pass along with
// SQLITE_OK and one check serves opening, preparing and stepping.
void sqliteCheck(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Takes ownership of the result. Its status must be read before PQclear frees it; the error text
// belongs to the connection and can still be read afterwards.
void pqCheck(PGresult *result, PGconn *connection, ExecStatusType expected)
{
    const bool ok = PQresultStatus(result) == expected;
    PQclear(result);
    if (!ok)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
}

// Runs one COPY from start to end. The caller's rows function receives a function to call once per
// finished row, so it can produce rows one by one without holding them all.
void copyRows(PGconn *connection, const char *copySql, const std::function<void(const std::function<void(const QByteArray &)> &)> &rows)
{
    pqCheck(PQexec(connection, copySql), connection, PGRES_COPY_IN);
    QByteArray buffer;
    const auto flush = [&] {
        if (PQputCopyData(connection, buffer.constData(), int(buffer.size())) != 1)
            fail(QString::fromUtf8(PQerrorMessage(connection)));
        buffer.clear();
    };
    rows([&](const QByteArray &row) {
        buffer += row;
        // Rows are gathered until they pass 65536 bytes, which spares libpq a call per row; the
        // flush after the callback sends what is left.
        if (buffer.size() > 1 << 16)
            flush();
    });
    flush();
    // A null message ends the COPY normally instead of aborting it. Whether the server accepted
    // the rows is known only from the result fetched next.
    if (PQputCopyEnd(connection, nullptr) != 1)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
    pqCheck(PQgetResult(connection), connection, PGRES_COMMAND_OK);
}

} // namespace

Measurement sqliteFloor(const QString &path, const QString &scratch, Layout layout, int entries)
{
    sqlite3 *db = nullptr;
    sqliteCheck(sqlite3_open(QDir(scratch).filePath(QStringLiteral("piso.db")).toUtf8().constData(), &db), db);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(db, sqlite3_close);
    const auto exec = [db](const char *sql) { sqliteCheck(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); };
    // Both settings come before the first BEGIN because SQLite doesn't change them inside a
    // transaction.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec("CREATE TABLE lancamento (banco NUMERIC, agencia NUMERIC, digito_agencia TEXT, conta NUMERIC, digito_conta TEXT, "
         "data_lancamento TEXT, valor NUMERIC, tipo TEXT, historico TEXT, numero_documento TEXT, saldo_inicial NUMERIC, "
         "total_debito NUMERIC, total_credito NUMERIC)");
    exec("CREATE TABLE cabecalho (id INTEGER PRIMARY KEY, conta INT, dia TEXT, situacao TEXT, origem TEXT, arquivo BLOB)");
    exec("CREATE TABLE item (id INTEGER PRIMARY KEY, cabecalho INT, historico INT, documento TEXT, valor NUMERIC, especie TEXT, "
         "empenho INT, objeto INT, origem TEXT)");
    Measurement result;
    // Taken after the tables exist and before the file is read, so the growth measured later
    // leaves out the setup.
    result.baseKb = maxRssKb();
    QElapsedTimer clock;
    clock.start();
    // One transaction around the inserts; without it SQLite would commit each row by itself and
    // the floor would measure commits.
    exec("BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqliteCheck(sqlite3_prepare_v2(db, "INSERT INTO lancamento VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db);
    // The values are bound as text, and the NUMERIC columns turn those that look like numbers into
    // numbers on insertion.
    cutFile(path, layout, [&](const QList<QByteArray> &fields) {
        for (int i = 0; i < 13; ++i)
            sqlite3_bind_text(insert, i + 1, fields[i].constData(), int(fields[i].size()), SQLITE_TRANSIENT);
        sqliteCheck(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    });
    // The statements are finalized before the function returns because sqlite3_close, which closer
    // calls, refuses a connection with statements still open.
    sqlite3_finalize(insert);
    exec("COMMIT");
    result.stageMs = ms(clock.nsecsElapsed());

    // The header rows need the whole file again. It is read between the two timings, so this
    // second read counts in neither.
    QFile content(path);
    content.open(QIODevice::ReadOnly);
    const QByteArray bytes = content.readAll();
    clock.restart();
    exec("BEGIN");
    sqlite3_stmt *header = nullptr;
    sqlite3_stmt *item = nullptr;
    sqliteCheck(sqlite3_prepare_v2(db, "INSERT INTO cabecalho VALUES (?, 1, ?, 'A', 'A', ?)", -1, &header, nullptr), db);
    sqliteCheck(sqlite3_prepare_v2(db, "INSERT INTO item VALUES (?,?,?,?,?,?,NULL,NULL,'A')", -1, &item, nullptr), db);
    for (int day = 1; day <= 28; ++day) {
        sqlite3_bind_int(header, 1, day);
        sqlite3_bind_text(header, 2, QByteArray("2024-05-").append(QByteArray::number(day)).constData(), -1, SQLITE_TRANSIENT);
        // SQLITE_STATIC spares a copy of the file per header; it is allowed because bytes outlives
        // the statement.
        sqlite3_bind_blob(header, 3, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        sqliteCheck(sqlite3_step(header), db);
        sqlite3_reset(header);
    }
    for (int i = 0; i < entries; ++i) {
        const QByteArray document = G::documentOf(i).toLatin1();
        sqlite3_bind_int(item, 1, i + 1);
        // The day of the month serves as the header's id, matching the ids 1 to 28 inserted above.
        sqlite3_bind_int(item, 2, G::dayOf(i).day());
        sqlite3_bind_int(item, 3, G::isCredit(i) ? 1 : 2);
        sqlite3_bind_text(item, 4, document.constData(), int(document.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(item, 5, double(G::centsOf(i)) / 100.0);
        sqlite3_bind_text(item, 6, G::isCredit(i) ? "CRE" : "DEB", 3, SQLITE_STATIC);
        sqliteCheck(sqlite3_step(item), db);
        sqlite3_reset(item);
    }
    sqlite3_finalize(header);
    sqlite3_finalize(item);
    exec("COMMIT");
    result.commitMs = ms(clock.nsecsElapsed());
    result.items = entries;
    return result;
}

Measurement postgresFloor(const QString &path, Layout layout, int entries)
{
    PGconn *connection = PQconnectdb(postgresUrl().toUtf8().constData());
    // PQconnectdb can return an object for a failed connection too, and that one also needs
    // PQfinish, so the owner is set up before the status is checked.
    const std::unique_ptr<PGconn, void (*)(PGconn *)> closer(connection, PQfinish);
    if (PQstatus(connection) != CONNECTION_OK)
        fail(QString::fromUtf8(PQerrorMessage(connection)));
    const auto exec = [connection](const char *sql) { pqCheck(PQexec(connection, sql), connection, PGRES_COMMAND_OK); };
    // the values as cut from the lines, not yet converted
    exec("CREATE TEMPORARY TABLE lancamento (banco TEXT, agencia TEXT, digito_agencia TEXT, conta TEXT, digito_conta TEXT, "
         "data_lancamento TEXT, valor TEXT, tipo TEXT, historico TEXT, numero_documento TEXT, saldo_inicial TEXT, "
         "total_debito TEXT, total_credito TEXT)");
    exec("CREATE TEMPORARY TABLE cabecalho (id BIGINT PRIMARY KEY, conta INT, dia DATE, situacao VARCHAR(1), origem VARCHAR(1), "
         "arquivo BYTEA)");
    exec("CREATE TEMPORARY TABLE item (id BIGINT PRIMARY KEY, cabecalho BIGINT, historico INT, documento VARCHAR(80), "
         "valor NUMERIC(15,2), especie VARCHAR(5), empenho BIGINT, objeto INT, origem VARCHAR(1))");
    Measurement result;
    result.baseKb = maxRssKb();
    QElapsedTimer clock;
    clock.start();
    exec("BEGIN");
    copyRows(connection, "COPY lancamento FROM STDIN", [&](const std::function<void(const QByteArray &)> &put) {
        cutFile(path, layout, [&](const QList<QByteArray> &fields) {
            QByteArray row;
            for (int i = 0; i < 13; ++i) {
                // Backslashes are doubled before the null marker is chosen, so a value that reads
                // \N in the file arrives as that text, while an empty one becomes a real null.
                // Tabs become spaces because a tab would start a new column.
                QByteArray value = fields[i].trimmed();
                value.replace('\\', "\\\\").replace('\t', ' ');
                row += (value.isEmpty() ? QByteArray("\\N") : value) + (i < 12 ? '\t' : '\n');
            }
            put(row);
        });
    });
    exec("COMMIT");
    result.stageMs = ms(clock.nsecsElapsed());

    QFile content(path);
    content.open(QIODevice::ReadOnly);
    const QByteArray bytes = content.readAll();
    clock.restart();
    exec("BEGIN");
    // the file travels once, as binary; the other headers copy it inside the database
    for (int day = 1; day <= 28; ++day) {
        const QByteArray id = QByteArray::number(day);
        // Padded to two digits for the DATE column: day 5 gives 2024-05-05.
        const QByteArray date = QByteArray("2024-05-") + QByteArray::number(day).rightJustified(2, '0');
        const char *values[] = {id.constData(), date.constData(), bytes.constData()};
        // Lengths count only for binary parameters, here the file; the two text ones end at their
        // null byte.
        const int lengths[] = {0, 0, int(bytes.size())};
        const int formats[] = {0, 0, 1};
        // Day 1 must come first, since the later days select its row. They pass a count of 2, so
        // the file in the third place isn't sent again.
        pqCheck(day == 1 ? PQexecParams(connection, "INSERT INTO cabecalho VALUES ($1, 1, $2, 'A', 'A', $3)", 3, nullptr, values,
                                        lengths, formats, 0)
                         : PQexecParams(connection,
                                        "INSERT INTO cabecalho SELECT $1, 1, $2, 'A', 'A', arquivo FROM cabecalho WHERE id = 1",
                                        2, nullptr, values, lengths, formats, 0),
                connection, PGRES_COMMAND_OK);
    }
    copyRows(connection, "COPY item FROM STDIN", [&](const std::function<void(const QByteArray &)> &put) {
        for (int i = 0; i < entries; ++i)
            put(itemRow(i, G::dayOf(i).day()));
    });
    exec("COMMIT");
    result.commitMs = ms(clock.nsecsElapsed());
    result.items = entries;
    return result;
}


} // namespace bench
