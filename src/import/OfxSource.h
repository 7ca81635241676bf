#pragma once

#include "Cents.h"
#include "StatementEntry.h"
#include "StatementSource.h"
#include "YMOFXReader.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Query;
}

namespace importer {

using db::Cents;

struct ImportRequest;

// The account pieces cut from an OFX file's account identifier.
struct OfxAccount
{
    qint64 numero = 0;
    QString digito;
    QString agenciaConta; // agency and account as one text, for banks that send them together

    // Throws ModuleError when the part that must be a number is not one.
    static OfxAccount cut(const QString &accountId, qint64 bank);
};

// The OFX reader of the import sequence: the file is parsed once; a file that is not a current-account
// statement is refused; the transaction types become movement kinds, whose types give the file's
// totals; the account is resolved against the register; every row is tested against the staging columns
// before the staging tables are touched.
class OfxSource : public StatementSource
{
public:
    OfxSource(db::Connection &connection, const ImportRequest &request);
    ~OfxSource() override;

    std::optional<QString> readFile() override;
    qint64 entryCount() const override;
    void stageEntries(StagingTables &staging) override;
    std::optional<StatedBalances> statedBalances() const override;
    QVector<RepeatedTransaction> repeatedTransactions() const override;

    // The movement-kind code of a transaction and its amount: OTHER and XFER become DEB or CRE by
    // the sign, with the amount made positive.
    struct Movement
    {
        QString code;
        Cents amount;
    };
    static Movement movementOf(const TOFXItem &item);

private:
    std::optional<QString> kindType(const QString &code);
    void checkEntries();
    StatementEntry entryOf(const TOFXItem &item);
    // The entries of the period's items, built one at a time.
    void forEachEntry(const std::function<void(const StatementEntry &)> &take);
    qint64 bank() const;
    void resolveAccount(StatementEntry &entry);

    db::Connection &m_connection;
    const ImportRequest &m_request;
    TYMOFXReader m_reader;
    std::unique_ptr<db::Query> m_kindQuery;
    QHash<QString, std::optional<QString>> m_kindTypes; // code -> TIPO, none when not registered
    Cents m_debit;
    Cents m_credit;
    std::optional<StatementEntry> m_account; // the resolved account, the same for every entry
    FileBalances m_balances;
};

} // namespace importer
