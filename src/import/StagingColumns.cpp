#include "StagingColumns.h"

#include "ModuleError.h"
#include "SchemaDefinition.h"

namespace importer {

namespace {

const QString StagingTable = QStringLiteral("temp_extrato_bancario");

const erp::Column &column(const char *name)
{
    const erp::Column *found = erp::connectionPrivateColumn(StagingTable, QLatin1String(name));
    Q_ASSERT(found);
    return *found;
}

// "Linha 12, campo dígito da conta" or, for a value of the whole file, "Campo saldo inicial".
QString fieldOf(int line, const char *field)
{
    return line > 0 ? QStringLiteral("Linha %1, campo %2").arg(line).arg(QString::fromUtf8(field))
                    : QStringLiteral("Campo %1").arg(QString::fromUtf8(field));
}

// A text is staged trimmed.
void requireText(const QString &value, const char *columnName, int line, const char *field)
{
    const QString staged = value.trimmed();
    const int size = column(columnName).size;
    if (staged.size() > size)
        throw ModuleError(QStringLiteral("%1: '%2' tem %3 caracteres, mais do que os %4 permitidos.")
                              .arg(fieldOf(line, field), staged)
                              .arg(staged.size())
                              .arg(size));
}

void requireDigits(const QString &digits, int allowed, int line, const char *field)
{
    if (digits.size() > allowed)
        throw ModuleError(QStringLiteral("%1: '%2' tem %3 dígitos, mais do que os %4 permitidos.")
                              .arg(fieldOf(line, field), digits)
                              .arg(digits.size())
                              .arg(allowed));
}

void requireNumber(qint64 value, const char *columnName, int line, const char *field)
{
    requireDigits(QString::number(value < 0 ? -value : value), column(columnName).size, line, field);
}

void requireMoney(const Cents &amount, int line, const char *field)
{
    constexpr int IntegerDigits = erp::MoneyPrecision - erp::MoneyScale;
    const QString integer = amount.abs().toDecimalText().section(u'.', 0, 0);
    requireDigits(integer == QLatin1String("0") ? QString() : integer, IntegerDigits, line, field);
}

} // namespace

void requireFitsStaging(const StatementEntry &entry)
{
    const int accountLine = entry.accountLine > 0 ? entry.accountLine : entry.line;
    const int bankLine = entry.bankLine > 0 ? entry.bankLine : accountLine;
    requireNumber(entry.banco, "BANCO", bankLine, "banco");
    if (!entry.agencia.isNull())
        requireNumber(entry.agencia.toLongLong(), "AGENCIA", accountLine, "agência");
    requireText(entry.digitoAgencia, "DIGITO_AGENCIA", accountLine, "dígito da agência");
    requireNumber(entry.conta, "CONTA", accountLine, "conta");
    requireText(entry.digitoConta, "DIGITO_CONTA", accountLine, "dígito da conta");
    requireMoney(entry.valor, entry.line, "valor");
    requireText(entry.historico, "HISTORICO", entry.line, "histórico");
    requireText(entry.numeroDocumento.trimmed().isEmpty() ? entry.id : entry.numeroDocumento, "NUMERO_DOCUMENTO", entry.line,
                "documento");
}

void requireFitsStaging(const FileBalances &balances)
{
    requireMoney(balances.saldoInicial, 0, "saldo inicial");
    requireMoney(balances.totalDebito, 0, "total de débitos");
    requireMoney(balances.totalCredito, 0, "total de créditos");
}

} // namespace importer
