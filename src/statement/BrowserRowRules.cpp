/*
 * Derives the browser's available actions from the statement's status, its origin and whether an
 * account is shown. Both functions are pure: the current import action goes in and its replacement
 * comes out, so the caller must keep the result for the next call.
 */
#include "BrowserRowRules.h"

namespace statement {

RowRules rowRules(const QString &situacao, const QVariant &origem, bool accountShown, bool noDelete,
                  const ImportAction &current)
{
    const bool conciliado = situacao == QLatin1String("C");
    RowRules rules;
    rules.excluiEnabled = !conciliado && !noDelete;
    rules.alteraCaption = conciliado ? QStringLiteral("Det&alhes") : QStringLiteral("&Altera");
    rules.desfazerConciliacaoEnabled = conciliado || situacao == QLatin1String("D");
    rules.importAction = current;
    // Returning before the caption is chosen keeps the previous one, because width() and undoes()
    // both depend on it.
    if (conciliado) {
        rules.importAction.enabled = false;
        return rules;
    }
    if (accountShown)
        rules.importAction.caption = origem.toString() == QLatin1String("A") ? ImportAction::DesfazerImportar : ImportAction::Importar;
    rules.importAction.enabled = accountShown;
    return rules;
}

ImportAction importActionAfterRefresh(bool listEmpty, bool accountShown, const ImportAction &current)
{
    if (listEmpty && accountShown)
        return {ImportAction::Importar, true};
    return {current.caption, false};
}

} // namespace statement
