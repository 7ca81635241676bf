#pragma once

#include <QStringList>

// The reading queries of the statement screens, as lines of text (the framework edits the lines
// around the filter and sort markers of the list).
namespace statement {

// The companies offered: those with finance parameters that the user may work with. Columns
// CODIGO_EMPRESA, RAZAO_SOCIAL ("(" + code as two digits after a sign position, or "###" above 99 + ") " + name)
// and BLOQUEAR_ALTERACAO_EXTRATO_IMP (null read as 0); ordered by the text shown.
QStringList companyListSql();

// The selected account with its agency and bank, only while it is active (:SEQUENCIAL_CONTA_CORRENTE).
QStringList accountDetailsSql();

// The statements of one account in a period, both ends included (:SEQUENCIAL_CONTA_CORRENTE,
// :DATA_INICIAL, :DATA_FINAL), one row each with its item count and debit and credit totals.
// The outer level carries the filter and sort markers.
QStringList statementListSql();

// The items of one statement for the conference report (:id_extrato_bancario); items without a
// movement kind are left out.
QStringList statementReportItemsSql();

// The items of one statement on the entry screen (:ID_EXTRATO_BANCARIO); an item whose history or
// movement kind does not exist is not listed.
QStringList itemListSql();

} // namespace statement
