#pragma once

#include "ItemOutcome.h"
#include "ItemValues.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// The demo registers (company 2 is a branch of company 1; ledger account 3101001 apportions cost objects
// 10 and 20, 3101002 only 10, 4101001 none and takes no cost object; 31 has child accounts; 3101003 is
// company 2's; commitment 3101002 refuses bank movements, 5101001 is inactive, 6101001 not for finance;
// cost object 40 is inactive), plus what the checks need beyond them.
class ItemFixture : public ::testing::TestWithParam<testsupport::Engine>
{
protected:
    void SetUp() override
    {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), true);
        database->connection();
        // an inactive cost object listed for a commitment (classic chart)
        database->exec(QStringLiteral("INSERT INTO verta_ger.empenho_conta (codigo_empenho, codigo_objeto_custo) VALUES (2101001, 40)"));
        // a history whose undefined-credit flag is neither 0 nor 1
        database->exec(QStringLiteral("INSERT INTO verta_fin.historico_bancario (codigo_historico_bancario, descricao, "
                                      "gerar_movimento_bancario, gera_credito_indefinido, codigo_especie_movimento) "
                                      "VALUES (11, 'Crédito em análise', 0, 2, 'CRE')"));
    }
    void TearDown() override { database.reset(); }

    static statement::ItemContext classic(int empresa = 1, const QString &situacao = QStringLiteral("A"))
    {
        return {empresa, false, situacao};
    }
    static statement::ItemContext unified(int empresa = 1, const QString &situacao = QStringLiteral("A"))
    {
        return {empresa, true, situacao};
    }

    std::unique_ptr<testsupport::TestDatabase> database;
};

// "warning: text -> Empenho" / "accepted": what a person sees of an outcome.
inline QString describe(const statement::ItemOutcome &outcome)
{
    static const char *const columns[] = {"Origem", "Historico", "Descricao", "Documento", "Especie",
                                          "Valor", "Empenho", "ObjetoCusto", "Cliente"};
    QString text = outcome.message ? QString::fromLatin1(messageKindName(outcome.message->kind)) + QStringLiteral(": ")
                                         + outcome.message->text
                                   : QStringLiteral("accepted");
    if (outcome.focus)
        text += QStringLiteral(" -> ") + QString::fromLatin1(columns[int(*outcome.focus)]);
    if (outcome.refused != bool(outcome.message))
        text += outcome.refused ? QStringLiteral(" (refused)") : QStringLiteral(" (not refused)");
    return text;
}

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}
