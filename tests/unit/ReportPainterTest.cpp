// The report painter: formats, text that grows, page and group breaks, the page count in the footers
// and the PDF output.
#include "Cents.h"
#include "ReportRenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Stays outside the unnamed namespace: googletest looks PrintTo up by the argument's type, and
// QString belongs to the global namespace.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Keeps one QGuiApplication alive from before the first test until after the last, since Qt's
// fonts and text layout depend on it.
class GuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // QGuiApplication holds on to argc by reference and to argv by pointer, so both must
        // outlive this function; hence the statics.
        static int argc = 1;
        static char name[] = "report-tests";
        static char *argv[] = {name, nullptr};
        m_application = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application while main is still running. googletest deletes the environment
    // object itself only during static destruction, which is too late for Qt.
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_application;
};

// Registered during static initialisation, before the tests start. googletest takes ownership of
// the object, so it must not be deleted here; the variable exists to make the call possible at
// namespace scope.
const testing::Environment *const environment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

using report::Format;

report::TextStyle style(double points, bool grows = false, Qt::Alignment alignment = Qt::AlignLeft)
{
    report::TextStyle style;
    style.points = points;
    style.grows = grows;
    style.alignment = alignment;
    return style;
}

// Values are matched to fields by position, so each inner list has to follow the order of the
// field names.
report::RowSet rowsOf(const QStringList &fields, const QList<QVariantList> &values)
{
    QVector<QVector<QVariant>> rows;
    for (const QVariantList &row : values)
        rows << QVector<QVariant>(row.begin(), row.end());
    return report::RowSet(fields, rows);
}

// A portrait report with a one-line page header "Cabeçalho", a detail of the field TEXTO and a footer
// with the page count.
report::Report simpleReport(const report::RowSet &rows, double detailMm, const report::TextStyle &textStyle)
{
    report::Report report;
    report.title = QStringLiteral("Teste");
    report.pageHeader = report::Band(10);
    report.pageHeader.label(QRectF(0, 0, 100, 8), QStringLiteral("Cabeçalho"), style(12));
    report.detail = report::Band(detailMm);
    // The field fills the height of the band, and its width of 60 mm decides where a growing text
    // wraps.
    report.detail.field(QRectF(0, 0, 60, detailMm), QStringLiteral("TEXTO"), Format::text(), textStyle);
    report.pageFooter = report::Band(8);
    report.pageFooter.text(QRectF(0, 2, 100, 5), report::pageOfPages(), style(8));
    report.rows = rows;
    return report;
}

// Where the page footer begins on every page of a report.
double footerTop(const report::Report &report, const report::Document &document)
{
    // Margin and footer height are in millimetres and the page size is in document units, so the
    // sum is converted before it is subtracted from the page height.
    return document.pageSize().height() - report::unitsFromMm(report.marginsMm.bottom() + report.pageFooter.height());
}

struct PlacedText
{
    // Counted from 1 like the printed page number, whereas document.pages is indexed from 0.
    int page;
    QString text;
    // Top and bottom are in document units, so they compare directly with the result of footerTop.
    double top;
    double bottom;
};

// Every text line of the document with its page, in the order of the pages and top to bottom.
std::vector<PlacedText> placedTexts(const report::Document &document)
{
    std::vector<PlacedText> placed;
    for (int page = 0; page < document.pageCount(); ++page) {
        std::vector<const report::TextItem *> texts = document.pages[page].texts();
        // The stable sort leaves texts with the same top, such as two fields of one row, in the
        // order in which the page lists them.
        std::stable_sort(texts.begin(), texts.end(), [](auto *a, auto *b) { return a->topLeft.y() < b->topLeft.y(); });
        for (const report::TextItem *text : texts)
            placed.push_back({page + 1, text->text(), text->topLeft.y(), text->topLeft.y() + text->height});
    }
    return placed;
}

