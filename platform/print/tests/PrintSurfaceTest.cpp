// The drawing surface on its three targets: positions and line advance on a
// recording, dots of the page image, and PDF files from the printer.
#include "platform/print/tests/TestSurfaces.h"
#include "platform/ui/Colors.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/FullDisk.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>

using namespace kb;
using namespace kbtest;

namespace {

// The recorded printer in inches, Arial 10.
struct RecordedPage : kbtest::RecordedPrinter {
    RecordedPage()
    {
        surface.setScaleMode(vbInches);
        surface.FontName = QStringLiteral("Arial");
        surface.FontSize = 10;
    }
};

// Liberation Sans at `points` on a device of `dpi`, measured by Qt itself.
QFontMetricsF referenceMetrics(double points, int dpi)
{
    static QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font, &device);
}

} // namespace

TEST(PrintSurface, PrintPlacesTextTopAtCurrentYAndMovesDownOneLine)
{
    RecordedPage page;
    page.surface.CurrentX = 0.5;
    page.surface.CurrentY = 1;
    page.surface.Print(QStringLiteral("Cert"));

    const auto texts = page.recording->texts();
    ASSERT_EQ(texts.size(), 1u);
    // Inches from the printable corner land on the printer's dots.
    EXPECT_EQ(texts[0].Box.left(), 300);
    EXPECT_EQ(texts[0].Box.top(), 600);
    EXPECT_EQ(texts[0].Font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(texts[0].Font.Size, 10);
    const QFontMetricsF reference = referenceMetrics(10, 600);
    EXPECT_NEAR(texts[0].From.y() - texts[0].Box.top(), reference.ascent(), 1e-6);
    EXPECT_DOUBLE_EQ(page.surface.CurrentX, 0);
    EXPECT_NEAR(page.surface.CurrentY, 1 + (reference.height() + reference.leading()) / 600, 1e-9);
    EXPECT_DOUBLE_EQ(page.surface.TextHeight(), page.surface.CurrentY - 1);
}

TEST(PrintSurface, ContinuedTextStaysOnTheLineAfterItsWidth)
{
    RecordedPage page;
    page.surface.CurrentX = 1;
    page.surface.CurrentY = 2;
    page.surface.Print(QStringLiteral("Name, "), Stay);
    const double width = referenceMetrics(10, 600).horizontalAdvance(QStringLiteral("Name, ")) / 600;
    EXPECT_NEAR(page.surface.CurrentX, 1 + width, 1e-9);
    EXPECT_DOUBLE_EQ(page.surface.CurrentY, 2);
    EXPECT_NEAR(page.surface.TextWidth(QStringLiteral("Name, ")), width, 1e-9);
    page.surface.Print(QStringLiteral("First"));

    const auto texts = page.recording->texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].Box.top(), texts[0].Box.top());
    EXPECT_NEAR(texts[1].Box.left(), qRound((1 + width) * 600), 0.5);
}

TEST(PrintSurface, TextWidthFollowsTheFontOnEveryTarget)
{
    RecordedPage page;
    const QString text = QStringLiteral("Korvath Merit Mark Status, 12/31/26");
    struct Case {
        const char* name;
        double size;
        bool bold;
    } cases[] = {{"Arial", 9, false}, {"Arial", 11, true}, {"Times New Roman", 12, false}, {"Courier New", 10, false}};
    for (const Case& c : cases) {
        page.surface.FontName = QString::fromLatin1(c.name);
        page.surface.FontSize = c.size;
        page.surface.FontBold = c.bold;
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(qRound(600 / 0.0254));
        device.setDotsPerMeterY(qRound(600 / 0.0254));
        QFont font(resolveFontFamily(QString::fromLatin1(c.name)));
        font.setPointSizeF(c.size);
        font.setBold(c.bold);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        EXPECT_NEAR(page.surface.TextWidth(text), QFontMetricsF(font, &device).horizontalAdvance(text) / 600, 1e-6)
            << c.name;
        EXPECT_EQ(QFontInfo(font).family(), resolveFontFamily(QString::fromLatin1(c.name))) << c.name;
    }
    // Two lines: the wider one, and twice the height of one.
    EXPECT_DOUBLE_EQ(page.surface.TextWidth(QStringLiteral("ab\r\nabcd")), page.surface.TextWidth(QStringLiteral("abcd")));
    EXPECT_DOUBLE_EQ(page.surface.TextHeight(QStringLiteral("ab\r\nabcd")), 2 * page.surface.TextHeight());
}

