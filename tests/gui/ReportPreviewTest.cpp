// The preview window driven with real key events and clicks: pages, page box, zoom list, printing,
// the menu's keys and the status line.
#include "LanguageDispatcher.h"
#include "ReportPrinter.h"
#include "ReportRenderer.h"
#include "ReportViewer.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

// Stands outside the unnamed namespace because gtest finds it through the namespace of its
// argument, and QString is a global type.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Prints to a PDF file instead of asking the print dialog.
class PrintToFile : public report::PrinterChoice
{
public:
    explicit PrintToFile(QString path, bool accept = true) : m_path(std::move(path)), m_accept(accept)
    {
        // Construction installs the object as the answer to the print dialog, so the one built
        // last is asked. It has to stay alive while a preview may print.
        report::ReportPrinter::setChoice(this);
    }
    // Sets the choice to null instead of restoring the one before, so after the newest object goes
    // none is installed, even if an older one still exists.
    ~PrintToFile() override { report::ReportPrinter::setChoice(nullptr); }

    bool choose(QPrinter &printer, QWidget *) override
    {
        ++asked;
        // The name is set even when the answer is no, so a print that went ahead after a refusal
        // would leave a file for the test to find. A name ending in .pdf makes QPrinter write PDF.
        printer.setOutputFileName(m_path);
        return m_accept;
    }

    // Counts refused requests too.
    int asked = 0;

private:
    QString m_path;
    bool m_accept;
};

// Sixty numbered rows, a few pages of them.
report::Report numberedRows()
{
    report::Report report;
    report.title = QStringLiteral("Linhas");
    report.pageHeader = report::Band(10);
    report.pageHeader.label(QRectF(0, 0, 100, 8), QStringLiteral("Linhas numeradas"));
    report.detail = report::Band(10);
    // The field name has to match the column of the row set below, which supplies its text.
    report.detail.field(QRectF(0, 0, 60, 10), QStringLiteral("TEXTO"), report::Format::text());
    report.pageFooter = report::Band(8);
    report.pageFooter.text(QRectF(0, 2, 100, 5), report::pageOfPages());
    QVector<QVector<QVariant>> rows;
    for (int row = 1; row <= 60; ++row)
        rows << QVector<QVariant>{QStringLiteral("Linha %1").arg(row)};
    report.rows = report::RowSet({QStringLiteral("TEXTO")}, rows);
    return report;
}

// Counts the page objects in the raw bytes of the file. It returns -1 when the file cannot be
// opened, so a print that wrote nothing never equals a real page count.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    // The newline or space after the word keeps the /Type /Pages node of the page tree out of the
    // count.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

