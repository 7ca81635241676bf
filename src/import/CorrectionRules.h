#pragma once

#include "RememberedCorrection.h"

#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class Connection;
struct WriteLock;
}

namespace importer {

// The correspondence rules that remembered corrections become: rows of VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO, the
// same the ERP's bank register writes (so the register shows, changes and removes them), with the credit and debit
// histories of the rule that recognises the corrected text and ATUALIZA_EXTRATO 1.
class CorrectionRules
{
public:
    explicit CorrectionRules(db::Connection &connection);

    // Why the correction cannot be remembered, in the user's words; nothing when it can. Refused: without the
    // session's insert permission; a corrected text no rule of the bank recognises; a text that already has a rule
    // of the bank, or among pending (an existing rule is never overwritten); a beginning that would also capture a
    // text another rule of the bank recognises with other histories.
    std::optional<QString> refusal(const RememberedCorrection &correction,
                                   const QVector<RememberedCorrection> &pending = {});

    // Writes the rules that are still allowed, in the transaction open on the connection, which must hold
    // rulesLock() of their banks; what was written.
    QVector<RememberedCorrection> write(const QVector<RememberedCorrection> &corrections);

    // The lock of a bank's rules: two workstations never both add a rule for one text.
    static db::WriteLock rulesLock(qint64 bank);

private:
    struct Histories
    {
        QVariant credit;
        QVariant debit;
    };
    std::optional<Histories> historiesOf(qint64 bank, const QString &text);
    // The text of a rule of the bank that recognises a text the beginning also captures, with other histories.
    std::optional<QString> capturedText(const RememberedCorrection &correction, const Histories &histories);

    db::Connection &m_connection;
};

} // namespace importer
