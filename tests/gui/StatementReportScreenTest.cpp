// The statement report screen over the demo data: the two reports in the preview and on the printer,
// the click guard, and the logo read once per browser screen.
#include "DataSet.h"
#include "ReportPrinter.h"
#include "ReportRenderer.h"
#include "ReportViewer.h"
#include "SharedServices.h"
#include "ShellTestApplication.h"
#include "StatementQueries.h"
#include "TF_ExtratoBancarioRelatorio.h"
#include "TF_Preview.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// googletest prints a value through a PrintTo found in the namespace of its type. QString is a
// global class, so this overload stays outside the unnamed namespace, and failed comparisons show
// readable text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using testsupport::DatabaseTest;

// Answers the report printer's question about where to print. An object registers itself when
// built and clears the choice when destroyed, so it has to live until the print button's click has
// returned. Only one should exist at a time, because the first one destroyed clears the choice for
// both.
class PrintToFile : public report::PrinterChoice
{
public:
    explicit PrintToFile(QString path) : m_path(std::move(path)) { report::ReportPrinter::setChoice(this); }
    ~PrintToFile() override { report::ReportPrinter::setChoice(nullptr); }
    // Shows no dialog and accepts at once. The suffix of the path matters: Qt writes a PDF when
    // the output file name ends in .pdf.
    bool choose(QPrinter &printer, QWidget *) override
    {
        ++asked;
        printer.setOutputFileName(m_path);
        return true;
    }
    int asked = 0;

private:
    QString m_path;
};

// One flat colour, so a single pixel is enough to tell which logo was read.
QImage logoOfColour(const QColor &colour)
{
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(colour);
    return logo;
}

// The picture of the conference's page header, as the report would print it.
QImage printedLogo(const report::Report &report)
{
    // Takes the first image element of the header. The conversion gives every result the same
    // pixel format, which QImage's == needs to find two pictures equal. The result is null both
    // when there is no image element and when the element's image is itself null.
    for (const report::Element &element : report.pageHeader.elements())
        if (const auto *image = std::get_if<report::ImageElement>(&element))
            return image->image.convertToFormat(QImage::Format_RGB32);
    return {};
}

// Stands in for the browser screen. selecao holds pointers to mainTable and logotipo, so a test
// that moves mainTable's current row or replaces the logotipo pointer changes what the next report
// shows.
class StatementReportScreenTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        shelltest::application();
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), true);
        database->connection();
        SetEmpresa(1);
        // the Bradesco account's statements of May, as the browser lists them
        mainTable.setSql(statement::statementListSql());
        // The same account number goes into selecao below; the two have to be changed together, or
        // the rows listed and the account named to the report would differ.
        mainTable.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 2);
        mainTable.setParam(QStringLiteral("DATA_INICIAL"), QDate(2024, 5, 1));
        mainTable.setParam(QStringLiteral("DATA_FINAL"), QDate(2024, 5, 31));
        mainTable.open();
        selecao.sequencialContaCorrente = 2;
        selecao.empresa = QStringLiteral("( 01) Distribuidora Serra Azul Ltda");
        selecao.mainTable = &mainTable;
        selecao.codigoBanco = QStringLiteral("237");
        selecao.nomeBanco = QStringLiteral("Banco Bradesco S.A.");
        selecao.codigoAgencia = QStringLiteral("1234");
        selecao.nomeAgencia = QStringLiteral("Avenida Paulista");
        selecao.logotipo = &logotipo;
    }

    void TearDown() override
    {
        // As a member, mainTable is destroyed only after TearDown has finished, so it is closed
        // explicitly before the base class does its own part.
        mainTable.close();
        DatabaseTest::TearDown();
    }

    void setLogo(const QImage &logo)
    {
        // The buffer writes the PNG straight into this array, which is then bound as the column's
        // value. PNG is lossless, so the colour comes back exactly. The row updated is company 1,
        // the one SetUp selects.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        database->exec(QStringLiteral("UPDATE VERTA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("logo"), png}});
    }

    // Presses the button and gives the lines of the first page of every preview that opened.
    QList<QStringList> previews(TF_ExtratoBancarioRelatorio &screen, const char *button, const std::function<void()> &whileOpen = {})
    {
        QList<QStringList> shown;
        // Has to exist before the click, since the click does not return while a modal preview is
        // running. A modal window of another kind is closed without an entry, so a caller sees a
        // missing preview instead of a test that hangs.
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            auto *preview = qobject_cast<TF_Preview *>(modal);
            if (!preview) {
                modal->close();
                return;
            }
            // Copied before Escape is sent, while the preview and its document still exist.
            shown << preview->findChild<report::ReportViewer *>()->document().pages.front().lines();
            if (whileOpen)
                whileOpen();
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        screen.show();
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // this method returns a list.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QTest::mouseClick(screen.findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
        return shown;
    }

    db::DataSet mainTable;
    statement::LogotipoUmaVez logotipo;
    statement::SelecaoExtrato selecao;
};

TEST_P(StatementReportScreenTest, CaptionOptionsAndButtons)
{
    TF_ExtratoBancarioRelatorio screen(selecao);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Imprime Extrato Bancário"));
    EXPECT_EQ(screen.SequencialContaCorrente, QVariant(2));
    auto *listagem = screen.findChild<QRadioButton *>(QStringLiteral("RB_Listagem"));
    auto *conferencia = screen.findChild<QRadioButton *>(QStringLiteral("RB_Conferencia"));
    EXPECT_EQ(listagem->text(), QStringLiteral("Listagem"));
    EXPECT_EQ(conferencia->text(), QStringLiteral("Conferência"));
    EXPECT_TRUE(listagem->isChecked());
    // A radio button reacts only to clicks on its indicator or label. The centre of a wide button
    // may be neither, so the click goes 8 pixels from the left edge, at half the height.
    QTest::mouseClick(conferencia, Qt::LeftButton, {}, QPoint(8, conferencia->height() / 2));
    EXPECT_TRUE(conferencia->isChecked());
    EXPECT_FALSE(listagem->isChecked());
    EXPECT_EQ(screen.findChild<QToolButton *>(QStringLiteral("B_Visualiza"))->text(), QStringLiteral("&Visualiza"));
    EXPECT_EQ(screen.findChild<QToolButton *>(QStringLiteral("B_Imprime"))->text(), QStringLiteral("&Imprime"));
}