TEST(PrintSurface, ScaleModesMapToTheSameDots)
{
    RecordedPage page;
    struct Case {
        int mode;
        double x;
    } cases[] = {{vbTwips, 1440}, {vbInches, 1}, {vbPoints, 72}, {vbPixels, 600}, {vbMillimeters, 25.4},
        {vbCentimeters, 2.54}, {vbCharacters, 12}};
    for (const Case& c : cases) {
        page.surface.setScaleMode(c.mode);
        EXPECT_NEAR(page.surface.toDevice(c.x, 0).x(), 600, 1e-9) << c.mode;
    }
    // The printable area is 8 x 10.5 inches; the sheet 8.5 x 11.
    page.surface.setScaleMode(vbInches);
    EXPECT_DOUBLE_EQ(page.surface.ScaleWidth(), 8.0);
    EXPECT_DOUBLE_EQ(page.surface.ScaleHeight(), 10.5);
    EXPECT_DOUBLE_EQ(page.surface.Width(), 12240);
    EXPECT_DOUBLE_EQ(page.surface.Height(), 15840);
    // A scale of the caller's own, here the whole printable area as 0..100.
    page.surface.Scale(0, 0, 100, 100);
    EXPECT_EQ(page.surface.ScaleMode(), vbUser);
    EXPECT_DOUBLE_EQ(page.surface.toDevice(50, 50).x(), 2400);
    EXPECT_DOUBLE_EQ(page.surface.toDevice(50, 50).y(), 3150);
    EXPECT_THROW(page.surface.Scale(0, 0, 0, 10), Error);
    EXPECT_THROW(page.surface.setScaleMode(8), Error);
}

TEST(PrintSurface, PrintedTextWithLineBreaksStartsEachLineAtTheLeftEdge)
{
    RecordedPage page;
    page.surface.CurrentX = 2;
    page.surface.CurrentY = 1;
    page.surface.Print(QStringLiteral("first\r\nsecond"), Stay);
    const auto texts = page.recording->texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Box.left(), 1200);
    EXPECT_EQ(texts[1].Box.left(), 0);
    EXPECT_GT(texts[1].Box.top(), texts[0].Box.top());
    EXPECT_NEAR(page.surface.CurrentX, page.surface.TextWidth(QStringLiteral("second")), 1e-9);
}

TEST(PrintSurface, DocumentPagesStartWithTheFirstDrawingAndNeverEndEmpty)
{
    RecordedPage page;
    page.surface.FontSize = 12; // setting properties starts nothing
    EXPECT_EQ(page.recording->calls(), 0);
    page.surface.Print(QStringLiteral("page one"));
    EXPECT_EQ(page.surface.Page(), 1);
    page.surface.NewPage();
    page.surface.Print(QStringLiteral("page two"));
    page.surface.NewPage(); // nothing follows: no third page
    page.surface.EndDoc();

    const auto& rec = *page.recording;
    EXPECT_EQ(rec.documentsEnded(), 1);
    EXPECT_EQ(rec.pagesPrinted(), 2);
    EXPECT_EQ(rec.texts(2).size(), 1u);
    EXPECT_EQ(rec.texts(2)[0].Text, QStringLiteral("page two"));
    // A second document starts again at page 1; EndDoc without drawing is
    // no document at all.
    page.surface.EndDoc();
    EXPECT_EQ(rec.documentsEnded(), 1);
    page.surface.NewPage(); // before anything is drawn: an empty first page
    page.surface.Print(QStringLiteral("after a blank"));
    EXPECT_EQ(page.surface.Page(), 2);
    page.surface.KillDoc();
    EXPECT_EQ(rec.documentsKilled(), 1);
    EXPECT_EQ(rec.pagesPrinted(), 2);
}

TEST(PrintSurface, RecordingFailsOnTheChosenCallAndTheDocumentIsAbandoned)
{
    RecordedPage page;
    page.recording->failOnCall(3); // start, first text, then the second text
    page.surface.Print(QStringLiteral("one"));
    try {
        page.surface.Print(QStringLiteral("two"));
        FAIL() << "the third call did not fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 482);
        page.surface.KillDoc();
    }
    EXPECT_EQ(page.recording->textStrings(), QStringList{QStringLiteral("one")});
    EXPECT_EQ(page.recording->documentsKilled(), 1);
    EXPECT_EQ(page.recording->pagesPrinted(), 0);
    EXPECT_FALSE(page.surface.InDocument());
}

