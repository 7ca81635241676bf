/*
 * Compares the staged items of a file, by account and day, with the statements the database
 * already holds, and words the outcome for the user. overlappingDays groups the items, reads the
 * stored ones over each account's span of dates and lets dayDifferences match the two sides. Both
 * sides are reduced to ItemFacts first, so they have to be normalised alike. allIdentical and
 * newDaysQuestion work on the resulting list alone and do not touch the database.
 */
#include "DayOverlap.h"

#include "ConciliatedDays.h"
#include "InconsistencyRules.h"
#include "Query.h"
#include "StatedBalances.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace importer {

namespace {

QString describe(const ItemFacts &item)
{
    // The four texts go into one arg call, which substitutes them in a single pass: a document
    // that itself contains something like %2 is shown as it is.
    return QStringLiteral("doc %1, %2, %3, histórico %4")
        .arg(item.documento.isEmpty() ? QStringLiteral("(sem número)") : item.documento, amountText(item.valor), item.especie,
             item.historico ? QString::number(*item.historico) : QStringLiteral("(nenhum)"));
}

} // namespace

ItemFacts ItemFacts::of(const StagedItem &item)
{
    // The document is trimmed here and again where overlappingDays reads the stored items;
    // trimming one side only would make equal items differ.
    return {item.documento.trimmed(), item.valor, item.codigoEspecieMovimento, item.codigoHistoricoBancario};
}

// Works on its own copies because both lists have to be sorted. The comparison counts duplicates:
// an entry the file has twice and the statement once yields one "só no arquivo" line.
QStringList dayDifferences(QVector<ItemFacts> fromFile, QVector<ItemFacts> stored)
{
    // std::set_difference needs both ranges in the order of ItemFacts::operator<; in that order an
    // item without a history comes before one with any history, other facts being equal.
    std::sort(fromFile.begin(), fromFile.end());
    std::sort(stored.begin(), stored.end());
    QVector<ItemFacts> onlyInFile;
    QVector<ItemFacts> onlyStored;
    std::set_difference(fromFile.cbegin(), fromFile.cend(), stored.cbegin(), stored.cend(), std::back_inserter(onlyInFile));
    std::set_difference(stored.cbegin(), stored.cend(), fromFile.cbegin(), fromFile.cend(), std::back_inserter(onlyStored));
    QStringList differences;
    for (const ItemFacts &item : std::as_const(onlyInFile))
        differences << describe(item) + QStringLiteral(": só no arquivo");
    for (const ItemFacts &item : std::as_const(onlyStored))
        differences << describe(item) + QStringLiteral(": só no extrato gravado");
    return differences;
}

