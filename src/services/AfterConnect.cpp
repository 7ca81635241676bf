/*
 * Prepares a newly opened session by running three SELECTs on one reused query, each for the
 * effect of the database function it calls; open is what executes them, and the rows are not read.
 */
#include "AfterConnect.h"

#include "Connection.h"
#include "Key.h"
#include "Query.h"

void Database1AfterConnect(db::Connection &connection, const QString &rolePassword)
{
    db::Query query(connection);
    // the password travels as a bound value, never inside the statement's text
    query.setSql(QStringLiteral("SELECT habilita_papel_verta_user(:senha) FROM DUAL"));
    query.setParam(QStringLiteral("senha"), rolePassword);
    query.open();
    query.setSql(QStringLiteral("SELECT set_nls_parameters() FROM DUAL"));
    query.open();
    bool isNumber = false;
    // Blank or non-numeric text leaves isNumber false: "abc" leads to company 1, while " 7 " is
    // trimmed and gives 7.
    const db::Key company = connection.parameter(QStringLiteral("DEFAULT COMPANY")).trimmed().toLongLong(&isNumber);
    query.setSql(QStringLiteral("SELECT pkg_verta_set_empresa(:empresa) FROM DUAL"));
    query.setParam(QStringLiteral("empresa"), isNumber ? company : db::Key(1));
    query.open();
}
