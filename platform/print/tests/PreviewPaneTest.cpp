// The preview pieces of the report windows: the picture box to draw on, the
// page sized to the printer's sheet, the scale switch and drag, the page
// counter, and the target set-up that makes paper match the preview.
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Twips.h"
#include "testsupport/KbTest.h"

#include <QMouseEvent>
#include <QTest>

using namespace kb;

namespace {

// A roster-like page as the report windows draw it: a centred header, a
// rule, 40 rows of four columns and a footer, at the sheet's inches; on
// paper every fixed position loses the printer's margins.
void drawSamplePage(PrintSurface& target, double previewScale)
{
    TargetSetup setup;
    setup.FontSize = 9;
    setup.PreviewScale = previewScale;
    const PrinterMargins margins = SetTarget(target, setup);
    const double dx = target.IsPrinter() ? margins.Left : 0;
    const double dy = target.IsPrinter() ? margins.Top : 0;
    const QString header = QStringLiteral("MERIT MARK RECOMMENDATIONS FOR YEAR  2026");
    target.CurrentY = 0.45 - dy;
    target.CurrentX = (target.ScaleWidth() - target.TextWidth(header)) / 2;
    target.Print(header);
    target.Line(0.5 - dx, 0.7 - dy, 8 - dx, 0.72 - dy, 0, BoxFilled);
    for (int row = 0; row < 40; ++row) {
        target.CurrentY = 0.8 + row * 0.22 - dy;
        target.CurrentX = 0.7 - dx;
        target.Print(QStringLiteral("%1").arg(1000000 + row * 37), Stay);
        target.CurrentX = 1.875 - dx;
        target.Print(QStringLiteral("Member%1, Pat Q").arg(row), Stay);
        target.CurrentX = 4.1 - dx;
        target.Print(row % 3 ? QStringLiteral("Submit") : QStringLiteral("Accepted"), Stay);
        target.CurrentX = 5.56 - dx;
        target.Print(QStringLiteral("Harbor Point Korvath"));
    }
    target.Line(0.5 - dx, 10.1 - dy, 8 - dx, 10.12 - dy, 0, BoxFilled);
    target.CurrentY = 10.3 - dy;
    target.CurrentX = 0.5 - dx;
    target.Print(QStringLiteral("Date:  12/31/26"), Stay);
    target.CurrentX = 6.6 - dx;
    target.Print(QStringLiteral("Page 1 of 1"));
}

// Dots of a picture that are not white.
int inkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(PreviewPane, PageTakesThePrintersSheetAtEitherScale)
{
    PrinterRecorder printer; // a Letter sheet
    DrawingBox page;
    const double reduced = ScalePreviewToPrinter(page, 0);
    EXPECT_EQ(page.size(), QSize(toPixelsX(6568), toPixelsY(8500)));
    EXPECT_NEAR(reduced, 8500.0 / 15840, 0.005);
    EXPECT_DOUBLE_EQ(page.surface().ScaleWidth(), 8.5);
    EXPECT_DOUBLE_EQ(page.surface().ScaleHeight(), 11);
    // Drawn while hidden, at the new size at once.
    EXPECT_EQ(page.image().size(), page.size());

    const double full = ScalePreviewToPrinter(page, 1.0);
    EXPECT_EQ(page.size(), QSize(toPixelsX(12240), toPixelsY(15840)));
    EXPECT_NEAR(full, 1.0, 1e-9);
    EXPECT_EQ(page.image().size(), page.size());
    EXPECT_EQ(page.pos(), QPoint(0, 0));
}

TEST(PreviewPane, ALongerSheetIsSqueezedIntoThePage)
{
    PageGeometry legal = letterPage(600, 0.25);
    legal.Page.setHeight(14 * 600);
    legal.Printable.setHeight(legal.Page.height() - 300);
    PrinterRecorder printer(legal);
    DrawingBox page;
    EXPECT_NEAR(ScalePreviewToPrinter(page, 1.0), 11.0 / 14, 1e-9);
    EXPECT_DOUBLE_EQ(page.surface().ScaleHeight(), 14);
}

TEST(PreviewPane, DoubleClickSwitchesScaleAndTheFullPageIsDragged)
{
    PrinterRecorder printer;
    QWidget window;
    window.resize(toPixelsX(12000), toPixelsY(9000));
    auto* preview = new PreviewPane(&window);
    preview->move(toPixelsX(5250), toPixelsY(200));
    int redraws = 0;
    preview->onScaleSwitched = [&] {
        ++redraws;
        drawSamplePage(preview->PicPage->surface(), preview->PreviewScale);
    };
    preview->PicPage->hide();
    preview->ScaleToPrinter(0);
    drawSamplePage(preview->PicPage->surface(), preview->PreviewScale);
    preview->PicPage->show();
    window.show();
    EXPECT_FALSE(preview->FullScale());
    EXPECT_EQ(preview->PicPage->toolTip(), QStringLiteral("Double-Click to switch scale."));
    kbtest::grabShot(window, QStringLiteral("preview_reduced"));
    // The whole sheet shows: the header and the footer both have ink.
    const QImage reduced = preview->PicPage->image();
    EXPECT_GT(inkIn(reduced, QRect(0, qRound(0.45 * 51.5), reduced.width(), 6)), 20);
    EXPECT_GT(inkIn(reduced, QRect(0, qRound(10.3 * 51.5), reduced.width(), 6)), 20);

    QTest::mouseDClick(preview->PicPage, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(preview->FullScale());
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(preview->PicPage->toolTip().isEmpty());
    EXPECT_EQ(preview->PicPage->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_NEAR(preview->PanMaxX, (12240.0 - 6568) / 1440, 0.02);
    EXPECT_NEAR(preview->PanMaxY, (15840.0 - 8500) / 1440, 0.02);
    kbtest::grabShot(window, QStringLiteral("preview_full"));
    // At full size the text is as large as on paper: a 9-point row is about
    // 12 pixels high.
    const QImage full = preview->PicPage->image();
    EXPECT_GT(inkIn(full, QRect(qRound(0.7 * 96), qRound(0.8 * 96), 60, 12)), 30);

    // Dragging one inch left and up moves the page by an inch, and no
    // further than its edges.
    sendMouse(preview->PicPage, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(204, 204), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(preview->PanX, 1, 0.02);
    EXPECT_NEAR(preview->PanY, 1, 0.02);
    EXPECT_EQ(preview->PicPage->pos(), QPoint(-96, -96));
    // The grabbed point stays under the pointer: the same screen point again
    // is a move of nothing.
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(preview->PicPage->pos(), QPoint(-96, -96));
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(-2000, -2000), Qt::NoButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(preview->PanX, preview->PanMaxX);
    EXPECT_DOUBLE_EQ(preview->PanY, preview->PanMaxY);
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(3000, 3000), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(preview->PicPage->pos(), QPoint(0, 0));
    // The right button does not drag.
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(-500, -500), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(preview->PicPage->pos(), QPoint(0, 0));

    // Back to the reduced page: it cannot be dragged, and the next full page
    // starts at its corner again.
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(-500, -500), Qt::NoButton, Qt::LeftButton);
    preview->SwitchScale();
    EXPECT_FALSE(preview->FullScale());
    EXPECT_EQ(preview->PicPage->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(preview->PicPage->pos(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(preview->PanMaxX, 0);
    sendMouse(preview->PicPage, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, Qt::LeftButton);
    sendMouse(preview->PicPage, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(preview->PicPage->pos(), QPoint(0, 0));
    preview->SwitchScale();
    EXPECT_EQ(preview->PicPage->pos(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(preview->PanX, 0);
    EXPECT_EQ(redraws, 3);
}

TEST(PreviewPane, PaperMatchesThePreviewLessTheMargins)
{
    // The preview at full scale and the printer each recorded: every fixed
    // position on paper is the preview's, less the printer's margins.
    PrinterRecorder printer;
    auto* screen = new SurfaceRecording(PageGeometry{96, 96, QSize(816, 1056), QRect(0, 0, 816, 1056)}, false);
    PrintSurface preview{std::unique_ptr<SurfaceTarget>(screen)};
    preview.Scale(0, 0, 8.5, 11);
    drawSamplePage(preview, 1.0);
    drawSamplePage(Printer(), 1.0);
    Printer().EndDoc();

    const auto onScreen = screen->texts();
    const auto onPaper = printer.recording().texts();
    ASSERT_EQ(onScreen.size(), onPaper.size());
    for (size_t i = 1; i < onScreen.size(); ++i) { // the centred header is not moved
        EXPECT_NEAR(onScreen[i].Box.left() / 96, onPaper[i].Box.left() / 600 + 0.25, 0.011) << i;
        EXPECT_NEAR(onScreen[i].Box.top() / 96, onPaper[i].Box.top() / 600 + 0.25, 0.011) << i;
        EXPECT_NEAR(onScreen[i].Box.width() / 96, onPaper[i].Box.width() / 600, 0.01) << i;
        EXPECT_EQ(onScreen[i].Font, onPaper[i].Font) << i;
    }
    EXPECT_EQ(printer.recording().pagesPrinted(), 1);
}

TEST(PreviewPane, SetTargetPreparesThePageAndThePrinter)
{
    PrinterRecorder printer;
    DrawingBox page;
    ScalePreviewToPrinter(page, 0);
    page.surface().Line(1, 1, 7, 7, 0, BoxFilled);
    TargetSetup setup;
    setup.FontName = QStringLiteral("Times New Roman");
    setup.FontSize = 11;
    setup.FontBold = true;
    setup.PreviewScale = 0.54;
    page.surface().FontUnderline = true;
    const PrinterMargins margins = SetTarget(page.surface(), setup);
    // The preview: scaled font, underline off, cleared, still in sheet inches.
    EXPECT_EQ(page.surface().FontName, QStringLiteral("Times New Roman"));
    EXPECT_NEAR(page.surface().FontSize, 11 * 0.54, 1e-9);
    EXPECT_TRUE(page.surface().FontBold);
    EXPECT_FALSE(page.surface().FontUnderline);
    EXPECT_EQ(inkIn(page.image(), page.image().rect()), 0);
    EXPECT_DOUBLE_EQ(page.surface().ScaleWidth(), 8.5);
    // The printer: the size on paper, in inches; nothing started.
    EXPECT_EQ(Printer().FontSize, 11);
    EXPECT_EQ(Printer().ScaleMode(), vbInches);
    EXPECT_FALSE(Printer().InDocument());
    EXPECT_DOUBLE_EQ(margins.Left, 0.25);
    EXPECT_DOUBLE_EQ(margins.Right, 0.25);
    EXPECT_DOUBLE_EQ(margins.Width, 8);
    EXPECT_DOUBLE_EQ(margins.Height, 10.5);

    // On the printer the page is opened, with nothing printed on it.
    SetTarget(Printer(), setup);
    EXPECT_TRUE(Printer().InDocument());
    EXPECT_EQ(Printer().Page(), 1);
    EXPECT_TRUE(printer.recording().texts().empty());
    Printer().KillDoc();
}

TEST(DrawingBox, PaintsOnRepaintAndGivesMousePositionsInItsScale)
{
    DrawingBox box;
    box.resize(200, 100);
    box.setBackColor(RGB(0, 0, 0));
    box.surface().setScaleMode(vbInches);
    int paints = 0;
    box.onPaint = [&] {
        ++paints;
        box.surface().Line(0, 0, 0.5, 0.5, RGB(255, 255, 0), BoxFilled);
    };
    std::vector<QString> events;
    box.onMouseDown = [&](int button, int shift, double x, double y) {
        events.push_back(QStringLiteral("down %1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y));
    };
    box.onMouseUp = [&](int button, int, double, double) { events.push_back(QStringLiteral("up %1").arg(button)); };
    box.onClick = [&] { events.push_back(QStringLiteral("click")); };
    box.onDblClick = [&] { events.push_back(QStringLiteral("dblclick")); };

    const QImage shown = kbtest::grabShot(box, QStringLiteral("drawing_box"));
    EXPECT_GE(paints, 1);
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(shown.pixel(150, 50) & 0xFFFFFF, 0x000000u);

    QTest::mouseClick(&box, Qt::RightButton, Qt::ShiftModifier, QPoint(48, 96 / 4));
    QTest::mouseDClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], QStringLiteral("down 2 1 0.5 0.25"));
    EXPECT_EQ(events[1], QStringLiteral("up 2"));
    EXPECT_EQ(events[2], QStringLiteral("click"));
    EXPECT_EQ(events.back(), QStringLiteral("dblclick"));
}

TEST(DrawingBox, PageCounterShowsThePosition)
{
    PageCounter label(QStringLiteral(" Page %1 of %2 pages "));
    label.setPage(2, 5);
    EXPECT_EQ(label.text(), QStringLiteral(" Page 2 of 5 pages "));
    label.Pattern = QStringLiteral("Pg. %1 of %2");
    label.setPage(3, 12);
    EXPECT_EQ(label.text(), QStringLiteral("Pg. 3 of 12"));
}

TEST(PreviewPane, APageIsDrawnByTheProcedureOfItsNumber)
{
    QStringList drawn;
    const auto draw = [&](int page, bool withLater) {
        const auto later = [&](int n) { drawn << QStringLiteral("later %1").arg(n); };
        DrawPreviewPage(page, {[&] { drawn << QStringLiteral("first"); }, [&] { drawn << QStringLiteral("second"); }},
            withLater ? std::function<void(int)>(later) : std::function<void(int)>());
    };
    for (int page : {1, 2, 3, 7, 0, -1})
        draw(page, true);
    EXPECT_EQ(drawn, QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("later 3"),
                         QStringLiteral("later 7")}));
    drawn.clear();
    draw(3, false);
    EXPECT_TRUE(drawn.isEmpty());
}
