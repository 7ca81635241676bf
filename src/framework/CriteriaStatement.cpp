/*
 * Turns typed criteria into SQL conditions with bound values. The constructor takes a copy of the
 * query's lines and fields; build() starts from that copy each time, cuts off the old filter and
 * the sort, and adds one line per criterion. For each line valuePart() shapes the right-hand side,
 * typedValue() converts the text to the field's class and newParameter() registers the result.
 * text(), trialText() and values() are meant to be read after build() has returned Built, since a
 * failed build leaves its conditions incomplete.
 */
#include "CriteriaStatement.h"

#include "SqlMarkers.h"
#include "SqlText.h"

#include <QDate>
#include <QLocale>

namespace {

// Ties the operator word of a criterion to its SQL and tells on which sides of the value a % is
// put: CONTENDO turns ABC into %ABC%, INICIADO into ABC%.
struct Operator
{
    const char *keyword;
    const char *sql;
    bool leadingWildcard;
    bool trailingWildcard;
};

const Operator Operators[] = {
    {"IGUAL", "=", false, false},
    {"MAIOR", ">", false, false},
    {"MAIOR IGUAL", ">=", false, false},
    {"MENOR", "<", false, false},
    {"MENOR IGUAL", "<=", false, false},
    {"DIFERENTE", "<>", false, false},
    {"INICIADO", "LIKE", false, true},
    {"FINALIZADO", "LIKE", true, false},
    {"CONTENDO", "LIKE", true, true},
    {"ENTRE", "BETWEEN", false, false},
    {"NULO", "IS NULL", false, false},
    {"DENTRO", "IN", false, false},
};

// The match is exact, case and inner spaces included; an unknown word gives null, which build()
// reports as InvalidCriterion.
const Operator *operatorNamed(const QString &keyword)
{
    for (const Operator &candidate : Operators)
        if (keyword == QLatin1String(candidate.keyword))
            return &candidate;
    return nullptr;
}

bool isDateClass(db::FieldType type)
{
    return type == db::FieldType::Date || type == db::FieldType::DateTime;
}

// A field whose values are not known yet (no row read) is compared as text.
bool isTextClass(db::FieldType type)
{
    return type == db::FieldType::Text || type == db::FieldType::Unknown;
}

// The second format takes days and months without a leading zero, such as 5/3/2024. Text that fits
// neither, empty text included, gives an invalid date.
QDate dateTyped(const QString &text)
{
    for (const QString &format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return {};
}

} // namespace

CriteriaStatement::CriteriaStatement(const db::DataSet &table)
    : m_lines(table.sql())
{
    for (int i = 0; i < table.fieldCount(); ++i)
        m_fields.push_back({table.fieldName(i), table.fieldType(i)});
}

// The pointer leads into m_fields, which is filled in the constructor and not changed afterwards.
const CriteriaStatement::Field *CriteriaStatement::fieldNamed(const QString &name) const
{
    for (const Field &field : m_fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

QString CriteriaStatement::newParameter(const QVariant &value)
{
    // Counting starts after the values held so far and skips names the query uses itself: if the
    // kept text already has FILTRO_1, the first value becomes FILTRO_2 and the next FILTRO_3.
    QString name;
    for (int n = int(m_values.size()) + 1; name.isEmpty() || m_takenNames.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("FILTRO_%1").arg(n);
    m_takenNames << name;
    m_values.insert(name, value);
    return u':' + name;
}

CriteriaStatement::Outcome CriteriaStatement::build(const QVector<Criterion> &criteria)
{
    m_values.clear();
    m_conditions = m_lines;
    m_sort.clear();
    // The sort is cut off before the filter, because the filter is erased from its marker to the
    // end and would take the sort with it.
    const int order = sqlmarkers::lastLineContaining(m_conditions, sqlmarkers::OrderByMarker);
    if (order > 0) {
        m_sort = m_conditions.mid(order);
        m_conditions.erase(m_conditions.begin() + order, m_conditions.end());
    }
    const int where = sqlmarkers::lastLineContaining(m_conditions, sqlmarkers::WhereMarker);
    if (where > 0)
        m_conditions.erase(m_conditions.begin() + where, m_conditions.end());
    // Names are collected after the old filter is gone, so its parameters are free to be used
    // again, while those of the kept conditions and of the sort stay reserved.
    m_takenNames = db::parseNamedParameters((m_conditions + m_sort).join(u'\n')).names;

    m_criteria = int(criteria.size());
    bool valid = true;
    for (int i = 0; i < criteria.size(); ++i) {
        const Criterion &criterion = criteria.at(i);
        if (i == 0)
            m_conditions << sqlmarkers::WhereMarker << QStringLiteral("WHERE ");
        QString connector;
        if (i > 0) {
            const QString typed = criterion.conector.trimmed();
            if (typed == QLatin1String("E"))
                connector = QStringLiteral("AND");
            else if (typed == QLatin1String("OU"))
                connector = QStringLiteral("OR");
            else
                valid = false;
        }
        const QString operador = criterion.operador.trimmed();
        const Operator *op = operatorNamed(operador);
        const Field *field = fieldNamed(criterion.campo.trimmed());
        if (!op || !field) {
            // A bad criterion doesn't end the loop: a later row with an invalid date still makes
            // the whole result InvalidDate.
            valid = false;
            continue;
        }
        QString part;
        const Outcome outcome = valuePart(*field, operador, criterion, part);
        if (outcome == Outcome::InvalidDate)
            return outcome;
        valid = valid && outcome == Outcome::Built;
        // No typed text enters the SQL here: the name is the query's own spelling of the field,
        // the operator comes from the table and part holds parameter names. On the first line the
        // connector is empty.
        m_conditions << connector + QStringLiteral("  ") + sqlmarkers::quotedName(field->name) + u' '
                            + QLatin1String(op->sql) + u' ' + part;
    }
    return valid ? Outcome::Built : Outcome::InvalidCriterion;
}

CriteriaStatement::Outcome CriteriaStatement::valuePart(const Field &field, const QString &operador,
                                                       const Criterion &criterion, QString &part)
{
    // The dereference relies on build() having checked the operator first.
    const Operator &op = *operatorNamed(operador);
    if (operador == QLatin1String("NULO"))
        return Outcome::Built;
    // Each item becomes a parameter of its own: "10, 20" gives (:FILTRO_1, :FILTRO_2). The comma
    // always separates, so an item can't hold a decimal comma, and an empty item is refused on
    // date and number fields.
    if (operador == QLatin1String("DENTRO")) {
        QStringList placeholders;
        for (const QString &item : criterion.valor1.split(u',')) {
            QVariant value;
            const Outcome outcome = typedValue(field, item.trimmed(), value);
            if (outcome != Outcome::Built)
                return outcome;
            placeholders << newParameter(value);
        }
        part = u'(' + placeholders.join(QStringLiteral(", ")) + u')';
        return Outcome::Built;
    }

    const bool like = op.leadingWildcard || op.trailingWildcard;
    QString text = criterion.valor1.trimmed();
    // The typed text is treated before the operator's own % signs are added, so that those keep
    // working as wildcards.
    if (like && isTextClass(field.type))
        text = sqlmarkers::literalForLike(text);
    if (op.leadingWildcard)
        text.prepend(u'%');
    if (op.trailingWildcard)
        text.append(u'%');
    QVariant value;
    Outcome outcome = typedValue(field, text, value);
    if (outcome != Outcome::Built)
        return outcome;
    part = newParameter(value);
    if (like)
        part += sqlmarkers::LikeEscape;
    // ENTRE takes both values and yields ":FILTRO_1 AND :FILTRO_2"; the upper one is converted by
    // the same rules as the lower.
    if (operador == QLatin1String("ENTRE")) {
        QVariant upper;
        outcome = typedValue(field, criterion.valor2.trimmed(), upper);
        if (outcome != Outcome::Built)
            return outcome;
        part += QStringLiteral(" AND ") + newParameter(upper);
    }
    return Outcome::Built;
}

CriteriaStatement::Outcome CriteriaStatement::typedValue(const Field &field, const QString &text, QVariant &value) const
{
    if (isTextClass(field.type)) {
        value = text;
        return Outcome::Built;
    }
    if (isDateClass(field.type)) {
        const QDate date = dateTyped(text);
        if (!date.isValid())
            return Outcome::InvalidDate;
        value = field.type == db::FieldType::DateTime ? QVariant(date.startOfDay()) : QVariant(date);
        return Outcome::Built;
    }
    static const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
    bool ok = false;
    // Whole numbers are tried first, as a double would round large ones such as 9007199254740993.
    const qlonglong whole = brazilian.toLongLong(text, &ok);
    if (ok) {
        value = whole;
        return Outcome::Built;
    }
    // Brazilian notation goes before the C locale: "1,5" is 1.5 and "1.500" has already been read
    // as 1500, while "1.5", wrongly grouped for Brazil, is read by the C locale as 1.5.
    double number = brazilian.toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return Outcome::InvalidCriterion;
    value = number;
    return Outcome::Built;
}

QStringList CriteriaStatement::trialText() const
{
    // build() writes a WHERE line only when there are criteria, so without them the added clause
    // must bring the keyword itself.
    return m_conditions + QStringList{m_criteria > 0 ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0")};
}
