#pragma once

#include "DataSet.h"
#include "ScriptedResponder.h"
#include "ShellTestApplication.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.isNull() ? std::string("null") : '"' + value.toString().toStdString() + '"');
}

// Types text into widget key by key, accented letters included.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Makes the modal window the active one, as the window system does for a real user, so that its
// shortcuts work.
inline void activate(QWidget *window)
{
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// The codes of the rows a data set holds, in its order.
inline QList<int> codes(const db::DataSet &dataSet, const QString &field = QStringLiteral("codigo"))
{
    QList<int> result;
    const int column = dataSet.fieldIndex(field);
    for (int row = 0; row < dataSet.recordCount(); ++row)
        result << dataSet.value(row, column).toInt();
    return result;
}

// A small register of people of two companies on a test database, with names that hold a quote,
// a percent sign, an underscore, accents and the same word in two cases.
class LookupFixture : public testsupport::DatabaseTest
{
protected:
    void SetUp() override
    {
        shelltest::application();
        DatabaseTest::SetUp();
        database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_pesquisa (codigo INTEGER NOT NULL PRIMARY KEY, "
                                      "nome VARCHAR(60) NOT NULL, nascimento DATE, empresa INTEGER NOT NULL, ativo VARCHAR(1))"));
        addRow(1, QStringLiteral("Alfa Comércio"), QDate(2024, 1, 5), 1, QStringLiteral("S"));
        addRow(2, QStringLiteral("D'Ávila & Filhos"), QDate(2024, 2, 29), 1, QStringLiteral("S"));
        addRow(3, QStringLiteral("Desconto 50%"), QVariant(), 1, QStringLiteral("N"));
        addRow(4, QStringLiteral("conta_corrente"), QDate(2024, 3, 10), 1, QStringLiteral("S"));
        addRow(5, QStringLiteral("ALFA LTDA"), QDate(2024, 3, 11), 1, QStringLiteral("N"));
        addRow(6, QStringLiteral("Ação Beta"), QDate(2024, 4, 1), 2, QStringLiteral("S"));
        addRow(7, QStringLiteral("contaXcorrente"), QDate(2024, 4, 2), 1, QStringLiteral("S"));
        messages = std::make_unique<ScriptedResponder>();
    }

    void TearDown() override
    {
        messages.reset();
        DatabaseTest::TearDown();
    }

    void addRow(int codigo, const QString &nome, const QVariant &nascimento, int empresa, const QString &ativo)
    {
        database->exec(QStringLiteral("INSERT INTO verta_fin.teste_pesquisa (codigo, nome, nascimento, empresa, ativo) "
                                      "VALUES (:codigo, :nome, :nascimento, :empresa, :ativo)"),
                       {{QStringLiteral("codigo"), codigo},
                        {QStringLiteral("nome"), nome},
                        {QStringLiteral("nascimento"), nascimento},
                        {QStringLiteral("empresa"), empresa},
                        {QStringLiteral("ativo"), ativo}});
    }

    std::unique_ptr<ScriptedResponder> messages;
};
