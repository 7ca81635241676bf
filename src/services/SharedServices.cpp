/*
 * Gives the screens small database services and a few string helpers. Each database function
 * builds a local query, sets its statement, binds the values and then opens or executes it, so no
 * state stays in this code between calls. What lasts is in the database: SetEmpresa sets the
 * company that EmpresaCorrente and LogotipoEmpresa later ask for, and ExcluiClausulaIn deletes the
 * rows InsereClausulaIn stored under the same key.
 */
#include "SharedServices.h"

#include "Connection.h"
#include "DataBaseName.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "Query.h"

namespace {

// The engines hand a date-time back either typed or as ISO text.
QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString();
    // The first 19 characters drop any fraction: "2024-03-05 14:07:09.123" is read as 14:07:09.
    // Text with a T between date and time does not match this pattern and goes whole to the ISO
    // parser. If that fails too, the result is an invalid QDateTime, which callers can test with
    // isValid.
    QDateTime result = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!result.isValid())
        result = QDateTime::fromString(text, Qt::ISODateWithMs);
    return result;
}

// Runs a one-row statement and returns its first column, or null when there is no row.
QVariant firstValue(db::Query &query)
{
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}

} // namespace

QDateTime DataHoraServidor()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("SELECT SYSDATE() \"Data\" FROM DUAL"));
    query.open();
    return toDateTime(query.value(QStringLiteral("Data")));
}

QString UsuarioConectado()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select usuario_conectado() \"USER\" from dual"));
    query.open();
    return query.value(QStringLiteral("USER")).toString();
}

int EmpresaCorrente()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select pkg_verta_get_empresa() EMPRESA from dual"));
    query.open();
    return query.value(QStringLiteral("EMPRESA")).toInt();
}

QVariant ValorCampo(const QString &table, const QString &column, const QString &keyColumn, const QString &condition,
                    const QVariant &keyValue)
{
    QStringList lines{QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                      + keyColumn + QStringLiteral(" = :1")};
    // The parentheses keep an OR inside the condition from escaping the key test: without them "A
    // = 1 OR B = 2" would also match rows of other keys.
    if (!condition.isEmpty())
        lines << QStringLiteral("AND (") + condition + QStringLiteral(")");
    db::Query query(db::DataBaseName);
    query.setSql(lines);
    // The key is bound as text even when it is a number, which leaves the conversion to the
    // database. A null key is bound as null, and as an SQL comparison with null is never true, no
    // row is found and the result is null.
    query.setParam(QStringLiteral("1"), keyValue.isNull() ? QVariant() : QVariant(keyValue.toString()));
    return firstValue(query);
}

QVariant ValorConfiguracao(const QString &column)
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM VERTA.CONFIG_VERTA"));
    return firstValue(query);
}

db::Key ProximoValorSequencia(const QString &sequenceName)
{
    // first needs a non-empty list; a list of any other size than 1 has already thrown in the
    // call.
    return ProximosValoresSequencia(sequenceName, 1).first();
}

// Draws the values with one row per nextval. For a count of 3 the recursive table yields n = 1, 2
// and 3, and so three calls; a count of 1 needs no recursion. The count must be at least 1,
// because the recursion starts with one row whatever the limit is.
QList<db::Key> ProximosValoresSequencia(const QString &sequenceName, int count)
{
    const QString name = sequenceName.trimmed();
    QList<db::Key> values;
    try {
        db::Query query(db::DataBaseName);
        // the name travels as a bound value; the engine resolves it to the sequence
        query.setSql(count == 1 ? QStringLiteral("SELECT nextval(:SEQUENCIA) SEQUENCIAL FROM DUAL")
                                : QStringLiteral("WITH RECURSIVE vez (n) AS (SELECT 1 FROM DUAL UNION ALL\n"
                                                 "                           SELECT n + 1 FROM vez WHERE n < :QUANTIDADE)\n"
                                                 "SELECT nextval(:SEQUENCIA) SEQUENCIAL FROM vez"));
        query.setParam(QStringLiteral("SEQUENCIA"), name);
        query.setParam(QStringLiteral("QUANTIDADE"), count);
        for (query.open(); !query.eof(); query.next()) {
            bool ok = false;
            values << query.value(QStringLiteral("SEQUENCIAL")).toLongLong(&ok);
            if (!ok)
                break;
        }
    } catch (const DatabaseFailure &) {
        throw; // the database failed, not the sequence: the user is told the true cause
    } catch (const ModuleError &) {
    }
    // A ModuleError dropped by the empty catch shows up here as a list that is too short, and
    // becomes the message about the missing sequence.
    if (values.size() != count)
        throw ModuleError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    return values;
}

