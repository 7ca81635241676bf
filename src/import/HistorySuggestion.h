#pragma once

#include "RememberedCorrection.h"

#include <QChar>
#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace importer {

// A text a correspondence rule of a bank recognises (the whole text, or any text that begins with it), and the
// directions its histories serve.
struct KnownText
{
    QString text;
    MatchForm form = MatchForm::Exact;
    bool credit = false;
    bool debit = false;
};

// The texts the rules of a bank recognise, the remembered corrections among them.
QVector<KnownText> knownTexts(db::Connection &connection, qint64 bank);

// The known text a bank text that no rule recognises most likely means, for a line of the direction ('C' credit,
// 'D' debit): the one whose words the bank text shares most, as they are or abbreviated ("TRANSF" for
// "TRANSFERENCIA"), the first words counting more; numbers and punctuation count for nothing (they are the varying
// tails of bank texts). Nothing when no known text of that direction shares enough.
std::optional<QString> suggestHistory(const QString &bankText, QChar direction, const QVector<KnownText> &known);

} // namespace importer
