/*
 * Checks the rules that enable and caption the actions of a statement list. The first test passes
 * one statement per table row to rowRules() and compares the answer with the expected fields; the
 * second checks importActionAfterRefresh(), which depends on whether the list is empty and an
 * account is shown. Both functions take the import action as it was before, because in some cases
 * its caption survives.
 */
#include "BrowserRowRules.h"

#include <gtest/gtest.h>

using statement::ImportAction;

namespace {

struct Row
{
    const char *name;
    QString situacao;
    QVariant origem;
    bool accountShown;
    bool noDelete;
    ImportAction before;
    // expected
    bool exclui;
    QString altera;
    bool desfazerConciliacao;
    ImportAction importAction;
};

const ImportAction Offered{ImportAction::Importar, true};
const ImportAction Undo{ImportAction::DesfazerImportar, true};
const ImportAction UndoUnavailable{ImportAction::DesfazerImportar, false};
const ImportAction ImportUnavailable{ImportAction::Importar, false};

TEST(BrowserRowRulesTest, CurrentStatementDecidesTheActions)
{
    // An open or divergent statement of a shown account sets the import action by origin: typed (M
    // or null) offers the import, imported (A) the undo. A reconciled one (C), or no account,
    // keeps the previous caption and disables it, as when Undo becomes UndoUnavailable.
    const Row rows[] = {
        {"typed open", "A", "M", true, false, UndoUnavailable, true, "&Altera", false, Offered},
        {"typed with a null origin", "A", QVariant(), true, false, Undo, true, "&Altera", false, Offered},
        {"imported open", "A", "A", true, false, ImportUnavailable, true, "&Altera", false, Undo},
        {"imported divergent", "D", "A", true, false, Offered, true, "&Altera", true, Undo},
        {"reconciled keeps the caption", "C", "A", true, false, Offered, false, "Det&alhes", true, ImportUnavailable},
        {"reconciled typed", "C", "M", true, false, Undo, false, "Det&alhes", true, UndoUnavailable},
        {"no account shown", "A", "A", false, false, Offered, true, "&Altera", false, ImportUnavailable},
        {"user may not delete", "D", "M", true, true, Offered, false, "&Altera", true, Offered},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const statement::RowRules rules = statement::rowRules(row.situacao, row.origem, row.accountShown, row.noDelete, row.before);
        EXPECT_EQ(rules.excluiEnabled, row.exclui);
        EXPECT_EQ(rules.alteraCaption, row.altera);
        EXPECT_EQ(rules.desfazerConciliacaoEnabled, row.desfazerConciliacao);
        EXPECT_EQ(rules.importAction.caption, row.importAction.caption);
        EXPECT_EQ(rules.importAction.enabled, row.importAction.enabled);
    }
}

TEST(BrowserRowRulesTest, RefreshOffersTheImportOnlyOnAnEmptyListOfAShownAccount)
{
    const ImportAction emptyList = statement::importActionAfterRefresh(true, true, UndoUnavailable);
    EXPECT_EQ(emptyList.caption, ImportAction::Importar);
    EXPECT_TRUE(emptyList.enabled);

    // With rows in the list the caption stays and the action is disabled: Undo becomes
    // UndoUnavailable.
    const ImportAction listed = statement::importActionAfterRefresh(false, true, Undo);
    EXPECT_EQ(listed.caption, ImportAction::DesfazerImportar);
    EXPECT_FALSE(listed.enabled);

    EXPECT_FALSE(statement::importActionAfterRefresh(true, false, Offered).enabled);
}

} // namespace
