#include "AfterConnect.h"

#include "Connection.h"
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
    double company = connection.parameter(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&isNumber);
    query.setSql(QStringLiteral("SELECT pkg_verta_set_empresa(:empresa) FROM DUAL"));
    query.setParam(QStringLiteral("empresa"), isNumber ? company : 1.0);
    query.open();
}