TEST(ReportFormatTest, ValuesPrintAsTheReportsShowThem)
{
    // Some rows pin down less obvious rules: an invalid variant prints as nothing while zero
    // prints as "0,00", minus five cents keep their sign although the whole part is zero, integers
    // get no thousands separator, and 09:15:59 is cut to 09:15 rather than rounded up.
    const struct
    {
        Format format;
        QVariant value;
        QString printed;
    } cases[] = {
        {Format::amount(), 1234.5, QStringLiteral("1.234,50")},
        {Format::amount(), -1234.5, QStringLiteral("-1.234,50")},
        {Format::amount(), 0.0, QStringLiteral("0,00")},
        {Format::amount(), 2.675, QStringLiteral("2,68")},            // the decimal value, not its binary neighbour
        {Format::amount(), QStringLiteral("980.5"), QStringLiteral("980,50")}, // engines may hand numbers over as text
        {Format::amount(), 1000000000.01, QStringLiteral("1.000.000.000,01")},
        {Format::amount(), QVariant(), QString()},
        {Format::amount(), db::Cents(123456).toVariant(), QStringLiteral("1.234,56")}, // as data sets hold money
        {Format::amount(), db::Cents(-5).toVariant(), QStringLiteral("-0,05")},
        {Format::integer(), 3101001, QStringLiteral("3101001")},
        {Format::date(), QDate(2024, 5, 2), QStringLiteral("02/05/2024")},
        {Format::date(), QStringLiteral("2024-05-02"), QStringLiteral("02/05/2024")},
        {Format::date(), QDateTime(QDate(2024, 5, 3), QTime(9, 15)), QStringLiteral("03/05/2024")},
        {Format::dateTime(), QDateTime(QDate(2024, 5, 3), QTime(9, 15, 59)), QStringLiteral("03/05/2024 09:15")},
        {Format::dateTime(), QStringLiteral("2024-05-03 16:30:00"), QStringLiteral("03/05/2024 16:30")},
        {Format::text(), QStringLiteral("M"), QStringLiteral("M")},
    };
    // The cases share one test, so the value is streamed to tell which of them failed.
    for (const auto &test : cases)
        EXPECT_EQ(test.format.apply(test.value), test.printed) << test.value.toString().toStdString();
}

TEST(ReportPainterTest, AGrowingTextTakesTheLinesItNeedsAndPushesTheNextRowDown)
{
    const QString longText = QStringLiteral("Cadastrar o Histórico Bancário Correspondente de Débito no Cadastro de Bancos "
                                            "na Guia Extrato Bancário, para o histórico TARIFA PACOTE e Banco 237.");
    report::Report report = simpleReport(rowsOf({QStringLiteral("TEXTO"), QStringLiteral("CODIGO")},
                                                {{QStringLiteral("antes"), 1}, {longText, 2}, {QStringLiteral("depois"), 3}}),
                                         5, style(8, true, Qt::AlignJustify));
    // a field that does not grow stays on one line beside it
    report.detail.field(QRectF(70, 0, 20, 5), QStringLiteral("CODIGO"), Format::integer(), style(8));
    const report::Document document = report::render(report);
    ASSERT_EQ(document.pageCount(), 1);

    const std::vector<PlacedText> texts = placedTexts(document);
    QStringList longLines;
    double longBottom = 0;
    double afterTop = 0;
    int codes = 0;
    for (const PlacedText &text : texts) {
        // The length check keeps the CODIGO column out: "2" and "3" also occur in the long text,
        // inside "237", and would otherwise be collected as lines of it.
        if (longText.contains(text.text) && text.text.size() > 1) {
            longLines << text.text;
            longBottom = std::max(longBottom, text.bottom);
        }
        if (text.text == QLatin1String("depois"))
            afterTop = text.top;
        // Exactly one "2" is expected, so the code beside the grown text may neither vanish nor be
        // repeated for each of its lines.
        codes += text.text == QLatin1String("2") ? 1 : 0;
    }
    // With fewer lines the text would hardly have grown, and the position check below would prove
    // little.
    EXPECT_GE(longLines.size(), 3);
    EXPECT_EQ(longLines.join(u' '), longText); // every word, in order, nothing cut off
    // afterTop starts at 0, so this also fails when "depois" was not printed at all.
    EXPECT_GE(afterTop, longBottom);
    EXPECT_EQ(codes, 1);
}

