/*
 * Reads the fixed columns of a TXT statement in two separate walks over the same bytes.
 * readBalances() comes first: it alone tests line lengths, and forEachEntry() relies on that test
 * having passed. Both walks tell credits from debits through isCredit(), so the totals and the
 * type of each entry follow one rule.
 */
#include "TxtFile.h"

namespace importer {

namespace {

// Each field gives its name, its first column counted from 1, and its width: the alternative
// document starts at 195 and is 6 wide, so it ends at column 200, the last of the line.
constexpr FixedField RecordType{"tipo de registro", 1, 1};
constexpr FixedField OpeningBalance{"saldo inicial", 87, 18};
constexpr FixedField OpeningBalanceSign{"sinal do saldo", 105, 1};
constexpr FixedField Agency{"agência", 18, 3};
constexpr FixedField AgencyDigit{"dígito da agência", 21, 1};
constexpr FixedField Account{"conta", 22, 19};
constexpr FixedField AccountDigit{"dígito da conta", 41, 1};
constexpr FixedField EntryCode{"código do lançamento", 43, 3};
constexpr FixedField Description{"histórico", 50, 25};
constexpr FixedField Document{"documento", 75, 6};
constexpr FixedField EntryDate{"data do lançamento", 81, 6};
// The same columns as the opening balance; the record type decides which of the two they hold.
constexpr FixedField Amount{"valor", 87, 18};
constexpr FixedField Bank{"banco", 192, 3};
constexpr FixedField AlternativeDocument{"documento alternativo", 195, 6};

constexpr QChar BalanceRecord = u'1';
constexpr QChar Entry = u'2';
// entry codes from this one on are credits, below it debits
constexpr qint64 FirstCreditCode = 200;

bool isCredit(const FixedWidthRecord &record)
{
    // Code 199 is a debit and 200 a credit.
    return record.integer(EntryCode) >= FirstCreditCode;
}

} // namespace

bool TxtFile::readBalances()
{
    // Starts from zero so that a second call does not add to the totals of the first.
    m_balances = {};
    return forEachRecord(m_bytes, [this](const FixedWidthRecord &record) {
        // Tested before any field is read, so the columns used below exist.
        if (record.length() != LineLength)
            return false;
        const QChar type = record.character(RecordType);
        if (type == BalanceRecord) {
            const Cents balance = record.cents(OpeningBalance);
            // Assigned, not added, so a later balance record replaces an earlier one. Any sign
            // other than "D" leaves the balance as read.
            m_balances.saldoInicial = record.character(OpeningBalanceSign) == u'D' ? -balance : balance;
        } else if (type == Entry) {
            const Cents amount = record.cents(Amount);
            (isCredit(record) ? m_balances.totalCredito : m_balances.totalDebito) += amount;
        }
        return true;
    });
}

void TxtFile::forEachEntry(const Period &period, const std::function<void(const StatementEntry &)> &take) const
{
    // The date field has only six characters, with no room for a century, so it is supplied here.
    static const QString centuryPrefix = QStringLiteral("20");
    forEachRecord(m_bytes, [&](const FixedWidthRecord &record) {
        if (record.character(RecordType) != Entry)
            return true;
        StatementEntry entry;
        entry.line = record.lineNumber();
        entry.dataLancamento = record.date(EntryDate, centuryPrefix);
        // The date is read ahead of the other values, so those of an entry outside the period are
        // not read in this walk. Returning true goes on to the next record.
        if (!period.contains(entry.dataLancamento))
            return true;
        entry.banco = record.integer(Bank);
        entry.agencia = record.integer(Agency);
        entry.digitoAgencia = record.string(AgencyDigit);
        entry.conta = record.integer(Account);
        entry.digitoConta = record.string(AccountDigit);
        entry.tipo = isCredit(record) ? QStringLiteral("C") : QStringLiteral("D");
        entry.historico = record.string(Description);
        const QStringView document = record.text(Document);
        // Six zeros stand for no document number, and the alternative field is taken instead,
        // whatever it holds. toString() copies the characters, since a view does not own them.
        entry.numeroDocumento = (document == u"000000" ? record.text(AlternativeDocument) : document).toString();
        entry.valor = record.cents(Amount);
        // The entry lives only for this call; a receiver that needs it later must copy it.
        take(entry);
        return true;
    });
}

} // namespace importer
