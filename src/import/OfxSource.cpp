/*
 * Turns the transactions of an OFX file into staging entries for one current account. readFile()
 * comes first: it parses the file, refuses what cannot be imported, sums the period's credits and
 * debits and tests the entries against the staging columns. stageEntries() then builds the same
 * entries again and hands them over with the balances. Both passes share the resolved account and
 * the cached kind types. Refusals come back as text for the user, while a number that cannot be
 * read throws ModuleError.
 */
#include "OfxSource.h"

#include "ImportRequest.h"
#include "ModuleError.h"
#include "Query.h"
#include "SharedServices.h"
#include "StagingColumns.h"
#include "StagingTables.h"

namespace importer {

namespace {

// A text that must hold a whole number (blanks around it allowed).
qint64 wholeNumber(const QString &text, const QString &what)
{
    const QString trimmed = text.trimmed();
    bool ok = !trimmed.isEmpty();
    // Tested by hand because toLongLong() would also accept a sign: "-5" is refused here.
    for (const QChar c : trimmed)
        ok = ok && c >= u'0' && c <= u'9';
    // toLongLong() clears ok when the digits do not fit in 64 bits, so twenty nines are refused as
    // well.
    const qint64 value = ok ? trimmed.toLongLong(&ok) : 0;
    if (!ok)
        throw ModuleError(QStringLiteral("%1: '%2' não é um número.").arg(what, text));
    return value;
}

// Account resolution (Q_ContaCorrente): by number and digit, by number alone, or by agency and
// account sent as one number, with two-digit or one-digit check digits.
QString accountResolutionSql()
{
    // A bank code of 0 compares a.CODIGO_BANCO with itself, which lets accounts of every bank
    // through.
    const QString columns = QStringLiteral("SELECT a.CODIGO_AGENCIA, a.DIGITO, c.DIGITO DIGITO_CONTA, c.NUMERO_CONTA\n"
                                           "FROM VERTA_FIN.CONTA_CORRENTE c\n"
                                           "JOIN VERTA_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = c.SEQUENCIAL_AGENCIA\n"
                                           "WHERE a.CODIGO_BANCO = CASE WHEN CAST(:codigo_banco AS NUMERIC) = 0 THEN a.CODIGO_BANCO\n"
                                           "                            ELSE CAST(:codigo_banco AS NUMERIC) END\n");
    // Leading zeros do not count: a stored '000123' matches 123, and a stored '000' is stripped to
    // nothing and then read as '0'. A null sequencial_agencia compares the column with itself, so
    // the agency is not filtered.
    const QString number = QStringLiteral(
        "  AND COALESCE(NULLIF(LTRIM(TRIM(c.NUMERO_CONTA), '0'), ''), '0') = CAST(CAST(:numero_conta AS BIGINT) AS VARCHAR)\n"
        "  AND c.SEQUENCIAL_AGENCIA = COALESCE(CAST(:sequencial_agencia AS NUMERIC), c.SEQUENCIAL_AGENCIA)\n");
    // In standard SQL one NULL operand makes a whole || chain NULL, so each piece gets a text to
    // stand in for it.
    const QString agency = QStringLiteral("COALESCE(a.CODIGO_AGENCIA, '')");
    const QString account = QStringLiteral("COALESCE(c.NUMERO_CONTA, '')");
    const QString accountDigit = QStringLiteral("COALESCE(NULLIF(c.DIGITO, ''), '00')");
    // For agency 1234 and account 56789, both without a digit, the last two branches compare
    // 1234005678900, 12345678900 and 123405678900 with :agencia_conta. UNION drops equal rows, and
    // since resolveAccount() reads only the first row, the final ORDER BY decides which match is
    // taken, not the order of the branches.
    return columns + number
        + QStringLiteral("  AND COALESCE(NULLIF(c.DIGITO, ''), '0') = COALESCE(NULLIF(TRIM(CAST(:digito_conta AS VARCHAR)), ''), '0')\n")
        + QStringLiteral("UNION\n")
        // para os bancos que nao mandam o digito da conta no arquivo
        + columns + number + QStringLiteral("UNION\n") + columns
        + QStringLiteral("  AND so_numero(%1 || COALESCE(NULLIF(a.DIGITO, ''), '00') || %2 || %3) = :agencia_conta\n")
              .arg(agency, account, accountDigit)
        + QStringLiteral("UNION\n") + columns
        + QStringLiteral("  AND (so_numero(%1 || %2 || %3) = :agencia_conta\n"
                         "    OR so_numero(%1 || COALESCE(NULLIF(a.DIGITO, ''), '0') || %2 || %3) = :agencia_conta)\n")
              .arg(agency, account, accountDigit)
        + QStringLiteral("ORDER BY 1, 2, 3, 4");
}

// The refusal of a file that holds no current-account statement: what the file is instead, in the user's words.
std::optional<QString> refusalOfAnswer(const TYMOFXReader &reader)
{
    const QString refused = QStringLiteral("Arquivo Inválido! ");
    const QString verify = QStringLiteral(" Por favor, verifique!");
    const bool anyStatement = reader.BankStatement() || reader.CreditCardStatement() || reader.InvestmentStatement();
    // An error status refuses the file only when there is neither a statement nor a transaction;
    // beside either of them it is passed over.
    if (const std::optional<TOFXStatus> &error = reader.ErrorStatus(); error && !anyStatement && reader.Count() == 0)
        return refused
            + QStringLiteral("Este arquivo OFX não traz extrato: é a resposta de erro do banco, código %1%2.")
                  .arg(error->Code, error->Message.isEmpty() ? QString() : QStringLiteral(" - ") + error->Message)
            + verify;
    if (reader.CreditCardStatement())
        return refused + QStringLiteral("Este arquivo OFX é um extrato de cartão de crédito, não de conta corrente.") + verify;
    if (reader.InvestmentStatement())
        return refused + QStringLiteral("Este arquivo OFX é um extrato de investimentos, não de conta corrente.") + verify;
    // A file with neither transactions nor an account passes: no entry is built from it, so the
    // account is never needed.
    if (reader.Count() > 0 && reader.AccountID().trimmed().isEmpty())
        return refused + QStringLiteral("Este arquivo OFX tem lançamentos, mas não informa a conta corrente a que pertencem.")
            + verify;
    return std::nullopt;
}

// The refusal of a file cut short: it ends before it closes its transaction list, its statement or the document.
// Leaves without closing tags are not looked at: SGML files omit them, while every aggregate is closed in both forms.
std::optional<QString> refusalOfCut(const TOFXClosings &closings)
{
    QString unclosed;
    // Tested from the inside out, because a file cut inside its transaction list leaves the
    // statement and the document open too. With one list opened and none closed, the message names
    // the list, the nearest thing missing.
    if (closings.TranListsOpened > closings.TranListsClosed)
        unclosed = QStringLiteral("fechar a lista de lançamentos (</BANKTRANLIST>)");
    else if (closings.StatementsOpened > closings.StatementsClosed)
        unclosed = QStringLiteral("fechar o extrato (</STMTRS>)");
    else if (!closings.DocumentClosed)
        unclosed = QStringLiteral("fechar o documento (</OFX>)");
    else
        return std::nullopt;
    return QStringLiteral("Arquivo Inválido! O arquivo OFX termina na linha %1 antes de %2: o arquivo está incompleto. "
                          "Por favor, verifique!")
        .arg(QString::number(closings.LastLine), unclosed);
}

// These are kind codes as movementOf() cuts them, three letters long: DEBIT, CREDIT and CHECK give
// DEB, CRE and CHE. CH is no such cut; entryOf() assigns it to checks with a positive amount.
const QString OtherDebit = QStringLiteral("DEB");
const QString OtherCredit = QStringLiteral("CRE");
const QString Check = QStringLiteral("CHE");
const QString PositiveCheck = QStringLiteral("CH");

} // namespace

// Splits the account ID by the first form that fits. "12345-6" gives number 12345 and digit "6";
// "0123/45678" gives agenciaConta "0123" and number 45678. The dash is tested first, so in
// "12/345-6" the part before it is not a whole number and throws.
OfxAccount OfxAccount::cut(const QString &accountId, qint64 bank)
{
    static const QString what = QStringLiteral("Conta do arquivo OFX");
    OfxAccount account;
    const qsizetype dash = accountId.indexOf(u'-');
    const qsizetype slash = accountId.indexOf(u'/');
    if (dash >= 0) {
        account.numero = wholeNumber(accountId.left(dash), what);
        account.digito = accountId.mid(dash + 1).trimmed();
    } else if (slash >= 0) {
        account.agenciaConta = accountId.left(slash);
        account.numero = wholeNumber(accountId.mid(slash + 1), what);
    } else if ((accountId.size() == 16 || accountId.size() == 17) && bank == 748) {
        // The slices need seventeen characters, so a shorter ID is padded first.
        // "01230000000456789" gives agenciaConta "0123", number 45678 from the next twelve
        // characters and digit "9".
        const QString padded = ZerosEsquerda(accountId, 17);
        account.agenciaConta = padded.left(4);
        account.numero = wholeNumber(padded.mid(4, 12), what);
        account.digito = padded.mid(16, 1);
    } else {
        // The ID is kept both as a number and as text, because the query tries it as an account
        // number and as agency and account run together.
        account.numero = wholeNumber(accountId, what);
        account.agenciaConta = accountId;
    }
    return account;
}

OfxSource::OfxSource(db::Connection &connection, const ImportRequest &request)
    : m_connection(connection), m_request(request)
{
}

// Defined here, where db::Query is a complete type, as destroying m_kindQuery requires.
OfxSource::~OfxSource() = default;

OfxSource::Movement OfxSource::movementOf(const TOFXItem &item)
{
    Movement movement{item.MovType.left(3), item.Value};
    // These two types do not tell the direction, so the sign does, and it must be read before
    // abs() removes it: OTHER with -50.00 becomes DEB 50.00, with 50.00 it becomes CRE 50.00, and
    // zero counts as DEB. Other types keep the sign of the file.
    if (movement.code == QLatin1String("OTH") || movement.code == QLatin1String("XFE")) {
        movement.code = movement.amount.cents() <= 0 ? OtherDebit : OtherCredit;
        movement.amount = movement.amount.abs();
    }
    return movement;
}

// No value means the kind is not registered; an empty text means it is registered with a null
// TIPO. Callers rely on the difference: only the first refuses the file.
std::optional<QString> OfxSource::kindType(const QString &code)
{
    const auto known = m_kindTypes.constFind(code);
    if (known != m_kindTypes.constEnd())
        return known.value();
    if (!m_kindQuery)
        m_kindQuery = std::make_unique<db::Query>(
            m_connection, QStringLiteral("SELECT TIPO FROM VERTA_FIN.ESPECIE_MOVIMENTO\n"
                                         "WHERE CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO"));
    m_kindQuery->setParam(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), code);
    m_kindQuery->open();
    std::optional<QString> type;
    if (!m_kindQuery->eof())
        type = m_kindQuery->value(0).isNull() ? QString() : m_kindQuery->value(0).toString();
    m_kindQuery->close();
    // A missing kind is remembered as well, so each code is queried once however many transactions
    // use it.
    m_kindTypes.insert(code, type);
    return type;
}

