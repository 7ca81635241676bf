// What the review offers beside the staged lines, as pure rules: the beginnings proposed for a remembered
// correction, the known text suggested for an unrecognised one, the differences of a day imported twice and the
// transactions a file repeats.
#include "DayOverlap.h"
#include "HistorySuggestion.h"
#include "RememberedCorrection.h"
#include "RepeatedTransactions.h"
#include "StatementEntry.h"
#include "YMOFXReader.h"

#include <gtest/gtest.h>

using namespace importer;
using db::Cents;

namespace {

TEST(RememberedCorrectionTest, ProposesTheStableBeginningOfABankText)
{
    const struct
    {
        const char *text;
        QStringList sameCorrection;
        QStringList proposed;
    } cases[] = {
        {"TED 237.1234.JOSE SILVA", {}, {"TED"}},
        {"PIX TRANSF 12/05 MARIA", {}, {"PIX TRANSF"}},
        // the words the lines corrected to the same text share come first
        {"SISPAG FORNECEDOR ACME", {"SISPAG FORNECEDOR ACME", "SISPAG FORNECEDOR BETA LTDA"}, {"SISPAG FORNECEDOR"}},
        {"PIX TRANSF MARIA 1234", {"PIX TRANSF JOAO 99"}, {"PIX TRANSF", "PIX TRANSF MARIA"}},
        // the spacing of the file is kept: the rule compares the text as the file gives it
        {"DOC  ELETRONICO 123", {}, {"DOC  ELETRONICO"}},
        // nothing stable: no word before the digits, nothing shared, or the whole text
        {"12345 TARIFA", {}, {}},
        {"TARIFA PACOTE", {}, {}},
        {"CHEQUE COMPENSADO", {"DEPOSITO"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(proposedPrefixes(QString::fromUtf8(c.text), c.sameCorrection), c.proposed);
    }
}

TEST(HistorySuggestionTest, SuggestsTheKnownTextWhoseWordsTheBankTextShares)
{
    const QVector<KnownText> known{
        {QStringLiteral("TARIFA BANCARIA"), MatchForm::Exact, false, true},
        {QStringLiteral("TED RECEBIDA"), MatchForm::Prefix, true, false},
        {QStringLiteral("SISPAG FORNECEDORES"), MatchForm::Prefix, false, true},
        {QStringLiteral("TRANSFERENCIA ENTRE CONTAS"), MatchForm::Exact, true, true},
        {QStringLiteral("DEP DINHEIRO"), MatchForm::Exact, true, false},
        {QStringLiteral("PAGAMENTO BOLETO"), MatchForm::Exact, false, true},
    };
    const struct
    {
        const char *text;
        QChar direction;
        const char *suggested; // nullptr: none
    } cases[] = {
        {"TARIFA BANC 05/2024", u'D', "TARIFA BANCARIA"},
        {"TED RECEBIDA 237.1234 JOSE", u'C', "TED RECEBIDA"},
        {"SISPAG FORNECEDOR ACME LTDA", u'D', "SISPAG FORNECEDORES"},
        {"TRANSF ENTRE CTAS 123", u'D', "TRANSFERENCIA ENTRE CONTAS"},
        {"DEPOSITO EM DINHEIRO", u'C', "DEP DINHEIRO"},
        {"PAGTO BOLETO 34191.0000", u'D', "PAGAMENTO BOLETO"},
        // accents and case count for nothing
        {"tarifa bancária", u'D', "TARIFA BANCARIA"},
        // only known texts whose histories serve the line's direction
        {"TED RECEBIDA 237", u'D', nullptr},
        {"DEP DINHEIRO", u'D', nullptr},
        // nothing near enough
        {"IOF", u'D', nullptr},
        {"123456", u'C', nullptr},
        {"ESTORNO LANCAMENTO", u'C', nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> suggested = suggestHistory(QString::fromUtf8(c.text), c.direction, known);
        EXPECT_EQ(suggested, c.suggested ? std::optional<QString>(QString::fromUtf8(c.suggested)) : std::nullopt);
    }
}

TEST(DayOverlapTest, ADayIsTheSameWhenItHoldsTheSameItemsInAnyOrder)
{
    const ItemFacts fee{QStringLiteral("1"), Cents(1590), QStringLiteral("DEB"), 2};
    const ItemFacts pix{QStringLiteral("2"), Cents(100000), QStringLiteral("CRE"), 1};
    const ItemFacts pixAgain{QStringLiteral("3"), Cents(100000), QStringLiteral("CRE"), 1};
    const struct
    {
        const char *name;
        QVector<ItemFacts> fromFile;
        QVector<ItemFacts> stored;
        QStringList differences;
    } cases[] = {
        {"the same items", {fee, pix}, {pix, fee}, {}},
        {"an item more in the file", {fee, pix, pixAgain}, {fee, pix}, {"doc 3, 1.000,00, CRE, histórico 1: só no arquivo"}},
        {"an item the file no longer has", {fee}, {fee, pix}, {"doc 2, 1.000,00, CRE, histórico 1: só no extrato gravado"}},
        {"another amount",
         {fee, {QStringLiteral("2"), Cents(99000), QStringLiteral("CRE"), 1}},
         {fee, pix},
         {"doc 2, 990,00, CRE, histórico 1: só no arquivo", "doc 2, 1.000,00, CRE, histórico 1: só no extrato gravado"}},
        {"another history", {{QStringLiteral("1"), Cents(1590), QStringLiteral("DEB"), std::nullopt}}, {fee},
         {"doc 1, 15,90, DEB, histórico (nenhum): só no arquivo", "doc 1, 15,90, DEB, histórico 2: só no extrato gravado"}},
        // the same item twice is two items
        {"an item repeated", {fee, fee}, {fee}, {"doc 1, 15,90, DEB, histórico 2: só no arquivo"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dayDifferences(c.fromFile, c.stored), c.differences);
    }
}

TOFXItem transaction(int line, const char *id, int day, qint64 cents, const char *memo)
{
    TOFXItem item;
    item.MovType = QStringLiteral("DEBIT");
    item.MovDate = QDate(2024, 5, day);
    item.Value = Cents(cents);
    item.ID = QString::fromUtf8(id);
    item.Desc = QString::fromUtf8(memo);
    item.Line = line;
    return item;
}

TEST(RepeatedTransactionsTest, TheSameIdentifierDateAmountAndTextTwiceIsRepeated)
{
    const std::vector<TOFXItem> items{
        transaction(10, "A", 6, -7172, "PIX"),
        transaction(20, "B", 6, -100, "TARIFA"),
        transaction(30, "A", 6, -7172, "PIX"),
        transaction(40, "B", 6, -100, "TARIFA"),
        transaction(50, "A", 6, -7172, "PIX"),
        // the same identifier with another amount, day or text, or no identifier at all, is not the same transaction
        transaction(60, "B", 6, -200, "TARIFA"),
        transaction(70, "B", 7, -100, "TARIFA"),
        transaction(80, "B", 6, -100, "TARIFA PACOTE"),
        transaction(90, "", 6, -5, "IOF"),
        transaction(100, "", 6, -5, "IOF"),
        // outside the period
        transaction(110, "C", 20, -1, "X"),
        transaction(120, "C", 20, -1, "X"),
    };
    const QVector<RepeatedTransaction> repeated = findRepeatedTransactions(items, {QDate(2024, 5, 1), QDate(2024, 5, 10)});
    ASSERT_EQ(repeated.size(), 2);
    EXPECT_EQ(repeated.at(0).lines, (QVector<int>{10, 30, 50}));
    EXPECT_EQ(repeated.at(1).lines, (QVector<int>{20, 40}));
    EXPECT_EQ(repeated.at(0).warning(),
              QStringLiteral("A transação A de 06/05/2024 (-71,72, PIX) aparece 3 vezes no arquivo, nas linhas 10, 30 e 50. "
                             "Confira com o banco se ela se repete de fato: o valor de cada uma é importado."));
}

} // namespace
