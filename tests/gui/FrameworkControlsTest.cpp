/*
 * Checks how a window's controls are switched on and off as a group, and how grid texts are loaded
 * from a translation file. The first part builds one control of each kind, directly in the window
 * and nested, and compares read-only and enabled states after switching off and on again. The
 * second writes small files into a temporary folder and reads the result from the shared active
 * texts, which are emptied after each test so that no text leaks into the next.
 */
#include "GridTexts.h"
#include "HabilitaControles.h"
#include "TNumEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What switching off does to a control. ReadOnly leaves it enabled and only stops typing;
// Unchanged means that neither state moves.
enum class Effect { ReadOnly, Disabled, Unchanged };

struct ControlCase
{
    const char *kind;
    // A factory and not a widget, because each kind is created twice under different parents. The
    // parent owns the result.
    std::function<QWidget *(QWidget *parent)> create;
    Effect effect;
};

// Answers false for kinds without such a state, so the same check can run on every control. The
// numeric edit has to pass the QLineEdit cast to count as read-only.
bool isReadOnly(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->isReadOnly();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
        return memo->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->isReadOnly();
    return false;
}

// The radio buttons inside are what sets this apart from the plain group box: the table expects
// this one to be disabled and the empty one to stay as it is.
QGroupBox *radioGroup(QWidget *parent)
{
    auto *group = new QGroupBox(parent);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(new QRadioButton("A", group));
    layout->addWidget(new QRadioButton("B", group));
    return group;
}

TEST(HabilitaControlesTest, EveryKindOfControlDepthFirst)
{
    const ControlCase cases[] = {
        {"line edit", [](QWidget *p) { return new QLineEdit(p); }, Effect::ReadOnly},
        {"numeric edit", [](QWidget *p) { return new TNumEdit(p); }, Effect::ReadOnly},
        {"spin box", [](QWidget *p) { return new QSpinBox(p); }, Effect::Disabled},
        {"date edit", [](QWidget *p) { return new QDateEdit(p); }, Effect::Disabled},
        {"push button", [](QWidget *p) { return new QPushButton(p); }, Effect::Disabled},
        {"tool button", [](QWidget *p) { return new QToolButton(p); }, Effect::Disabled},
        {"radio button", [](QWidget *p) { return new QRadioButton(p); }, Effect::Disabled},
        {"check box", [](QWidget *p) { return new QCheckBox(p); }, Effect::Disabled},
        {"radio group", [](QWidget *p) { return radioGroup(p); }, Effect::Disabled},
        {"lookup combo", [](QWidget *p) { auto *c = new QComboBox(p); c->setEditable(true); return c; }, Effect::Disabled},
        {"grid", [](QWidget *p) { return new QTableView(p); }, Effect::Disabled},
        {"label", [](QWidget *p) { return new QLabel("L", p); }, Effect::Unchanged},
        {"memo", [](QWidget *p) { return new QPlainTextEdit(p); }, Effect::Unchanged},
        {"rich memo", [](QWidget *p) { return new QTextEdit(p); }, Effect::Unchanged},
        {"list", [](QWidget *p) { return new QListView(p); }, Effect::Unchanged},
        {"panel", [](QWidget *p) { return new QFrame(p); }, Effect::Unchanged},
        {"group box", [](QWidget *p) { return new QGroupBox(p); }, Effect::Unchanged},
    };

    // Each control sits directly in the window and again two containers deep in a tab page.
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *page = new QWidget;
    // The page is created without a parent; adding it hands it to the tab widget, which makes it
    // part of the window's tree.
    tabs->addTab(page, "Página");
    auto *panel = new QFrame(page);
    QList<QPair<const ControlCase *, QWidget *>> controls;
    for (const ControlCase &c : cases) {
        // The list keeps pointers into the cases array, so the array must outlive it. The window
        // deletes the widgets.
        controls.append({&c, c.create(&window)});
        controls.append({&c, c.create(panel)});
    }

    // Off comes first, since new controls start enabled and switching on first would prove
    // nothing.
    for (bool enable : {false, true}) {
        HabilitaControles(&window, enable);
        for (const auto &[c, control] : controls) {
            SCOPED_TRACE(std::string(c->kind) + (enable ? " enabled" : " disabled"));
            // For a line edit, off gives read-only true and enabled true, and on gives false and
            // true. For a button, off gives false and false, and on gives false and true.
            EXPECT_EQ(isReadOnly(control), c->effect == Effect::ReadOnly && !enable);
            EXPECT_EQ(control->isEnabled(), c->effect != Effect::Disabled || enable);
        }
        // Containers must stay enabled, because Qt disables the children along with a disabled
        // parent, and the nested line edits are expected to be read-only but enabled.
        for (QWidget *container : {static_cast<QWidget *>(tabs), page, static_cast<QWidget *>(panel)})
            EXPECT_TRUE(container->isEnabled());
    }
}

