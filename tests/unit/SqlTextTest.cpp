/*
 * Feeds SQL text to parseNamedParameters and checks the rewritten statement together with the
 * parameter lists. Values are bound by position, so occurrences must follow the placeholders one
 * for one, while names holds each parameter once.
 */
#include "SqlText.h"

#include <gtest/gtest.h>

using db::parseNamedParameters;

TEST(SqlText, NamesOutsideLiteralsCommentsAndCastsBecomePlaceholders)
{
    const auto parsed = parseNamedParameters(QStringLiteral(
        "select ':not', \"a:b\", x::text -- :nope\n/* :none */ from t where a = :Valor and b = :valor and c = :Outro"));
    EXPECT_EQ(parsed.positional,
              QStringLiteral("select ':not', \"a:b\", x::text -- :nope\n/* :none */ from t where a = ? and b = ? and c = ?"));
    // Upper-cased, one entry per placeholder: :Valor and :valor are the same parameter, yet fill
    // two positions. In names the first spelling stays.
    EXPECT_EQ(parsed.occurrences, QStringList({"VALOR", "VALOR", "OUTRO"}));
    EXPECT_EQ(parsed.names, QStringList({"Valor", "Outro"}));
}

TEST(SqlText, PlaceholdersNumberedFromAnyStartLeaveLiteralQuestionMarks)
{
    const auto parsed = parseNamedParameters(QStringLiteral("insert into t values (:a, '?', :b, :a) -- ?"));
    EXPECT_EQ(db::numberedPlaceholders(parsed), QStringLiteral("insert into t values ($1, '?', $2, $3) -- ?"));
    // Each occurrence takes its own number, so the second :a becomes $9, not $7 again.
    EXPECT_EQ(db::numberedPlaceholders(parsed, 7), QStringLiteral("insert into t values ($7, '?', $8, $9) -- ?"));
}

TEST(SqlText, NumberedParametersAndQuotedQuotes)
{
    const auto parsed = parseNamedParameters(QStringLiteral("select 'it''s :x' from dual where k = :1"));
    EXPECT_EQ(parsed.positional, QStringLiteral("select 'it''s :x' from dual where k = ?"));
    EXPECT_EQ(parsed.names, QStringList({"1"}));
}

TEST(SqlText, RenamesQualifiedNamesOutsideLiterals)
{
    // The key is upper case, but matches verta.Clausula_In in the statement. The quoted copy and
    // the longer clausula_inx must stay as they are.
    const QHash<QString, QString> renames{{QStringLiteral("VERTA.CLAUSULA_IN"), QStringLiteral("temp.clausula_in")}};
    const auto parsed = parseNamedParameters(
        QStringLiteral("DELETE verta.Clausula_In WHERE CHAVE = :Chave and x = 'VERTA.CLAUSULA_IN' and y = verta.clausula_inx"),
        renames);
    EXPECT_EQ(parsed.positional,
              QStringLiteral("DELETE temp.clausula_in WHERE CHAVE = ? and x = 'VERTA.CLAUSULA_IN' and y = verta.clausula_inx"));
}