class ReportPreviewTest : public ::testing::Test
{
protected:
    // Runs the preview of the report; steps runs while it is up and must close it.
    void preview(const std::function<void()> &steps)
    {
        bool ran = false;
        // Execute returns after the window has closed, so the steps are queued beforehand and run
        // from its event loop. Code placed after Execute would find the preview gone.
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            steps();
            ran = true;
            // A failed ASSERT inside steps leaves just that lambda, so control still arrives here
            // with the window open. Closing it lets Execute return instead of hanging the run.
            if (window.isVisible()) {
                ADD_FAILURE() << "the preview is still open";
                window.reject();
            }
        });
        window.Execute(report);
        EXPECT_TRUE(ran);
    }

    // The controls are found by object name; findChild returns null when no child of that type has
    // the name, so renaming one in the window breaks these lookups.
    report::ReportViewer *viewer() const { return window.findChild<report::ReportViewer *>(QStringLiteral("ppViewer1")); }
    TNumEdit *pageBox() const { return window.findChild<TNumEdit *>(QStringLiteral("NumEdit1")); }
    QComboBox *zoomList() const { return window.findChild<QComboBox *>(QStringLiteral("AdrockComboBox1")); }
    QLabel *status() const { return window.findChild<QLabel *>(QStringLiteral("L_Status")); }
    QToolButton *button(const char *name) const { return window.findChild<QToolButton *>(QLatin1String(name)); }

    // The page the viewer shows, checked against the page box and the status line.
    int shownPage() const
    {
        // The viewer's page is the reference for the other two. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value, and the status text is
        // Portuguese, so call this while that language is active.
        const int page = viewer()->currentPage();
        EXPECT_EQ(pageBox()->value(), page);
        EXPECT_EQ(status()->text(), QStringLiteral("Página %1 de %2").arg(page).arg(pages));
        return page;
    }

    // A key as the user presses it: to the control that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With no focused control the key goes to the window itself, so its shortcuts can still be
        // tried.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &window, key, modifiers);
    }

    // Leaves the number typed but not applied: the page turns when the caller sends Return or
    // moves the focus away. A failed ASSERT ends this helper, not the test that called it.
    void typeInPageBox(const QString &number)
    {
        press(Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(pageBox()->hasFocus());
        // The digits must replace the page number already there; typing 3 behind a 1 would give
        // 13.
        pageBox()->selectAll();
        QTest::keyClicks(pageBox(), number);
    }

    // Picks a list entry by index with the keyboard, as a user would. The index must exist in the
    // list, or the loop at the end never reaches it.
    void chooseZoom(int entry)
    {
        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(zoomList()->hasFocus());
        if (zoomList()->currentIndex() == entry) {
            // choosing the entry shown: step away and back
            QTest::keyClick(zoomList(), entry == 0 ? Qt::Key_Down : Qt::Key_Up);
            // The step just taken is itself a choice and hands the focus to the page box, so the
            // list needs it again.
            press(Qt::Key_Z, Qt::ControlModifier);
        }
        // Moves one entry per key, so going from 0 to 5 takes five Downs and passes through the
        // zooms between. The keys are sent to the list directly and do not depend on where the
        // focus is by then.
        while (zoomList()->currentIndex() != entry)
            QTest::keyClick(zoomList(), zoomList()->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
    }

    // Declared before pages, which is worked out from it; members are initialised in this order.
    const report::Report report = numberedRows();
    const int pages = report::render(report).pageCount();
    TF_Preview window;
};

TEST_F(ReportPreviewTest, OpensMaximisedOnTheFirstPageWithItsToolsAndMenu)
{
    // With three pages or more there is a page that is neither first nor last.
    ASSERT_GE(pages, 3);
    preview([&] {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(window.isMaximized());
        EXPECT_FALSE(window.executed());
        EXPECT_EQ(shownPage(), 1);
        EXPECT_EQ(pageBox()->text(), QStringLiteral("1"));
        EXPECT_EQ(pageBox()->decimals(), 0);
        EXPECT_EQ(pageBox()->toolTip(), QStringLiteral("Ir para a página ..."));
        QStringList entries;
        for (int entry = 0; entry < zoomList()->count(); ++entry)
            entries << zoomList()->itemText(entry);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                                        QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                                        QStringLiteral("100%"), QStringLiteral("150%")}));
        EXPECT_EQ(zoomList()->currentIndex(), 0);
        const struct
        {
            const char *name;
            QString text;
            QString hint;
        } buttons[] = {{"B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela")},
                       {"B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório")},
                       {"B_Primeira", QString(), QStringLiteral("Primeira página")},
                       {"B_Anterior", QString(), QStringLiteral("Página anterior")},
                       {"B_Proxima", QString(), QStringLiteral("Próxima página")},
                       {"B_Ultima", QString(), QStringLiteral("Última página")}};
        for (const auto &expected : buttons) {
            ASSERT_NE(button(expected.name), nullptr) << expected.name;
            // An empty text here means that the caption is not checked; the four page buttons are
            // compared by hint alone.
            if (!expected.text.isEmpty()) {
                EXPECT_EQ(button(expected.name)->text(), expected.text);
            }
            EXPECT_EQ(button(expected.name)->toolTip(), expected.hint);
        }
        QStringList menu;
        // Each entry is flattened to its caption, a bar and its shortcut, such as Imprime|Ctrl+P,
        // so one comparison covers texts, keys and order.
        for (const QAction *action : window.findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions())
            if (!action->isSeparator())
                menu << action->text() + u'|' + action->shortcut().toString();
        EXPECT_EQ(menu, (QStringList{QStringLiteral("Imprime|Ctrl+P"), QStringLiteral("Ir para página ...|Ctrl+G"),
                                     QStringLiteral("Zoom|Ctrl+Z"), QStringLiteral("Sair|Esc")}));
        press(Qt::Key_Escape);
    });
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ReportPreviewTest, PageButtonsThePageBoxAndItsKeysTurnThePages)
{
    preview([&] {
        QTest::mouseClick(button("B_Proxima"), Qt::LeftButton);
        EXPECT_EQ(shownPage(), 2);
        QTest::mouseClick(button("B_Ultima"), Qt::LeftButton);
        EXPECT_EQ(shownPage(), pages);
        // On the last page the next button must leave the page as it is.
        QTest::mouseClick(button("B_Proxima"), Qt::LeftButton);
        EXPECT_EQ(shownPage(), pages);
        QTest::mouseClick(button("B_Anterior"), Qt::LeftButton);
        EXPECT_EQ(shownPage(), pages - 1);
        QTest::mouseClick(button("B_Primeira"), Qt::LeftButton);
        EXPECT_EQ(shownPage(), 1);

        // the first focus of the page box lays the pages out again, once
        EXPECT_FALSE(window.executed());
        typeInPageBox(QStringLiteral("3"));
        EXPECT_TRUE(window.executed());
        EXPECT_EQ(viewer()->currentPage(), 1); // typing alone turns nothing
        QTest::keyClick(pageBox(), Qt::Key_Return);
        EXPECT_EQ(shownPage(), 3);
        EXPECT_TRUE(pageBox()->hasFocus());

        // leaving the box goes to the page it holds; a number past the end shows the last page
        typeInPageBox(QStringLiteral("99"));
        QTest::keyClick(pageBox(), Qt::Key_Tab);
        EXPECT_FALSE(pageBox()->hasFocus());
        EXPECT_EQ(shownPage(), pages);

        // The 2 is typed but not confirmed, so Ctrl+Home has to win over the pending number and
        // show page 1.
        typeInPageBox(QStringLiteral("2"));
        QTest::keyClick(pageBox(), Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(shownPage(), 1);
        QTest::keyClick(pageBox(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(shownPage(), pages);
        press(Qt::Key_Escape);
    });
}

TEST_F(ReportPreviewTest, PageUpAndPageDownScrollThePageBeforeTheyTurnIt)
{
    preview([&] {
        chooseZoom(8); // 150 %: the page is taller and wider than the view
        ASSERT_TRUE(pageBox()->hasFocus());
        QScrollBar *vertical = viewer()->verticalScrollBar();
        QScrollBar *horizontal = viewer()->horizontalScrollBar();
        // Page Down scrolls ten single steps. With less room the bar would stop at its maximum and
        // the exact positions checked below would not hold.
        ASSERT_GT(vertical->maximum(), 10 * vertical->singleStep());
        ASSERT_GT(horizontal->maximum(), 0);

        QTest::keyClick(pageBox(), Qt::Key_PageDown);
        EXPECT_EQ(vertical->value(), 10 * vertical->singleStep());
        EXPECT_EQ(shownPage(), 1);
        // Puts the bar at its end, so the next Page Down has nothing left to scroll and turns to
        // the top of page 2.
        QTest::keyClick(pageBox(), Qt::Key_End);
        EXPECT_EQ(vertical->value(), vertical->maximum());
        QTest::keyClick(pageBox(), Qt::Key_PageDown);
        EXPECT_EQ(shownPage(), 2);
        EXPECT_EQ(vertical->value(), 0);
        // At the top of page 2 Page Up turns back and lands at the bottom of page 1, so that
        // reading backwards goes on without a gap.
        QTest::keyClick(pageBox(), Qt::Key_PageUp);
        EXPECT_EQ(shownPage(), 1);
        EXPECT_EQ(vertical->value(), vertical->maximum());
        QTest::keyClick(pageBox(), Qt::Key_PageUp);
        EXPECT_EQ(vertical->value(), vertical->maximum() - 10 * vertical->singleStep());
        QTest::keyClick(pageBox(), Qt::Key_Home);
        EXPECT_EQ(vertical->value(), 0);
        QTest::keyClick(pageBox(), Qt::Key_PageUp); // at the top of the first page: nothing before it
        EXPECT_EQ(shownPage(), 1);
        EXPECT_EQ(vertical->value(), 0);

        QTest::keyClick(pageBox(), Qt::Key_Down);
        EXPECT_EQ(vertical->value(), vertical->singleStep());
        QTest::keyClick(pageBox(), Qt::Key_Up);
        EXPECT_EQ(vertical->value(), 0);
        QTest::keyClick(pageBox(), Qt::Key_Right);
        EXPECT_EQ(horizontal->value(), horizontal->singleStep());
        QTest::keyClick(pageBox(), Qt::Key_Left);
        EXPECT_EQ(horizontal->value(), 0);
        press(Qt::Key_Escape);
    });
}

TEST_F(ReportPreviewTest, ZoomEntriesSizeThePageAndHandTheFocusToThePageBox)
{
    preview([&] {
        const QSizeF page = viewer()->document().pageSize();
        // The scale at 100 %, in screen pixels per report unit; the 50 % entry must give half of
        // it.
        const double natural = viewer()->logicalDpiX() / report::UnitsPerInch;
        // Both lambdas read the scale when called, so they give the page's size in pixels at the
        // zoom then in force.
        const auto width = [&] { return qRound(page.width() * viewer()->scale()); };
        const auto height = [&] { return qRound(page.height() * viewer()->scale()); };
        // Taken before the zooms change. Scroll bars that come and go resize the viewport, so the
        // fitted zooms below are compared with its size at that moment and not with this one.
        const QSize view = viewer()->viewport()->size();
        const struct
        {
            int entry;
            double percent; // 0: fitted to the view
        } percents[] = {{2, 100}, {3, 10}, {4, 25}, {5, 50}, {6, 75}, {7, 100}, {8, 150}};
        for (const auto &zoom : percents) {
            SCOPED_TRACE(zoom.entry);
            chooseZoom(zoom.entry);
            EXPECT_TRUE(pageBox()->hasFocus());
            EXPECT_DOUBLE_EQ(viewer()->scale(), natural * zoom.percent / 100);
        }
        chooseZoom(1); // the whole page in the view
        EXPECT_TRUE(pageBox()->hasFocus());
        EXPECT_LE(width(), viewer()->viewport()->width());
        EXPECT_LE(height(), viewer()->viewport()->height());
        EXPECT_EQ(viewer()->verticalScrollBar()->maximum(), 0);
        chooseZoom(0); // the page as wide as the view, less the desk around it
        EXPECT_TRUE(pageBox()->hasFocus());
        // The desk takes 24 pixels in all: a viewport 1000 wide gives a page of 976, with one
        // pixel allowed for rounding.
        EXPECT_NEAR(width(), viewer()->viewport()->width() - 24, 1);
        // Compares with the view measured at the start, so a tiny page in a shrunken viewport
        // would not pass.
        EXPECT_GT(width(), view.width() / 2);
        press(Qt::Key_Escape);
    });
}

TEST_F(ReportPreviewTest, PrintingGoesThroughThePrintDialogWithEveryPage)
{
    // Deletes the folder and the printed files at the end; declared first, so it outlives both
    // printer objects.
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("impresso.pdf"));
    PrintToFile printer(path);
    preview([&] {
        press(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(printer.asked, 1);
        EXPECT_EQ(pdfPageCount(path), pages);
        // The second print has to write the file anew; otherwise the first one would satisfy the
        // page count again.
        ASSERT_TRUE(QFile::remove(path));
        QTest::mouseClick(button("B_Imprime"), Qt::LeftButton);
        EXPECT_EQ(printer.asked, 2);
        EXPECT_EQ(pdfPageCount(path), pages);
        EXPECT_TRUE(window.isVisible()); // printing leaves the preview open
        QTest::mouseClick(button("B_Sair"), Qt::LeftButton);
    });

    // Installed while the first object is still alive, it takes over the questions, so its own
    // count starts at 0 and rises to 1.
    PrintToFile cancelled(files.filePath(QStringLiteral("cancelado.pdf")), false);
    preview([&] {
        press(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(cancelled.asked, 1);
        press(Qt::Key_Escape);
    });
    // The file name was handed to the printer before the refusal, so its absence shows that the
    // refusal stopped the print.
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("cancelado.pdf"))));
}

TEST_F(ReportPreviewTest, EveryShowStartsAfreshAtThePageWidth)
{
    // The first run leaves another zoom, page 2 and the executed flag set, so the second run on
    // the same window can tell a reset from a value that was never changed.
    preview([&] {
        chooseZoom(5);
        typeInPageBox(QStringLiteral("2"));
        QTest::keyClick(pageBox(), Qt::Key_Return);
        EXPECT_TRUE(window.executed());
        press(Qt::Key_Escape);
    });
    preview([&] {
        EXPECT_FALSE(window.executed());
        EXPECT_EQ(zoomList()->currentIndex(), 0);
        EXPECT_EQ(viewer()->zoom(), report::ReportViewer::Zoom::PageWidth);
        EXPECT_EQ(shownPage(), 1);
        press(Qt::Key_Escape);
    });
}

TEST_F(ReportPreviewTest, TextsFollowTheActiveLanguage)
{
    const struct
    {
        int language;
        QString caption;
        QString exit;
        QString pageWidth;
        QString status;
    } cases[] = {
        {LanguageDispatcher::Spanish, QStringLiteral("Vista previa"), QStringLiteral("&Salir"), QStringLiteral("Ancho de la página"),
         QStringLiteral("Página 1 de %1")},
        {LanguageDispatcher::English, QStringLiteral("Preview"), QStringLiteral("E&xit"), QStringLiteral("Page width"),
         QStringLiteral("Page 1 of %1")},
        {LanguageDispatcher::Portuguese, QStringLiteral("Visualização"), QStringLiteral("&Sair"), QStringLiteral("Largura da Página"),
         QStringLiteral("Página 1 de %1")},
    };
    // The language changes while the preview is open, so the texts of a window already built must
    // follow, not just those of the next one. Portuguese comes last, which ends the run in the
    // language the other tests expect.
    LanguageDispatcher dispatcher;
    preview([&] {
        for (const auto &test : cases) {
            SCOPED_TRACE(test.language);
            dispatcher.setActiveLanguage(test.language);
            EXPECT_EQ(window.windowTitle(), test.caption);
            EXPECT_EQ(button("B_Sair")->text(), test.exit);
            EXPECT_EQ(zoomList()->itemText(0), test.pageWidth);
            // The expected text holds a placeholder for the page total, which is known at run
            // time. shownPage is not used here because it expects the Portuguese wording.
            EXPECT_EQ(status()->text(), test.status.arg(pages));
        }
        press(Qt::Key_Escape);
    });
}

} // namespace
