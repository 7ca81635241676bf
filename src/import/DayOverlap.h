#pragma once

#include "Cents.h"
#include "Key.h"
#include "StagingRow.h"

#include <QDate>
#include <QStringList>
#include <QVector>
#include <optional>
#include <tuple>

namespace db {
class Connection;
}

namespace importer {

// What makes an item of a statement the same as another: its document, amount, movement kind and bank history, as
// the commit writes them.
struct ItemFacts
{
    QString documento;
    db::Cents valor;
    QString especie;
    std::optional<qint64> historico;

    static ItemFacts of(const StagedItem &item);
    bool operator==(const ItemFacts &) const = default;
    bool operator<(const ItemFacts &other) const
    {
        return std::tie(documento, valor, especie, historico) < std::tie(other.documento, other.valor, other.especie, other.historico);
    }
};

// What differs between the items a file gives a day and those its statement holds, one line each in the user's
// words ("doc 12, 10,00, DEB, histórico 2: só no arquivo"); nothing when they hold the same items in any order.
QStringList dayDifferences(QVector<ItemFacts> fromFile, QVector<ItemFacts> stored);

// A day of a file on which the account already has a statement, compared with it.
struct OverlapDay
{
    QDate day;
    db::Key statement = 0;
    bool conciliated = false;
    QStringList differences;

    bool identical() const { return differences.isEmpty(); }
};

// The days of the staged items on which their account has a statement, each compared with its first statement of
// the day, in the order of the days. Reads the statements and their items.
QVector<OverlapDay> overlappingDays(db::Connection &connection, const QVector<StagedItem> &items);

// The question asked before a file whose days overlap statements is written: the days, identical or what differs
// in a word, and whether to write only the new ones; nothing when no day is new (see nothingNew()).
QString newDaysQuestion(const QVector<OverlapDay> &overlap, int newDays);
// The notice of a file whose every day was imported already with the same entries.
QString nothingNew();
// The notice of a commit of the new days when every day has a statement.
QString noNewDays();
// Whether every staged day is among the overlapping ones and identical.
bool allIdentical(const QVector<OverlapDay> &overlap, const QVector<StagedItem> &items);

} // namespace importer
