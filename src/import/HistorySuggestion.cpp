/*
 * Finds, for a bank text that no rule recognises, the known rule text that resembles it most.
 * knownTexts reads the rules of one bank; suggestHistory cuts the bank text into words, scores the
 * candidates of the line's direction by the words they share and keeps the best one that reaches a
 * threshold. The scoring helpers hold no state, so one list of known texts can serve many lines.
 */
#include "HistorySuggestion.h"

#include "Query.h"

#include <QRegularExpression>

#include <algorithm>

namespace importer {

namespace {

// Below this a known text is too far from the bank text to be offered.
constexpr double Enough = 0.5;
// Added on top of a coverage of at most 1, so a score can reach 1.2.
constexpr double LeadingWordBonus = 0.2;
constexpr double AbbreviationMatch = 0.7;
constexpr qsizetype ShortestAbbreviation = 3;

// The words of a text: upper-case letters without accents; numbers and punctuation apart.
QStringList wordsOf(const QString &text)
{
    // Runs after the letters are upper-cased; a lower-case letter would count as a separator here.
    static const QRegularExpression notLetters(QStringLiteral("[^A-Z]+"));
    QString plain;
    // Form D splits an accented letter into its base and a combining mark, and the mark is
    // dropped: "Crédito 123" gives the single word CREDITO.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c.toUpper();
    return plain.split(notLetters, Qt::SkipEmptyParts);
}

double wordMatch(const QString &a, const QString &b)
{
    if (a == b)
        return 1;
    const QString &shorter = a.size() < b.size() ? a : b;
    const QString &longer = a.size() < b.size() ? b : a;
    // TRANSF against TRANSFERENCIA gives 0.7, but DE against DEBITO gives 0, as two letters begin
    // too many words.
    return shorter.size() >= ShortestAbbreviation && longer.startsWith(shorter) ? AbbreviationMatch : 0;
}

// How much of `of` the other words cover, each word by its best match, from 0 to 1.
double coverage(const QStringList &of, const QStringList &by)
{
    // Also keeps the division below from dividing by zero.
    if (of.isEmpty())
        return 0;
    double sum = 0;
    for (const QString &word : of) {
        double best = 0;
        for (const QString &other : by)
            best = std::max(best, wordMatch(word, other));
        sum += best;
    }
    return sum / double(of.size());
}

double score(const QStringList &bankWords, const KnownText &known)
{
    const QStringList knownWords = wordsOf(known.text);
    // Past this test both lists have a first word, which constFirst below needs.
    if (knownWords.isEmpty() || bankWords.isEmpty())
        return 0;
    // a beginning is all of the text it recognises: only how much of it the bank text has counts
    const double covered = known.form == MatchForm::Prefix
        ? coverage(knownWords, bankWords)
        : 0.6 * coverage(knownWords, bankWords) + 0.4 * coverage(bankWords, knownWords);
    // For the bank text "TRANSF JOSE" and the exact text "TRANSFERENCIA", covered is 0.6 * 0.7 +
    // 0.4 * 0.35 = 0.56, and the related first words raise the score to 0.76.
    const bool sameStart = wordMatch(bankWords.constFirst(), knownWords.constFirst()) > 0;
    return covered + (sameStart ? LeadingWordBonus : 0);
}

} // namespace

QVector<KnownText> knownTexts(db::Connection &connection, qint64 bank)
{
    db::Query rules(connection, QStringLiteral("SELECT hc.HISTORICO_CORRESPONDENTE, hc.FORMA_BUSCA_HIST_BANCARIO,\n"
                                               "       hc.CODIGO_HISTORICO_BANCARIO, hc.CODIGO_HISTORICO_BANCARIO_DEB\n"
                                               "FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
                                               "WHERE hc.CODIGO_BANCO = :banco\n"
                                               "  AND NULLIF(hc.HISTORICO_CORRESPONDENTE, '') IS NOT NULL\n"
                                               "  AND (hc.ATUALIZA_EXTRATO IS NULL OR hc.ATUALIZA_EXTRATO = 1)\n"
                                               "ORDER BY hc.HISTORICO_CORRESPONDENTE"));
    rules.setParam(QStringLiteral("banco"), bank);
    QVector<KnownText> known;
    // A search form other than 1, null included, counts as Exact; a direction is served when its
    // history code is not null.
    for (rules.open(); !rules.eof(); rules.next())
        known.append({rules.value(0).toString(), rules.value(1).toInt() == 1 ? MatchForm::Prefix : MatchForm::Exact,
                      !rules.value(2).isNull(), !rules.value(3).isNull()});
    return known;
}

std::optional<QString> suggestHistory(const QString &bankText, QChar direction, const QVector<KnownText> &known)
{
    const QStringList bankWords = wordsOf(bankText);
    const KnownText *best = nullptr;
    double bestScore = Enough;
    for (const KnownText &candidate : known) {
        // A direction other than 'C' is taken as debit.
        if (direction == u'C' ? !candidate.credit : !candidate.debit)
            continue;
        const double candidateScore = score(bankWords, candidate);
        // The first candidate may score exactly 0.5; a later one must be strictly better, so a tie
        // keeps the earlier in the list's order.
        if (candidateScore >= bestScore && (!best || candidateScore > bestScore)) {
            best = &candidate;
            bestScore = candidateScore;
        }
    }
    return best ? std::optional<QString>(best->text.trimmed()) : std::nullopt;
}

} // namespace importer
