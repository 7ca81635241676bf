/*
 * Common ground for GUI tests of screens over one database table. WhenModal polls from a timer, so
 * its steps run inside the event loop of a modal window while the call that opened it is still
 * blocked; it therefore has to exist before that call. ScreenBasesTest creates and fills the
 * table, sets the rights, reads the rows back as text and sends keys to the focused control.
 */
#pragma once

#include "DataGrid.h"
#include "DataSet.h"
#include "MessageService.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Runs steps once, as soon as a modal window is shown and active, while it lives.
class WhenModal
{
public:
    explicit WhenModal(std::function<void(QWidget *window)> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window)
                return;
            // Stopped before the wait and the steps, because both can process events: a timer
            // still running could start the steps a second time for the same window.
            m_poll.stop();
            if (!QTest::qWaitForWindowActive(window))
                ADD_FAILURE() << "the modal window never became active";
            // Reached even when the window never became active, since ADD_FAILURE does not return;
            // the steps can then still close the window and let the test go on.
            m_steps(window);
        });
        m_poll.start(10);
    }

private:
    std::function<void(QWidget *window)> m_steps;
    QTimer m_poll;
};

// A table of the test database for the screens over it: four rows of code, history, amount, date.
class ScreenBasesTest : public testsupport::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_base (codigo INTEGER NOT NULL PRIMARY KEY, "
                                      "historico VARCHAR(30) NOT NULL UNIQUE, valor NUMERIC(15,2), data DATE)"));
        const struct
        {
            int codigo;
            const char *historico;
            const char *valor;
            const char *data;
        } rows[] = {{1, "Tarifa", "12.50", "2024-05-06"},
                    {2, "Depósito", "1500.00", "2024-05-07"},
                    {3, "Cheque", "250.75", "2024-05-03"},
                    {4, "Aplicação", "99.90", "2024-05-01"}};
        // historico holds accented letters and is decoded as UTF-8; the amounts and dates are
        // plain ASCII.
        for (const auto &row : rows)
            database->exec(QStringLiteral("INSERT INTO verta_fin.teste_base VALUES (:codigo, :historico, :valor, :data)"),
                           {{QStringLiteral("codigo"), row.codigo},
                            {QStringLiteral("historico"), QString::fromUtf8(row.historico)},
                            {QStringLiteral("valor"), QString::fromLatin1(row.valor)},
                            {QStringLiteral("data"), QString::fromLatin1(row.data)}});
    }

    void setRights(int noInsert, int noUpdate, int noDelete)
    {
        database->exec(QStringLiteral("SELECT pkg_verta_set_permissoes(:i, :u, :d) FROM dual"),
                       {{QStringLiteral("i"), noInsert}, {QStringLiteral("u"), noUpdate}, {QStringLiteral("d"), noDelete}});
    }

    // "codigo:historico:valor" of every row of the table, in key order.
    QStringList tableRows()
    {
        QStringList rows;
        db::DataSet table;
        table.setSql(QStringLiteral("SELECT codigo, historico, valor FROM verta_fin.teste_base ORDER BY codigo"));
        // Fixes two decimals, so the second row ends in 1500.00 however the driver returns the
        // number.
        table.setDisplayFormat(QStringLiteral("valor"), QStringLiteral("0.00"));
        table.open();
        for (; !table.eof(); table.next())
            rows << QStringLiteral("%1:%2:%3").arg(table.value(QStringLiteral("codigo")).toString(),
                                                   table.value(QStringLiteral("historico")).toString(),
                                                   table.displayText(QStringLiteral("valor")));
        return rows;
    }

    static QWidget *focused() { return QApplication::focusWidget(); }
    // A key to the focused control; after a modal window closed, its owner gets the focus back
    // once it is active again.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keeps events running until a control has the focus. On a timeout nothing is sent, as
        // there is no widget to send to.
        if (!QTest::qWaitFor([] { return focused() != nullptr; })) {
            ADD_FAILURE() << "no control has the focus";
            return;
        }
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
    }

};
