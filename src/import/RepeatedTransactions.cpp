/*
 * Finds the transactions that a file holds more than once and words the warning about them. One
 * pass over the items keeps the first line of each identity in a hash; the second sighting creates
 * the result entry and later ones add their line to it. A final sort puts the entries in the order
 * of their first line.
 */
#include "RepeatedTransactions.h"

#include "InconsistencyRules.h"
#include "StatedBalances.h"
#include "StatementEntry.h"
#include "YMOFXReader.h"

#include <QHash>

#include <algorithm>

namespace importer {

namespace {

// What makes two transactions the same. The amount is held as whole cents, so equality is exact;
// the text is compared with regard to case.
struct Identity
{
    QString id;
    QDate day;
    qint64 cents;
    QString text;

    bool operator==(const Identity &) const = default;
};

// Covers the same fields as the equality; a field added to one but not considered for the other
// could break lookups. QHash finds it through the namespace of Identity.
size_t qHash(const Identity &key, size_t seed)
{
    return qHashMulti(seed, key.id, key.day, key.cents, key.text);
}

QString lineList(const QVector<int> &lines)
{
    QStringList numbers;
    for (const int line : lines)
        numbers << QString::number(line);
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

} // namespace

QString RepeatedTransaction::warning() const
{
    // All values go into one arg call, so a "%1" inside the bank's text is not taken for a
    // placeholder.
    return QStringLiteral("A transação %1 de %2 (%3, %4) aparece %5 vezes no arquivo, nas linhas %6. Confira com o banco se "
                          "ela se repete de fato: o valor de cada uma é importado.")
        .arg(id, shortDateText(day), amountText(amount), text, QString::number(lines.size()), lineList(lines));
}

QVector<RepeatedTransaction> findRepeatedTransactions(const std::vector<TOFXItem> &items, const Period &period)
{
    struct Seen
    {
        int firstLine;
        // An index rather than a pointer, since appending to the result may move its entries.
        qsizetype repeated = -1; // its place in the result once it repeats
    };
    QHash<Identity, Seen> seen;
    QVector<RepeatedTransaction> found;
    for (const TOFXItem &item : items) {
        if (item.ID.isEmpty() || !period.contains(item.MovDate))
            continue;
        const Identity identity{item.ID, item.MovDate, item.Value.cents(), item.Desc};
        const auto known = seen.find(identity);
        if (known == seen.end()) {
            seen.insert(identity, {item.Line});
        } else if (known->repeated < 0) {
            // Taken before the append, when the size is still the index of the new entry.
            known->repeated = found.size();
            found.append({item.ID, item.MovDate, item.Value, item.Desc, {known->firstLine, item.Line}});
        } else {
            found[known->repeated].lines << item.Line;
        }
    }
    std::sort(found.begin(), found.end(), [](const RepeatedTransaction &a, const RepeatedTransaction &b) {
        return a.lines.constFirst() < b.lines.constFirst();
    });
    return found;
}

} // namespace importer
