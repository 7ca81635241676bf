#pragma once

#include <QString>

namespace db {
class Connection;
}

// The steps that follow a login of the module's own connection (never an adopted host connection):
// enable the role VERTA_USER with its password, set the session's formats, make the company of the
// parameter "DEFAULT COMPANY" current (1 when missing or not a number). A failing step stops the rest.
void Database1AfterConnect(db::Connection &connection, const QString &rolePassword);
