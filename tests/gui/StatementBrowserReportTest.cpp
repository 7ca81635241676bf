// The statement browser's print action, from the keyboard: the report screen over the browser's list
// and account, the listing and the conference in the preview, and the company logo read once for
// the browser screen.
#include "ReportViewer.h"
#include "StatementScreensFixture.h"
#include "TF_ExtratoBancarioRelatorio.h"
#include "TF_Preview.h"

#include <QBuffer>
#include <QRadioButton>

using namespace statementtest;

namespace {

// What a preview showed on its first page.
struct Shown
{
    QStringList lines;
    QColor logo; // the colour of the page's picture; invalid when it has none
};

class StatementBrowserReportTest : public StatementScreensTest
{
protected:
    void setLogo(const QColor &colour)
    {
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        database->exec(QStringLiteral("UPDATE VERTA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1"),
                       {{QStringLiteral("logo"), png}});
    }

    // Ctrl+P on the list; on the report screen, "&Visualiza" (Alt+V) with each option in turn, chosen
    // with the arrow keys, then "&Sair" (Alt+S). Gives what each preview showed.
    QList<Shown> printFromTheList(const QList<const char *> &options)
    {
        QList<Shown> shown;
        ModalSteps steps;
        steps.then<TF_ExtratoBancarioRelatorio>([&](TF_ExtratoBancarioRelatorio *screen) {
            EXPECT_EQ(screen->windowTitle(), QStringLiteral("Imprime Extrato Bancário"));
            EXPECT_EQ(screen->SequencialContaCorrente.toInt(), 2);
            // the options have the keys, also after a preview
            for (const char *option : options) {
                EXPECT_TRUE(child<QRadioButton>(screen, "RB_Listagem")->hasFocus()) << option;
                if (QLatin1String(option) == QLatin1String("RB_Conferencia"))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                EXPECT_TRUE(child<QRadioButton>(screen, option)->isChecked()) << option;
                // the mnemonic clicks the button a moment later, as a click the user sees
                const qsizetype before = shown.size();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
                EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() > before; })) << option;
                activate(screen);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        });
        for (qsizetype preview = 0; preview < options.size(); ++preview)
            steps.then<TF_Preview>([&](TF_Preview *window) {
                const report::Page &page = window->findChild<report::ReportViewer *>()->document().pages.front();
                Shown first{page.lines(), {}};
                for (const report::Item &item : page.items)
                    if (const auto *image = std::get_if<report::ImageItem>(&item); image && !image->image.isNull())
                        first.logo = image->image.pixelColor(0, 0);
                shown << first;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
        activate(browser.get());
        QTest::keyClick(list(), Qt::Key_P, Qt::ControlModifier);
        return shown;
    }
};

TEST_P(StatementBrowserReportTest, CtrlPPrintsTheListingOfTheListAndTheConferenceOfTheCurrentStatement)
{
    setLogo(Qt::red);
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(QDate(2024, 5, 2), QDate(2024, 5, 6));
    ASSERT_EQ(mainTable().recordCount(), 3);
    selectRow(1); // 03/05/2024

    const QList<Shown> shown = printFromTheList({"RB_Listagem", "RB_Conferencia"});
    ASSERT_EQ(shown.size(), 2);
    const QStringList &listing = shown[0].lines;
    EXPECT_EQ(listing.first(), QStringLiteral("Listagem Lançamento de Extrato Bancário"));
    EXPECT_TRUE(listing.contains(QStringLiteral("Banco: 237 - Banco Bradesco S.A."))) << listing.join(u'\n').toStdString();
    // every row of the list, not only the current one, with its formatted values
    const qsizetype captions = listing.indexOf(QStringLiteral(
        "Origem Data Lançamento Total Débito Total Crédito Situação Data Criação Usuário Criação Dt. Usuário"));
    ASSERT_GT(captions, 0) << listing.join(u'\n').toStdString();
    const QStringList rows[] = {
        {QStringLiteral("A 02/05/2024 3 858,27 1.500,00 Conciliado"), QStringLiteral("03/05/2024 MARIA.SILVA")},
        {QStringLiteral("A 03/05/2024 3 413,47 3.200,00 Divergente"), QStringLiteral("06/05/2024 MARIA.SILVA")},
        {QStringLiteral("A 06/05/2024 3 12,90 1.255,50 Aberto"), QString()},
    };
    for (qsizetype row = 0; row < 3; ++row) {
        const QString line = listing.value(captions + 1 + row);
        EXPECT_TRUE(line.startsWith(rows[row][0] + u' ') && line.endsWith(rows[row][1])) << line.toStdString();
    }
    EXPECT_TRUE(listing.value(captions + 4).startsWith(QStringLiteral("DRAVELLO SOFTWARE")));

    const QStringList &conference = shown[1].lines;
    EXPECT_EQ(conference.first(), QStringLiteral("Conferência Extrato Bancário"));
    // the header of the current statement and its items only
    EXPECT_EQ(conference.mid(1, 7),
              (QStringList{QStringLiteral("Empresa: ( 01) Distribuidora Serra Azul Ltda Data: 03/05/2024"),
                           QStringLiteral("Conta Corrente: 0012345 - 6 Banco: 237 - Banco Bradesco S.A."),
                           QStringLiteral("Agência: 1234 - Avenida Paulista Situação: Divergente"),
                           QStringLiteral("Histórico Descrição Documento Espécie Valor Conta Contábil Descrição Objeto Descrição"),
                           QStringLiteral("10 TED recebida TED4455 CRE 3.200,00"),
                           QStringLiteral("3 Cheque compensado 850012 CHE 410,00"),
                           QStringLiteral("8 Juros sobre saldo devedor 000130 DEB 3,47 3101002 Juros pagos 10 Administrativo")}))
        << conference.join(u'\n').toStdString();
    EXPECT_TRUE(conference.value(8).startsWith(QStringLiteral("DRAVELLO SOFTWARE")));
    EXPECT_EQ(shown[1].logo, QColor(Qt::red));

    // the logo stays the one this browser read first; a new browser reads the new one
    setLogo(Qt::blue);
    EXPECT_EQ(printFromTheList({"RB_Conferencia"}).value(0).logo, QColor(Qt::red));
    open();
    typeAccount(QStringLiteral("0012345"));
    listPeriod(QDate(2024, 5, 2), QDate(2024, 5, 6));
    EXPECT_EQ(printFromTheList({"RB_Conferencia"}).value(0).logo, QColor(Qt::blue));
}

EXTRATO_DATABASE_TEST_SUITE(StatementBrowserReportTest);

} // namespace