QVector<OverlapDay> overlappingDays(db::Connection &connection, const QVector<StagedItem> &items)
{
    // the file's items of each account and day, and each account's first and last day
    QMap<std::pair<db::Key, QDate>, QVector<ItemFacts>> fromFile;
    // The span lets one query per account cover its days, instead of one query per day.
    QHash<db::Key, std::pair<QDate, QDate>> spans;
    for (const StagedItem &item : items) {
        fromFile[{item.account, item.day}] << ItemFacts::of(item);
        auto &[first, last] = spans[item.account];
        // A span just inserted holds null dates, which are not valid, so the first item sets both
        // ends. Items of days 5, 3 and 9 give 5-5, then 3-5, then 3-9.
        first = first.isValid() ? std::min(first, item.day) : item.day;
        last = last.isValid() ? std::max(last, item.day) : item.day;
    }
    QVector<OverlapDay> overlap;
    for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
        const QHash<QDate, ExistingHeader> headers = existingHeaders(connection, span.key(), span->first, span->second);
        // No statement in the span means that nothing of this account can overlap, and the query
        // for the items is spared.
        if (headers.isEmpty())
            continue;
        db::Query stored(connection, QStringLiteral("SELECT i.ID_EXTRATO_BANCARIO, i.DOCUMENTO, i.VALOR, i.CODIGO_ESPECIE_MOVIMENTO,\n"
                                                    "       i.CODIGO_HISTORICO_BANCARIO\n"
                                                    "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM i\n"
                                                    "JOIN VERTA_FIN.EXTRATO_BANCARIO e ON e.ID_EXTRATO_BANCARIO = i.ID_EXTRATO_BANCARIO\n"
                                                    "WHERE e.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                                                    "  AND e.DATA_MOVIMENTO BETWEEN :PRIMEIRO AND :ULTIMO"));
        stored.setParam(QStringLiteral("CONTA"), span.key());
        stored.setParam(QStringLiteral("PRIMEIRO"), span->first);
        stored.setParam(QStringLiteral("ULTIMO"), span->second);
        // Items are kept by statement and not by day: the query returns those of every statement
        // in the span, and a second statement of the same day must not mix with the one being
        // compared.
        QHash<db::Key, QVector<ItemFacts>> itemsOf;
        for (stored.open(); !stored.eof(); stored.next()) {
            // A null history has to stay nullopt; toLongLong would turn it into 0 and make it
            // differ from a staged item without a history.
            const QVariant historico = stored.value(4);
            itemsOf[db::keyOf(stored.value(0))].append(
                {stored.value(1).toString().trimmed(), Cents::fromVariant(stored.value(2)), stored.value(3).toString(),
                 historico.isNull() ? std::nullopt : std::optional<qint64>(historico.toLongLong())});
        }
        for (auto header = headers.cbegin(); header != headers.cend(); ++header) {
            // The span may enclose days the file does not have: with items on days 1 and 3, a
            // statement of day 2 is found too and is skipped here.
            const auto file = fromFile.constFind({span.key(), header.key()});
            if (file == fromFile.constEnd())
                continue;
            // A statement without items has no entry in itemsOf; value() then gives an empty list,
            // and every item of the file is reported as only in the file.
            overlap.append({header.key(), header->id, header->conciliated, dayDifferences(*file, itemsOf.value(header->id))});
        }
    }
    // The hashes give no order of their own, so the days are sorted at the end.
    std::sort(overlap.begin(), overlap.end(), [](const OverlapDay &a, const OverlapDay &b) { return a.day < b.day; });
    return overlap;
}

bool allIdentical(const QVector<OverlapDay> &overlap, const QVector<StagedItem> &items)
{
    QSet<QDate> days;
    for (const StagedItem &item : items)
        days.insert(item.day);
    // std::all_of is true for an empty range, hence the test for an empty overlap. A smaller count
    // than the distinct staged days means that some day has no statement yet: 2 overlapping days
    // out of 3 give false.
    return !overlap.isEmpty() && overlap.size() == days.size()
           && std::all_of(overlap.cbegin(), overlap.cend(), [](const OverlapDay &day) { return day.identical(); });
}

QString newDaysQuestion(const QVector<OverlapDay> &overlap, int newDays)
{
    QString question = QStringLiteral("Este arquivo tem lançamentos de dia(s) que já têm extrato nesta Conta Corrente:\r");
    // Differences appear as a count only, one line per day; their texts stay in
    // OverlapDay::differences.
    for (const OverlapDay &day : overlap)
        question += QStringLiteral("  %1: %2\r").arg(shortDateText(day.day),
                                                    day.identical() ? QStringLiteral("igual ao extrato gravado")
                                                                    : QStringLiteral("diferente do extrato gravado (%1 diferença(s))")
                                                                          .arg(day.differences.size()));
    return question
        + QStringLiteral("Deseja gravar somente os %1 dia(s) novo(s)? Os dias que já têm extrato não serão alterados.").arg(newDays);
}

QString nothingNew()
{
    return QStringLiteral("Todos os dias deste arquivo já foram importados nesta Conta Corrente, com os mesmos lançamentos: "
                          "não há nada novo para gravar.");
}

QString noNewDays()
{
    return QStringLiteral("Todos os dias deste arquivo já têm extrato nesta Conta Corrente: não há dias novos para gravar.");
}

} // namespace importer