TEST(ReportPainterTest, PagesBreakWhereTheNextRowNoLongerFitsAndEveryFooterCountsThePages)
{
    // A hundred rows of 8 mm need 800 mm of height, enough to give the test a first page, a last
    // page and at least one between them.
    QList<QVariantList> values;
    for (int row = 1; row <= 100; ++row)
        values << QVariantList{QStringLiteral("Linha %1").arg(row)};
    const double detailMm = 8;
    const report::Report report = simpleReport(rowsOf({QStringLiteral("TEXTO")}, values), detailMm, style(8));
    const report::Document document = report::render(report);
    ASSERT_GT(document.pageCount(), 2);
    const double bottom = footerTop(report, document);

    QStringList rows;
    for (int page = 1; page <= document.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const QStringList lines = document.pages[page - 1].lines();
        EXPECT_EQ(lines.first(), QStringLiteral("Cabeçalho"));
        EXPECT_EQ(lines.last(), QStringLiteral("Página %1 de %2").arg(page).arg(document.pageCount()));
        double lastRowBottom = 0;
        for (const PlacedText &text : placedTexts(document)) {
            if (text.page != page || !text.text.startsWith(QLatin1String("Linha")))
                continue;
            rows << text.text;
            EXPECT_LE(text.bottom, bottom);
            lastRowBottom = std::max(lastRowBottom, text.bottom);
        }
        // the page was full: one more row would have crossed into the footer
        if (page < document.pageCount()) {
            // The next row's text would end one band height, 8 mm, below the last one. The last
            // page is exempt because its rows may simply run out.
            EXPECT_GT(lastRowBottom + report::unitsFromMm(detailMm), bottom);
        }
    }
    QStringList expected;
    for (const QVariantList &row : values)
        expected << row.first().toString();
    // The rows gathered across the pages must equal the input, which shows that no break loses,
    // doubles or reorders one.
    EXPECT_EQ(rows, expected);
}

TEST(ReportPainterTest, EveryGroupStartsWithItsHeaderWhichNeverStaysAloneAtTheBottomOfAPage)
{
    // group sizes that put a group's start at every place of a page, the bottom included
    for (int firstGroup = 20; firstGroup <= 34; ++firstGroup) {
        SCOPED_TRACE(firstGroup);
        QList<QVariantList> values;
        const QList<std::pair<QString, int>> groups{{QStringLiteral("Conta"), firstGroup}, {QStringLiteral("Histórico"), 30},
                                                    {QStringLiteral("Saldo"), 2}};
        // The kind is stored in each row as TIPO, the field the report groups by, and the rows of
        // one group are adjacent.
        for (const auto &[kind, size] : groups)
            for (int row = 1; row <= size; ++row)
                values << QVariantList{QStringLiteral("%1 %2").arg(kind).arg(row), kind};
        report::Report report = simpleReport(rowsOf({QStringLiteral("TEXTO"), QStringLiteral("TIPO")}, values), 7, style(8));
        report.groupField = QStringLiteral("TIPO");
        report.groupHeader = report::Band(9);
        // The header text is computed from the context, so it names the group being printed
        // instead of holding a fixed label.
        report.groupHeader.text(QRectF(0, 1, 100, 7),
                                [](const report::Context &context) { return QStringLiteral("Tipo: ") + context.value(QStringLiteral("TIPO")).toString(); },
                                style(9));
        const report::Document document = report::render(report);
        ASSERT_GT(document.pageCount(), 1);

        // what flows between the page header and the footer, page by page
        QList<QStringList> pages(document.pageCount());
        for (const PlacedText &text : placedTexts(document))
            if (text.text != QStringLiteral("Cabeçalho") && !text.text.startsWith(QStringLiteral("Página")))
                pages[text.page - 1] << text.text;
        // Declared outside the page loop so that a header repeated on the next page is recognised
        // as belonging to the same group.
        QString group;
        QStringList rows;
        for (int page = 0; page < pages.size(); ++page) {
            const QStringList &flow = pages[page];
            // Stops the test before last() is called on an empty list.
            ASSERT_FALSE(flow.isEmpty());
            EXPECT_FALSE(flow.last().startsWith(QLatin1String("Tipo: "))) << "page " << page + 1 << " ends with a group header";
            for (int i = 0; i < flow.size(); ++i) {
                if (flow[i].startsWith(QLatin1String("Tipo: "))) {
                    // Skips the six characters of "Tipo: ", so "Tipo: Conta" yields "Conta".
                    const QString kind = flow[i].mid(6);
                    // a header repeats only at the top of a page, for the group that runs on
                    if (kind == group) {
                        EXPECT_EQ(i, 0);
                    }
                    group = kind;
                    continue;
                }
                // The space after the group name is part of the check: "Conta 5" belongs under
                // "Conta". A row that comes before the first header fails too, as group is still
                // empty and no row starts with a space.
                EXPECT_TRUE(flow[i].startsWith(group + u' ')) << flow[i].toStdString() << " under " << group.toStdString();
                // The first page needs no check here, because a missing header there already fails
                // the expectation above.
                if (i == 0 && page > 0)
                    ADD_FAILURE() << "page " << page + 1 << " continues a group without its header";
                rows << flow[i];
            }
        }
        QStringList expected;
        for (const QVariantList &row : values)
            expected << row.first().toString();
        EXPECT_EQ(rows, expected);
    }
}

