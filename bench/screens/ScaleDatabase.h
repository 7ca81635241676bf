#pragma once

#include "Connection.h"
#include "ErpDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

// A stand-in database of its own holding one company with one account whose statements cover as many
// working days as the given number of items needs at ItemsPerDay items a day, the last day being
// LastDay; a few hundred other accounts make the register realistic. SQLite in a temporary folder,
// or a PostgreSQL database on the server of EXTRATO_TEST_PG, dropped at the end.
class ScaleDatabase
{
public:
    static constexpr int ItemsPerDay = 500;
    static constexpr int Company = 1;
    static constexpr int Account = 1;
    static inline const QString AccountNumber = QStringLiteral("41235");
    static inline const QDate LastDay = QDate(2024, 12, 31);

    ScaleDatabase(erp::DatabaseUrl::Engine engine, int items);
    ~ScaleDatabase();

    db::Connection &connection() { return *m_connection; }
    // The statement of a day, or null when the day has none.
    QVariant statementOf(const QDate &day);

private:
    void fill(int items);

    QTemporaryDir m_directory;
    erp::DatabaseUrl m_url;
    erp::DatabaseUrl m_maintenance;
    QSqlDatabase m_session;
    std::unique_ptr<db::Connection> m_connection;
};
