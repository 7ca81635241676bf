#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Writes statement files of any size in the layouts the import reads, for one account: entries spread
// over the days of May 2024, one in three a credit, every entry with a document number of its own and a
// description that the registers of StatementFileGenerator::registerSql() recognise.
//
// Beside them the workload of a user's account (FebrabanPrefixRules, FebrabanNoRule): Febraban 240
// for the generic reader, the entries of WorkloadDays days in the order of their days, some 110
// descriptions that repeat (14 kinds of entry, each with one of 8 names), one in five without a document
// number (all zeros), amounts from 1.00 to 50,000.00. Its registers hold one prefix rule for every
// initial letter and digit, or, for FebrabanNoRule, none: every entry is then an inconsistency.
class StatementFileGenerator
{
public:
    enum class Layout { Febraban, OfxWithoutClosingTags, OfxWithClosingTags, Txt, FebrabanPrefixRules, FebrabanNoRule };

    // The account the files are for (bank 341: the generic Febraban reader).
    static constexpr int Bank = 341;
    static constexpr int Agency = 123;
    static constexpr const char *AgencyDigit = "5";
    static constexpr qint64 Account = 54321;
    static constexpr const char *AccountDigit = "0";

    static const char *name(Layout layout);
    static bool parse(const QString &name, Layout &layout);
    static QByteArray generate(Layout layout, int entries);
    // The workload's file with its entries spread over the first `days` days of May 2024.
    static QByteArray generateWorkload(int entries, int days);
    static constexpr int WorkloadDays = 30;

    // Statements that register the account (agency key 1, account key 1), the movement kinds and the
    // histories and the rules of the layout's files, for a database without them.
    static QStringList registerSql(Layout layout = Layout::Febraban);

    // What entry index gets.
    static QDate dayOf(int index) { return QDate(2024, 5, 1 + index % 28); }
    static bool isCredit(int index) { return index % 3 == 0; }
    static qint64 centsOf(int index) { return (qint64(index) * 7919) % 500000 + 1; }
    static QString descriptionOf(int index);
    static QString documentOf(int index) { return QString::number(index + 1); }
};
