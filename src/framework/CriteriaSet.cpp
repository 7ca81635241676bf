/*
 * Builds a row set with no table behind it: the select gives the columns but no rows, and cached
 * updates with comment-only statements let rows be edited in memory. copy() carries rows from one
 * open data set to another, pairing fields by position.
 */
#include "CriteriaSet.h"

#include "UpdateSql.h"

CriteriaSet::CriteriaSet(QObject *parent) : db::DataSet(parent)
{
    // The blank literals give each column its name and a text type.
    setSql(QStringList{
        QStringLiteral("select"),
        QStringLiteral("'  ' as CONECTOR,"),
        QStringLiteral("'                              ' as CAMPO,"),
        QStringLiteral("'               ' as OPERADOR,"),
        QStringLiteral("'                                        ' as VALOR1,"),
        QStringLiteral("'                                        ' as VALOR2"),
        QStringLiteral("from dual"),
        QStringLiteral("where 1 = 0"),
    });
    auto *updates = new db::UpdateSql(this);
    updates->setObjectName(QStringLiteral("Upd_Criterio"));
    updates->setModifySql({QStringLiteral("/* inserido para permitir alterar */")});
    updates->setInsertSql({QStringLiteral("/* inserido para permitir inserir */")});
    updates->setDeleteSql({QStringLiteral("/* inserido para permitir excluir */")});
    setUpdateSql(updates);
    setCachedUpdates(true);
}

void CriteriaSet::copy(db::DataSet &source, db::DataSet &destination)
{
    destination.close();
    destination.open();
    // The smaller count keeps both field lookups in range: with 5 and 3 fields, the first 3 are
    // copied.
    const int columns = std::min(source.fieldCount(), destination.fieldCount());
    for (source.first(); !source.eof(); source.next()) {
        destination.append();
        for (int column = 0; column < columns; ++column)
            destination.setValue(destination.fieldName(column), source.value(source.fieldName(column)));
        destination.post();
    }
}
