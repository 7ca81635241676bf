/*
 * Reads a statement file held in memory in two independent passes over its records. readBalances
 * checks the line lengths, collects the balances and feeds each record to FebrabanLots, whose
 * verdict incompleteness() then gives; it has to run before the balances are asked for.
 * forEachEntry changes no member, so it can be repeated, and turns the details of a period into
 * entries.
 */
#include "FebrabanFile.h"

namespace importer {

namespace {

// Columns common to the three readers.
constexpr FixedField RecordType{"tipo de registro", 8, 1};
// Columns 151-169 hold the opening balance in a lot header, the closing balance in a lot trailer
// and the amount in a detail, so the record type has to be known before they are read.
constexpr FixedField OpeningBalance{"saldo inicial", 151, 18};
constexpr FixedField OpeningBalanceSign{"sinal do saldo", 169, 1};
constexpr FixedField DebitTotal{"total de débitos", 177, 18};
constexpr FixedField CreditTotal{"total de créditos", 195, 18};
constexpr FixedField ClosingBalance{"saldo final", 151, 18};
constexpr FixedField ClosingBalanceSign{"sinal do saldo final", 169, 1};
constexpr FixedField Bank{"banco", 1, 3};
constexpr FixedField Agency{"agência", 53, 5};
constexpr FixedField AgencyDigit{"dígito da agência", 58, 1};
constexpr FixedField Account{"conta", 59, 12};
constexpr FixedField AccountDigit{"dígito da conta", 71, 1};
constexpr FixedField EntryDate{"data do lançamento", 143, 8};
constexpr FixedField Amount{"valor", 151, 18};
constexpr FixedField EntryType{"tipo", 169, 1};

constexpr QChar LotHeader = u'1';
constexpr QChar Detail = u'3';
constexpr QChar LotTrailer = u'5';

} // namespace

bool FebrabanFile::readBalances()
{
    // Starting from empty state lets the pass be repeated without adding the trailer totals twice.
    m_balances = {};
    m_lots = {};
    m_stated = {};
    return forEachRecord(m_bytes, [this](const FixedWidthRecord &record) {
        if (record.length() != LineLength)
            return false;
        // The length was tested just before, so every column used below exists in the line.
        const QChar type = record.character(RecordType);
        m_lots.take(record, type);
        if (type == LotHeader) {
            const Cents balance = record.cents(OpeningBalance);
            // The amount itself carries no sign; D in the next column makes it negative, so 12345
            // with D becomes -123,45.
            m_balances.saldoInicial = record.character(OpeningBalanceSign) == u'D' ? -balance : balance;
            // m_balances is overwritten by each lot header and ends with the last one, while
            // m_stated keeps the first: lots opening at 100,00 and 150,00 leave 150,00 and 100,00.
            if (!m_stated.opening)
                m_stated.opening = m_balances.saldoInicial;
        } else if (type == LotTrailer) {
            m_balances.totalDebito = record.cents(DebitTotal);
            m_balances.totalCredito = record.cents(CreditTotal);
            m_stated.debits += m_balances.totalDebito;
            m_stated.credits += m_balances.totalCredito;
            // a trailer that leaves its closing balance blank states none
            if (const std::optional<Cents> closing = record.centsIfAny(ClosingBalance))
                m_stated.statedClosing = record.character(ClosingBalanceSign) == u'D' ? -*closing : *closing;
        }
        return true;
    });
}

void FebrabanFile::forEachEntry(const Period &period, const std::function<void(const StatementEntry &)> &take) const
{
    forEachRecord(m_bytes, [&](const FixedWidthRecord &record) {
        if (record.character(RecordType) != Detail)
            return true;
        StatementEntry entry;
        entry.line = record.lineNumber();
        entry.dataLancamento = record.date(EntryDate);
        // The period is tested before the other fields are converted: a detail outside it can hold
        // an unreadable amount without stopping the reading, but an unreadable date throws for any
        // detail.
        if (!period.contains(entry.dataLancamento))
            return true;
        entry.banco = record.integer(Bank);
        entry.agencia = record.integer(Agency);
        entry.digitoAgencia = record.string(AgencyDigit);
        entry.conta = record.integer(Account);
        entry.digitoConta = record.string(AccountDigit);
        entry.valor = record.cents(Amount);
        entry.tipo = record.string(EntryType);
        // The description and the document come from the columns given to the constructor, the
        // only ones that differ between the readers.
        entry.historico = record.text(m_columns.description).toString().toUpper();
        entry.numeroDocumento = record.string(m_columns.document);
        take(entry);
        return true;
    });
}

} // namespace importer
