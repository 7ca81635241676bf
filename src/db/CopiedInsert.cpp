#include "CopiedInsert.h"

#include <QStringList>

#include <cstring>

namespace db {

namespace {

constexpr const char *Landing = "pg_temp.extrato_copia";

// The name of a type by its OID: the server's built-in scalar types, whose OIDs never change.
const char *typeName(unsigned oid)
{
    switch (oid) {
    case 16: return "boolean";
    case 17: return "bytea";
    case 20: return "bigint";
    case 21: return "smallint";
    case 23: return "integer";
    case 25: return "text";
    case 700: return "real";
    case 701: return "double precision";
    case 1042: return "bpchar";
    case 1043: return "varchar";
    case 1082: return "date";
    case 1083: return "time";
    case 1114: return "timestamp";
    case 1184: return "timestamptz";
    case 1700: return "numeric";
    default: return nullptr;
    }
}

// The expressions inside "( ... )" when the text is one parenthesised list.
std::optional<QString> insideParentheses(const QString &text)
{
    const QString list = text.trimmed();
    if (!list.startsWith(u'(') || !list.endsWith(u')'))
        return std::nullopt;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0 && i != list.size() - 1) {
            return std::nullopt;
        }
    }
    return list.mid(1, list.size() - 2);
}

} // namespace

std::optional<CopiedInsert> CopiedInsert::of(const QString &insertInto, const ParsedSql &rowValues, const QVector<unsigned> &types)
{
    if (types.isEmpty() || types.size() != rowValues.placeholders.size())
        return std::nullopt;
    QStringList columns;
    for (int i = 0; i < types.size(); ++i) {
        const char *name = typeName(types.at(i));
        if (!name)
            return std::nullopt;
        columns << QStringLiteral("v%1 %2").arg(i + 1).arg(QLatin1String(name));
    }
    const std::optional<QString> expressions
        = insideParentheses(replacedPlaceholders(rowValues, [](int i) { return QStringLiteral("c.v%1").arg(i + 1); }));
    if (!expressions)
        return std::nullopt;
    // The rows come out of the landing table in the order they went in, with no sort: COPY fills a table
    // created in its own transaction page after page without looking for free space in earlier ones,
    // and a temporary table is always scanned from its first page.
    const QString landing = QLatin1String(Landing);
    CopiedInsert copied;
    copied.m_statements = QStringLiteral("CREATE TEMPORARY TABLE %1 (%2);\n"
                                         "COPY %1 FROM STDIN;\n"
                                         "%3\nSELECT %4\nFROM %1 c;\n"
                                         "DROP TABLE %1")
                              .arg(landing, columns.join(QStringLiteral(", ")), insertInto, *expressions)
                              .toUtf8();
    return copied;
}

void CopiedInsert::appendRow(QByteArray &out, const char *const *values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += '\t';
        if (!values[i]) {
            out += "\\N";
            continue;
        }
        for (const char *c = values[i]; *c;) {
            const size_t plain = strcspn(c, "\\\t\n\r");
            out.append(c, qsizetype(plain));
            c += plain;
            if (!*c)
                break;
            out += '\\';
            out += *c == '\\' ? '\\' : *c == '\t' ? 't' : *c == '\n' ? 'n' : 'r';
            ++c;
        }
    }
    out += '\n';
}

} // namespace db
