/*
 * Lets gtest print a QString in quotes and an Inconsistency as six fields between braces; gtest
 * finds PrintTo by argument-dependent lookup, so each overload sits in the namespace of its type.
 */
#pragma once

#include "Inconsistency.h"

#include <QString>
#include <ostream>

// Readable values in the import tests' failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace importer {

inline void PrintTo(const Inconsistency &row, std::ostream *out)
{
    *out << '{' << row.tipo.toStdString() << " | " << row.erro.toStdString() << " | " << row.solucao.toStdString() << " | "
         << row.historico.toStdString() << " | " << row.numeroDocumento.toStdString() << " | "
         << row.dataMovimento.toString(Qt::ISODate).toStdString() << '}';
}

} // namespace importer
