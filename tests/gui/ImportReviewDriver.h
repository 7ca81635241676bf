#pragma once

// The review screen of an import driven as a user does: its labels, day tabs and grid read, a history
// typed over with the mouse and keys and saved with "Alterar".
#include "StagedLinesModel.h"
#include "TF_ExtratoBancarioImportacaoExtrato.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace importtest {

inline const QString CleanStatus = QStringLiteral("Extrato Importado com Sucesso!");
inline const QString DirtyStatus = QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!");
inline const QString Committed = QStringLiteral("Arquivo Importado com Sucesso! ");

template<typename Widget>
inline Widget *child(const QWidget *parent, const char *name)
{
    Widget *widget = parent->findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A click on the button's caption side (a stretched option's middle lies past its caption).
inline void click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// The review screen while a test's steps run on it.
struct Review
{
    TF_ExtratoBancarioImportacaoExtrato *screen;

    QTabBar *tabs() const { return child<QTabBar>(screen, "TabDatas"); }
    QTableView *grid() const { return child<QTableView>(screen, "DBGrid1"); }
    // Keys with Alt and Esc reach a window's shortcuts while it is the active one.
    void activate() const
    {
        screen->activateWindow();
        QApplication::setActiveWindow(screen);
    }
    QString text(const char *label) const { return child<QLabel>(screen, label)->text(); }
    QToolButton *button(const char *name) const { return child<QToolButton>(screen, name); }
    QPushButton *alterar() const { return child<QPushButton>(screen, "btnAlterar"); }

    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int tab = 0; tab < tabs()->count(); ++tab)
            captions << tabs()->tabText(tab);
        return captions;
    }
    int rowOf(const QString &document) const
    {
        const QAbstractItemModel *model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // fixed-width readers keep the blanks that fill the file's column
            if (model->index(row, StagedLinesModel::Documento).data().toString().trimmed() == document)
                return row;
        }
        ADD_FAILURE() << "no line of document " << document.toStdString();
        return -1;
    }
    QModelIndex cell(int row, int column) const { return grid()->model()->index(row, column); }
    bool red(int row) const { return cell(row, StagedLinesModel::Historico).data(Qt::ForegroundRole) == QColor(255, 0, 0); }
    QColor statusColour() const
    {
        return child<QLabel>(screen, "L_Status")->palette().color(QPalette::WindowText);
    }

    // Types a history over the line's as a user does: double click, replace the text, then "Alterar".
    void correct(int row, const QString &history) const
    {
        const QModelIndex index = cell(row, StagedLinesModel::Historico);
        grid()->scrollTo(index);
        const QPoint centre = grid()->visualRect(index).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, centre);
        auto *editor = qobject_cast<QLineEdit *>(grid()->indexWidget(index));
        ASSERT_NE(editor, nullptr) << "the history is not editable";
        editor->selectAll();
        QTest::keyClicks(editor, history);
        click(alterar());
    }
};

} // namespace importtest