TEST_P(StatementReportScreenTest, VisualizaShowsTheListingOfEveryRowAndTheConferenceOfTheCurrentOne)
{
    // Neither the first nor the last of the three days, so a conference that ignored the current
    // row would show another statement's date.
    mainTable.moveTo(1); // the statement of 03/05/2024 is the current one
    TF_ExtratoBancarioRelatorio screen(selecao);
    const QList<QStringList> listing = previews(screen, "B_Visualiza");
    ASSERT_EQ(listing.size(), 1);
    const QString listingText = listing.first().join(u'\n');
    EXPECT_TRUE(listingText.contains(QStringLiteral("Listagem Lançamento de Extrato Bancário")));
    for (const QString &day : {QStringLiteral("02/05/2024"), QStringLiteral("03/05/2024"), QStringLiteral("06/05/2024")})
        EXPECT_TRUE(listingText.contains(day)) << day.toStdString();

    auto *conferencia = screen.findChild<QRadioButton *>(QStringLiteral("RB_Conferencia"));
    QTest::mouseClick(conferencia, Qt::LeftButton, {}, QPoint(8, conferencia->height() / 2)); // on the indicator
    ASSERT_TRUE(conferencia->isChecked());
    const QList<QStringList> conference = previews(screen, "B_Visualiza");
    // Stops here on an empty list, on which first() must not be called.
    ASSERT_EQ(conference.size(), 1);
    const QString conferenceText = conference.first().join(u'\n');
    EXPECT_TRUE(conferenceText.contains(QStringLiteral("Conferência Extrato Bancário"))) << conferenceText.toStdString();
    EXPECT_TRUE(conferenceText.contains(QStringLiteral("03/05/2024")));
    EXPECT_TRUE(conferenceText.contains(QStringLiteral("Divergente")));
    EXPECT_TRUE(conferenceText.contains(QStringLiteral("TED4455")));
    EXPECT_FALSE(conferenceText.contains(QStringLiteral("000123"))); // an item of another statement
}

TEST_P(StatementReportScreenTest, ImprimePrintsTheChosenReportWithoutAPreview)
{
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("listagem.pdf"));
    PrintToFile printer(path);
    TF_ExtratoBancarioRelatorio screen(selecao);
    const QList<QStringList> shown = previews(screen, "B_Imprime");
    // The same helper as for the preview button: had a preview opened, its lines would be in the
    // list.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(printer.asked, 1);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_P(StatementReportScreenTest, ASecondVisualizaWhileTheFirstRunsDoesNothing)
{
    TF_ExtratoBancarioRelatorio screen(selecao);
    auto *visualiza = screen.findChild<QToolButton *>(QStringLiteral("B_Visualiza"));
    int nested = 0;
    const QList<QStringList> first = previews(screen, "B_Visualiza", [&] {
        // Remembered so that the timer can tell this preview from a nested one. The timer's lambda
        // copies the pointer, as this local is gone by the time it fires.
        QWidget *open = QApplication::activeModalWidget();
        // a second preview, should one open, is closed and counted rather than left waiting
        QTimer::singleShot(50, &screen, [&, open] {
            QWidget *modal = QApplication::activeModalWidget();
            if (qobject_cast<TF_Preview *>(modal) && modal != open) {
                ++nested;
                modal->close();
            }
        });
        // Called on the button directly, since the modal preview keeps mouse input from the screen
        // beneath it.
        visualiza->click();
    });
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(nested, 0);
    // once the preview has closed the button works again
    EXPECT_EQ(previews(screen, "B_Visualiza").size(), 1);
}

TEST_P(StatementReportScreenTest, TheLogoIsReadOncePerBrowserScreen)
{
    setLogo(logoOfColour(Qt::red));
    const QImage first = printedLogo(statement::ppReportConferencia(selecao));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    setLogo(logoOfColour(Qt::blue));
    // The table now holds the blue logo, but selecao still points to the same logotipo, which
    // answers with the red one it has already read.
    EXPECT_EQ(printedLogo(statement::ppReportConferencia(selecao)), first);
    // another browser screen reads the new one
    statement::LogotipoUmaVez outraTela;
    // Only the address is kept, so the new object has to outlive the report calls that use it.
    selecao.logotipo = &outraTela;
    EXPECT_EQ(printedLogo(statement::ppReportConferencia(selecao)).pixelColor(0, 0), QColor(Qt::blue));
    // a company without a logo leaves the frame empty and the report still lays out
    database->exec(QStringLiteral("UPDATE VERTA_FIS.EMPRESA SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 1"));
    statement::LogotipoUmaVez semLogo;
    // A fresh object again: the previous one has already read the blue logo and would go on giving
    // it.
    selecao.logotipo = &semLogo;
    const report::Report report = statement::ppReportConferencia(selecao);
    EXPECT_TRUE(printedLogo(report).isNull());
    EXPECT_EQ(report::render(report).pageCount(), 1);
}

// Supplies the values that GetParam() hands to SetUp, so every test above runs once for each of
// them.
EXTRATO_DATABASE_TEST_SUITE(StatementReportScreenTest);

} // namespace
