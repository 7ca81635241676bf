#pragma once

#include <QString>

namespace db {

// The connection every query of the module runs on unless told otherwise: the data module's Database1,
// registered under the name the host's queries use.
inline const QString DataBaseName = QStringLiteral("Data_Base");

} // namespace db
