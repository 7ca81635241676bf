#pragma once

// The statement browser on the demo database, driven with real widgets and keys; the modal windows
// it opens (the entry screen, the lookup, the import dialog) are driven by steps that run when they
// show up.
#include "DataGrid.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "ScriptedResponder.h"
#include "SharedServices.h"
#include "ShellTestApplication.h"
#include "TF_ExtratoBancario.h"
#include "TF_ExtratoBancarioDetalhe.h"
#include "TF_PesquisaGlobal5.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace statementtest {

template <typename Widget = QWidget>
Widget *child(const QObject *parent, const char *name)
{
    Widget *widget = parent->findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Makes the window the active one, as the window system does for a real user, so that its keys and
// shortcuts reach it.
inline void activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Runs each step once, in order, when a modal window of the step's kind is the top one. A step ends
// by closing its window (or leaves it to the action it starts).
class ModalSteps
{
public:
    ModalSteps() { poll(); }
    ~ModalSteps() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal windows never showed up"; }

    template <typename Window>
    ModalSteps &then(std::function<void(Window *)> step)
    {
        m_steps.push_back({[](QWidget *modal) { return qobject_cast<Window *>(modal) != nullptr; },
                           [step](QWidget *modal) {
                               activate(modal);
                               step(static_cast<Window *>(modal));
                           }});
        return *this;
    }

private:
    struct Step
    {
        std::function<bool(QWidget *)> matches;
        std::function<void(QWidget *)> run;
    };

    // a timer of its own for each round, so that a window opened by a step is seen from its loop
    void poll()
    {
        QTimer::singleShot(10, &m_context, [this] {
            poll();
            QWidget *modal = QApplication::activeModalWidget();
            if (m_steps.empty() || !modal || !m_steps.front().matches(modal))
                return;
            const Step step = m_steps.front();
            m_steps.pop_front();
            step.run(modal);
        });
    }

    QObject m_context;
    std::deque<Step> m_steps;
};

// Searches the lookup dialog for the word; a search that finds exactly one row accepts it.
inline void pickInLookup(TF_PesquisaGlobal5 *lookup, const QString &word)
{
    auto *search = child<QLineEdit>(lookup, "Word_Search");
    search->setFocus();
    search->selectAll();
    QTest::keyClicks(search, word);
    QTest::keyClick(search, Qt::Key_Return);
}

class StatementScreensTest : public ::testing::TestWithParam<testsupport::Engine>
{
protected:
    void SetUp() override
    {
        shelltest::application();
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), true);
        SetEmpresa(1);
        lookup = std::make_unique<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5 = lookup.get();
        messages = std::make_unique<ScriptedResponder>();
    }

    void TearDown() override
    {
        browser.reset();
        lookup.reset();
        messages.reset();
        database.reset();
    }

    // The browser, shown and active, as Ex_F_ExtratoBancario opens it.
    TF_ExtratoBancario *open()
    {
        browser = std::make_unique<TF_ExtratoBancario>();
        browser->show();
        activate(browser.get());
        return browser.get();
    }

    QToolButton *button(const char *name) const { return child<QToolButton>(browser.get(), name); }
    QString label(const char *name) const { return child<QLabel>(browser.get(), name)->text(); }
    DataGrid *list() const { return browser->DBGrid1; }
    db::DataSet &mainTable() const { return *browser->MainTable; }

    // Types the account number into its field and leaves it with Tab.
    void typeAccount(const QString &number)
    {
        QLineEdit *field = browser->Edit_Conta;
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, number);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Types the period as people type it, with its slashes, from its first date: Tab goes on to the
    // second, and leaving that refreshes the list.
    void listPeriod(const QDate &from, const QDate &to)
    {
        DateEdit *first = browser->AdrockDateTimeEdit1;
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(first, from.toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(first, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), browser->AdrockDateTimeEdit2);
        QTest::keyClicks(browser->AdrockDateTimeEdit2, to.toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(browser->AdrockDateTimeEdit2, Qt::Key_Tab);
        EXPECT_EQ(browser->AdrockDateTimeEdit1->date(), from);
        EXPECT_EQ(browser->AdrockDateTimeEdit2->date(), to);
    }

    // The list's current row moves as a click on it moves it.
    void selectRow(int row)
    {
        list()->setFocus(Qt::MouseFocusReason);
        list()->setCurrentIndex(list()->model()->index(row, 0));
    }

    // The row of the list's statement of that day, -1 when none.
    int rowOf(const QDate &day) const
    {
        for (int row = 0; row < mainTable().recordCount(); ++row)
            if (mainTable().value(row, mainTable().fieldIndex(QStringLiteral("DATA_MOVIMENTO"))).toDate() == day)
                return row;
        return -1;
    }

    QString shown(int row, const QString &field) const
    {
        return list()->model()->index(row, list()->columnOf(field)).data().toString();
    }

    QVariant scalar(const QString &sql, const QVariantMap &params = {}) const { return database->scalar(sql, params); }
    int itemsOf(const QVariant &statement) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM WHERE ID_EXTRATO_BANCARIO = :id"),
                      {{QStringLiteral("id"), statement}})
            .toInt();
    }


    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<TF_PesquisaGlobal5> lookup;
    std::unique_ptr<ScriptedResponder> messages;
    std::unique_ptr<TF_ExtratoBancario> browser;
};

} // namespace statementtest
