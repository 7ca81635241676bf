/*
 * Runs one parameterised query, preceded by plain commands, in a single libpq pipeline and keeps
 * its results for reading by row and column. A run clears the previous result, sends everything
 * through sendAfterCommands, reads the answers in order and takes the fields from the first kept
 * part. keep and value share m_firstRows, which maps a row of the whole result to the part that
 * holds it. The parts belong to the object until clear frees them, and a failed run leaves it
 * empty.
 */
#include "PostgresStatement.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <limits>

namespace db {

namespace {

// The type OIDs Qt's driver tells apart (pg_type.dat).
enum TypeOid : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

QMetaType typeOf(Oid oid)
{
    switch (oid) {
    case BoolOid:
        return QMetaType(QMetaType::Bool);
    case Int8Oid:
        return QMetaType(QMetaType::LongLong);
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return QMetaType(QMetaType::Int);
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType(QMetaType::Double);
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QMetaType(QMetaType::QDate);
    case TimeOid:
    case TimeTzOid:
        return QMetaType(QMetaType::QTime);
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType(QMetaType::QDateTime);
    case ByteaOid:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

// The values as libpq takes them: text, except bytes, which go as they are (binary format).
struct Parameters
{
    // The pointers refer to the arrays in texts, so they are collected once texts is complete, and
    // the object must live until the send call has returned.
    explicit Parameters(const QVector<QVariant> &values)
    {
        texts.reserve(values.size());
        for (const QVariant &value : values) {
            const bool binary = value.typeId() == QMetaType::QByteArray;
            // A null array stands for SQL NULL; an empty one keeps a pointer and length 0, so
            // empty text stays distinct from NULL. A double is written in the fewest digits that
            // read back to the same value.
            if (value.isNull())
                texts << QByteArray();
            else if (binary)
                texts << value.toByteArray();
            else if (value.typeId() == QMetaType::Double)
                texts << QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            else
                texts << value.toString().toUtf8();
            formats << (binary ? 1 : 0);
        }
        for (const QByteArray &text : std::as_const(texts)) {
            pointers << (text.isNull() ? nullptr : text.constData());
            lengths << int(text.size());
        }
    }

    QVector<QByteArray> texts;
    QVector<const char *> pointers;
    QVector<int> lengths;
    QVector<int> formats;
};

double doubleOf(const char *text)
{
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    if (end != text)
        return value;
    if (qstricmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return 0;
}

QDateTime dateTimeOf(const char *text)
{
    // "2024-05-01 10:00:00+03" has its sign third from the end and gets ":00"; text without a zone
    // has no sign there and is read as local time.
    QString value = QString::fromLatin1(text);
    // "+03" is a zone ISO dates write "+03:00"
    if (value.size() > 3 && (value.at(value.size() - 3) == u'+' || value.at(value.size() - 3) == u'-'))
        value += QStringLiteral(":00");
    return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
}

} // namespace

QString failureText(const PGresult *result)
{
    QString text = QString::fromUtf8(PQresultErrorMessage(result));
    // The SQLSTATE follows the message, as "(23505)" for a unique violation; errors raised by
    // libpq itself carry none.
    if (const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE))
        text += QStringLiteral("(%1)").arg(QLatin1String(state));
    return text;
}

// Leaves the connection in pipeline mode with the answers unread, so the caller must read up to
// the synchronisation point and then exit the mode. When a command fails, the server skips what
// follows up to that point, sql included. Parameter types are left for the server to infer.
bool sendAfterCommands(pg_conn *handle, const QByteArrayList &commands, const QByteArray &sql, const QVector<QVariant> &values)
{
    const Parameters parameters(values);
    if (PQenterPipelineMode(handle) != 1)
        return false;
    bool sent = true;
    for (const QByteArray &command : commands)
        sent = sent && PQsendQueryParams(handle, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    return sent
        && PQsendQueryParams(handle, sql.constData(), int(parameters.pointers.size()), nullptr, parameters.pointers.constData(),
                             parameters.lengths.constData(), parameters.formats.constData(), 0)
            == 1
        && PQpipelineSync(handle) == 1;
}

PostgresStatement::~PostgresStatement()
{
    clear();
}

void PostgresStatement::clear()
{
    for (PGresult *part : std::as_const(m_parts))
        PQclear(part);
    m_parts.clear();
    m_firstRows.clear();
    m_rows = 0;
    m_fields.clear();
}

// libpq keeps the single-row mode a query of Qt's driver asked for until a statement is sent outside
// pipeline mode, so the rows may come one result each, before an empty last one.
void PostgresStatement::keep(pg_result *part)
{
    m_parts << part;
    // Parts of one row, one row and none start at rows 0, 1 and 2.
    m_firstRows << m_rows;
    m_rows += PQntuples(part);
}

std::optional<QString> PostgresStatement::run(pg_conn *handle, const QByteArrayList &commands, const QByteArray &sql,
                                              const QVector<QVariant> &values)
{
    clear();
    const bool sent = sendAfterCommands(handle, commands, sql, values);
    std::optional<QString> failure;
    if (!sent)
        failure = QString::fromUtf8(PQerrorMessage(handle));

    // every statement's results end with a null, and the pipeline's with its synchronisation point
    const qsizetype statements = commands.size() + 1;
    // With two commands, rounds 0 and 1 read their answers, round 2 that of sql and round 3 the
    // synchronisation point.
    for (qsizetype i = 0; sent && i <= statements && PQstatus(handle) == CONNECTION_OK; ++i) {
        while (PGresult *result = PQgetResult(handle)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_FATAL_ERROR && !failure)
                failure = failureText(result);
            if (i == statements - 1 && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK || status == PGRES_SINGLE_TUPLE))
                keep(result);
            else
                PQclear(result);
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
    }
    PQexitPipelineMode(handle);
    // A connection can be lost without an error result, so its own message fills in.
    if (PQstatus(handle) != CONNECTION_OK && !failure)
        failure = QString::fromUtf8(PQerrorMessage(handle));
    if (failure) {
        clear();
        return failure;
    }
    const PGresult *first = m_parts.value(0);
    for (int column = 0; first && column < PQnfields(first); ++column) {
        const Oid oid = PQftype(first, column);
        const int modifier = PQfmod(first, column);
        // NUMERIC(p,s) keeps ((p << 16) | s) + 4 as its type modifier
        const int scale = oid == NumericOid && modifier >= 4 ? ((modifier - 4) & 0xffff) : -1;
        m_fields << Field{QString::fromUtf8(PQfname(first, column)), typeOf(oid), scale};
    }
    return std::nullopt;
}

int PostgresStatement::rowsAffected() const
{
    // The command tag is read from the last part; a tag without a count is empty text, which gives
    // 0.
    return m_parts.isEmpty() ? 0 : QByteArray(PQcmdTuples(m_parts.last())).toInt();
}

QVariant PostgresStatement::value(int row, int column) const
{
    // upper_bound finds the first part that starts after the row, and one step back is the part
    // that holds it: with starts 0, 1 and 2, row 1 gives part 1, where it is row 0. The range is
    // not checked, so row and column must exist.
    const qsizetype part = std::upper_bound(m_firstRows.cbegin(), m_firstRows.cend(), row) - m_firstRows.cbegin() - 1;
    const PGresult *result = m_parts.at(part);
    row -= m_firstRows.at(part);
    const Field &field = m_fields.at(column);
    // A NULL comes back as a null variant that still carries the column's type.
    if (PQgetisnull(result, row, column))
        return QVariant(field.type);
    const char *text = PQgetvalue(result, row, column);
    switch (field.type.id()) {
    case QMetaType::Bool:
        return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        // as Qt's driver gives it: a value without sign is unsigned
        if (text[0] == '-')
            return QVariant(QByteArray(text).toLongLong());
        return QVariant(QByteArray(text).toULongLong());
    case QMetaType::Int:
        return QVariant(std::atoi(text));
    case QMetaType::Double:
        return QVariant(doubleOf(text));
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(text), Qt::ISODate));
    case QMetaType::QDateTime:
        return QVariant(dateTimeOf(text));
    case QMetaType::QByteArray: {
        size_t length = 0;
        // Results are asked for in text format, so bytes come escaped. The buffer is libpq's, and
        // the array copies it before PQfreemem.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(value);
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

} // namespace db
