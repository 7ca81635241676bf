/*
 * Turns the database address, language and company into an ordered list of key and value pairs and
 * stores that list as rows of the session table. The old rows go and the new ones come in one
 * transaction.
 */
#include "HandOver.h"

#include "Connection.h"
#include "ErpDatabase.h"
#include "Query.h"

QList<HandOverParameter> hostParameters(const erp::DatabaseUrl &url, int language, int company)
{
    QList<HandOverParameter> parameters{{QStringLiteral("SERVER NAME"), url.toString()}};
    if (!url.user.isEmpty())
        parameters.append({QStringLiteral("USER NAME"), url.user});
    parameters.append({QStringLiteral("DEFAULT COMPANY"), QString::number(company)});
    parameters.append({QStringLiteral("LANGUAGE"), QString::number(language)});
    return parameters;
}

void writeHandOver(db::Connection &connection, const QList<HandOverParameter> &parameters)
{
    db::TransactionGuard transaction(connection);
    db::Query query(connection);
    // In LIKE only the % is a wildcard here; the asterisks are matched literally, as they are
    // written below.
    query.setSql(QStringLiteral("DELETE FROM verta.verta_session WHERE name LIKE '*BDE*%'"));
    query.exec();
    query.setSql(QStringLiteral("INSERT INTO verta.verta_session (name, c_value, n_value) VALUES (:nome, :valor, :ordem)"));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        query.setParam(QStringLiteral("nome"), QStringLiteral("*BDE*") + parameters.at(i).key);
        query.setParam(QStringLiteral("valor"), parameters.at(i).value);
        // Numbering starts at 1 and follows the list: LANGUAGE gets 4 when the address names a
        // user, 3 when it doesn't.
        query.setParam(QStringLiteral("ordem"), int(i + 1));
        query.exec();
    }
    transaction.commit();
}
