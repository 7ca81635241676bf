#pragma once

#include "RepeatedText.h"
#include "StagingRow.h"

#include <QByteArrayView>
#include <iterator>
#include <string>
#include <vector>

namespace db {
class RowReader;
}

namespace importer::result {

// The staging query's result: its columns, and its rows on their way from the thread that reads them
// to the thread that takes them.

// Column order of the result, as StagingRow takes it.
enum Column {
    SequencialContaCorrente, DataLancamento, Tipo, NumeroDocumento, Historico, Valor, Banco, Agencia, Conta,
    SaldoInicial, TotalDebito, TotalCredito, SequencialAgencia, DescTipo, ContaDebitoCredito, CodigoHistoricoBancario,
    CodigoEspecieMovimento, CodigoObjetoCusto, CodigoEmpenho, TipoEspecieMovimento, DescTipoEspecieMovimento,
    TotalCreditoImportado, TotalDebitoImportado
};

// What each column of the result holds, in the order of Column.
enum class Kind { Text, Integer, Cents, Day };
constexpr Kind KindOf[] = {
    Kind::Integer, Kind::Day, Kind::Text, Kind::Text, Kind::Text, Kind::Cents,       // SequencialContaCorrente .. Valor
    Kind::Integer, Kind::Text, Kind::Text, Kind::Cents, Kind::Cents, Kind::Cents,    // Banco .. TotalCredito
    Kind::Integer, Kind::Text, Kind::Text, Kind::Integer, Kind::Text, Kind::Integer, // SequencialAgencia .. CodigoObjetoCusto
    Kind::Integer, Kind::Text, Kind::Text, Kind::Cents, Kind::Cents,                 // CodigoEmpenho .. TotalDebitoImportado
};
constexpr int ColumnCount = int(std::size(KindOf));
static_assert(ColumnCount == TotalDebitoImportado + 1);

// Rows as read from the result, in plain values only (see BatchPipeline): a number, the cents, the day's
// Julian number or the place of the text's UTF-8 bytes in the batch, per column.
class ReadRows
{
public:
    static constexpr qsizetype Batch = 512;

    // Appends the row the reader is on.
    void add(const db::RowReader &q);

    qsizetype count() const { return qsizetype(m_rows.size()); }
    bool isNull(qsizetype row, int column) const { return m_rows[size_t(row)].nulls & (1u << column); }
    qint64 value(qsizetype row, int column) const { return m_rows[size_t(row)].value[column]; }
    QByteArrayView text(qsizetype row, int column) const
    {
        const Row &r = m_rows[size_t(row)];
        return {m_texts.data() + r.value[column], qsizetype(r.length[column])};
    }

    void clear()
    {
        m_rows.clear();
        m_texts.clear();
    }

private:
    struct Row
    {
        quint32 nulls = 0;
        qint64 value[ColumnCount];
        quint32 length[ColumnCount];
    };
    std::vector<Row> m_rows;
    std::string m_texts;
};

// Makes the rows handed over from the rows read, each text shared with the row before's when they are
// equal.
class RowMaker
{
public:
    const StagingRow &make(const ReadRows &rows, qsizetype i);

private:
    StagingRow m_row;
    db::RepeatedText m_texts[ColumnCount];
};

} // namespace importer::result
