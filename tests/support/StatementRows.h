#pragma once

#include "TestDatabase.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Rows of the registers and statement tables, written plainly for the tests of the statement screens.
namespace testsupport {

class StatementRows
{
public:
    explicit StatementRows(TestDatabase &database) : m_database(database) {}

    // A company with finance parameters that every user may work with.
    void company(int code, const QString &name, const QVariant &bloquearImportados = 0);
    void bank(int code, const QString &name);
    void agency(int sequencial, int bank, const QString &code, const QString &name);
    void account(int sequencial, int agency, const QString &number, const QString &name, int company, const QString &ativa = QStringLiteral("S"));
    void kind(const QString &code, const QVariant &tipo);
    void history(int code, const QString &description, const QString &kind);
    void statement(int id, int account, const QDate &day, const QString &situacao = QStringLiteral("A"),
                   const QVariant &origem = QStringLiteral("M"));
    void item(int id, int statement, int history, const QString &kind, const QVariant &valor,
              const QVariant &origem = QVariant());

    // Company 1 with bank 341, agency 10 and active account 100 ("54321"), the kinds DEB (debit),
    // CRE (credit) and XXX (no type), and the history 1 of kind DEB.
    void basicAccount();

private:
    TestDatabase &m_database;
};

} // namespace testsupport
