/*
 * Links a statement file to the one imported before it for the same account. balanceChain finds
 * the latest earlier import, statedClosingOf reads the closing balance out of its stored bytes,
 * and the result pairs that figure with the opening balance of the new file. Whenever one of the
 * two is unavailable there is no chain, and no error either.
 */
#include "BalanceChain.h"

#include "FebrabanFile.h"
#include "InconsistencyRules.h"
#include "ModuleError.h"
#include "Query.h"
#include "ReaderTraits.h"
#include "StagingQuery.h"
#include "YMOFXReader.h"

#include <QTemporaryFile>

namespace importer {

QString BalanceChain::warning() const
{
    return QStringLiteral("O saldo inicial deste arquivo (%1) difere do saldo final do extrato importado de %2 (%3): falta um "
                          "arquivo entre eles?")
        .arg(amountText(opening), shortDateText(previousDay), amountText(previousClosing));
}

std::optional<Cents> statedClosingOf(const QByteArray &file)
{
    // Only the tag written wholly in capitals or wholly in small letters marks an OFX file; all
    // other content is read as Febraban.
    if (file.contains("<OFX>") || file.contains("<ofx>")) {
        // the reader reads files by their names
        QTemporaryFile copy;
        // The flush matters because the reader opens the copy by name and would miss bytes still
        // in the buffer. The copy is removed when it goes out of scope, after the reading is done.
        if (!copy.open() || copy.write(file) != file.size() || !copy.flush())
            return std::nullopt;
        TYMOFXReader reader;
        reader.setOFXFile(copy.fileName());
        try {
            reader.Process(QString(), 0);
        } catch (const ModuleError &) {
            return std::nullopt; // a file stored before its refusals were as strict states nothing usable
        }
        return reader.LedgerBalance();
    }
    // The stored bytes don't tell which reader imported them, so the standard Febraban columns are
    // assumed.
    FebrabanFile febraban(file, ReaderTraits::of(ReaderKind::PadraoFebraban).febrabanColumns);
    try {
        if (!febraban.readBalances())
            return std::nullopt;
    } catch (const ModuleError &) {
        return std::nullopt;
    }
    return febraban.stated().statedClosing;
}

std::optional<BalanceChain> balanceChain(db::Connection &connection, db::Key account, const QDate &firstDay,
                                         const std::optional<StatedBalances> &stated)
{
    // Without a stated opening balance there is nothing to compare, and the query is spared.
    if (!stated || !stated->opening)
        return std::nullopt;
    // Takes the newest day strictly before firstDay that has rows of origin 'A', and on that day
    // the row with the highest id. With such rows on the 5th and 7th and a file starting on the
    // 10th, the 7th is used; rows of the 10th itself don't count.
    db::Query previous(connection, QStringLiteral("SELECT e.DATA_MOVIMENTO, e.ARQUIVO_IMPORTADO FROM VERTA_FIN.EXTRATO_BANCARIO e\n"
                                                  "WHERE e.SEQUENCIAL_CONTA_CORRENTE = :CONTA AND e.ORIGEM = 'A'\n"
                                                  "  AND e.DATA_MOVIMENTO = (SELECT MAX(p.DATA_MOVIMENTO)\n"
                                                  "                            FROM VERTA_FIN.EXTRATO_BANCARIO p\n"
                                                  "                           WHERE p.SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                                                  "                             AND p.ORIGEM = 'A' AND p.DATA_MOVIMENTO < :DIA)\n"
                                                  "ORDER BY e.ID_EXTRATO_BANCARIO DESC"));
    previous.setParam(QStringLiteral("CONTA"), account);
    previous.setParam(QStringLiteral("DIA"), firstDay);
    previous.open();
    // Either the account has no earlier import, or the chosen row holds no file; older rows aren't
    // tried instead.
    if (previous.eof() || previous.value(1).isNull())
        return std::nullopt;
    const std::optional<Cents> closing = statedClosingOf(previous.value(1).toByteArray());
    if (!closing)
        return std::nullopt;
    // Both balances are handed back even when they agree; no comparison is made here.
    return BalanceChain{dateOf(previous.value(0)), *closing, *stated->opening};
}

} // namespace importer
