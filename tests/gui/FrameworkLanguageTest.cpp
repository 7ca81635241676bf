/*
 * Checks that a change of language reaches dialogs already open, dialogs created later and the
 * string tables. The tests that switch keep a LanguageDispatcher on the stack, set a number on it
 * and read the captions back by object name. The dispatcher's lifetime matters: once it is
 * destroyed the captions return to Portuguese, so a language set in one test does not reach the
 * next.
 */
#include "LanguageDispatcher.h"
#include "StringTable.h"
#include "TF_Print_Form5.h"
#include "TF_Single_Form5.h"
#include "TFilter5.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A button that is not found gives a marker text instead of a null access, so the comparison fails
// readably and the test goes on.
QString buttonText(const QWidget &dialog, const char *name)
{
    const auto *button = dialog.findChild<QToolButton *>(name);
    return button ? button->text() : QStringLiteral("<missing>");
}

TEST(LanguageDispatcherTest, ThreeLanguagesPortugueseActive)
{
    LanguageDispatcher dispatcher;
    EXPECT_EQ(LanguageDispatcher::languageNames(), QStringList({"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
}

TEST(LanguageDispatcherTest, LiveDialogsSwitchAtOnce)
{
    LanguageDispatcher dispatcher;
    TF_Single_Form5 single;
    TFilter5 filter;
    TF_Print_Form5 print;
    single.show();
    filter.show();
    print.show();

    // Portuguese comes last although it is the language at the start, so each step is a real
    // change: 1 to 3, 3 to 2, 2 to 1.
    const struct
    {
        int language;
        QString sair, ok, cancela, visualiza, imprime;
    } cases[] = {
        {3, "E&xit", "&OK", "&Cancel", "&Preview", "&Print"},
        {2, "&Salir", "&OK", "&Cancela", "&Visualiza", "&Imprime"},
        {1, "&Sair", "&OK", "&Cancela", "&Visualiza", "&Imprime"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(dispatcher.activeLanguage(), c.language);
        EXPECT_EQ(buttonText(single, "B_Sair"), c.sair);
        EXPECT_EQ(single.findChild<QAction *>("Sair1")->text(), c.sair);
        EXPECT_EQ(buttonText(filter, "SpeedButton2"), c.ok);
        EXPECT_EQ(buttonText(filter, "SpeedButton1"), c.cancela);
        EXPECT_EQ(buttonText(print, "B_Visualiza"), c.visualiza);
        EXPECT_EQ(buttonText(print, "B_Imprime"), c.imprime);
        EXPECT_EQ(buttonText(print, "B_Sair"), c.sair);
    }
}

TEST(LanguageDispatcherTest, DialogCreatedAfterTheSwitchStartsTranslated)
{
    LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(LanguageDispatcher::English);
    TFilter5 filter;
    EXPECT_EQ(buttonText(filter, "SpeedButton1"), "&Cancel");
}

TEST(LanguageDispatcherTest, UnknownNumberShowsPortuguese)
{
    LanguageDispatcher dispatcher;
    TF_Single_Form5 single;
    dispatcher.setActiveLanguage(LanguageDispatcher::English);
    QSignalSpy changed(&dispatcher, &LanguageDispatcher::activeLanguageChanged);
    // No language has the number 7: it is kept and signalled as given, while the texts fall back
    // to Portuguese.
    dispatcher.setActiveLanguage(7);
    EXPECT_EQ(dispatcher.activeLanguage(), 7);
    EXPECT_EQ(buttonText(single, "B_Sair"), "&Sair");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 7);
}

TEST(LanguageDispatcherTest, ReleasingTheDispatcherRestoresPortuguese)
{
    // Declared outside the block so that the dialog outlives the dispatcher and can show what its
    // destruction does.
    TF_Single_Form5 single;
    {
        LanguageDispatcher dispatcher;
        dispatcher.setActiveLanguage(LanguageDispatcher::Spanish);
        ASSERT_EQ(buttonText(single, "B_Sair"), "&Salir");
    }
    // No event loop runs here, so language changes still posted to widgets are delivered by hand
    // before the caption is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(buttonText(single, "B_Sair"), "&Sair");
}

TEST(StringTableTest, TextsInTheActiveLanguage)
{
    LanguageDispatcher dispatcher;
    const struct
    {
        int language;
        QString listagem, excluir, gravar;
    } cases[] = {
        {1, "Listagem ", "Deseja excluir registro?", "Dados alterados. Deseja gravar o registro?"},
        {2, "Listado", "Desea borrar el registro?", "Desea gravar el registro?"},
        {3, "Report", "Do you delete record?", "Do you save record?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        // Keys are counted for each table on its own: IDS_0 is the listing's title in one and the
        // delete question in the other.
        EXPECT_EQ(StringTable::entryGrid5().text("IDS_0"), c.listagem);
        EXPECT_EQ(StringTable::detailGrid5().text("IDS_0"), c.excluir);
        EXPECT_EQ(StringTable::detailGrid5().text("IDS_1"), c.gravar);
    }
}

TEST(StringTableTest, UnknownKeysAreEmpty)
{
    // IDS_n picks a text counted from zero, so with two texts IDS_1 is the last and IDS_2 is past
    // the end.
    const StringTable table("test", {"um", "dois"});
    EXPECT_EQ(table.text("IDS_1"), "dois");
    for (const char *key : {"IDS_2", "IDS_-1", "IDS_", "ids_0", "0"})
        EXPECT_TRUE(table.text(key).isEmpty()) << key;
}

} // namespace
