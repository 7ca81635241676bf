#include "RememberedCorrection.h"

#include <QRegularExpression>

#include <algorithm>

namespace importer {

namespace {

struct Word
{
    QStringView text;
    qsizetype end; // where the word ends in the text
};

QList<Word> wordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QList<Word> found;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedView(), match.capturedEnd()});
    }
    return found;
}

// The text up to the end of its first count words, as the text writes them.
QString firstWords(const QString &text, const QList<Word> &words, qsizetype count)
{
    return count == 0 ? QString() : text.left(words.at(count - 1).end);
}

// The words before the first word that holds a digit: "TED 237.1234.JOSE" gives "TED".
QString wordsBeforeDigits(const QString &text)
{
    const QList<Word> words = wordsOf(text);
    const auto firstWithDigit = std::find_if(words.cbegin(), words.cend(), [](const Word &word) {
        return std::any_of(word.text.cbegin(), word.text.cend(), [](QChar c) { return c.isDigit(); });
    });
    return firstWords(text, words, firstWithDigit - words.cbegin());
}

// The leading words all the texts share: "SISPAG FORNECEDOR ALFA" and "SISPAG FORNECEDOR BETA" give
// "SISPAG FORNECEDOR".
QString sharedLeadingWords(const QString &text, const QStringList &others)
{
    const QList<Word> words = wordsOf(text);
    qsizetype shared = words.size();
    for (const QString &other : others) {
        const QList<Word> otherWords = wordsOf(other);
        qsizetype same = 0;
        while (same < shared && same < otherWords.size() && words.at(same).text == otherWords.at(same).text)
            ++same;
        shared = same;
    }
    return firstWords(text, words, shared);
}

} // namespace

QStringList proposedPrefixes(const QString &bankText, const QStringList &sameCorrection)
{
    QStringList proposed;
    const auto propose = [&](const QString &prefix) {
        if (!prefix.isEmpty() && prefix != bankText.trimmed() && !proposed.contains(prefix))
            proposed << prefix;
    };
    QStringList others = sameCorrection;
    others.removeAll(bankText);
    if (!others.isEmpty())
        propose(sharedLeadingWords(bankText, others));
    propose(wordsBeforeDigits(bankText));
    return proposed;
}

} // namespace importer
