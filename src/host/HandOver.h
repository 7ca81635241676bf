#pragma once

#include <QList>
#include <QString>

namespace db {
class Connection;
}
namespace erp {
struct DatabaseUrl;
}

// The host's side of the parameter hand-over: one row of verta.verta_session per connection parameter,
// named "*BDE*" followed by the key, in the order of n_value. The module's DBSync reads and deletes them.
// The database password is never handed over.
struct HandOverParameter
{
    QString key;
    QString value;
};

QList<HandOverParameter> hostParameters(const erp::DatabaseUrl &url, int language, int company);

// Replaces whatever hand-over rows are left (a host that ended before the module took them) by these.
void writeHandOver(db::Connection &connection, const QList<HandOverParameter> &parameters);
