#pragma once

#include <QSqlDatabase>
#include <QString>

namespace erp {

// Inserts the demo data set; the caller holds the transaction.
void insertDemoData(QSqlDatabase &session);
// A text that changes whenever the demo data set does.
QString demoDataFingerprint();

} // namespace erp
