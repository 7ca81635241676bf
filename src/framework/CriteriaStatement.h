#pragma once

#include "DataSet.h"

#include <QStringList>
#include <QVariantHash>
#include <QVector>

// One row of a criteria set, as typed.
struct Criterion
{
    QString conector; // "E" or "OU"; ignored on the first criterion
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

// A query's text rewritten with filter criteria. The previous filter (from the last WHERE marker on)
// gives way to the marker, "WHERE " and one line per criterion; the sort (from the last ORDER BY
// marker on) is kept apart and goes back after them. Field names are accepted only when they are
// fields of the query, and every value is bound as a parameter typed by the field's class: text as
// it stands, dates in dd/mm/yyyy, anything else as a number.
class CriteriaStatement
{
public:
    enum class Outcome { Built, InvalidDate, InvalidCriterion };

    // table: the query being filtered, open, so that its fields and their classes are known.
    explicit CriteriaStatement(const db::DataSet &table);

    Outcome build(const QVector<Criterion> &criteria);

    // The filtered text: conditions, then the sort.
    QStringList text() const { return m_conditions + m_sort; }
    // The conditions with a clause that selects nothing, to try the text out.
    QStringList trialText() const;
    // The values of the criteria, by parameter name.
    const QVariantHash &values() const { return m_values; }

private:
    struct Field
    {
        QString name;
        db::FieldType type;
    };
    const Field *fieldNamed(const QString &name) const;
    QString newParameter(const QVariant &value);
    // The value part of one comparison; Outcome::Built when every value fits the field.
    Outcome valuePart(const Field &field, const QString &operador, const Criterion &criterion, QString &part);
    Outcome typedValue(const Field &field, const QString &text, QVariant &value) const;

    QStringList m_lines;
    QStringList m_takenNames;
    QVector<Field> m_fields;
    QStringList m_conditions;
    QStringList m_sort;
    QVariantHash m_values;
    int m_criteria = 0;
};
