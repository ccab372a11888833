// The data view's grid and its printed page.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/print/SpreadPrint.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/SaveAsDlg.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/print/PdfTools.h"

#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QListWidget>

namespace {

using namespace tabulo;
using querytest::QueryTest;

// Checks the data view by running designs through the query designer and reading the grid that
// opens, and checks printing by writing PDF files and reading them back. The view is modal, so
// view() scripts its dialogs first and a test's checks run in a callback while the view is open.
// Tests that print through the view script the title dialog as well, and read the PDF once view()
// has returned. The last two tests need no designer: one prints a grid directly, the other parses
// header codes.
class DataView : public QueryTest {
protected:
    // Runs the design into the data view and hands the view to `drive`.
    void view(CQueryDesignerDlg& dlg, const std::function<void(CDataViewDlg&)>& drive,
        const std::function<void(kbtest::DialogScript&)>& more = {})
    {
        kbtest::DialogScript script;
        script.modal(
            QStringLiteral("CDataViewDlg"), [&](QWidget* form) { drive(*static_cast<CDataViewDlg*>(form)); });
        if (more)
            more(script);
        // Returns only when the view has closed, so everything the script must answer is
        // registered above, and locals the callbacks capture by reference are still alive.
        dlg.OnDataView();
    }
};

TEST_F(DataView, QualifiedNamesHeadTheirColumnsAndOneRecordHasNoTotals)
{
    auto dlg = designer({"TA", "TB"});
    DesignColumn name = column("TA", "Name");
    name.criteria << QStringLiteral("[TA.Name] = 'Bob'");
    dlg->AddDesignColumn(name);
    dlg->AddDesignColumn(column("TB", "K"));
    view(*dlg, [](CDataViewDlg& v) {
        EXPECT_EQ(v.windowTitle(), "Data View: (1 rows)");
        // The heading and Bob's record.
        EXPECT_EQ(v.Grid->MaxRows(), 2) << "no totals row for one record";
        EXPECT_EQ(v.Grid->TextAt(1, 1), "Name");
        EXPECT_EQ(v.Grid->TextAt(2, 1), "K");
        EXPECT_EQ(v.Grid->TextAt(1, 2), "Bob");
    });
}

TEST_F(DataView, TextsShowWithoutTheirOuterBlanksAndCommas)
{
    {
        // The database is closed again before designer() is called, so the design finds the new
        // column and records in place.
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("ALTER TABLE TA ADD COLUMN Notes MEMO"));
        db->Execute(QStringLiteral("INSERT INTO TA (K, Name, Notes) VALUES (4, ', Dee ,', ' Keel, hull, ')"));
        // Name and Notes stay Null here, and must show as empty texts in grid row 3.
        db->Execute(QStringLiteral("INSERT INTO TA (K) VALUES (5)"));
        db->Close();
    }
    auto dlg = designer({"TA"});
    DesignColumn name = column("TA", "Name");
    name.criteria << QStringLiteral("[TA.K] >= 4");
    dlg->AddDesignColumn(name);
    dlg->AddDesignColumn(column("TA", "Notes"));
    view(*dlg, [](CDataViewDlg& v) {
        // The heading and two records: with text columns alone there is no totals row.
        ASSERT_EQ(v.Grid->MaxRows(), 3);
        EXPECT_EQ(v.Grid->TextAt(1, 2), "Dee");
        // Only the outer blanks and commas go; the comma between the words stays.
        EXPECT_EQ(v.Grid->TextAt(2, 2), "Keel, hull");
        EXPECT_EQ(v.Grid->TextAt(1, 3), "");
        EXPECT_EQ(v.Grid->TextAt(2, 3), "");
    });
}