TEST(PrintSurface, PrinterRecorderStandsInForTheProgramsPrinter)
{
    {
        PrinterRecorder printed;
        Printer().setScaleMode(vbInches);
        Printer().CurrentX = 1;
        Printer().CurrentY = 1;
        Printer().Print(QStringLiteral("recorded"));
        Printer().EndDoc();
        EXPECT_EQ(printed.recording().textStrings(), QStringList{QStringLiteral("recorded")});
        EXPECT_EQ(printed.recording().pagesPrinted(), 1);
    }
    EXPECT_NE(dynamic_cast<PrinterTarget*>(&Printer().target()), nullptr);
    EXPECT_FALSE(Printer().InDocument());
}

// ---------------------------------------------------------------- page image

namespace {

// A picture 100 x 80 pixels, drawn in pixels.
struct Picture : kbtest::TestPicture {
    explicit Picture(QColor background = Qt::white)
        : TestPicture(QSize(100, 80), background)
    {
        surface.setScaleMode(vbPixels);
    }
};

} // namespace

TEST(PageImage, LinesAndBoxesCoverTheirDots)
{
    Picture pic;
    pic.surface.Line(10, 10, 50, 10);
    EXPECT_EQ(pic.at(10, 10), black);
    EXPECT_EQ(pic.at(49, 10), black);
    EXPECT_EQ(pic.at(50, 10), white); // a line leaves out its last dot
    EXPECT_DOUBLE_EQ(pic.surface.CurrentX, 50);

    // A filled box covers both corners, in the colour given.
    pic.surface.Line(20, 30, 30, 40, RGB(255, 0, 0), BoxFilled);
    EXPECT_EQ(pic.at(20, 30), red);
    EXPECT_EQ(pic.at(30, 40), red);
    EXPECT_EQ(pic.at(31, 40), white);
    EXPECT_EQ(pic.at(30, 41), white);
    // The same with its corners given the other way round, and a rule of
    // one dot's width.
    pic.surface.Line(50, 40, 40, 30, RGB(255, 0, 0), BoxFilled);
    EXPECT_EQ(pic.at(40, 30), red);
    EXPECT_EQ(pic.at(50, 40), red);
    EXPECT_EQ(pic.at(51, 40), white);
    pic.surface.Line(56, 30, 55, 40, RGB(255, 0, 0), BoxFilled);
    EXPECT_EQ(pic.at(55, 35), red);
    EXPECT_EQ(pic.at(56, 35), red);

    // A box outline: both corners on the outline, its inside filled as
    // FillStyle says.
    pic.surface.FillStyle = vbFSSolid;
    pic.surface.FillColor = RGB(255, 255, 0);
    pic.surface.Line(60, 20, 80, 30, UseForeColor, Box);
    EXPECT_EQ(pic.at(60, 20), black);
    EXPECT_EQ(pic.at(80, 30), black);
    EXPECT_EQ(pic.at(70, 25), yellow);
    EXPECT_EQ(pic.at(81, 30), white);

    // A filled circle shows its fill at the centre, its outline at the top.
    pic.surface.Circle(50, 60, 10);
    EXPECT_EQ(pic.at(50, 60), yellow);
    EXPECT_EQ(pic.at(50, 50), black);
    EXPECT_EQ(pic.at(50, 45), white);

    pic.surface.PSet(5, 75, RGB(255, 0, 0));
    EXPECT_EQ(pic.at(5, 75), red);

    pic.surface.BackColor = RGB(0, 0, 0);
    pic.surface.Cls();
    EXPECT_EQ(pic.at(20, 30), black);
    EXPECT_EQ(pic.at(50, 60), black);
    EXPECT_DOUBLE_EQ(pic.surface.CurrentX, 0);
}

TEST(PageImage, BorderFillFillsTheOutlineAndStopsAtItsDiagonals)
{
    Picture pic(Qt::black);
    const long gold = RGB(255, 255, 0);
    // A diamond of diagonal lines: a fill that slipped between diagonal
    // neighbours would run out of it.
    pic.surface.Line(50, 10, 70, 30, gold);
    pic.surface.Line(70, 30, 50, 50, gold);
    pic.surface.Line(50, 50, 30, 30, gold);
    pic.surface.Line(30, 30, 50, 10, gold);
    EXPECT_TRUE(pic.surface.FloodFill(50, 30, gold, gold));
    EXPECT_EQ(pic.at(50, 30), yellow);
    EXPECT_EQ(pic.at(50, 12), yellow);
    EXPECT_EQ(pic.at(32, 30), yellow);
    EXPECT_EQ(pic.at(50, 8), black);
    EXPECT_EQ(pic.at(30, 12), black);
    EXPECT_EQ(pic.at(0, 0), black);
    int filled = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            filled += pic.at(x, y) == yellow;
    EXPECT_GT(filled, 700); // about the diamond's 20 x 20 x 2 dots
    EXPECT_LT(filled, 900);

    // A seed on the border, or outside the picture, fills nothing.
    EXPECT_FALSE(pic.surface.FloodFill(50, 10, gold, RGB(255, 0, 0)));
    EXPECT_FALSE(pic.surface.FloodFill(200, 10, gold, RGB(255, 0, 0)));
    // A fill of another colour than the border runs to the border too.
    pic.surface.Line(5, 5, 15, 5, gold, Box);
    EXPECT_TRUE(pic.surface.FloodFill(0, 0, gold, RGB(255, 0, 0)));
    EXPECT_EQ(pic.at(0, 0), red);
    EXPECT_EQ(pic.at(50, 30), yellow);
}

