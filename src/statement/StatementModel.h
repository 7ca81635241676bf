#pragma once

#include "Cents.h"
#include "Key.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class BulkWrite;
class Connection;
}

// Every write of the statement header and item tables. Typed-in statements are written by the
// screens' data sets through the update statements below; imported ones through the writer.
namespace statement {

// Update statements of a typed-in statement header (parameters named after the columns; OLD_ID_EXTRATO_BANCARIO
// is the key the row was read with).
QString headerInsertSql();
QString headerUpdateSql();
QString headerDeleteSql();
// Update statements of a typed-in item.
QString itemInsertSql();
QString itemUpdateSql();
QString itemDeleteSql();

struct ImportedItem
{
    QVariant codigoHistoricoBancario; // number
    QString documento;
    db::Cents valor;
    QString codigoEspecieMovimento;
    QVariant codigoEmpenho;           // 0 or null is stored as NULL
    QVariant codigoObjetoCusto;       // 0 or null is stored as NULL
};

// Writes imported statements: a header (status "A", origin "A", the file's full bytes beside it) and its
// items (origin "A", keys from the item sequence inside the insert). The writes go as bulk writes, in
// the order they were asked for; finish() sees them all done. The file goes to the database as binary;
// where the engine copies stored values in place, it travels once and every later header of the writer
// gets its own copy from the first one's.
class ImportedStatementWriter
{
public:
    explicit ImportedStatementWriter(db::Connection &connection);
    ~ImportedStatementWriter();

    // Takes the keys of so many headers from VERTA_FIN.SQ_EXTRATO_BANCARIO in one statement.
    void reserveHeaderKeys(int count);
    // Takes the key from VERTA_FIN.SQ_EXTRATO_BANCARIO (or the next reserved one) and returns it.
    db::Key insertHeader(db::Key sequencialContaCorrente, const QDate &dataMovimento, const QByteArray &arquivo);
    // The same, carrying the file an import staged in VERTA_FIN.TEMP_ARQUIVO_EXTRATO_BANCARIO: copied
    // inside the database.
    db::Key insertHeaderWithStagedFile(db::Key sequencialContaCorrente, const QDate &dataMovimento);
    // tag: names the item in a failure (db::BulkRowError).
    void insertItem(db::Key idExtratoBancario, const ImportedItem &item, qint64 tag = 0);
    void finish();

private:
    struct Parameters;

    db::Key insertHeaderRow(db::Key sequencialContaCorrente, const QDate &dataMovimento);

    std::unique_ptr<db::BulkWrite> m_header;
    std::unique_ptr<db::BulkWrite> m_file;
    std::unique_ptr<db::BulkWrite> m_stagedFile;
    std::unique_ptr<db::BulkWrite> m_item;
    std::unique_ptr<Parameters> m_parameters;
    QList<db::Key> m_reservedKeys;
};

struct StatementTotals
{
    int items = 0;
    db::Cents debito;  // items whose movement kind has TIPO "D"
    db::Cents credito; // items whose movement kind has TIPO "C"
};
StatementTotals totalsOf(db::Connection &connection, db::Key idExtratoBancario);

} // namespace statement
