#pragma once

#include <QString>
#include <QStringList>

namespace importer {

// How a correspondence rule of a bank matches a bank text (FORMA_BUSCA_HIST_BANCARIO).
enum class MatchForm { Exact = 0, Prefix = 1 };

// A correction of the review that the user asks the module to remember for the next imports: the bank's text as the
// file had it, the known text it was corrected to, and what the new correspondence rule of the bank matches.
struct RememberedCorrection
{
    qint64 bank = 0;
    QString bankText;      // upper-cased, as the staging query compares it
    QString correctedText; // a text a rule of the bank recognises: the new rule takes that rule's histories
    QString ruleText;      // the whole bank text, or its beginning
    MatchForm form = MatchForm::Exact;

    bool operator==(const RememberedCorrection &) const = default;
};

// The beginnings of a bank text proposed for a prefix rule, most specific first: the words the text shares from its
// start with the other texts of the file corrected to the same known text (sameCorrection), and the words before its
// first run of digits. None when neither leaves a word, or when it would be the whole text.
QStringList proposedPrefixes(const QString &bankText, const QStringList &sameCorrection);

} // namespace importer
