/*
 * Measures a parsed entry, or the balances of a whole file, against the column sizes in the schema
 * definition and throws a ModuleError at the first value that is too large. The two public
 * overloads choose the line to report and pass each value to a helper for text, whole numbers or
 * money. Those helpers only compare and throw, and they share fieldOf for the start of the
 * message, so the values themselves are never altered here.
 */
#include "StagingColumns.h"

#include "ModuleError.h"
#include "SchemaDefinition.h"

namespace importer {

namespace {

const QString StagingTable = QStringLiteral("temp_extrato_bancario");

// The name must be a column that the schema definition lists for the staging table, so a new
// member of StagingSizes needs its column there first.
int sizeOf(const char *name)
{
    const erp::Column *found = erp::connectionPrivateColumn(StagingTable, QLatin1String(name));
    Q_ASSERT(found);
    return found->size;
}

// The sizes of the staging columns that take the file's values, looked up once: every entry is tested.
struct StagingSizes
{
    int banco = sizeOf("BANCO");
    int agencia = sizeOf("AGENCIA");
    int digitoAgencia = sizeOf("DIGITO_AGENCIA");
    int conta = sizeOf("CONTA");
    int digitoConta = sizeOf("DIGITO_CONTA");
    int historico = sizeOf("HISTORICO");
    int numeroDocumento = sizeOf("NUMERO_DOCUMENTO");
};

const StagingSizes &sizes()
{
    // Built on the first call and kept from then on, so the lookups run after StagingTable has
    // been constructed.
    static const StagingSizes staging;
    return staging;
}

// "Linha 12, campo dígito da conta" or, for a value of the whole file, "Campo saldo inicial".
QString fieldOf(int line, const char *field)
{
    return line > 0 ? QStringLiteral("Linha %1, campo %2").arg(line).arg(QString::fromUtf8(field))
                    : QStringLiteral("Campo %1").arg(QString::fromUtf8(field));
}

// The length of a text once trimmed, without making the trimmed copy.
qsizetype trimmedSize(const QString &value)
{
    // For a text of blanks alone, first runs up to end and the second loop stops at once, giving
    // 0. Two blanks, "12" and one blank give first 2, end 4 and so 2.
    qsizetype first = 0;
    qsizetype end = value.size();
    while (first < end && value.at(first).isSpace())
        ++first;
    while (end > first && value.at(end - 1).isSpace())
        --end;
    return end - first;
}

// A text is staged trimmed.
void requireText(const QString &value, int size, int line, const char *field)
{
    // A text exactly as long as the column passes. The trimmed copy is made only for the message.
    if (trimmedSize(value) <= size)
        return;
    const QString staged = value.trimmed();
    throw ModuleError(QStringLiteral("%1: '%2' tem %3 caracteres, mais do que os %4 permitidos.")
                          .arg(fieldOf(line, field), staged)
                          .arg(staged.size())
                          .arg(size));
}

int digitCount(quint64 value)
{
    // Starting at 1 makes zero count as one digit; 1234 is divided three times and gives 4.
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// The digit count comes from the caller because numbers and amounts count zero differently; value
// serves only for the message, without its sign.
void requireDigits(quint64 value, int digits, int allowed, int line, const char *field)
{
    if (digits > allowed)
        throw ModuleError(QStringLiteral("%1: '%2' tem %3 dígitos, mais do que os %4 permitidos.")
                              .arg(fieldOf(line, field))
                              .arg(value)
                              .arg(digits)
                              .arg(allowed));
}

void requireNumber(qint64 value, int size, int line, const char *field)
{
    // The sign takes no digit. Negating in unsigned arithmetic also covers the smallest qint64,
    // whose magnitude does not fit a qint64.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    requireDigits(magnitude, digitCount(magnitude), size, line, field);
}

// The whole part of an amount: zero takes no digit.
void requireMoney(const Cents &amount, int line, const char *field)
{
    static_assert(erp::MoneyScale == 2, "an amount's whole part is its cents over 100");
    constexpr int IntegerDigits = erp::MoneyPrecision - erp::MoneyScale;
    const qint64 cents = amount.cents();
    // The cents are cut off before counting: -12345 cents leave 123, three digits, while 99 cents
    // leave 0 and count as none.
    const quint64 whole = (cents < 0 ? 0 - quint64(cents) : quint64(cents)) / 100;
    requireDigits(whole, whole == 0 ? 0 : digitCount(whole), IntegerDigits, line, field);
}

} // namespace

void requireFitsStaging(const StatementEntry &entry)
{
    const int accountLine = entry.accountLine > 0 ? entry.accountLine : entry.line;
    const int bankLine = entry.bankLine > 0 ? entry.bankLine : accountLine;
    const StagingSizes &size = sizes();
    requireNumber(entry.banco, size.banco, bankLine, "banco");
    if (!entry.agencia.isNull())
        requireNumber(entry.agencia.toLongLong(), size.agencia, accountLine, "agência");
    requireText(entry.digitoAgencia, size.digitoAgencia, accountLine, "dígito da agência");
    requireNumber(entry.conta, size.conta, accountLine, "conta");
    requireText(entry.digitoConta, size.digitoConta, accountLine, "dígito da conta");
    requireMoney(entry.valor, entry.line, "valor");
    requireText(entry.historico, size.historico, entry.line, "histórico");
    // When the document number is empty or blank, the entry's id is held to that column's size
    // instead.
    requireText(trimmedSize(entry.numeroDocumento) == 0 ? entry.id : entry.numeroDocumento, size.numeroDocumento, entry.line,
                "documento");
}

void requireFitsStaging(const FileBalances &balances)
{
    requireMoney(balances.saldoInicial, 0, "saldo inicial");
    requireMoney(balances.totalDebito, 0, "total de débitos");
    requireMoney(balances.totalCredito, 0, "total de créditos");
}

} // namespace importer