TEST(HabilitaControlesTest, InnerPartsOfCompositeControlsAreLeftAlone)
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    // A combo box has an inner line edit only while it is editable; otherwise the pointer used
    // below would be null.
    combo->setEditable(true);
    auto *spin = new QSpinBox(&window);
    auto *group = radioGroup(&window);
    auto *label = new QLabel(&window);
    // Switched off by hand beforehand, so a pass that enabled labels too would be caught.
    label->setEnabled(false);

    HabilitaControles(&window, false);
    HabilitaControles(&window, true);

    EXPECT_FALSE(combo->lineEdit()->isReadOnly());
    EXPECT_FALSE(spin->findChild<QLineEdit *>()->isReadOnly());
    // A child counts as enabled only if its parents are, so this covers the group box as well as
    // its buttons.
    for (QRadioButton *button : group->findChildren<QRadioButton *>())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(label->isEnabled()); // a label keeps its own state
}

class GridTranslationTest : public testing::Test
{
protected:
    // The active texts are shared by the whole process and would otherwise still hold this test's
    // entries in the next one.
    void TearDown() override { GridTexts::active().setTexts({}); }

    void writeFile(const QByteArray &content)
    {
        // The file object closes at the end of the function, which puts the content on disk before
        // the loader reads it.
        QFile file(folder.filePath("traducaodevexpress.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir folder;
};

TEST_F(GridTranslationTest, SecondLanguageOfTheFileIsTaken)
{
    writeFile("; textos da grade\n"
              "[Portuguese]\n"
              "NoDataToDisplay=<Sem dados>\n"
              "\n"
              "[Spanish]\n"
              "NoDataToDisplay = <No hay datos>\n"
              "# comentário\n"
              "GroupByBox=Arrastre una columna aquí\n"
              "[English]\n"
              "NoDataToDisplay=<No data>\n");
    // The second section is taken by its position, not its name. Blanks around the equals sign go,
    // the angle brackets stay, and lines starting with ; or # are skipped.
    EXPECT_TRUE(loadGridTranslation(folder.path()));
    const GridTexts &texts = GridTexts::active();
    EXPECT_EQ(texts.text("NoDataToDisplay", "x"), "<No hay datos>");
    EXPECT_EQ(texts.text("GroupByBox", "x"), "Arrastre una columna aquí");
    // The chosen section lacks this key, so the fallback passed by the caller comes back.
    EXPECT_EQ(texts.text("FilterCaption", "Filtro"), "Filtro");
}

TEST_F(GridTranslationTest, MissingFileOrLanguageChangesNothing)
{
    // An entry set beforehand shows that a failed load neither replaces nor clears the texts.
    GridTexts::active().setTexts({{"Key", "antes"}});
    EXPECT_FALSE(loadGridTranslation(folder.path()));
    // With one section there is no second language, so a file that exists still counts as a failed
    // load.
    writeFile("[Portuguese]\nKey=só um idioma\n");
    EXPECT_FALSE(loadGridTranslation(folder.path()));
    EXPECT_EQ(GridTexts::active().text("Key", "x"), "antes");
}

} // namespace
