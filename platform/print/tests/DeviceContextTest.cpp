// Device-context drawing: mapping modes, fonts by height, aligned and fitted
// text, shapes by pen and brush, and documents, on a recording and on a page
// image.
#include "platform/print/DeviceContext.h"
#include "platform/print/TextFit.h"
#include "platform/print/tests/TestSurfaces.h"
#include "platform/ui/Colors.h"
#include "testsupport/KbTest.h"

using namespace kb;
using namespace kbtest;

namespace {

// The recording printer and its surface live in the base, which is built before the members, so
// `surface` is ready when `dc` is made on it. A test can then draw through `dc` and read what
// arrived from `recording`.
struct RecordedDc : RecordedPrinter {
    DeviceContext dc{surface};

    // Returned by value because texts() builds a new vector on each call, and a reference into it
    // would dangle. At least one text must have been drawn before, since back() of an empty vector
    // is undefined.
    RecordedOp lastText() const { return recording->texts().back(); }
};

// A white picture of 100 x 100 pixels.
struct PictureDc : TestPicture {
    // Built on the base's surface, so drawing through `dc` changes the pixels that at() reads
    // back.
    DeviceContext dc{surface};
    PictureDc()
        : TestPicture(QSize(100, 100))
    {
    }
};

} // namespace

// The expected numbers are a Letter sheet at 600 dots per inch with a quarter inch out of reach on
// each side: 8.5 x 600 = 5100 across, 0.25 x 600 = 150 of offset, and 5100 - 2 x 150 = 4800
// printable. Down the page it is 6600 - 300 = 6300.
TEST(DeviceContext, DeviceCapsDescribeThePrintersPage)
{
    RecordedDc page;
    EXPECT_EQ(page.dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(page.dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(page.dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(page.dc.GetDeviceCaps(PHYSICALHEIGHT), 6600);
    EXPECT_EQ(page.dc.GetDeviceCaps(PHYSICALOFFSETX), 150);
    EXPECT_EQ(page.dc.GetDeviceCaps(PHYSICALOFFSETY), 150);
    EXPECT_EQ(page.dc.GetDeviceCaps(HORZRES), 4800);
    EXPECT_EQ(page.dc.GetDeviceCaps(VERTRES), 6300);
    // 10 x 600 / 72 is 83.33, and MulDiv rounds to the nearest whole number. The tests below use
    // the same formula to turn points into dots.
    EXPECT_EQ(MulDiv(10, 600, 72), 83);
}

// Each case gives one point in logical units and in dots, and checks it in both directions and
// through a drawn text. In MM_TWIPS, 1440 units are an inch, so x = 1440 becomes 600 dots, and y =
// -720 becomes 300 dots down because y grows upwards in that mode.
TEST(DeviceContext, MappingModesPutLogicalPointsOnTheDevice)
{
    RecordedDc page;
    struct Case {
        int mode;
        QPoint logical;
        QPoint device;
    } cases[] = {
        {MM_TEXT, {100, 200}, {100, 200}},
        {MM_HIENGLISH, {1000, -2000}, {600, 1200}}, // thousandths of an inch, y up
        {MM_TWIPS, {1440, -720}, {600, 300}},
    };
    for (const Case& c : cases) {
        page.dc.SetMapMode(c.mode);
        EXPECT_EQ(page.dc.LPtoDP(c.logical), c.device) << c.mode;
        EXPECT_EQ(page.dc.DPtoLP(c.device), c.logical) << c.mode;
        // With the default alignment the reference point is the top left corner of the text's
        // cell, so the recorded box must start at the mapped device point.
        page.dc.TextOut(c.logical.x(), c.logical.y(), QStringLiteral("x"));
        EXPECT_EQ(page.lastText().Box.topLeft(), QPointF(c.device)) << c.mode;
    }
    // Back to one unit per dot, so that only the origins move the point: device = logical - window
    // origin + viewport origin, here 10 - 10 + 50 = 50 across and 10 - 10 + 60 = 60 down.
    page.dc.SetMapMode(MM_TEXT);
    page.dc.SetViewportOrg(50, 60);
    page.dc.SetWindowOrg(10, 10);
    EXPECT_EQ(page.dc.LPtoDP(QPoint(10, 10)), QPoint(50, 60));
}

// Every alignment draws at the same point (1000, 2000). Each case adds up the two coordinates of
// the recorded text which that alignment should pin there, so the sum is 3000 whichever edge,
// centre or baseline is meant.
TEST(DeviceContext, TextAlignmentPlacesTheReferencePoint)
{
    RecordedDc page;
    LogFont font;
    // 12 points at 600 dots per inch are exactly 100 dots. The minus sign asks for a character
    // height, without internal leading, where a positive value asks for a cell height.
    font.Height = -MulDiv(12, 600, 72);
    page.dc.SelectFont(font);
    struct Case {
        int align;
        std::function<double(const RecordedOp&)> measured;
    } cases[] = {
        {TA_LEFT | TA_TOP, [](const RecordedOp& op) { return op.Box.left() + op.Box.top(); }},
        {TA_RIGHT | TA_TOP, [](const RecordedOp& op) { return op.Box.right() + op.Box.top(); }},
        {TA_CENTER | TA_TOP, [](const RecordedOp& op) { return op.Box.center().x() + op.Box.top(); }},
        {TA_LEFT | TA_BASELINE, [](const RecordedOp& op) { return op.Box.left() + op.From.y(); }},
        {TA_LEFT | TA_BOTTOM, [](const RecordedOp& op) { return op.Box.left() + op.Box.bottom(); }},
    };
    for (const Case& c : cases) {
        page.dc.SetTextAlign(c.align);
        page.dc.TextOut(1000, 2000, QStringLiteral("Amount 1,234.50"));
        EXPECT_NEAR(c.measured(page.lastText()), 3000, 1e-6) << c.align;
    }
}

TEST(DeviceContext, FontsBySizeWeightAndWidth)
{
    RecordedDc page;
    LogFont font;
    font.FaceName = QStringLiteral("Times New Roman");
    font.Height = -MulDiv(12, 600, 72); // a 12-point character height
    font.Weight = 700;
    font.Italic = true;
    page.dc.SelectFont(font);
    page.dc.TextOut(0, 0, QStringLiteral("Title"));
    const TextStyle drawn = page.lastText().Font;
    EXPECT_EQ(drawn.Name, QStringLiteral("Times New Roman"));
    // The height of 100 dots turns back into 100 x 72 / 600 = 12 points without any rounding,
    // which is why the tolerance can be so small.
    EXPECT_NEAR(drawn.Size, 12, 1e-9);
    EXPECT_TRUE(drawn.Bold());
    EXPECT_TRUE(drawn.Italic);
    // The recorded style keeps the face name that was asked for, while GetTextFace names the face
    // that really stands in for it.
    EXPECT_EQ(page.dc.GetTextFace(), QStringLiteral("Liberation Serif"));

    // A cell height: ascent and descent together take the height asked for.
    font.Height = 120;
    font.Weight = 400;
    page.dc.SelectFont(font);
    EXPECT_NEAR(page.dc.GetTextMetrics().Height, 120, 1);
    // The same font as a character height gets internal leading on top.
    font.Height = -120;
    page.dc.SelectFont(font);
    const TextMetric em = page.dc.GetTextMetrics();
    EXPECT_GT(em.Height, 120);
    // Internal leading is the part of the cell above the character height, so taking it away must
    // give back exactly the 120 that was asked for.
    EXPECT_EQ(em.Height - em.InternalLeading, 120);

    // Twice the average width makes the text about twice as wide.
    const int natural = page.dc.GetTextExtent(QStringLiteral("Jane Doe")).width();
    // `natural` was measured before a width was set. AveCharWidth is a whole number, so doubling
    // it also doubles its rounding error, and the widths are compared within five percent.
    font.Width = 2 * em.AveCharWidth;
    page.dc.SelectFont(font);
    EXPECT_NEAR(page.dc.GetTextExtent(QStringLiteral("Jane Doe")).width(), 2 * natural, natural * 0.05);
}

TEST(DeviceContext, TextMetricsDescribeTheFontDrawn)
{
    RecordedDc page;
    LogFont font;
    font.Height = -MulDiv(10, 600, 72);
    font.Italic = true;
    font.OutPrecision = OUT_TT_PRECIS;
    page.dc.SelectFont(font);
    EXPECT_EQ(page.dc.GetCurrentFont().OutPrecision, OUT_TT_PRECIS);
    TextMetric m = page.dc.GetTextMetrics();
    EXPECT_TRUE(m.Italic);
    EXPECT_EQ(m.CharSet, ANSI_CHARSET);
    // The mask leaves out the family bits, which share this field. TMPF_FIXED_PITCH is set when
    // the characters vary in width, the reverse of what its name says.
    EXPECT_EQ(m.PitchAndFamily & (TMPF_FIXED_PITCH | TMPF_TRUETYPE), TMPF_FIXED_PITCH | TMPF_TRUETYPE);
    EXPECT_EQ(m.DigitizedAspectX, 600);
    EXPECT_EQ(m.DigitizedAspectY, 600);

    // A face of one width for every character clears the (oddly named) bit.
    font.FaceName = QStringLiteral("Courier New");
    font.Italic = false;
    page.dc.SelectFont(font);
    m = page.dc.GetTextMetrics();
    EXPECT_FALSE(m.Italic);
    EXPECT_EQ(m.PitchAndFamily & TMPF_FIXED_PITCH, 0);
}

TEST(DeviceContext, CharacterExtraAndJustificationWidenText)
{
    RecordedDc page;
    const QString text = QStringLiteral("to be justified");
    const int plain = page.dc.GetTextExtent(text).width();
    page.dc.SetTextCharacterExtra(2);
    // The extra is added after every character, the last one included: 15 characters at 2 dots
    // each make the text 30 dots wider.
    EXPECT_EQ(page.dc.GetTextExtent(text).width(), plain + 2 * text.size());
    // Character extra and justification both widen the text, so the first is cleared before the
    // second is measured.
    page.dc.SetTextCharacterExtra(0);
    // The gap is spread over the two blanks: the line reaches the edge.
    page.dc.SetTextJustification(300, 2);
    // 300 dots over two blanks are 150 for each. The drawn cell below must show the same widening
    // as the measured extent, or a justified line would miss its edge.
    EXPECT_EQ(page.dc.GetTextExtent(text).width(), plain + 300);
    page.dc.TextOut(100, 100, text);
    EXPECT_NEAR(page.lastText().Box.width(), plain + 300, 1);
    // Justification stays in force for later texts until it is cleared with zeros.
    page.dc.SetTextJustification(0, 0);
    EXPECT_EQ(page.dc.GetTextExtent(text).width(), plain);
}

TEST(DeviceContext, DrawTextPlacesLinesInTheRectangle)
{
    RecordedDc page;
    LogFont font;
    font.Height = -MulDiv(10, 600, 72);
    page.dc.SelectFont(font);
    // Kept as the step between lines: the word-break checks below expect line n, counted from 0,
    // to have its top at 1000 + n x lineHeight.
    const int lineHeight = page.dc.GetTextMetrics().Height;

    LogRect box{1000, 1000, 3000, 1500};
    page.dc.DrawText(QStringLiteral("right"), box, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_NEAR(page.lastText().Box.right(), 3000, 1e-6);
    EXPECT_EQ(page.lastText().Box.top(), 1000);
    page.dc.DrawText(QStringLiteral("middle"), box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_NEAR(page.lastText().Box.center().x(), 2000, 1e-6);
    // The middle of 1000 to 1500 is 1250. One dot of tolerance leaves room for placing the line on
    // whole units.
    EXPECT_NEAR(page.lastText().Box.center().y(), 1250, 1);
    page.dc.DrawText(QStringLiteral("bottom"), box, DT_BOTTOM | DT_SINGLELINE);
    EXPECT_NEAR(page.lastText().Box.bottom(), 1500, 1);

    // Word breaks fit each line to the width; lines stack by the font's height.
    const int before = static_cast<int>(page.recording->texts().size());
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    LogRect narrow{1000, 1000, 2000, 1500};
    const int height = page.dc.DrawText(words, narrow, DT_LEFT | DT_WORDBREAK);
    const auto texts = page.recording->texts();
    // An assertion that stops the test, as the checks on stacking and joining below mean nothing
    // unless the text was really broken.
    ASSERT_GT(static_cast<int>(texts.size()) - before, 1);
    QStringList lines;
    for (size_t i = before; i < texts.size(); ++i) {
        lines << texts[i].Text;
        EXPECT_LE(texts[i].Box.right(), 2000 + 1e-6) << texts[i].Text.toStdString();
        EXPECT_EQ(texts[i].Box.top(), 1000 + (i - before) * lineHeight);
        EXPECT_EQ(texts[i].Clip, QRectF(1000, 1000, 1000, 500)); // clipped to the box
    }
    // The blank at which a line breaks belongs to neither line, so joining the lines with single
    // blanks must give the text back with no word lost or repeated.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), words);
    EXPECT_EQ(height, lines.size() * lineHeight);

    // Measuring draws nothing and gives the rectangle the text's size.
    LogRect measure{0, 0, 1000, 0};
    // The rectangle is 1000 wide like `narrow`, so the words break at the same places and the
    // height must agree. Its bottom starts at 0 and is moved down to the text's height.
    EXPECT_EQ(page.dc.DrawText(words, measure, DT_WORDBREAK | DT_CALCRECT), height);
    EXPECT_EQ(measure.Bottom, height);
    EXPECT_EQ(page.recording->texts().size(), texts.size());

    page.dc.DrawText(QStringLiteral("free"), box, DT_NOCLIP | DT_SINGLELINE);
    EXPECT_TRUE(page.recording->texts().back().Clip.isNull());
}

// A text is cut at its rectangle's edge when its ink reaches past it, and
// drawn whole, as without a clip, when it lies inside.
TEST(DeviceContext, DrawTextCutsOnlyTheInkOutsideItsRectangle)
{
    // Adds up the dark pixels, those with a grey value below 128, in the columns from `from` up to
    // but not including `to`, over the picture's full height.
    const auto darkColumns = [](const PictureDc& pic, int from, int to) {
        int dark = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 100; ++y)
                dark += qGray(pic.at(x, y)) < 128;
        return dark;
    };
    PictureDc cut;
    LogRect narrow{10, 10, 40, 40};
    cut.dc.DrawText(QStringLiteral("WWWWWWWW"), narrow, DT_SINGLELINE);
    EXPECT_GT(darkColumns(cut, 10, 40), 0);
    // The rectangle's right edge is exclusive: column 39 may still hold ink, column 40 may not.
    EXPECT_EQ(darkColumns(cut, 40, 100), 0);

    PictureDc clipped;
    PictureDc unclipped;
    // The two pictures differ only in DT_NOCLIP. They are compared pixel by pixel, so a clip that
    // changed even the smoothing of a letter's edge would show.
    for (PictureDc* pic : {&clipped, &unclipped}) {
        LogRect wide{10, 10, 90, 40};
        pic->dc.DrawText(QStringLiteral("Wajf"), wide, DT_SINGLELINE | (pic == &unclipped ? DT_NOCLIP : 0));
    }
    EXPECT_GT(darkColumns(clipped, 0, 100), 0);
    EXPECT_EQ(clipped.image->image(), unclipped.image->image());
}

// A line wider than its rectangle is cut to it with the mark, wherever it is
// aligned; one that fits, and every line without DT_END_ELLIPSIS, stays
// whole.
TEST(DeviceContext, EndEllipsisCutsALineWiderThanItsRectangleWithTheMark)
{
    RecordedDc page;
    LogFont font;
    font.Height = -MulDiv(10, 600, 72);
    page.dc.SelectFont(font);
    const QString wide = QStringLiteral("Harbourmaster Jane of the Eelgrass Point Squadron");
    // Half of the text's own extent, so that the line cannot fit whatever font the machine
    // measures with.
    const int room = page.dc.GetTextExtent(wide).width() / 2;
    for (const int align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        LogRect box {1000, 1000, 1000 + room, 1200};
        page.dc.DrawText(wide, box, align | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        const RecordedOp cut = page.lastText();
        EXPECT_TRUE(cut.Text.endsWith(CutMark)) << align;
        // The mark is a single character, so chopping one leaves the kept beginning; a blank next
        // to the cut is dropped before comparing.
        EXPECT_TRUE(wide.startsWith(cut.Text.chopped(1).trimmed())) << cut.Text.toStdString();
        EXPECT_GE(cut.Box.left(), 1000 - 1e-6) << align;
        EXPECT_LE(cut.Box.right(), 1000 + room + 1e-6) << align;
    }
    LogRect box {1000, 1000, 1000 + room, 1200};
    page.dc.DrawText(QStringLiteral("Jane"), box, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(page.lastText().Text, QStringLiteral("Jane"));
    // A rectangle as wide as its text's extent holds it whole, whatever the
    // extent's rounding, on the screen's scale too.
    SurfaceRecording* screenRecording = new SurfaceRecording(letterPage(96, 0.25));
    // The surface takes ownership of the recording. The plain pointer is kept only for looking at
    // it and is good for as long as `screenSurface` lives.
    PrintSurface screenSurface {std::unique_ptr<SurfaceTarget>(screenRecording)};
    DeviceContext screen(screenSurface);
    screen.SelectFont(LogFont {});
    for (const QString& text : {wide, QStringLiteral("Eelgrass Point"), QStringLiteral("1,234.50")}) {
        for (DeviceContext* dc : {&page.dc, &screen}) {
            LogRect exact {10, 10, 10 + dc->GetTextExtent(text).width(), 30};
            dc->DrawText(text, exact, DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        EXPECT_EQ(page.lastText().Text, text);
        EXPECT_EQ(screenRecording->texts().back().Text, text);
    }
    // `box` still has half the text's width, but without DT_END_ELLIPSIS the text is recorded
    // whole, and only the clip would limit what is seen.
    page.dc.DrawText(wide, box, DT_SINGLELINE);
    EXPECT_EQ(page.lastText().Text, wide);
}

TEST(DeviceContext, ShapesFollowPenAndBrush)
{
    PictureDc pic;
    LogPen pen;
    pen.Color = RGB(0, 0, 0);
    pic.dc.SelectPen(pen);
    LogBrush brush;
    brush.Color = RGB(255, 0, 0);
    pic.dc.SelectBrush(brush);

    pic.dc.Rectangle(10, 10, 20, 20); // outline 10..19, inside red
    EXPECT_EQ(pic.at(10, 10), black);
    EXPECT_EQ(pic.at(19, 19), black);
    EXPECT_EQ(pic.at(15, 15), red);
    EXPECT_EQ(pic.at(20, 20), white);

    // The ellipse touches the middle of each side of its bounding box, so (40, 10) is outline and
    // (40, 20) is its centre, while the box's corner at (30, 10) stays white.
    pic.dc.Ellipse(30, 10, 50, 30);
    EXPECT_EQ(pic.at(40, 20), red);
    EXPECT_EQ(pic.at(40, 10), black);
    EXPECT_EQ(pic.at(30, 10), white);

    pic.dc.RoundRect(60, 10, 90, 30, 12, 12); // the corner dot lies outside
    EXPECT_EQ(pic.at(60, 10), white);
    EXPECT_EQ(pic.at(75, 10), black);
    EXPECT_EQ(pic.at(75, 20), red);

    // FillRect uses the brush it is given and no pen, so even the corner dot is blue although a
    // black pen is selected. Right and bottom are exclusive.
    pic.dc.FillRect(LogRect{10, 40, 20, 50}, LogBrush{BS_SOLID, RGB(0, 0, 255), 0});
    EXPECT_EQ(pic.at(10, 40), blue);
    EXPECT_EQ(pic.at(19, 49), blue);
    EXPECT_EQ(pic.at(20, 49), white);

    pic.dc.MoveTo(30, 45);
    // A one-dot line leaves out its end: dots 30 to 49 are drawn and 50 is not. The current
    // position still moves to 50, so a following LineTo starts there and covers each dot once.
    pic.dc.LineTo(50, 45);
    EXPECT_EQ(pic.at(30, 45), black);
    EXPECT_EQ(pic.at(49, 45), black);
    EXPECT_EQ(pic.at(50, 45), white);
    EXPECT_EQ(pic.dc.GetCurrentPosition(), QPoint(50, 45));
    // A wide pen is centred on the line: 5 dots around y = 45 cover rows 43 to 47, and the two
    // outermost rows are checked.
    pen.Width = 5;
    pic.dc.SelectPen(pen);
    pic.dc.MoveTo(60, 45);
    pic.dc.LineTo(90, 45);
    EXPECT_EQ(pic.at(75, 43), black);
    EXPECT_EQ(pic.at(75, 47), black);

    // A hollow brush leaves the inside as it was; a null pen leaves no edge.
    pic.dc.SelectPen(LogPen{PS_NULL, 0, 0});
    pic.dc.SelectBrush(LogBrush{BS_NULL, 0, 0});
    // Drawn over the first rectangle, whose red inside and black edge must both still be there.
    pic.dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(pic.at(15, 15), red);
    EXPECT_EQ(pic.at(10, 10), black);
    kbtest::keepShot(pic.image->image().scaled(400, 400), QStringLiteral("device_context_shapes"));
}

TEST(DeviceContext, HatchesShowTheBackgroundOnlyWhenOpaque)
{
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        PictureDc pic;
        // The red ground lets the gaps tell the two modes apart: blue from the background colour
        // when opaque, red from below when transparent.
        pic.dc.FillRect(LogRect{0, 0, 100, 100}, LogBrush{BS_SOLID, RGB(255, 0, 0), 0});
        pic.dc.SetBkMode(mode);
        pic.dc.SetBkColor(RGB(0, 0, 255));
        pic.dc.FillRect(LogRect{10, 10, 90, 90}, LogBrush{BS_HATCHED, RGB(0, 0, 0), HS_CROSS});
        int hatch = 0;
        int gaps = 0;
        for (int y = 10; y < 90; ++y)
            for (int x = 10; x < 90; ++x) {
                hatch += pic.at(x, y) == black;
                gaps += pic.at(x, y) == (mode == OPAQUE ? blue : red);
            }
        EXPECT_GT(hatch, 100) << mode;
        EXPECT_GT(gaps, 3000) << mode;
        // Each of the 6400 dots must be either pure hatch or pure gap, so smoothed lines with
        // mixed colours would fail here.
        EXPECT_EQ(hatch + gaps, 80 * 80) << mode;
    }
}

TEST(DeviceContext, OpaqueTextPaintsItsCellAndPicturesStretch)
{
    PictureDc pic;
    pic.dc.SetBkMode(OPAQUE);
    pic.dc.SetBkColor(RGB(255, 0, 0));
    pic.dc.TextOut(10, 10, QStringLiteral("W"));
    EXPECT_EQ(pic.at(10, 10), red); // the cell's corner

    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    // A picture of 2 x 2 is stretched to 20 x 30. The far corner dot is (69, 79), as right and
    // bottom are exclusive here too.
    pic.dc.StretchPicture(dot, LogRect{50, 50, 70, 80});
    EXPECT_EQ(pic.at(50, 50), blue);
    EXPECT_EQ(pic.at(69, 79), blue);
    EXPECT_EQ(pic.at(71, 81), white);
}

TEST(DeviceContext, DocumentsAndPages)
{
    RecordedDc page;
    page.dc.StartDoc(QStringLiteral("Report"));
    // A target's document opens with its first page, so this call must not add another: three
    // pairs of StartPage and EndPage need two page breaks, and a break for every pair would print
    // four pages.
    page.dc.StartPage();
    page.dc.TextOut(0, 0, QStringLiteral("one"));
    page.dc.EndPage();
    page.dc.StartPage(); // an empty page still counts
    page.dc.EndPage();
    page.dc.StartPage();
    page.dc.TextOut(0, 0, QStringLiteral("three"));
    page.dc.EndPage();
    page.dc.EndDoc();
    EXPECT_EQ(page.recording->pagesPrinted(), 3);
    // texts(page) looks only at the last document started, so this has to be read before the
    // second StartDoc.
    EXPECT_EQ(page.recording->texts(3).front().Text, QStringLiteral("three"));
    EXPECT_EQ(page.recording->of(Drawn::StartDoc).front().Text, QStringLiteral("Report"));

    page.dc.StartDoc(QStringLiteral("Abandoned"));
    // Text can be drawn without StartPage, since the first page is already open. The abandoned
    // document then counts as killed and leaves the number of ended ones at 1.
    page.dc.TextOut(0, 0, QStringLiteral("lost"));
    page.dc.AbortDoc();
    EXPECT_EQ(page.recording->documentsKilled(), 1);
    EXPECT_EQ(page.recording->documentsEnded(), 1);
}

TEST(DeviceContext, SaveAndRestoreBringBackEverySetting)
{
    RecordedDc page;
    const int saved = page.dc.SaveDC();
    page.dc.SetMapMode(MM_HIENGLISH);
    page.dc.SetTextColor(RGB(255, 0, 0));
    page.dc.SetTextAlign(TA_RIGHT);
    page.dc.SetTextCharacterExtra(3);
    // A second level on top of `saved`, holding the red colour. The green set next must be undone
    // by going back one level.
    page.dc.SaveDC();
    page.dc.SetTextColor(RGB(0, 255, 0));
    EXPECT_TRUE(page.dc.RestoreDC(-1));
    // The setter returns the value it replaces, which serves here to read the colour. It also sets
    // the colour to 0, which does not matter as the next restore replaces it.
    EXPECT_EQ(page.dc.SetTextColor(0), RGB(255, 0, 0));
    // A positive number names a level instead of counting back. Restoring it also uses it up, so
    // nothing is left for the last RestoreDC(-1), which must report false.
    EXPECT_TRUE(page.dc.RestoreDC(saved));
    EXPECT_EQ(page.dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(page.dc.SetTextAlign(TA_LEFT), TA_LEFT | TA_TOP);
    EXPECT_EQ(page.dc.SetTextCharacterExtra(0), 0);
    EXPECT_FALSE(page.dc.RestoreDC(-1));
}