TEST_F(DataView, PrintsTheGridWithItsTitle)
{
    auto dlg = designer({"TA"});
    for (const char* field : {"Name", "DOB", "Visits", "Score", "Dues"})
        dlg->AddDesignColumn(column("TA", QString::fromLatin1(field)));
    const QString pdf = path(QStringLiteral("view.pdf"));
    view(
        *dlg,
        [&](CDataViewDlg& v) {
            EXPECT_EQ(v.Grid->TextAt(5, 2), "120.00") << "a currency shows its cents";
            EXPECT_FALSE(kbtest::grabShot(v, QStringLiteral("tabulo-dataview")).isNull());
            // Set up before OnPrint so that the page goes to the PDF file, and gone when the
            // callback ends, before the file is read.
            kbtest::PdfPrinter printer(pdf);
            v.OnPrint();
        },
        [](kbtest::DialogScript& script) {
            // The dialog is picked out by the caption that CSaveAsDlg gives a grid title, so the
            // cast below holds.
            script.modal(QStringLiteral("Grid Title ..."), [](QWidget* form) {
                auto* ask = static_cast<CSaveAsDlg*>(form);
                EXPECT_EQ(ask->Edit->text(), "TA") << "the source is proposed";
                ask->Edit->setText(QStringLiteral("Club Roster"));
                ask->OnOK();
            });
        });
    ASSERT_EQ(kbtest::pdfPages(pdf), 1);
    const QString text = kbtest::pdfText(pdf);
    // 12 and 4.25 are totals, which shows that the totals row is printed too: visits 3 + 4 + 5 and
    // scores 1.5 + 2.25 + 0.5.
    for (const char* shown : {"Club Roster", "Name", "Visits", "Ann", "Cy", "12", "4.25", "80.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
    kbtest::keepShot(
        kbtest::pdfPage(pdf, 1, 72, path(QStringLiteral("page"))), QStringLiteral("tabulo-dataview-page"));
}

// The totals row reads as its column does, on the screen and on paper: the
// decimals, the grouping of thousands and the side the text stands on.
TEST_F(DataView, TotalsReadAndStandAsTheirColumns)
{
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("CREATE TABLE TN (Crew LONG, Miles DOUBLE, Fees CURRENCY, N LONG)"));
        for (const char* values : {"1200, 1234.5, 1500, 9", "34500, 98765.432, 2250.5, 9", "7, 0.25, 19.99, 9"})
            db->Execute(QStringLiteral("INSERT INTO TN VALUES (%1)").arg(QLatin1String(values)));
        db->Close();
    }
    auto dlg = designer({"TN"});
    for (const char* field : {"Crew", "Miles", "Fees", "N"})
        dlg->AddDesignColumn(column("TN", QString::fromLatin1(field)));
    const QString pdf = path(QStringLiteral("totals.pdf"));
    const struct {
        const char* values[3];
        const char* total;
    } columns[] = {
        {{"1200", "34500", "7"}, "35707"},
        {{"1,234.50", "98,765.43", "0.25"}, "100,000.18"},
        {{"1500.00", "2250.50", "19.99"}, ""}, // a currency is text: no total
        {{"9", "9", "9"}, "27"}, // wider than the column's values
    };
    view(
        *dlg,
        [&](CDataViewDlg& v) {
            v.resize(v.width(), 300);
            v.show();
            // The ink is measured in this picture, so the view has to be shown, with the totals
            // row in sight, before it is taken.
            const QImage shot = kbtest::grabShot(v, QStringLiteral("tabulo-dataview-totals"));
            // The heading, three records and the totals.
            ASSERT_EQ(v.Grid->MaxRows(), 5);
            for (int c = 1; c <= 4; ++c) {
                const auto& column = columns[c - 1];
                for (int row = 2; row <= 4; ++row)
                    EXPECT_EQ(v.Grid->shownText(c, row), QString::fromLatin1(column.values[row - 2]))
                        << c << "," << row;
                EXPECT_EQ(v.Grid->shownText(c, 5), QString::fromLatin1(column.total)) << c;
                // The total's last digit stands under the values' last digits,
                // whole: the column is wide enough for it.
                const auto rightInk = [&](int row) {
                    // The cell's rectangle is in viewport coordinates and the picture is of the
                    // whole view, hence the mapping. The inset keeps the cell's borders from
                    // counting as ink.
                    const QRect cell = v.Grid->visualRect(v.Grid->model()->index(row, c))
                                           .translated(v.Grid->viewport()->mapTo(&v, QPoint(0, 0)))
                                           .adjusted(1, 1, -2, -2);
                    // The corner pixel stands for the background. Scanning from the right, the
                    // first column with another color gives the distance from the right edge: 0 at
                    // the edge, -5 five pixels inside it.
                    const QRgb back = shot.pixel(cell.left(), cell.top());
                    for (int x = cell.right(); x >= cell.left(); --x)
                        for (int y = cell.top(); y <= cell.bottom(); ++y)
                            if (shot.pixel(x, y) != back)
                                return x - cell.right();
                    // No ink at all; real ink gives 0 or less, so 1 cannot be mistaken for it.
                    return 1;
                };
                // Fees has no total, so there is no ink to compare.
                if (*column.total) {
                    // Two pixels of play, since the last digits differ in shape, such as 7 under
                    // 0.
                    EXPECT_NEAR(rightInk(5), rightInk(2), 2) << c;
                    EXPECT_LE(v.Grid->MaxTextColWidth(c), v.Grid->ColWidth(c)) << c;
                }
            }
            kbtest::PdfPrinter printer(pdf);
            v.OnPrint();
        },
        [](kbtest::DialogScript& script) {
            script.modal(QStringLiteral("Grid Title ..."),
                [](QWidget* form) { static_cast<CSaveAsDlg*>(form)->OnOK(); });
        });
    const QString text = kbtest::pdfText(pdf);
    for (const char* shown : {"35707", "98,765.43", "100,000.18", "2250.50"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
    kbtest::keepShot(
        kbtest::pdfPage(pdf, 1, 72, path(QStringLiteral("totals"))), QStringLiteral("tabulo-dataview-totals-page"));
}

// A block printed with margins narrower than what the printer cannot reach,
// as the data view asks for a block a little narrower than its 7.5-inch
// line, stays within the printable area, on A4 and on Letter; its title and
// cells whole or cut with the mark, at 6 points or more, over no other.
TEST_F(DataView, ABlockStaysWithinWhatThePrinterReaches)
{
    kb::SpreadGrid grid;
    grid.setMaxCols(8);
    grid.setMaxRows(3);
    QStringList texts {QStringLiteral("Harbor Crew")};
    for (int c = 1; c <= 8; ++c) {
        grid.setColWidthTwips(c, 1320);
        for (int row = 1; row <= 3; ++row) {
            const QString text = QStringLiteral("Cell %1 of row %2").arg(c).arg(row);
            grid.setTextAt(c, row, text);
            texts << text;
        }
    }
    kb::SpreadPrintJob job;
    job.header = QStringLiteral("/fz\"14\"/fb1Harbor Crew");
    // Centers the block on the 7.5-inch line of 10800 twips: eight columns take 10560, which
    // leaves 120 on each side.
    job.marginLeft = job.marginRight = (10800 - 8 * 1320) / 2;
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        const QString pdf = path(QStringLiteral("block-%1.pdf").arg(int(paper)));
        kb::programPrinter().setPageSize(QPageSize(paper));
        {
            // The inner block ends the printer's life before the file is read back.
            kbtest::PdfPrinter printer(pdf);
            kb::PrintSpreadBlock(grid, job);
        }
        // The program's printer is shared, so the paper size is put back for whatever prints next.
        kb::programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        const kbtest::PdfWords read = kbtest::readWords(pdf);
        const kbtest::PaperFaults faults = kbtest::checkPaper(read, texts, kbtest::printableArea(read.Sheet));
        EXPECT_EQ(faults.count(), 0) << kbtest::summary(faults).toStdString() << " "
                                     << faults.PastEdge.join(u' ').toStdString();
    }
}

TEST(SpreadPrint, HeaderCodesChooseTheFont)
{
    kb::SpreadHeaderFont font;
    // The codes go into the font and only the text after them is returned.
    EXPECT_EQ(kb::parseSpreadHeader(
                  QStringLiteral("/fn\"Arial\"/fz\"14\"/fb1/fi0/fu0/fk0/fs1/f1Club Roster"), font),
        "Club Roster");
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.size, 14);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    kb::SpreadHeaderFont other;
    // A size of 0 is dropped and the default of 10 stays, while /fb without its digit and a bare
    // /f remain in the text.
    EXPECT_EQ(kb::parseSpreadHeader(QStringLiteral("/fz\"0\"a/fb/f"), other), "a/fb/f")
        << "broken codes print as text";
    EXPECT_EQ(other.size, 10);
}

} // namespace