// The 900 words form a single row, so breaking between rows is not enough and the text itself has
// to be split. Short rows before and after it show that the flow around it stays intact.
TEST(ReportPainterTest, ATextTallerThanAPageContinuesLineByLineOnTheNextPages)
{
    QStringList words;
    for (int word = 1; word <= 900; ++word)
        words << QStringLiteral("palavra%1").arg(word);
    const QString huge = words.join(u' ');
    const report::Report report = simpleReport(
        rowsOf({QStringLiteral("TEXTO")}, {{QStringLiteral("primeira")}, {huge}, {QStringLiteral("última")}}), 5, style(8, true));
    const report::Document document = report::render(report);
    ASSERT_GT(document.pageCount(), 1);
    const double bottom = footerTop(report, document);

    QStringList printed;
    int lastPageOfHuge = 0;
    for (const PlacedText &text : placedTexts(document)) {
        // Lines break between words, so each line of the long text begins with "palavra", which
        // the header, the footer and the short rows do not.
        if (!text.text.startsWith(QLatin1String("palavra")))
            continue;
        EXPECT_LE(text.bottom, bottom);
        printed << text.text;
        // placedTexts goes through the pages in order, so after the loop this holds the page of
        // the final line.
        lastPageOfHuge = text.page;
    }
    // Joining the lines with the spaces dropped at the line breaks must restore the text, so no
    // word is lost or printed twice at a page break.
    EXPECT_EQ(printed.join(u' '), huge);
    const QStringList lastPage = document.pages[lastPageOfHuge - 1].lines();
    // The next row must share the page on which the long text ends instead of being moved to a new
    // one.
    EXPECT_TRUE(lastPage.contains(QStringLiteral("última")));
    // Index 0 is the page header, so index 1 is the first row.
    EXPECT_EQ(document.pages[0].lines().at(1), QStringLiteral("primeira"));
}

TEST(ReportPainterTest, TheSummaryFollowsTheLastRowAndCountsTheValues)
{
    report::Report report = simpleReport(
        rowsOf({QStringLiteral("TEXTO")}, {{QStringLiteral("um")}, {QVariant()}, {QStringLiteral("três")}}), 5, style(8));
    report.summary = report::Band(6);
    report.summary.text(QRectF(0, 0, 100, 6),
                        [](const report::Context &context) {
                            // count skips the row without a value while rowCount includes it,
                            // which gives "2 de 3". That row also prints no text, so "um" is
                            // directly followed by "três" in the expected lines.
                            return QStringLiteral("%1 de %2").arg(context.count(QStringLiteral("TEXTO"))).arg(context.rowCount());
                        },
                        style(8));
    const QStringList lines = report::render(report).pages.front().lines();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Cabeçalho"), QStringLiteral("um"), QStringLiteral("três"),
                                  QStringLiteral("2 de 3"), QStringLiteral("Página 1 de 1")}));
}

TEST(ReportPainterTest, PdfFilesGetEveryPageAndAnUnwritablePlaceIsRefused)
{
    QList<QVariantList> values;
    for (int row = 1; row <= 80; ++row)
        values << QVariantList{QStringLiteral("Linha %1").arg(row)};
    const report::Document document = report::render(simpleReport(rowsOf({QStringLiteral("TEXTO")}, values), 8, style(8)));
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("relatorio.pdf"));
    ASSERT_TRUE(report::writePdf(document, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The character after "/Page" matters: a PDF also contains a "/Type /Pages" node for its page
    // tree, which a search without the newline or space would count as a page.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), document.pageCount());
    // The directories "não/existe" are not created by the test, so the file cannot be opened and
    // writePdf has to report that by returning false.
    EXPECT_FALSE(report::writePdf(document, directory.filePath(QStringLiteral("não/existe/relatorio.pdf"))));
}

} // namespace
