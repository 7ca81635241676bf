/*
 * Finds which days of an import already have a statement and which of those are conciliated.
 * existingHeaders() reads an account's statements for a range of days in one query, and mark()
 * picks the conciliated days from that result and stores them in the value list. The list outlives
 * the object, so a new pass calls clear() before mark(); otherwise days left by an earlier pass
 * would still be in list() but not in what mark() returns.
 */
#include "ConciliatedDays.h"

#include "InconsistencyRules.h"
#include "Query.h"
#include "SharedServices.h"
#include "StagingQuery.h"

namespace importer {

ConciliatedDays::ConciliatedDays(db::Connection &connection) : m_connection(connection) {}

ConciliatedDays::~ConciliatedDays() = default;

void ConciliatedDays::clear()
{
    ExcluiClausulaIn(Key);
}

QStringList ConciliatedDays::mark(const std::set<QDate> &days, const QHash<QDate, ExistingHeader> &headers)
{
    // MarcaDiaConciliado of every day: the day is conciliated when its statement's SITUACAO is "C"
    QStringList marked;
    // The set gives each day once, in date order. A day without a statement is passed over like
    // one whose statement is not conciliated.
    for (const QDate &day : days) {
        const auto header = headers.constFind(day);
        if (header != headers.constEnd() && header->conciliated) {
            marked << shortDateText(day);
            InsereClausulaIn(Key, marked.last());
        }
    }
    // Text order differs from date order: "01/02/2024" comes before "31/01/2024". Sorting gives
    // the order that list() reads back.
    marked.sort();
    return marked;
}

QStringList ConciliatedDays::list() const
{
    // Grouping folds a day stored more than once into a single entry.
    db::Query query(m_connection, QStringLiteral("SELECT E.CARACTER DADOS FROM VERTA.CLAUSULA_IN E\n"
                                                 "WHERE E.CHAVE = :CHAVE AND E.CARACTER IS NOT NULL\n"
                                                 "GROUP BY E.CARACTER\n"
                                                 "ORDER BY E.CARACTER"));
    query.setParam(QStringLiteral("CHAVE"), Key);
    QStringList days;
    for (query.open(); !query.eof(); query.next())
        days << query.value(0).toString();
    return days;
}

Notice ConciliatedDays::cancelWarning(const QStringList &days)
{
    return {MessageKind::Warning,
            QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ") + days.join(u',')
                + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!")};
}

std::optional<QDate> firstStagedDayWithStatement(db::Connection &connection, db::Key account)
{
    // The subquery takes the days of every staged row, whatever its account; only the statements
    // are limited to the account given.
    db::Query query(connection, QStringLiteral("SELECT MIN(e.data_movimento) DIA FROM VERTA_FIN.EXTRATO_BANCARIO e\n"
                                                 "WHERE e.sequencial_conta_corrente = :sequencial_conta_corrente\n"
                                                 "  AND e.data_movimento IN (SELECT t.DATA_LANCAMENTO\n"
                                                 "                             FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO t)"));
    query.setParam(QStringLiteral("sequencial_conta_corrente"), account);
    query.open();
    // MIN without GROUP BY gives one row even when nothing matches, so there is no eof() test: the
    // null it then holds is caught by the validity check.
    const QDate day = dateOf(query.value(0));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QHash<QDate, ExistingHeader> existingHeaders(db::Connection &connection, db::Key account, const QDate &first, const QDate &last)
{
    db::Query query(connection, QStringLiteral("SELECT E.DATA_MOVIMENTO, E.ID_EXTRATO_BANCARIO, E.SITUACAO\n"
                                               "FROM VERTA_FIN.EXTRATO_BANCARIO E\n"
                                               "WHERE E.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                                               "  AND E.DATA_MOVIMENTO BETWEEN :PRIMEIRO AND :ULTIMO\n"
                                               "ORDER BY E.DATA_MOVIMENTO, E.ID_EXTRATO_BANCARIO"));
    query.setParam(QStringLiteral("CONTA"), account);
    query.setParam(QStringLiteral("PRIMEIRO"), first);
    query.setParam(QStringLiteral("ULTIMO"), last);
    QHash<QDate, ExistingHeader> headers;
    for (query.open(); !query.eof(); query.next()) {
        const QDate day = dateOf(query.value(0));
        // Rows come by day and then by id, so the lowest id of a day wins. With statements 10
        // (open) and 12 (conciliated) on one day, the day is recorded as 10 and not conciliated.
        if (!headers.contains(day))
            headers.insert(day, {db::keyOf(query.value(1)), query.value(2).toString() == QLatin1String("C")});
    }
    return headers;
}

} // namespace importer
