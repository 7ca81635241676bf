#pragma once

#include <QDate>
#include <QStringList>
#include <memory>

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
    // Adds the day when the account's statement of that day is conciliated.
    void mark(const QDate &day, double account);
    // The distinct days in text order.
    QStringList list() const;

    // The warning that cancels an import or refuses a commit for the listed days.
    static QString cancelMessage(const QStringList &days);

private:
    db::Connection &m_connection;
    std::unique_ptr<db::Query> m_statement;
};

// Whether a statement already exists for an account and day (Q_ExtratoBancario).
class ExistingStatement
{
public:
    explicit ExistingStatement(db::Connection &connection);
    ~ExistingStatement();

    bool exists(double account, const QDate &day);

private:
    std::unique_ptr<db::Query> m_query;
};

} // namespace importer
