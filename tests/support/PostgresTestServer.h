#pragma once

#include "ErpDatabase.h"

#include <QString>

namespace testsupport {

// The PostgreSQL server named by EXTRATO_TEST_PG. Each test gets a database copied from a template
// that holds the stand-in (a second template also holds the demo data). Templates are named after
// the schema version, so a changed schema builds new ones; the first process that needs one builds
// it under an advisory lock while the others wait.
class PostgresTestServer
{
public:
    static bool configured();
    static erp::DatabaseUrl url(const QString &databaseName);

    // A new database for one test; its name.
    static QString createDatabase(bool demo);
    static void dropDatabase(const QString &databaseName);
};

} // namespace testsupport
