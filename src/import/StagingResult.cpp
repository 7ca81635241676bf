/*
 * Carries the staging query's rows through a batch: add copies the reader's current row into plain
 * numbers and one shared byte buffer, and make turns a stored row into a StagingRow. KindOf
 * decides how add stores a column, so make has to read it back the same way; changing a column's
 * kind means changing both.
 */
#include "StagingResult.h"

#include "RowReader.h"

namespace importer::result {

void ReadRows::add(const db::RowReader &q)
{
    Row &row = m_rows.emplace_back();
    for (int column = 0; column < ColumnCount; ++column) {
        if (q.isNull(column)) {
            // One bit per column marks a null: column 3 sets the value 8. The stored value then
            // means nothing, so isNull must be asked first.
            row.nulls |= 1u << column;
            continue;
        }
        switch (KindOf[column]) {
        case Kind::Text: {
            const QByteArrayView bytes = q.utf8(column);
            // The offset is taken before the append: with 10 bytes held, a text of 4 gets offset
            // 10 and length 4. An offset stays valid when the buffer grows and moves, which a
            // pointer would not.
            row.value[column] = qint64(m_texts.size());
            row.length[column] = quint32(bytes.size());
            m_texts.append(bytes.data(), size_t(bytes.size()));
            break;
        }
        case Kind::Integer:
            row.value[column] = q.integer(column);
            break;
        case Kind::Cents:
            row.value[column] = q.fixedPoint(column, 2);
            break;
        case Kind::Day:
            row.value[column] = q.date(column).toJulianDay();
            break;
        }
    }
}

// The returned row is overwritten by the next call, so a caller that keeps it must copy it. Each
// field is assigned anew, leaving nothing of the row before.
const StagingRow &RowMaker::make(const ReadRows &rows, qsizetype i)
{
    // A null code stays a null QVariant, whereas a null amount becomes zero cents.
    const auto code = [&](int column) { return rows.isNull(i, column) ? QVariant() : QVariant(rows.value(i, column)); };
    const auto cents = [&](int column) { return Cents(rows.isNull(i, column) ? 0 : rows.value(i, column)); };
    const auto text = [&](int column) { return rows.isNull(i, column) ? QString() : m_texts[column].of(rows.text(i, column)); };
    m_row.banco = rows.isNull(i, Banco) ? 0 : rows.value(i, Banco);
    m_row.agencia = text(Agencia);
    m_row.conta = text(Conta);
    m_row.saldoInicial = cents(SaldoInicial);
    m_row.totalDebito = cents(TotalDebito);
    m_row.totalCredito = cents(TotalCredito);
    m_row.sequencialAgencia = code(SequencialAgencia);
    m_row.sequencialContaCorrente = code(SequencialContaCorrente);
    m_row.dataLancamento = rows.isNull(i, DataLancamento) ? QDate() : QDate::fromJulianDay(rows.value(i, DataLancamento));
    m_row.numeroDocumento = text(NumeroDocumento);
    m_row.tipo = text(Tipo);
    m_row.valor = cents(Valor);
    m_row.descTipo = text(DescTipo);
    m_row.contaDebitoCredito = text(ContaDebitoCredito);
    m_row.codigoHistoricoBancario = code(CodigoHistoricoBancario);
    m_row.codigoEspecieMovimento = text(CodigoEspecieMovimento);
    m_row.codigoObjetoCusto = code(CodigoObjetoCusto);
    m_row.codigoEmpenho = code(CodigoEmpenho);
    m_row.historico = text(Historico);
    m_row.tipoEspecieMovimento = text(TipoEspecieMovimento);
    m_row.descTipoEspecieMovimento = text(DescTipoEspecieMovimento);
    m_row.totalCreditoImportado = cents(TotalCreditoImportado);
    m_row.totalDebitoImportado = cents(TotalDebitoImportado);
    return m_row;
}

} // namespace importer::result
