#pragma once

#include "Key.h"
#include "Notice.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <set>

namespace db {
class Connection;
class Query;
}

namespace importer {

// The days of an import whose statement already exists and is conciliated, kept in the value
// list under key 7 as "dd/mm/yyyy" texts (MarcaDiaConciliado, ListaDiasConciliados).
class ConciliatedDays
{
public:
    static constexpr int Key = 7;

    explicit ConciliatedDays(db::Connection &connection);
    ~ConciliatedDays();

    void clear();
    // Adds each of the days whose statement of the account is conciliated (one statement for them all).
    void mark(const std::set<QDate> &days, db::Key account);
    // The distinct days in text order.
    QStringList list() const;

    // The warning that cancels an import or refuses a commit for the listed days.
    static Notice cancelWarning(const QStringList &days);

private:
    db::Connection &m_connection;
};

// Whether a statement already exists for an account and day (Q_ExtratoBancario).
class ExistingStatement
{
public:
    explicit ExistingStatement(db::Connection &connection);
    ~ExistingStatement();

    bool exists(db::Key account, const QDate &day);
    // The first of the staged days on which the account has a statement.
    std::optional<QDate> firstStagedDay(db::Key account);

private:
    db::Connection &m_connection;
    std::unique_ptr<db::Query> m_query;
};

// The statements of an account that exist on the days from first to last, by day: the first of each day
// (LocalizaExtratoBancario for a run of days at once).
struct ExistingHeader
{
    db::Key id = 0;
    bool conciliated = false;
};
QHash<QDate, ExistingHeader> existingHeaders(db::Connection &connection, db::Key account, const QDate &first, const QDate &last);

} // namespace importer
