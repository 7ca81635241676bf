#pragma once

#include <QLatin1String>

namespace db {

// The connection every query of the module runs on unless told otherwise: the data module's Database1,
// registered under the name the host's queries use. A constant initialised at compile time: the host and the module
// each link this layer, and a value built at start-up could be read by one before the other has built it.
inline constexpr QLatin1String DataBaseName("Data_Base");

} // namespace db
