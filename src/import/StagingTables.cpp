/*
 * Fills the staging tables from a bank statement: old rows are deleted, the file's bytes stored
 * and the entries inserted in bulk, with SQL adapted by the reader's traits. The first call of
 * stage builds the insert, finds its parameter positions and sets the balances, so these must be
 * known before the first entry. Calling finish after the last entry flushes the rows still
 * waiting. A row refused in either call becomes a ModuleError that names its line.
 */
#include "StagingTables.h"

#include "BulkWrite.h"
#include "Connection.h"
#include "ServerBlock.h"

namespace importer {

namespace {

// A reader may supply its own SQL for a value; only a null pointer selects the plain parameter.
QString expression(const char *readerExpression, const char *parameter)
{
    return QString::fromUtf8(readerExpression ? readerExpression : parameter);
}

// The engine's refusal of an entry, named by the entry's line in the file (the tag of its row).
ModuleError failureOfLine(const db::BulkRowError &error)
{
    // A tag of 0 or less names no line, so the engine's message then stands alone.
    return ModuleError(error.tag() > 0 ? QStringLiteral("Linha %1: %2").arg(error.tag()).arg(error.message()) : error.message());
}

} // namespace

// Where each value of an entry goes among the insert's parameters (-1: the reader's insert has none).
struct StagingTables::Parameters
{
    explicit Parameters(const db::BulkWrite &insert)
    {
        // The names are those of the markers in insertValues without the colon, so a marker
        // renamed there must be renamed here too.
        const auto index = [&insert](const char *name) {
            return int(insert.parameterNames().indexOf(QLatin1String(name), 0));
        };
        banco = index("banco");
        agencia = index("agencia");
        digitoAgencia = index("digito_agencia");
        conta = index("conta");
        digitoConta = index("digito_conta");
        dataLancamento = index("data_lancamento");
        valor = index("valor");
        tipo = index("tipo");
        historico = index("historico");
        numeroDocumento = index("numero_documento");
        id = index("id");
        saldoInicial = index("saldo_inicial");
        totalDebito = index("total_debito");
        totalCredito = index("total_credito");
    }

