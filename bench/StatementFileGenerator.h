#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Writes statement files of any size in the layouts the import reads, for one account: entries spread
// over the days of May 2024, one in three a credit, every entry with a document number of its own and a
// description that the registers of StatementFileGenerator::registerSql() recognise.
class StatementFileGenerator
{
public:
    enum class Layout { Febraban, OfxWithoutClosingTags, OfxWithClosingTags, Txt };

    // The account the files are for (bank 341: the generic Febraban reader).
    static constexpr int Bank = 341;
    static constexpr int Agency = 123;
    static constexpr const char *AgencyDigit = "5";
    static constexpr qint64 Account = 54321;
    static constexpr const char *AccountDigit = "0";

    static const char *name(Layout layout);
    static bool parse(const QString &name, Layout &layout);
    static QByteArray generate(Layout layout, int entries);

    // Statements that register the account (agency key 1, account key 1), the movement kinds and the
    // histories and rules the generated descriptions need, for a database without them.
    static QStringList registerSql();

    // What entry index gets.
    static QDate dayOf(int index) { return QDate(2024, 5, 1 + index % 28); }
    static bool isCredit(int index) { return index % 3 == 0; }
    static qint64 centsOf(int index) { return (qint64(index) * 7919) % 500000 + 1; }
    static QString descriptionOf(int index);
    static QString documentOf(int index) { return QString::number(index + 1); }
};
