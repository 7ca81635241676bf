/*
 * Converts values on their way to and from the database and maps the session's private tables, by
 * engine. One immutable Dialect exists per engine, and Dialect::of picks it by the connection's
 * driver name. Bound values pass through toBindValue, while fromColumn and declaredTypeId rebuild
 * date types that SQLite has no storage class for. Values that no rule covers pass through
 * unchanged.
 */
#include "Dialect.h"

#include "Cents.h"
#include "ModuleError.h"

#include <QDate>
#include <QDateTime>

namespace db {

Dialect::Dialect(Engine engine) : m_engine(engine)
{
    const QString schema = engine == Engine::Sqlite ? QStringLiteral("temp.") : QStringLiteral("pg_temp.");
    for (const char *qualified : {"VERTA_FIN.TEMP_EXTRATO_BANCARIO", "VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO",
                                  "VERTA_FIN.TEMP_ARQUIVO_EXTRATO_BANCARIO", "VERTA.CLAUSULA_IN"}) {
        const QString name = QString::fromLatin1(qualified);
        // Only the part after the first dot is kept: VERTA.CLAUSULA_IN becomes temp.clausula_in on
        // SQLite and pg_temp.clausula_in on PostgreSQL.
        m_privateTables.insert(name, schema + name.section(u'.', 1).toLower());
    }
}

const Dialect &Dialect::of(const QSqlDatabase &database)
{
    // Local statics are built once, even with several threads, and last until the program ends, so
    // callers may keep the reference.
    static const Dialect sqlite(Engine::Sqlite);
    static const Dialect postgres(Engine::Postgres);
    const QString driver = database.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return sqlite;
    if (driver == QLatin1String("QPSQL"))
        return postgres;
    throw ModuleError(QStringLiteral("Banco de dados não suportado: %1").arg(driver));
}

QVariant Dialect::toBindValue(const QVariant &value) const
{
    if (value.isNull())
        return value;
    if (value.metaType() == QMetaType::fromType<Cents>()) {
        // PostgreSQL gets the exact decimal; SQLite keeps NUMERIC values as the nearest double anyway
        // and would compare text with numbers as text
        const Cents amount = value.value<Cents>();
        return m_engine == Engine::Postgres ? QVariant(amount.toDecimalText()) : QVariant(amount.toUnits());
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Milliseconds are written only when there are some, so a whole second such as 10:30:00
        // gets no ".000", which would make it differ as text from the same moment stored without
        // it.
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QVariant Dialect::fromColumn(const QVariant &raw, const QByteArray &declaredType) const
{
    // Only SQLite text from a column with a declared type is converted; numbers, nulls and
    // expression results stay as read.
    if (m_engine != Engine::Sqlite || raw.isNull() || raw.typeId() != QMetaType::QString || declaredType.isEmpty())
        return raw;
    const QByteArray type = declaredType.toUpper();
    const QString text = raw.toString();
    // This test has to precede the one for DATE: DATETIME also starts with DATE and would lose its
    // time there.
    if (type.startsWith("TIMESTAMP") || type.startsWith("DATETIME")) {
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : raw;
    }
    if (type.startsWith("DATE")) {
        // The first ten characters are the date, so "2024-03-05 00:00:00" in a DATE column still
        // parses. Text that is no date is returned raw rather than lost.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : raw;
    }
    return raw;
}

int Dialect::declaredTypeId(int driverTypeId, const QByteArray &declaredType) const
{
    if (m_engine == Engine::Sqlite) {
        // without a declaration (an expression) SQLite's driver guesses from the first value or says text
        const QByteArray type = declaredType.toUpper();
        // Returning here keeps the driver's guess from reaching the switch below.
        if (type.isEmpty())
            return QMetaType::UnknownType;
        if (type.startsWith("TIMESTAMP") || type.startsWith("DATETIME"))
            return QMetaType::QDateTime;
        if (type.startsWith("DATE"))
            return QMetaType::QDate;
    }
    switch (driverTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return driverTypeId;
    // Text and other types count as not declared, leaving the caller to decide by other means.
    default:
        return QMetaType::UnknownType;
    }
}

} // namespace db
