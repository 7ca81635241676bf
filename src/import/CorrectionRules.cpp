/*
 * Decides whether a correction can be remembered as a new text rule of a bank, and writes those
 * that can. The new rule takes its credit and debit codes from the rule that already recognises
 * the corrected text, found by historiesOf(). refusal() runs the checks and returns the message
 * for the user, or nothing when the correction is allowed; write() repeats those checks for each
 * correction just before inserting it. Existing rules are never changed here.
 */
#include "CorrectionRules.h"

#include "Connection.h"
#include "Query.h"
#include "SharedServices.h"
#include "StagingQuery.h"

namespace importer {

namespace {

// The family of the rules' locks among the advisory locks of the database ("HIST").
constexpr qint32 RulesLockFamily = 0x48495354;

bool sameCode(const QVariant &a, const QVariant &b)
{
    // Null equals only null. Without the first comparison a null code would pass for code 0,
    // because toLongLong() turns null into 0.
    return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
}

QString quoted(const QString &text)
{
    // Trimmed for the messages only; the queries compare the texts as they are.
    return u'"' + text.trimmed() + u'"';
}

} // namespace

CorrectionRules::CorrectionRules(db::Connection &connection) : m_connection(connection) {}

db::WriteLock CorrectionRules::rulesLock(qint64 bank)
{
    // One lock for each bank, so writers of different banks do not wait for each other. This only
    // names the lock: neither refusal() nor write() takes it.
    return {RulesLockFamily, bank};
}

std::optional<CorrectionRules::Histories> CorrectionRules::historiesOf(qint64 bank, const QString &text)
{
    // the rule the staging query would prefer for the text: the longest that recognises it
    db::Query rule(m_connection, QStringLiteral("SELECT hc.CODIGO_HISTORICO_BANCARIO, hc.CODIGO_HISTORICO_BANCARIO_DEB\n"
                                                "FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
                                                "WHERE ")
                                     + StagingQuery::recognises(QStringLiteral("hc"), QStringLiteral(":banco"),
                                                                QStringLiteral("CAST(:texto AS VARCHAR)"))
                                     + QStringLiteral("\nORDER BY LENGTH(hc.HISTORICO_CORRESPONDENTE) DESC, "
                                                      "hc.FORMA_BUSCA_HIST_BANCARIO"));
    rule.setParam(QStringLiteral("banco"), bank);
    // The text is put in upper case here, so the caller may pass it as the statement wrote it.
    rule.setParam(QStringLiteral("texto"), text.toUpper());
    rule.open();
    // No row means that no rule recognises the text. A rule found with a null code is a different
    // case: it is returned with that null in place.
    if (rule.eof())
        return std::nullopt;
    return Histories{rule.value(0), rule.value(1)};
}

// Looks for a rule that a new prefix rule would clash with. For the beginning "TAR", a stored
// "TARIFA" is found by the first condition; for "TARIFA PIX", a stored prefix rule "TARIFA" is
// found by the second. A stored whole-text rule "TARIFA" does not count in the latter case, since
// it does not match longer texts.
std::optional<QString> CorrectionRules::capturedText(const RememberedCorrection &correction, const Histories &histories)
{
    // the rules whose texts the beginning also matches: those that begin with it, and the prefix rules it begins with
    db::Query rules(m_connection,
                    QStringLiteral("SELECT hc.HISTORICO_CORRESPONDENTE, hc.CODIGO_HISTORICO_BANCARIO, hc.CODIGO_HISTORICO_BANCARIO_DEB\n"
                                   "FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
                                   "WHERE hc.CODIGO_BANCO = :banco\n"
                                   "  AND (SUBSTR(hc.HISTORICO_CORRESPONDENTE, 1, LENGTH(CAST(:inicio AS VARCHAR))) = :inicio\n"
                                   "    OR (hc.FORMA_BUSCA_HIST_BANCARIO = 1\n"
                                   "        AND SUBSTR(:inicio, 1, LENGTH(hc.HISTORICO_CORRESPONDENTE)) = hc.HISTORICO_CORRESPONDENTE))\n"
                                   "ORDER BY hc.HISTORICO_CORRESPONDENTE"));
    rules.setParam(QStringLiteral("banco"), correction.bank);
    rules.setParam(QStringLiteral("inicio"), correction.ruleText);
    for (rules.open(); !rules.eof(); rules.next()) {
        // A rule with the same two codes is no conflict: the text gets the same histories
        // whichever rule takes it. The first differing rule, in text order, is the one the message
        // quotes.
        if (!sameCode(rules.value(1), histories.credit) || !sameCode(rules.value(2), histories.debit))
            return rules.value(0).toString();
    }
    return std::nullopt;
}

std::optional<QString> CorrectionRules::refusal(const RememberedCorrection &correction,
                                                const QVector<RememberedCorrection> &pending)
{
    if (LePermissoes().NO_Insert)
        return QStringLiteral("Você não tem permissão de inclusão: a correção não pode ser lembrada.");
    const std::optional<Histories> histories = historiesOf(correction.bank, correction.correctedText);
    if (!histories)
        return QStringLiteral("O texto %1 não é reconhecido por nenhuma regra do banco %2: a correção não pode ser lembrada.")
            .arg(quoted(correction.correctedText), QString::number(correction.bank));
    // The query below sees only stored rules, so corrections accepted but not yet written are
    // compared here. The form is ignored in both tests: a prefix rule and a whole-text rule may
    // not share one text.
    const bool pendingSameText = std::any_of(pending.cbegin(), pending.cend(), [&](const RememberedCorrection &other) {
        return other.bank == correction.bank && other.ruleText == correction.ruleText;
    });
    db::Query existing(m_connection, QStringLiteral("SELECT 1 FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
                                                    "WHERE hc.CODIGO_BANCO = :banco AND hc.HISTORICO_CORRESPONDENTE = :texto"));
    existing.setParam(QStringLiteral("banco"), correction.bank);
    existing.setParam(QStringLiteral("texto"), correction.ruleText);
    existing.open();
    if (pendingSameText || !existing.eof())
        return QStringLiteral("Já existe uma regra do banco %1 para o texto %2: ela não é alterada.")
            .arg(QString::number(correction.bank), quoted(correction.ruleText));
    // Only a prefix can reach texts other than its own, so a whole-text rule needs no such search.
    if (correction.form == MatchForm::Prefix) {
        if (const std::optional<QString> captured = capturedText(correction, *histories))
            return QStringLiteral("O começo %1 também pegaria o texto %2, que outra regra do banco %3 já reconhece com outros "
                                  "históricos: escolha um começo mais longo ou o texto inteiro.")
                .arg(quoted(correction.ruleText), quoted(*captured), QString::number(correction.bank));
    }
    return std::nullopt;
}

QVector<RememberedCorrection> CorrectionRules::write(const QVector<RememberedCorrection> &corrections)
{
    QVector<RememberedCorrection> written;
    for (const RememberedCorrection &correction : corrections) {
        // what was allowed when the user asked may have changed since (another workstation, the bank register)
        if (refusal(correction, written))
            continue;
        // Dereferenced without a test because refusal() has just returned nothing, which requires
        // historiesOf() to have found a rule for this same text.
        const Histories histories = *historiesOf(correction.bank, correction.correctedText);
        db::Query insert(m_connection,
                         QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO (CODIGO_BANCO, HISTORICO_CORRESPONDENTE,\n"
                                        "  FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB,\n"
                                        "  ATUALIZA_EXTRATO)\n"
                                        "VALUES (:banco, :texto, :forma, :credito, :debito, 1)"));
        insert.setParam(QStringLiteral("banco"), correction.bank);
        insert.setParam(QStringLiteral("texto"), correction.ruleText);
        insert.setParam(QStringLiteral("forma"), int(correction.form));
        // The codes are bound as they were read, so a null credit or debit code stays null in the
        // new rule.
        insert.setParam(QStringLiteral("credito"), histories.credit);
        insert.setParam(QStringLiteral("debito"), histories.debit);
        insert.exec();
        written << correction;
    }
    // Holds only the corrections inserted, in the order given, so the caller can tell which were
    // skipped.
    return written;
}

} // namespace importer