std::optional<QString> OfxSource::readFile()
{
    db::Query format(m_connection,
                     QStringLiteral("SELECT C.FORMATO_CONTA_ARQUIVO_OFX,\n"
                                    "COALESCE(C.POSICAO_FINAL_TAG_MEMO_OFX,0) POSICAO_FINAL_TAG_MEMO_OFX\n"
                                    "FROM VERTA_FIN.CONTA_CORRENTE C\n"
                                    "WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    format.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), m_request.sequencialContaCorrente);
    format.open();
    // Without a row for the account, the reader gets an empty format and a memo end of 0.
    const QString accountFormat = format.eof() ? QString() : format.value(0).toString();
    const int memoEnd = format.eof() ? 0 : format.value(1).toInt();
    format.close();

    m_reader.setOFXFile(m_request.filePath);
    // a file without OFX body simply has no transaction
    const bool body = m_reader.Process(accountFormat, memoEnd);
    std::optional<QString> refusal = refusalOfAnswer(m_reader);
    // Asked only when there is a body: a file without one never closes its document and would be
    // reported as cut short.
    if (!refusal && body)
        refusal = refusalOfCut(m_reader.Closings());
    if (refusal)
        return refusal;

    const Period period = m_request.period();
    m_debit = m_credit = Cents();
    for (int i = 0; i < m_reader.Count(); ++i) {
        const TOFXItem &item = m_reader.Get(i);
        // Skipped before the kind is looked up, so an unregistered kind outside the period does
        // not refuse the file.
        if (!period.contains(item.MovDate))
            continue;
        const Movement movement = movementOf(item);
        // a positive check is staged with the kind CH: it must exist before anything is staged
        QStringList codes{movement.code};
        if (movement.code == Check && movement.amount.cents() > 0)
            codes << PositiveCheck;
        // A positive check needs both codes: CHE supplies the type for the totals below, CH the
        // type that entryOf() stages.
        for (const QString &code : codes) {
            if (!kindType(code))
                return QStringLiteral("A Espécie de Movimento ") + code + QStringLiteral(" não foi Cadastrada. Por favor, verique!");
        }
        // The loop above has returned for a missing kind, so there is a value to take. A type
        // other than C or D enters neither total.
        const QString type = *kindType(movement.code);
        if (type == QLatin1String("C"))
            m_credit += movement.amount;
        else if (type == QLatin1String("D"))
            m_debit += movement.amount;
    }
    // Must follow the loop, because it copies the finished totals into m_balances.
    checkEntries();
    return std::nullopt;
}

// Every row is tested against the staging columns before anything is staged; the rows are built again
// as they are staged, so that the reader's items are the only copy of the file held.
void OfxSource::checkEntries()
{
    // This pass also resolves the account and looks up the remaining kinds, so stageEntries()
    // repeats it without those queries.
    forEachEntry([](const StatementEntry &entry) { requireFitsStaging(entry); });
    // Debits come before credits in this list; both are Cents, so the compiler would not notice a
    // swap.
    m_balances = {Cents(), m_debit, m_credit};
    requireFitsStaging(m_balances);
}

StatementEntry OfxSource::entryOf(const TOFXItem &item)
{
    Movement movement = movementOf(item);
    // Done here and not in movementOf(), because readFile() takes the type of CHE for its totals.
    // A check of zero or less stays CHE.
    if (movement.code == Check && movement.amount.cents() > 0)
        movement.code = PositiveCheck;
    StatementEntry entry;
    resolveAccount(entry);
    entry.dataLancamento = item.MovDate;
    entry.valor = movement.amount;
    entry.tipo = kindType(movement.code).value_or(QString());
    entry.historico = item.Desc.toUpper();
    // Cut before trimming, so leading blanks use up the limit: five blanks and eighty digits leave
    // seventy-five digits.
    entry.numeroDocumento = item.Document.left(80).trimmed();
    entry.id = item.ID;
    entry.line = item.Line;
    entry.accountLine = m_reader.AccountIDLine();
    entry.bankLine = m_reader.BankIDLine();
    return entry;
}

// The bank stated in the file wins; the request's code is read, and can throw, only when the file
// gives 0. A code of "000" yields 0, which the account query takes as any bank.
qint64 OfxSource::bank() const
{
    if (m_reader.BankID() != 0)
        return m_reader.BankID();
    return wholeNumber(m_request.bankCode, QStringLiteral("Código do banco"));
}

void OfxSource::resolveAccount(StatementEntry &entry)
{
    // Resolved at the first entry and kept for the object's life, as all transactions of the file
    // share one account. m_account is set only at the end, so an exception on the way leaves it
    // empty.
    if (!m_account) {
        const qint64 bankCode = bank();
        const OfxAccount cut = OfxAccount::cut(m_reader.AccountID(), bankCode);
        StatementEntry account;
        account.banco = bankCode;
        db::Query resolution(m_connection, accountResolutionSql());
        resolution.setParam(QStringLiteral("codigo_banco"), bankCode);
        resolution.setParam(QStringLiteral("numero_conta"), cut.numero);
        resolution.setParam(QStringLiteral("digito_conta"), textValue(cut.digito));
        resolution.setParam(QStringLiteral("sequencial_agencia"), m_request.sequencialAgencia);
        resolution.setParam(QStringLiteral("agencia_conta"), textValue(cut.agenciaConta));
        resolution.open();
        // An unknown account is not refused here: the entry carries the number and digit cut from
        // the file, and its agency stays unset.
        if (resolution.eof()) {
            account.conta = cut.numero;
            account.digitoConta = cut.digito;
        } else {
            account.agencia = wholeNumber(resolution.value(QStringLiteral("CODIGO_AGENCIA")).toString(),
                                          QStringLiteral("Agência da conta"));
            account.digitoAgencia = resolution.value(QStringLiteral("DIGITO")).toString();
            // The stored number replaces the one cut from the file, which may have held the agency
            // too: an ID of 12345678900 can resolve to account 56789.
            account.conta = wholeNumber(resolution.value(QStringLiteral("NUMERO_CONTA")).toString(),
                                        QStringLiteral("Número da conta"));
            account.digitoConta = resolution.value(QStringLiteral("DIGITO_CONTA")).toString();
        }
        resolution.close();
        m_account = account;
    }
    // Copied field by field, since the cached entry holds account data only and the caller fills
    // in the transaction.
    entry.banco = m_account->banco;
    entry.agencia = m_account->agencia;
    entry.digitoAgencia = m_account->digitoAgencia;
    entry.conta = m_account->conta;
    entry.digitoConta = m_account->digitoConta;
}

// An OFX statement states no opening balance: its closing balance (LEDGERBAL) is shown beside the file's credits and
// debits of the period, with nothing to compare it to.
std::optional<StatedBalances> OfxSource::statedBalances() const
{
    const std::optional<Cents> &ledger = m_reader.LedgerBalance();
    if (!ledger)
        return std::nullopt;
    StatedBalances stated;
    // Both totals cover only the period's transactions and are there once readFile() has accepted
    // the file.
    stated.credits = m_credit;
    stated.debits = m_debit.abs(); // summed as the file signs them, staged as a magnitude
    stated.statedClosing = *ledger;
    return stated;
}

QVector<RepeatedTransaction> OfxSource::repeatedTransactions() const
{
    // Looks at the reader's items as parsed, before movementOf() changes any code or sign.
    return findRepeatedTransactions(m_reader.Items(), m_request.period());
}

void OfxSource::stageEntries(StagingTables &staging)
{
    // m_balances is filled by checkEntries(), which a refused file never reaches, so this may run
    // only after readFile() has returned no refusal.
    staging.setBalances(m_balances);
    forEachEntry([&staging](const StatementEntry &entry) { staging.stage(entry); });
}

// Checking and staging both go through here, so they see the same entries in file order. Each
// entry is a temporary that ends with the call: take must copy what it wants to keep.
void OfxSource::forEachEntry(const std::function<void(const StatementEntry &)> &take)
{
    const Period period = m_request.period();
    for (int i = 0; i < m_reader.Count(); ++i) {
        if (period.contains(m_reader.Get(i).MovDate))
            take(entryOf(m_reader.Get(i)));
    }
}

// Applies the same period test as forEachEntry() without building entries, so the count equals the
// number staged as long as both tests stay alike.
qint64 OfxSource::entryCount() const
{
    const Period period = m_request.period();
    qint64 count = 0;
    for (int i = 0; i < m_reader.Count(); ++i) {
        if (period.contains(m_reader.Get(i).MovDate))
            ++count;
    }
    return count;
}

} // namespace importer