QImage LogotipoEmpresa()
{
    try {
        db::Query query(db::DataBaseName);
        query.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM VERTA_FIS.EMPRESA"),
                                 QStringLiteral(" WHERE CODIGO_EMPRESA = pkg_verta_get_empresa()")});
        const QVariant logo = firstValue(query);
        // fromData returns a null image for bytes it cannot decode, so an unreadable logo looks to
        // the caller just like a missing one.
        if (!logo.isNull())
            return QImage::fromData(logo.toByteArray());
    } catch (const ModuleError &) {
        // no logo is shown rather than a failure
    }
    return {};
}

void InsereClausulaIn(int key, const QVariant &value)
{
    QString column;
    // The type picks both the column and the end of the column list: an int gives "( CHAVE ,
    // NUMERO )". A null value is mapped to UnknownType and, like a type without a case such as
    // LongLong or Bool, throws before any statement is run.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        column = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw ModuleError(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query query(db::DataBaseName);
    query.setSql(QStringList{QStringLiteral("INSERT INTO VERTA.CLAUSULA_IN ( CHAVE , ") + column,
                             QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.setParam(QStringLiteral("CHAVE"), key);
    // bound with its own type: a date stays a date whatever the session's text formats are
    query.setParam(QStringLiteral("DADOS"), value);
    query.exec();
}

// Removes all rows of the key at once, so one call undoes any number of inserts made under it.
void ExcluiClausulaIn(int key)
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("DELETE FROM VERTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.setParam(QStringLiteral("Chave"), key);
    query.exec();
}

// Unlike the ?: operator, this function gets both results already evaluated, so neither argument
// may rely on the condition having been tested first. A null condition counts as false.
QVariant IIf(const QVariant &condition, const QVariant &whenTrue, const QVariant &whenFalse)
{
    return condition.toBool() ? whenTrue : whenFalse;
}

QStringList LeParametrosSessao()
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("select * from verta.verta_session where name like '*BDE*%' order by n_value"));
    QStringList lines;
    for (query.open(); !query.eof(); query.next()) {
        // Stripping the marker turns the name "*BDE*MAX ROWS" with the value "5" into the line
        // "MAX ROWS=5". In the LIKE pattern the asterisks are ordinary characters and only % is a
        // wildcard.
        const QString key = query.value(QStringLiteral("name")).toString().remove(QStringLiteral("*BDE*"));
        lines << key + u'=' + query.value(QStringLiteral("c_value")).toString();
    }
    // Deletes only after the loop has read the rows, so a failure while reading leaves them in
    // place for another call.
    query.setSql(QStringLiteral("delete from verta.verta_session where name like '*BDE*%'"));
    query.exec();
    return lines;
}

void SetEmpresa(db::Key codigoEmpresa)
{
    db::Query query(db::DataBaseName);
    query.setSql(QStringLiteral("SELECT pkg_verta_set_empresa(:empresa) FROM DUAL"));
    query.setParam(QStringLiteral("empresa"), codigoEmpresa);
    // Opening the SELECT is what runs the function; its result is not needed.
    query.open();
}

Permissoes LePermissoes()
{
    db::Query query(db::DataBaseName);
    // A flag that was never set may be null; COALESCE turns it into 0, which means allowed. The
    // result below is filled by position, so its order must stay that of the members of
    // Permissoes.
    query.setSql(QStringLiteral("SELECT COALESCE(pkg_verta_get_no_insert(),0) NO_INSERT, "
                                "COALESCE(pkg_verta_get_no_update(),0) NO_UPDATE, "
                                "COALESCE(pkg_verta_get_no_delete(),0) NO_DELETE from DUAL"));
    query.open();
    // only the value 1 forbids
    return {query.value(QStringLiteral("NO_INSERT")).toInt() == 1, query.value(QStringLiteral("NO_UPDATE")).toInt() == 1,
            query.value(QStringLiteral("NO_DELETE")).toInt() == 1};
}

QString TiraEspacosDireita(const QString &text)
{
    qsizetype end = text.size();
    // Testing end first keeps the index from reaching -1, so a text of spaces only shrinks to an
    // empty one.
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

QString TiraEspacosEsquerda(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.mid(start);
}

QString TiraEspacos(const QString &text)
{
    return TiraEspacosEsquerda(TiraEspacosDireita(text));
}

QString RepeteCaractere(QChar character, int count)
{
    // A count of zero or less gives an empty string, which ZerosEsquerda relies on when the text
    // is already as long as the width or longer.
    return count > 0 ? QString(count, character) : QString();
}

// Surrounding spaces therefore make the result shorter than the width: " 42" with width 5 gets 5 -
// 3 = 2 zeros and becomes "0042". A text longer than the width is trimmed but never cut.
QString ZerosEsquerda(const QString &text, int width)
{
    // the count of zeros comes from the length before trimming
    return RepeteCaractere(u'0', width - int(text.size())) + TiraEspacos(text);
}

QString TrocaCaractere(const QString &text, QChar from, QChar to)
{
    // replace changes the string it is called on, so it works on a copy.
    QString result = text;
    return result.replace(from, to);
}
