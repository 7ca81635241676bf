#pragma once

#include "Key.h"
#include "Notice.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <optional>
#include <set>

namespace db {
class Connection;
}

namespace importer {

// The statements of an account that exist on the days from first to last, by day: the first of each day
// (LocalizaExtratoBancario for a run of days at once).
struct ExistingHeader
{
    db::Key id = 0;
    bool conciliated = false;
};
QHash<QDate, ExistingHeader> existingHeaders(db::Connection &connection, db::Key account, const QDate &first, const QDate &last);

// The days of an import whose statement already exists and is conciliated, kept in the value
// list under key 7 as "dd/mm/yyyy" texts (MarcaDiaConciliado, ListaDiasConciliados).
class ConciliatedDays
{
public:
    static constexpr int Key = 7;

    explicit ConciliatedDays(db::Connection &connection);
    ~ConciliatedDays();

    void clear();
    // Adds each of the days whose statement (among the account's statements of those days) is
    // conciliated, and gives what list() would give after it, without asking the database.
    QStringList mark(const std::set<QDate> &days, const QHash<QDate, ExistingHeader> &headers);
    // The distinct days in text order.
    QStringList list() const;

    // The warning that cancels an import or refuses a commit for the listed days.
    static Notice cancelWarning(const QStringList &days);

private:
    db::Connection &m_connection;
};

// The first of the staged days on which the account has a statement.
std::optional<QDate> firstStagedDayWithStatement(db::Connection &connection, db::Key account);

} // namespace importer
