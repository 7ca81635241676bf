#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace erp {

// How the ERP words a few database failures for the user. A failure is recognised by any of its
// marks (texts of Oracle, PostgreSQL or SQLite, compared without regard to case); the first rule
// that matches gives the wording.
struct ErrorWording
{
    QStringList marks;
    QString message;
};

const QList<ErrorWording> &errorWordings();

// The user's wording of a raw failure text, or nothing when the text is not a known failure.
std::optional<QString> wordError(const QString &rawText);

} // namespace erp
