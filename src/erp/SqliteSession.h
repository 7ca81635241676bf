/*
 * Declares the opening of a Qt SQL connection from a URL, a connection name and a session mode.
 */
#pragma once

#include "ErpDatabase.h"

namespace erp {

QSqlDatabase openSqliteSession(const DatabaseUrl &url, const QString &qtConnectionName, SessionMode mode);

} // namespace erp