TEST(PageImage, StarOutlineFillsFromItsPointsToASolidStar)
{
    // Five lines of a star drawn end to end, then filled from its centre and
    // each point, bounded by its own colour: every dot inside is reached.
    Picture pic(Qt::black);
    const long gold = RGB(255, 255, 0);
    const int x = 50;
    const int y = 20;
    const QPoint corners[] = {{x, y}, {x + 12, y + 36}, {x - 20, y + 14}, {x + 20, y + 14}, {x - 12, y + 36}, {x, y}};
    for (int i = 0; i < 5; ++i)
        pic.surface.Line(corners[i].x(), corners[i].y(), corners[i + 1].x(), corners[i + 1].y(), gold);
    const QPoint seeds[] = {{x, y + 20}, {x, y + 5}, {x - 15, y + 15}, {x + 15, y + 15}, {x - 10, y + 34}, {x + 10, y + 34}};
    for (const QPoint seed : seeds)
        pic.surface.FloodFill(seed.x(), seed.y(), gold, gold);
    kbtest::keepShot(pic.image->image().scaled(400, 320), QStringLiteral("star_fill"));
    for (const QPoint seed : seeds)
        EXPECT_EQ(pic.at(seed.x(), seed.y()), yellow) << seed.x() << "," << seed.y();
    // Outside the star nothing changed.
    EXPECT_EQ(pic.at(x - 15, y + 30), black);
    EXPECT_EQ(pic.at(x, y + 35), black);
    EXPECT_EQ(pic.at(x - 19, y + 10), black);
}

TEST(PageImage, FloodFillIsThePicturesOnly)
{
    RecordedPage page;
    EXPECT_FALSE(page.surface.FloodFill(1, 1, 0, 0));
    EXPECT_EQ(page.recording->calls(), 0);
}

TEST(PageImage, TextIsDrawnWhereTheRecordingPutsIt)
{
    Picture pic;
    pic.surface.FontSize = 12;
    pic.surface.CurrentX = 10;
    pic.surface.CurrentY = 20;
    pic.surface.Print(QStringLiteral("Hl"));
    // Ink only inside the text's cell: from its top, 16 pixels high at 12
    // points on a 96-dot picture.
    int top = 80;
    int bottom = -1;
    int left = 100;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (pic.at(x, y) != white) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
    EXPECT_GE(top, 20);
    EXPECT_LE(top, 23);
    EXPECT_LE(bottom, 20 + 16);
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 12);
}

// ---------------------------------------------------------------- printer

class PrinterPdf : public kbtest::TempHomeTest { };

