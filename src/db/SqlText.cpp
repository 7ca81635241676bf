/*
 * Rewrites SQL with named parameters into text with positional marks, and from there into text
 * with other marks in their place. parseNamedParameters() scans once from left to right and
 * records where each mark landed; replacedPlaceholders() later cuts the text at those positions,
 * so it does not search for "?" and leaves one inside a literal alone. numberedPlaceholders() is
 * that same cut with "$" and a number as the replacement.
 */
#include "SqlText.h"

namespace db {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Index just past a quoted run starting at i (the quote character is text[i]); a doubled quote escapes it.
qsizetype skipQuoted(const QString &text, qsizetype i)
{
    const QChar quote = text[i];
    for (++i; i < text.size(); ++i) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    // An unclosed quote runs to the end of the text, so the caller copies the remainder unchanged.
    return i;
}

} // namespace

ParsedSql parseNamedParameters(const QString &sql, const QHash<QString, QString> &renames)
{
    ParsedSql out;
    out.positional.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = skipQuoted(sql, i);
            out.positional += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype end = sql.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            out.positional += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            out.positional += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Both colons are consumed together; taken singly, the second colon of "x::date" would
            // start a parameter named date.
            out.positional += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && (isNameStart(sql[i + 1]) || sql[i + 1].isDigit())) {
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            const QString key = name.toUpper();
            out.occurrences << key;
            bool known = false;
            for (const QString &existing : std::as_const(out.names))
                known = known || existing.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                out.names << name;
            // Recorded before the mark is appended, so the size is the index of the mark itself.
            // For "a = :x or b = :X" the result has placeholders 4 and 13, occurrences X and X,
            // and names x alone.
            out.placeholders << out.positional.size();
            out.positional += u'?';
            i = end;
        } else if (isNameStart(c) && (i == 0 || !isNamePart(sql[i - 1]))) {
            // a name, possibly qualified (schema.table)
            qsizetype end = i;
            // A dot joins the name only when a name follows, so "s.t" is looked up whole while the
            // dot in "t.*" stays outside.
            while (end < n && (isNamePart(sql[end]) || (sql[end] == u'.' && end + 1 < n && isNameStart(sql[end + 1]))))
                ++end;
            const QString name = sql.mid(i, end - i);
            const auto renamed = renames.isEmpty() ? renames.end() : renames.find(name.toUpper());
            out.positional += renamed != renames.end() ? renamed.value() : name;
            i = end;
        } else {
            out.positional += c;
            ++i;
        }
    }
    return out;
}

QString numberedPlaceholders(const ParsedSql &parsed, int first)
{
    return replacedPlaceholders(parsed, [first](int i) { return u'$' + QString::number(first + i); });
}

QString replacedPlaceholders(const ParsedSql &parsed, const std::function<QString(int)> &replacement)
{
    QString text;
    text.reserve(parsed.positional.size() + 4 * parsed.placeholders.size());
    qsizetype from = 0;
    for (int i = 0; i < parsed.placeholders.size(); ++i) {
        const qsizetype at = parsed.placeholders.at(i);
        text += QStringView(parsed.positional).mid(from, at - from);
        text += replacement(i);
        // Skips the single "?" that the replacement stands for.
        from = at + 1;
    }
    text += QStringView(parsed.positional).mid(from);
    return text;
}

} // namespace db
