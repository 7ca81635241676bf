#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What the statement browser offers for its current statement: which actions are available and what
// the import action reads. No widgets: the browser applies the result to its buttons and menu.
namespace statement {

// The import action reads "I&mportar" (open the import dialog) or "Desfazer I&mportar" (remove an
// imported statement); its width follows the caption.
struct ImportAction
{
    static inline const QString Importar = QStringLiteral("I&mportar");
    static inline const QString DesfazerImportar = QStringLiteral("Desfazer I&mportar");

    QString caption = Importar;
    bool enabled = false;

    bool undoes() const { return caption == DesfazerImportar; }
    int width() const { return undoes() ? 110 : 57; }
};

struct RowRules
{
    bool excluiEnabled = false;
    QString alteraCaption;           // "&Altera", or "Det&alhes" for a reconciled statement
    bool desfazerConciliacaoEnabled = false;
    ImportAction importAction;
};

// The rules when the list's current row changes: situacao and origem of the statement, whether an
// account is shown beside the account field, whether the user may not delete, and the import action
// as it stands (a reconciled statement leaves its caption as it was).
RowRules rowRules(const QString &situacao, const QVariant &origem, bool accountShown, bool noDelete,
                  const ImportAction &current);

// The import action after the list was refreshed: offered on an empty list of a shown account,
// otherwise unavailable, whatever its caption, until the current row next changes.
ImportAction importActionAfterRefresh(bool listEmpty, bool accountShown, const ImportAction &current);

} // namespace statement