TEST_F(PrinterPdf, PagesReachTheFileWithTheirTexts)
{
    const QString pdf = path(QStringLiteral("report.pdf"));
    PdfPrinter printing(pdf);
    PrintSurface& printer = Printer();
    printer.StartDoc(QStringLiteral("Sample"));
    printer.setScaleMode(vbInches);
    printer.FontName = QStringLiteral("Arial");
    printer.FontSize = 12;
    printer.CurrentX = 0.5;
    printer.CurrentY = 0.5;
    printer.Print(QStringLiteral("MERIT MARK RECOMMENDATIONS FOR YEAR  2026"));
    printer.Line(0.25, 1, 8, 1.02, 0, BoxFilled);
    printer.CurrentX = 0.5;
    printer.Print(QStringLiteral("Cert#"), Stay);
    printer.CurrentX = 2;
    printer.Print(QStringLiteral("Name (Last, First MI)"));
    EXPECT_FALSE(QFileInfo::exists(pdf)); // written under another name until the end
    printer.NewPage();
    printer.FontName = QStringLiteral("Times New Roman");
    printer.Print(QStringLiteral("Second page"));
    printer.EndDoc();

    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("MERIT MARK RECOMMENDATIONS FOR YEAR 2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Name (Last, First MI)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Second page")));
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    // Printed pages carry member data: the file is its owner's alone.
    EXPECT_EQ(QFileInfo(pdf).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSerif"))) << fonts.toStdString();

    // The page as a person sees it.
    const QImage page = pdfPage(pdf, 1, 50, path(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("print_surface_pdf_page1"));
    // The rule across the page at 1 inch: black at the middle of the sheet.
    EXPECT_EQ(page.pixel(page.width() / 2, qRound(1.26 * 50)) & 0xFFFFFF, black);
}

// A printer chosen in a dialog of its own prints where a test put the
// program's printer: into the recording, on the paper and orientation the
// dialog chose, or into the PDF file.
TEST_F(PrinterPdf, APrinterOfItsOwnPrintsWhereTheTestPutTheProgramsPrinter)
{
    PrintDialog setUp;
    setUp.PrinterDefault = false;
    setUp.DialogTitle = QStringLiteral("Print Setup");
    setUp.Flags = cdlPDPrintSetup;
    EXPECT_EQ(setUp.printer().pageLayout(), programPrinter().pageLayout());
    {
        PrinterRecorder printed;
        DialogScript script;
        script.printSetup(QStringLiteral("Print Setup"), vbPRORLandscape, QPageSize(QPageSize::Legal));
        ASSERT_TRUE(setUp.ShowPrinter());
        PrintSurface surface(printerTarget(setUp.printer()));
        // Legal across at the recording's 600 dots per inch and quarter-inch margins.
        EXPECT_EQ(surface.Geometry().Page, QSize(8400, 5100));
        EXPECT_EQ(surface.Geometry().Printable, QRect(150, 150, 8100, 4800));
        surface.setScaleMode(vbInches);
        surface.Print(QStringLiteral("recorded"));
        surface.EndDoc();
        EXPECT_EQ(printed.recording().textStrings(), QStringList {QStringLiteral("recorded")});
        EXPECT_EQ(printed.recording().pagesPrinted(), 1);
        EXPECT_EQ(programPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    }
    const QString pdf = path(QStringLiteral("setup.pdf"));
    PdfPrinter printing(pdf);
    PrintSurface surface(printerTarget(setUp.printer()));
    surface.Print(QStringLiteral("on paper"));
    surface.EndDoc();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("on paper")));
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("1008 x 612")));
}

// An abandoned document, or one the disk cannot take whole, leaves the old
// file as it was and no part of the new one.
TEST_F(PrinterPdf, AnAbandonedOrUnwritableDocumentLeavesNothingAndKeepsTheOldFile)
{
    const QString pdf = path(QStringLiteral("old.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier file");
    }
    PdfPrinter printing(pdf);
    Printer().Print(QStringLiteral("half a page"));
    Printer().KillDoc();

    Printer().Print(QStringLiteral("a page that does not fit on the disk"));
    try {
        kbtest::FullDisk full(500);
        Printer().EndDoc();
        ADD_FAILURE() << "a PDF larger than the disk was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 61) << e.what();
    }
    EXPECT_FALSE(Printer().InDocument());
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the earlier file"));
}

TEST_F(PrinterPdf, AFileThatCannotBeWrittenOrNoPrinterIsAnError)
{
    struct Case {
        QString file;
        long number;
    } cases[] = {{path(QStringLiteral("missing/folder/out.pdf")), 75}, {QString(), 482}};
    for (const Case& c : cases) {
        PdfPrinter printing(c.file);
        try {
            Printer().Print(QStringLiteral("text"));
            FAIL() << "printed to " << c.file.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.number) << e.what();
        }
        EXPECT_FALSE(Printer().InDocument());
    }
    EXPECT_TRUE(QDir(home()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PrinterGeometry, WithoutAPrinterTheProgramPrintsOnLetterPaper)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed";
    const PageGeometry g = printerGeometry(programPrinter());
    EXPECT_NEAR(g.pageWidthInches(), 8.5, 1e-3);
    EXPECT_NEAR(g.pageHeightInches(), 11, 1e-3);
    EXPECT_NEAR(double(g.Printable.left()) / g.DpiX, 0.25, 1e-3);
    EXPECT_NEAR(double(g.Printable.top()) / g.DpiY, 0.25, 1e-3);
    EXPECT_NEAR(double(g.Printable.width()) / g.DpiX, 8, 1e-3);
    // The surface measures text on that page without starting a document.
    EXPECT_GT(Printer().TextWidth(QStringLiteral("x")), 0);
    EXPECT_FALSE(Printer().InDocument());
}
