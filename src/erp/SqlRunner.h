#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace erp {

// Runs the stand-in's own statements on a Qt session. Values travel bound, in order ("?");
// a failure becomes a ModuleError of one line.
void execute(QSqlDatabase &session, const QString &sql, const QVariantList &values = {});
// The first column of the first row, or null when there is no row.
QVariant selectValue(QSqlDatabase &session, const QString &sql, const QVariantList &values = {});

// Adds a Qt session of the driver under the name, lets configure() set it up, opens it and lets
// prepare() ready it. On any failure the session is closed, its name forgotten, and a ModuleError
// thrown (the open failure's text is the driver's, on one line).
QSqlDatabase openPreparedSession(const QString &driver, const QString &qtConnectionName,
                                 const std::function<void(QSqlDatabase &)> &configure,
                                 const std::function<void(QSqlDatabase &)> &prepare);

// The engine's text of a failure on one line.
QString oneLine(const QString &text);

} // namespace erp