    int banco, agencia, digitoAgencia, conta, digitoConta, dataLancamento, valor, tipo, historico, numeroDocumento, id,
        saldoInicial, totalDebito, totalCredito;
};

// An empty text becomes a null that still carries the string type.
QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

StagingTables::StagingTables(db::Connection &connection, const ReaderTraits &traits)
    : m_connection(connection), m_traits(traits)
{
}

// Defaulted here, where Parameters is complete, because the pointer that owns it needs the full
// type to delete it.
StagingTables::~StagingTables() = default;

// Joins the two halves that stage hands to the bulk write separately, so both routes use the same
// SQL.
QString StagingTables::insertSql(const ReaderTraits &traits)
{
    return insertInto(traits) + QStringLiteral("\nVALUES\n") + insertValues(traits);
}

// The column order here must match the order of the values in insertValues. A reader's tag, if
// any, goes before INSERT with one space.
QString StagingTables::insertInto(const ReaderTraits &traits)
{
    const QString tag = QString::fromUtf8(traits.insertTag);
    return (tag.isEmpty() ? QString() : tag + u' ')
        + QStringLiteral("INSERT INTO verta_fin.temp_extrato_bancario\n"
                         "  (banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo, historico,\n"
                         "   numero_documento, saldo_inicial, total_debito, total_credito)");
}

QString StagingTables::insertValues(const ReaderTraits &traits)
{
    // All five expressions go into one arg call, which replaces the markers in a single pass, so a
    // percent sign inside a reader's expression is not taken for a marker. A blank historico is
    // turned into null by the SQL itself.
    return QStringLiteral("  (:banco, :agencia, %1, :conta, %2, :data_lancamento, %3, :tipo,\n"
                          "   NULLIF(TRIM(CAST(:historico AS VARCHAR)), ''), %4, :saldo_inicial, %5, :total_credito)")
        .arg(expression(traits.digitoAgencia, ":digito_agencia"), expression(traits.digitoConta, ":digito_conta"),
             expression(traits.valor, ":valor"), expression(traits.numeroDocumento, ":numero_documento"),
             expression(traits.totalDebito, ":total_debito"));
}

// Clears the entries and the errors in one block; the stored file is left to stageFile, which
// replaces it.
void StagingTables::empty()
{
    const QString tag = QString::fromUtf8(m_traits.deleteTag);
    db::ServerBlock block(m_connection);
    block.add(QStringLiteral("DELETE %1FROM verta_fin.temp_extrato_bancario").arg(tag.isEmpty() ? QString() : tag + u' '));
    block.add(QStringLiteral("DELETE FROM verta_fin.temp_erro_extrato_bancario"));
    block.exec();
}

void StagingTables::stageFile(const QByteArray &bytes)
{
    // in the run of the file's own insert: one statement more of empty() would cost a round trip
    db::BulkWrite(m_connection, QStringLiteral("DELETE FROM verta_fin.temp_arquivo_extrato_bancario")).addRow();
    // This has to follow the delete, which would otherwise remove the bytes just stored.
    db::insertBytes(m_connection, QStringLiteral("verta_fin.temp_arquivo_extrato_bancario"), QStringLiteral("arquivo"), bytes);
}

void StagingTables::stage(const StatementEntry &entry)
{
    // Built once and reused, so the SQL and the parameter positions are worked out for the first
    // entry only.
    if (!m_insert) {
        m_insert = std::make_unique<db::BulkWrite>(m_connection, insertInto(m_traits), insertValues(m_traits));
        m_insert->setCommitAfterEachRow(m_traits.commitEachInsert);
        m_parameters = std::make_unique<Parameters>(*m_insert);
        // the file-wide values stay set for every insert
        m_insert->setText(m_parameters->saldoInicial, m_balances.saldoInicial.toDecimalText());
        m_insert->setText(m_parameters->totalDebito, m_balances.totalDebito.toDecimalText());
        m_insert->setText(m_parameters->totalCredito, m_balances.totalCredito.toDecimalText());
    }
    db::BulkWrite &insert = *m_insert;
    const Parameters &p = *m_parameters;
    // Empty and null texts are handed over alike, as a null QString.
    const auto text = [&insert](int parameter, const QString &value) {
        insert.setText(parameter, value.isEmpty() ? QString() : value);
    };
    insert.setInteger(p.banco, entry.banco);
    if (entry.agencia.isNull())
        insert.setNull(p.agencia);
    else
        insert.setInteger(p.agencia, entry.agencia.toLongLong());
    text(p.digitoAgencia, entry.digitoAgencia);
    insert.setInteger(p.conta, entry.conta);
    text(p.digitoConta, entry.digitoConta);
    insert.setDate(p.dataLancamento, entry.dataLancamento);
    // Passed as decimal text, which keeps the cents exact where a binary floating-point number
    // might not.
    insert.setText(p.valor, entry.valor.toDecimalText());
    text(p.tipo, entry.tipo);
    text(p.historico, entry.historico);
    text(p.numeroDocumento, entry.numeroDocumento);
    // Only an insert whose SQL mentions :id has this parameter; for the others its position is -1.
    if (p.id >= 0)
        text(p.id, entry.id);
    try {
        insert.addRow(entry.line);
    } catch (const db::BulkRowError &error) {
        throw failureOfLine(error);
    }
    // Reached only when addRow did not throw; the row counted may still be waiting for the flush.
    ++m_staged;
    if (m_progress)
        m_progress->count();
}

// Must follow the last entry, since waiting rows can still be refused here. With no entry staged
// there is no insert and nothing happens.
void StagingTables::finish()
{
    try {
        if (m_insert)
            m_insert->flush();
    } catch (const db::BulkRowError &error) {
        throw failureOfLine(error);
    }
}

} // namespace importer
