// Drawing report objects: the number, sign, date and text formats as one
// table of cases, the capitalisers, page numbers, totals, lines, boxes and
// circles by their pens, decimal-point alignment, justified text, linked
// runs, and a page with every object kind drawn on the screen's page image
// and printed to a PDF, both kept as pictures.
#include "platform/jet/Dao.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/print/TextFit.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/print/ObjectRenderer.h"
#include "tabulo/print/TextFormats.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>

using namespace tabulo;

namespace {

// One row of the number table. fieldType carries the DAO type code (7 is a Double, 4 a Long), and
// expected serves both as the wanted text and as the label printed when the sign check fails.
struct NumberCase {
    int fieldType;
    QVariant value;
    int decimals;
    int numberFormat;
    int signFormat;
    const char* expected;
};

// Builds a field object with its number settings only. FieldIndex stays at its default, so a test
// that draws the object from the recordset has to set it to 1 to reach Amount.
std::unique_ptr<CReportObject> numberObject(int fieldType, int decimals, int numberFormat, int signFormat)
{
    auto o = std::make_unique<CReportObject>(KindField, QStringLiteral("Amount"));
    o->FieldType = fieldType;
    o->DecimalPlaces = decimals;
    o->SetNumberFormat(numberFormat);
    o->SetSignFormat(signFormat);
    return o;
}

// A report drawn on a page image of the screen's resolution, over a small
// database of dues.
class ObjectRender : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The digits in the file name matter: the database-name-suffix object is expected to draw
        // "0123" from this path.
        db = jet::CreateDatabase(path(QStringLiteral("DB0123.mdb")));
        auto table = db->CreateTableDef(QStringLiteral("Dues"));
        // The order of these Append calls fixes the numbers the tests use as FieldIndex: Name 0,
        // Amount 1, Boats 2, Joined 3, SSN 4, Photo 5. A field put in between would shift the
        // later ones and make those tests read the wrong column.
        table->Fields().Append(table->CreateField(QStringLiteral("Name"), jet::dbText, 30));
        auto amount = table->CreateField(QStringLiteral("Amount"), jet::dbDouble);
        table->Fields().Append(amount);
        table->Fields().Append(table->CreateField(QStringLiteral("Boats"), jet::dbLong));
        table->Fields().Append(table->CreateField(QStringLiteral("Joined"), jet::dbDate));
        table->Fields().Append(table->CreateField(QStringLiteral("SSN"), jet::dbText, 9));
        table->Fields().Append(table->CreateField(QStringLiteral("Photo"), jet::dbText, 200));
        db->TableDefs().Append(table);
        rs = db->OpenRecordset(QStringLiteral("Dues"), jet::dbOpenTable);
        rs->AddNew();
        rs->Fields(0) = QStringLiteral("o'brien");
        rs->Fields(1) = -12.5;
        rs->Fields(2) = 21;
        rs->Fields(3) = QDateTime(QDate(2001, 7, 4), QTime(0, 0));
        rs->Fields(4) = QStringLiteral("123456789");
        // No file is created under this name, so the Photo field leads to the text about an image
        // that cannot be loaded, which two tests rely on.
        rs->Fields(5) = path(QStringLiteral("missing.gif"));
        rs->Update();
        // In DAO the record just added does not become the current one after Update, so the cursor
        // is moved onto it before anything is drawn.
        rs->MoveFirst();
        report.DatabasePath = path(QStringLiteral("DB0123.mdb"));
        // The context holds plain pointers to the fixture's own recordset and report. A test that
        // points it at another recordset must keep that one alive while drawing and put this one
        // back afterwards.
        context.Recordset = rs.get();
        context.Report = &report;
    }
    void TearDown() override
    {
        // The recordset is closed before the database it was opened from, and both before the base
        // class ends the temporary home.
        rs->Close();
        db->Close();
        TempHomeTest::TearDown();
    }

    // Draws one object on a recording of a 96-dpi picture (or a 600-dpi
    // printer), on a page whose right edge is `pageRight` target dots when
    // given, and returns what was drawn.
    std::vector<kb::RecordedOp> draw(CReportObject& o, bool printing = false, int pageRight = 0)
    {
        kb::PageGeometry page = kb::letterPage(printing ? 600 : 96, 0);
        // The plain pointer is kept because the surface takes ownership of the recording in the
        // next statement, while its operations are still needed after drawing.
        auto* recording = new kb::SurfaceRecording(page, printing);
        kb::PrintSurface surface{std::unique_ptr<kb::SurfaceTarget>(recording)};
        kb::DeviceContext dc(surface);
        // Works on a copy, so the printing flag, ratios and page edge of one draw do not reach the
        // next. The recordset, the report and the object itself are still shared, and a draw can
        // change the object, as the total and the font diagnostic show.
        RenderContext ctx = context;
        ctx.Printing = printing;
        // Object rectangles are in 96-dpi pixels, so the printer's ratio is 6.25 and a box 120
        // wide becomes 750 dots. The 600.0 matters: whole-number division would give 6.
        ctx.RatioX = ctx.RatioY = printing ? 600.0 / 96 : 1;
        ctx.PrintableWidth = page.Printable.width();
        ctx.PageRight = pageRight;
        ObjectRenderer(dc, ctx).DrawObject(o, 0, 0);
        // The operations are copied into the result while the surface, and with it the recording,
        // still exists. Handing out the recording's own list would leave the caller with a
        // dangling reference.
        return {recording->ops().begin(), recording->ops().end()};
    }
    // Keeps the text operations in drawing order and drops fills, lines and the rest, so a test
    // can compare the wording alone. An empty list means that no text was drawn.
    static QStringList texts(const std::vector<kb::RecordedOp>& ops)
    {
        QStringList found;
        for (const auto& op : ops)
            if (op.What == kb::Drawn::Text)
                found << op.Text;
        return found;
    }

    // Declared before the recordset so that it is destroyed after it, since members are destroyed
    // in reverse order.
    jet::DatabasePtr db;
    jet::RecordsetPtr rs;
    CReport report;
    // Tests set page numbers and switches here before calling draw. The changes last for the rest
    // of that test.
    RenderContext context;
};

} // namespace

TEST(TextFormats, NumberAndSignFormats)
{
    // The rows pin some rules that are easy to miss: a Double percentage is multiplied by 100
    // (1234.5 gives 123450.00%) while a Long one is not (5 gives 5%), Fixed groups thousands just
    // as Standard does, and General does not. Parentheses and a minus suffix leave a positive
    // number unmarked; only the PlusMinus forms add a plus.
    const NumberCase cases[] = {
        {7, 1234.5, 2, NF_Currency, SF_MinusPrefix, "$1,234.50"},
        {7, 1234.5, 2, NF_Standard, SF_MinusPrefix, "1,234.50"},
        {7, 1234.5, 2, NF_Fixed, SF_MinusPrefix, "1,234.50"},
        {7, 1234.5, 2, NF_Percent, SF_MinusPrefix, "123450.00%"},
        {7, 1234.5, 2, NF_General, SF_MinusPrefix, "1234.50"},
        {4, 5, 0, NF_Percent, SF_MinusPrefix, "5%"},
        {4, 1234567, 2, NF_Standard, SF_MinusPrefix, "1,234,567.00"},
        {7, -12.5, 2, NF_Standard, SF_MinusPrefix, "-12.50"},
        {7, -12.5, 2, NF_Standard, SF_Parentheses, "(12.50)"},
        {7, -12.5, 2, NF_Currency, SF_Parentheses, "($12.50)"},
        {7, -12.5, 2, NF_Standard, SF_MinusSuffix, "12.50-"},
        {7, -12.5, 2, NF_Standard, SF_PlusMinusPrefix, "-12.50"},
        {7, -12.5, 2, NF_Standard, SF_PlusMinusSuffix, "12.50-"},
        {7, 12.5, 2, NF_Standard, SF_PlusMinusPrefix, "+12.50"},
        {7, 12.5, 2, NF_Standard, SF_PlusMinusSuffix, "12.50+"},
        {7, 12.5, 2, NF_Standard, SF_Parentheses, "12.50"},
    };
    for (const NumberCase& c : cases) {
        auto o = numberObject(c.fieldType, c.decimals, c.numberFormat, c.signFormat);
        // The order of the three steps counts: the value is first written with its decimals, then
        // given its number format, then its sign. The last two rewrite the text in place, so
        // parentheses end up around the currency sign, as in "($12.50)".
        QString text = FormatVariant(c.value, c.decimals);
        FormatNumberText(text, *o);
        // The result tells whether the value is negative, whatever the sign looks like: true for
        // "12.50-" and "(12.50)", false for "+12.50".
        EXPECT_EQ(ApplySignFormat(text, *o, c.value), c.value.toDouble() < 0) << c.expected;
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
    }
}

TEST(TextFormats, DatesTextsAndOrdinals)
{
    // Both arrays are indexed by DateFormat 0 to 4, so a new format needs an entry in each and a
    // higher loop bound. Suppressing zeros touches the day and a numeric month but not a two-digit
    // year: "07/04/01" becomes "7/4/01".
    const char* const plain[] = {"07/04/2001", "07/04/01", "Jul 04,2001", "July 04,2001", "04 Jul 01"};
    const char* const dropped[] = {"7/4/2001", "7/4/01", "Jul 4,2001", "July 4,2001", "4 Jul 01"};
    CReportObject date(KindField, QStringLiteral("Joined"));
    for (int form = 0; form < 5; ++form) {
        date.DateFormat = form;
        for (bool z : {false, true}) {
            date.SetFlag(FF_SuppressZeroDates, z);
            // Made anew on each pass because FormatDateText overwrites its argument; a second pass
            // over its own output would not start from the stored month/day/year form.
            QString text = QStringLiteral("07/04/2001");
            FormatDateText(date, text);
            EXPECT_EQ(text, QString::fromLatin1(z ? dropped[form] : plain[form])) << form;
        }
    }
    // Month 13 is no date, so the text must come back unchanged. The object still has form 4 with
    // zeros suppressed from the loop, which would have rewritten a valid date, so the test also
    // shows that day and month are not swapped to make one fit.
    QString bad = QStringLiteral("13/01/2001");
    FormatDateText(date, bad);
    EXPECT_EQ(bad, QStringLiteral("13/01/2001"));

    struct TextCase {
        int format;
        const char* in;
        const char* out;
    };
    // Name case is not just a capital after each space: the O' prefix is raised but d' stays low,
    // Mc raises the next letter, hyphens start a new capital and "iii" is read as a numeral. The
    // social security format leaves text alone unless it has nine digits, so both 8 digits and
    // nine blanks pass through.
    const TextCase cases[] = {
        {TF_Name, "o'brien", "O'Brien"},
        {TF_Name, "mcdonald", "McDonald"},
        {TF_Name, "d'angelo", "d'Angelo"},
        {TF_Name, "john smith iii", "John Smith III"},
        {TF_Name, "mary smith-jones", "Mary Smith-Jones"},
        {TF_Name, "smith-jones, mary", "Smith-Jones, Mary"},
        {TF_Name, "IVAN PETROV", "Ivan Petrov"},
        {TF_Title, "int'l boat show", "Int'l Boat Show"},
        {TF_Title, "ta", "TA"},
        {TF_Address, "123 ne main st, columbus oh", "123 NE Main St, Columbus OH"},
        {TF_Upper, "Bay View", "BAY VIEW"},
        {TF_Lower, "Bay View", "bay view"},
        {TF_SocialSecurity, "12345678", "12345678"},
        {TF_SocialSecurity, "         ", "         "},
    };
    for (const TextCase& c : cases) {
        CReportObject o;
        o.SetTextFormat(c.format);
        QString text = QString::fromLatin1(c.in);
        ApplyTextFormat(o, text);
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
    // Tested apart from the table because its result holds en dashes, which the table's Latin-1
    // strings cannot express.
    CReportObject ssn;
    ssn.SetTextFormat(TF_SocialSecurity);
    QString number = QStringLiteral("123456789");
    ApplyTextFormat(ssn, number);
    EXPECT_EQ(number, QStringLiteral("123\u201345\u20136789"));

    // The ending follows the last digit except for numbers ending in 11 to 13: 102 takes "nd", but
    // 12 and 113 take "th". Text that is not a number, such as "Main", is left as it was.
    for (const auto& [in, out] : {std::pair{"21", "21st"}, std::pair{"12", "12th"}, std::pair{"113", "113th"},
             std::pair{"102", "102nd"}, std::pair{"3", "3rd"}, std::pair{"Main", "Main"}}) {
        QString text = QString::fromLatin1(in);
        AppendOrdinalSuffix(text);
        EXPECT_EQ(text, QString::fromLatin1(out));
    }
}

TEST_F(ObjectRender, FieldsAreDrawnInTheirFormats)
{
    // A negative amount in red parentheses.
    auto amount = numberObject(7, 2, NF_Currency, SF_Parentheses);
    amount->FieldIndex = 1;
    amount->SetFlag(FF_NegativeRed);
    amount->Rect = {0, 0, 120, 20};
    auto ops = draw(*amount);
    ASSERT_EQ(texts(ops), QStringList{QStringLiteral("($12.50)")});
    // The last operation recorded is the text itself, so its colour is the one the negative flag
    // chose; the parentheses alone would not show that the flag worked.
    EXPECT_EQ(ops.back().Color, QColor(255, 0, 0));

    // A name in name case with an empty face: drawn in Arial.
    CReportObject name(KindField, QStringLiteral("Name"));
    name.FieldType = 10;
    name.SetTextFormat(TF_Name);
    name.FontName.clear();
    name.Rect = {0, 0, 120, 20};
    ops = draw(name);
    ASSERT_EQ(texts(ops), QStringList{QStringLiteral("O'Brien")});
    EXPECT_EQ(ops.back().Font.Name, QStringLiteral("Arial"));

    CReportObject joined(KindField, QStringLiteral("Joined"));
    joined.FieldIndex = 3;
    joined.FieldType = 8;
    joined.DateFormat = 3;
    joined.Rect = {0, 0, 120, 20};
    EXPECT_EQ(texts(draw(joined)), QStringList{QStringLiteral("July 04,2001")});

    CReportObject boats(KindField, QStringLiteral("Boats"));
    boats.FieldIndex = 2;
    boats.FieldType = 4;
    boats.DecimalPlaces = 0;
    boats.SetNumberFormat(NF_General);
    // The suffix is added after the number has been formatted, so the stored 21 is first written
    // without decimals and then becomes "21st".
    boats.OrdinalSuffix = 1;
    boats.Rect = {0, 0, 120, 20};
    EXPECT_EQ(texts(draw(boats)), QStringList{QStringLiteral("21st")});

    // A zero that is suppressed, and a text of zeros, draw nothing.
    rs->Edit();
    rs->Fields(2) = 0;
    rs->Fields(0) = QStringLiteral("0.00");
    rs->Update();
    // Moves back onto the single record after the edit, so that the draws below read the new
    // values from a known position.
    rs->MoveFirst();
    boats.SetFlag(FF_SuppressZeroNumbers);
    EXPECT_TRUE(texts(draw(boats)).isEmpty());
    // This object has no zero-suppressing flag, unlike the Boats field above: a text field holding
    // "0.00" is left out on its own account. Normal format makes sure no capitaliser plays a part.
    name.SetTextFormat(TF_Normal);
    EXPECT_TRUE(texts(draw(name)).isEmpty());
}

TEST_F(ObjectRender, PageNumbersTotalsAndVariables)
{
    CReportObject page(KindPagination, QStringLiteral("Page 1 of nnnn"));
    page.FormatKey = 1092;
    page.Rect = {0, 0, 200, 20};
    // Cover pages are not counted in the shown number: page 3 less 1 cover gives "Page 2", and the
    // total is the 5 body pages. The object's own text is only a pattern whose numbers are
    // replaced.
    context.CurrentPage = 3;
    context.CoverPages = 1;
    context.BodyPages = 5;
    EXPECT_EQ(texts(draw(page)), QStringList{QStringLiteral("Page 2 of 5")});

    // A sum shows its total and starts again once shown under a value.
    CReportObject sum(KindField, QStringLiteral("Amount"));
    sum.FieldType = 7;
    sum.DecimalPlaces = 2;
    // With this flag the object draws its Accumulator, 19.5 as "19.50", instead of the current
    // record's field.
    sum.SetFlag(FF_TotalSum);
    sum.Accumulator = 19.5;
    sum.ValueText = QStringLiteral("Bay");
    sum.Rect = {0, 0, 120, 20};
    EXPECT_EQ(texts(draw(sum)), QStringList{QStringLiteral("19.50")});
    // Drawing changes the object here: the total is cleared as it is shown, so that the next group
    // starts from nothing. A second draw would therefore not repeat 19.50.
    EXPECT_EQ(sum.Accumulator, 0);

    CReportObject suffix(KindDatabaseNameSuffix);
    suffix.Rect = {0, 0, 120, 20};
    EXPECT_EQ(texts(draw(suffix)), QStringList{QStringLiteral("0123")});

    CReportObject now(KindDateTime);
    now.FormatKey = 1084;
    now.Rect = {0, 0, 200, 20};
    // Both sides read the clock, but the pattern contains only the date, so they agree whenever
    // the two readings fall on the same day.
    EXPECT_EQ(texts(draw(now)), QStringList{FormatMoment(QDateTime::currentDateTime(), QStringLiteral("%m/%d/%Y"))});
}

TEST_F(ObjectRender, TheFontDiagnosticReportsASelectedObjectOncePerTarget)
{
    CReportObject title(KindReportTitle, QStringLiteral("Roster"));
    title.Rect = {0, 0, 120, 20};
    // Set directly and not through SetSelected, which would also clear the diagnostic marks, as
    // the end of this test shows.
    title.Selected = 1;
    context.FontDiagnosticOn = true;
    kbtest::DialogScript script;
    // One scripted answer stands for two screen draws: the first shows the message and leaves a
    // mark on the object, and the mark keeps the second silent.
    script.msgBox(QStringLiteral("The font mapper was able to map the described font.\n"), kb::vbOK);
    draw(title);
    draw(title);
    // Each target has its own bit, 0x2 for the screen and 0x1 for the printer, so printing later
    // still reports once and brings the value to 0x3.
    EXPECT_EQ(title.DiagnosticMarks, 0x2);
    script.msgBox(QStringLiteral("Requested typeface: Arial, realized typeface: Liberation Sans"), kb::vbOK);
    draw(title, true);
    EXPECT_EQ(title.DiagnosticMarks, 0x3);
    title.SetSelected(1); // selecting again forgets the marks
    EXPECT_EQ(title.DiagnosticMarks, 0);
}

TEST_F(ObjectRender, LinesBoxesAndCirclesByTheirPens)
{
    CReportObject line(KindLine);
    line.Rect = {0, 10, 100, 14};
    // For lines, boxes and circles TextLength holds the pen's thickness, not a count of
    // characters.
    line.TextLength = 3;
    const auto strokes = [](const std::vector<kb::RecordedOp>& ops) {
        return std::count_if(ops.begin(), ops.end(), [](const auto& op) { return op.What == kb::Drawn::Line; });
    };
    EXPECT_EQ(strokes(draw(line)), 3);
    // A thick line is drawn as parallel strokes one dot apart in number to its scaled width: 3 on
    // the screen, and 3 x 6.25 = 18.75 cut down to 18 on the printer.
    EXPECT_EQ(strokes(draw(line, true)), 18);

    CReportObject box(KindBox);
    box.Rect = {0, 0, 80, 12};
    box.TextLength = 10;
    box.BackStyle = 0;
    box.FormatKey = 2;
    // Takes the list by value because it erases from it; the caller's recording stays whole.
    const auto only = [](std::vector<kb::RecordedOp> ops, kb::Drawn kind) {
        std::erase_if(ops, [kind](const auto& op) { return op.What != kind; });
        return ops;
    };
    auto ops = only(draw(box), kb::Drawn::Rect);
    ASSERT_EQ(ops.size(), 1u);
    // The pen may be absent, so this has to stop the test before the next line reads through it.
    ASSERT_TRUE(ops[0].Pen);
    EXPECT_EQ(ops[0].Pen->Width, 5);
    EXPECT_EQ(ops[0].Brush.Style, kb::BrushSpec::Hatched);

    CReportObject circle(KindCircle);
    circle.Rect = {0, 0, 40, 40};
    circle.TextLength = 4;
    ops = only(draw(circle), kb::Drawn::Ellipse);
    ASSERT_EQ(ops.size(), 1u);
    // A pen draws centred on its outline, so the ellipse is moved in by half the pen's width, 4 /
    // 2 = 2. The outer edge of the ring then lies on the rectangle's left side at 0.
    EXPECT_EQ(ops[0].Box.left(), 2);
}

TEST_F(ObjectRender, DecimalPointsLineUpAndJustifiedParagraphsEndLeft)
{
    auto positive = numberObject(7, 2, NF_Standard, SF_Parentheses);
    positive->SetNumberAlignment(AlignDecimal);
    positive->FieldIndex = 1;
    positive->Rect = {0, 0, 150, 20};
    // The record still holds -12.5 here, so this is the right edge of the closing parenthesis,
    // kept to compare with the positive value drawn next.
    const double negativeRight = draw(*positive).back().Box.right(); // "(12.50)"
    rs->Edit();
    rs->Fields(1) = 12.5;
    rs->Update();
    rs->MoveFirst();
    const auto ops = draw(*positive);
    ASSERT_EQ(texts(ops), QStringList{QStringLiteral("12.50")});
    // A small surface at the screen's 96 dpi that is used only to measure text, so the width of
    // ")" comes from the same kind of device as the drawing.
    kb::PrintSurface probe(std::make_unique<kb::PageImageTarget>(QSize(10, 10), 96, 96, Qt::white));
    kb::DeviceContext dc(probe);
    kb::LogFont font;
    font.Height = -13;
    dc.SelectFont(font);
    // Room for the closing parenthesis is kept even when there is none, so "12.50" ends one ")" to
    // the left of "(12.50)" and the two decimal points fall in one column.
    EXPECT_NEAR(ops.back().Box.right(), negativeRight - dc.GetTextExtent(QStringLiteral(")")).width(), 1.0);

    CReportObject text(KindConstantText, QStringLiteral("Boating safety\rclasses start in May\n"));
    text.HorizontalAlignment = AlignJustified;
    text.Rect = {0, 0, 200, 60};
    const auto lines = draw(text);
    const QStringList drawn = texts(lines);
    ASSERT_EQ(drawn.size(), 2);
    // The first line (ended by a soft break) is spread to the right edge;
    // the paragraph's last line starts at the left.
    EXPECT_NEAR(lines[0].Box.right(), 200, 1.5);
    EXPECT_EQ(lines[1].Box.left(), 0);
    EXPECT_LT(lines[1].Box.right(), 190);
}

// Every text stays inside its box and the page, on the screen and on the
// printer: one wider than its room is cut there with the mark, whatever its
// kind and alignment; a box lower than its lines shows the lines that fit,
// the last ending in the mark.
TEST_F(ObjectRender, EveryTextStaysInsideItsBoxAndThePageMarkedWhereCut)
{
    rs->Edit();
    rs->Fields(0) = QStringLiteral("Harbourmaster Jane of Eelgrass");
    rs->Fields(1) = -1234567.5;
    rs->Update();
    rs->MoveFirst();
    kb::PrintSurface probe(std::make_unique<kb::PageImageTarget>(QSize(10, 10), 96, 96, Qt::white));
    kb::DeviceContext dc(probe);
    kb::LogFont font;
    font.Height = -13;
    dc.SelectFont(font);
    // The height of one text line, from which the boxes below are sized. Writing them as multiples
    // keeps the cases right if the font's metrics differ.
    const int line = dc.GetTextExtent(QStringLiteral("A")).height();
    const auto name = [](int align) {
        auto o = std::make_unique<CReportObject>(KindField, QStringLiteral("Name"));
        o->FieldType = 10;
        o->HorizontalAlignment = align;
        return o;
    };
    const auto constant = [](const char* text, int align = AlignLeft) {
        auto o = std::make_unique<CReportObject>(KindConstantText, QString::fromLatin1(text));
        o->HorizontalAlignment = align;
        return o;
    };
    const struct {
        const char* what;
        // A function and not a ready object, because each case is drawn on two targets and needs a
        // new object for each.
        std::function<std::unique_ptr<CReportObject>()> make;
        ObjRect rect;
        int pageRight; // screen pixels; 0: none
        bool cut;
    } cases[] = {
        {"a text field", [&] { return name(AlignLeft); }, {10, 0, 90, 20}, 0, true},
        {"a centred text field", [&] { return name(AlignCenter); }, {10, 0, 90, 20}, 0, true},
        {"a text field aligned right", [&] { return name(AlignRight); }, {10, 0, 90, 20}, 0, true},
        {"a number on its point",
            [] {
                auto o = numberObject(7, 2, NF_Standard, SF_Parentheses);
                o->SetNumberAlignment(AlignDecimal);
                o->FieldIndex = 1;
                return o;
            },
            {10, 0, 50, 20}, 0, true},
        {"a total",
            [] {
                auto o = numberObject(7, 2, NF_Currency, SF_MinusPrefix);
                o->SetNumberAlignment(AlignRight);
                o->SetFlag(FF_TotalSum);
                o->Accumulator = 123456789.25;
                return o;
            },
            {10, 0, 60, 20}, 0, true},
        {"a text field past the page", [&] { return name(AlignLeft); }, {10, 0, 600, 20}, 150, true},
        {"lines below the box", [&] { return constant("Tides\nCurrents\nCharts\n"); },
            {10, 0, 200, 2 * line + line / 2}, 0, true},
        {"a line wider than the box", [&] { return constant("Boating safety classes start in May\n"); },
            {10, 0, 80, 3 * line}, 0, true},
        {"a justified paragraph below its box",
            [&] { return constant("Boating safety\rclasses start\rin May\n", AlignJustified); },
            {10, 0, 200, line + line / 2}, 0, true},
        {"a picture's missing file",
            [] {
                auto o = std::make_unique<CReportObject>(KindDatabaseImage, QStringLiteral("Photo"));
                o->FieldIndex = 5;
                return o;
            },
            {10, 0, 100, 96}, 0, true},
        {"a text that fits", [&] { return name(AlignRight); }, {10, 0, 500, 20}, 600, false},
    };
    for (const auto& c : cases) {
        for (const bool printing : {false, true}) {
            const double scale = printing ? 600.0 / 96 : 1;
            // A new object for the screen and another for the printer, so nothing that one draw
            // leaves on the object, such as a changed total, can affect the other.
            auto o = c.make();
            o->Rect = c.rect;
            // The page edge is scaled with the target: 150 pixels become 937 dots on the printer,
            // the fraction being dropped, while 0 stays 0 and still means no edge.
            const auto ops = draw(*o, printing, int(c.pageRight * scale));
            const QStringList drawn = texts(ops);
            ASSERT_FALSE(drawn.isEmpty()) << c.what;
            // The half screen pixel a printed box keeps, and the tools'.
            const double slack = printing ? 4 : 0.6;
            // Text must stop at whichever comes first, the box or the page. For the field past the
            // page that is min(600, 150) = 150, though its box would allow far more.
            const double right = c.pageRight > 0 ? std::min(c.rect.right, c.pageRight) : c.rect.right;
            for (const auto& op : ops) {
                if (op.What != kb::Drawn::Text)
                    continue;
                const std::string where
                    = std::string(c.what) + (printing ? " printed: " : ": ") + op.Text.toStdString();
                EXPECT_GE(op.Box.left(), c.rect.left * scale - slack) << where;
                EXPECT_LE(op.Box.right(), right * scale + slack) << where;
                EXPECT_LE(op.Box.bottom(), c.rect.bottom * scale + slack) << where;
            }
            // The mark may stand on any of the drawn lines, so they are joined before the search.
            // The comparison works both ways: the text that fits must not carry a mark.
            EXPECT_EQ(drawn.join(QLatin1Char('|')).contains(kb::CutMark), c.cut)
                << c.what << ": " << drawn.join(u'|').toStdString();
            // In a box lower than three lines the last text drawn must be the one that ends in the
            // mark. The box of exactly three lines is left out, since there the cut is due to
            // width and may fall on another line.
            if (c.cut && c.rect.height() < 3 * line) {
                EXPECT_TRUE(drawn.back().endsWith(kb::CutMark)) << c.what;
            }
        }
    }
}

TEST_F(ObjectRender, LinkedRunsJoinTheirMembers)
{
    CReport& r = report;
    auto first = std::make_unique<CReportObject>(KindField, QStringLiteral("Name"));
    first->FieldType = 10;
    first->Rect = {0, 0, 60, 16};
    auto ssn = std::make_unique<CReportObject>(KindField, QStringLiteral("SSN"));
    ssn->FieldIndex = 4;
    ssn->FieldType = 10;
    ssn->SetTextFormat(TF_SocialSecurity);
    ssn->Rect = {70, 0, 160, 16};
    r.AddObject(AreaDetail, std::move(first));
    r.AddObject(AreaDetail, std::move(ssn));
    // Linking works on the current selection, so both fields are selected first. The report owns
    // them by now, which is why the head is fetched back from it.
    r.SelectAll(AreaDetail);
    r.LinkSelected(AreaDetail);
    CReportObject* head = r.GetObject(AreaDetail, 1);
    ASSERT_TRUE(head->IsGroupHead());
    const ObjRect linked = head->LinkedRect;
    const QStringList drawn = texts(draw(*head));
    // The members are drawn as one text with a single space between them, whatever the gap between
    // their boxes, and each keeps its own format: only the second gets the dashes.
    EXPECT_EQ(drawn, QStringList{QStringLiteral("o'brien 123\u201345\u20136789")});
    // Drawing must not alter the stored rectangle of the linked run; otherwise the run would grow
    // or move with each repaint.
    EXPECT_EQ(head->LinkedRect, linked);
}

// A numeric piece with its ordinal suffix is a number other than 0 when its
// head suppresses zeros: it reads as its leading number.
TEST_F(ObjectRender, AnOrdinalPieceOfALinkedRunKeepsItsNumber)
{
    CReport& r = report;
    auto name = std::make_unique<CReportObject>(KindField, QStringLiteral("Name"));
    name->FieldType = 10;
    name->Rect = {0, 0, 60, 16};
    auto boats = std::make_unique<CReportObject>(KindField, QStringLiteral("Boats"));
    boats->FieldIndex = 2;
    boats->FieldType = 4;
    boats->DecimalPlaces = 0;
    boats->SetNumberFormat(NF_General);
    boats->OrdinalSuffix = 1;
    boats->Rect = {70, 0, 160, 16};
    r.AddObject(AreaDetail, std::move(name));
    r.AddObject(AreaDetail, std::move(boats));
    r.SelectAll(AreaDetail);
    r.LinkSelected(AreaDetail);
    CReportObject* head = r.GetObject(AreaDetail, 1);
    ASSERT_TRUE(head->IsGroupHead());
    // The flag is set on the head but also governs the pieces. A plain conversion of the whole
    // text "21st" to a number fails and yields 0, which would wrongly drop the piece.
    head->SetFlag(FF_SuppressZeroNumbers);
    EXPECT_EQ(texts(draw(*head)), QStringList{QStringLiteral("o'brien 21st")});
}

// A field drawn where no record is current (a footer after the last row, a
// header of the page after them) shows the last record's value; with no
// record at all, nothing.
TEST_F(ObjectRender, AFieldPastTheLastRecordShowsTheLastRecords)
{
    CReportObject name(KindField, QStringLiteral("Name"));
    name.FieldType = 10;
    name.Rect = {0, 0, 120, 20};
    rs->MoveLast();
    rs->MoveNext();
    ASSERT_TRUE(rs->EOF_());
    EXPECT_EQ(texts(draw(name)), QStringList{QStringLiteral("o'brien")});
    // Showing the last record's value must leave the cursor past the end, because a caller
    // stepping through the records relies on EOF to stop.
    EXPECT_TRUE(rs->EOF_());
    // The only record has 21 boats, so this query gives an empty recordset: there is no last
    // record to fall back on.
    auto none = db->OpenRecordset(QStringLiteral("SELECT * FROM Dues WHERE Boats < 0"), jet::dbOpenDynaset);
    context.Recordset = none.get();
    EXPECT_TRUE(texts(draw(name)).isEmpty());
    // The context's pointer is put back before the local recordset is closed and released, so it
    // does not dangle.
    context.Recordset = rs.get();
    none->Close();
}

// A text laid out as wide as the preview shows it prints whole: the
// printer measures it as the screen does.
TEST_F(ObjectRender, ATextThePreviewShowsWholePrintsWhole)
{
    rs->Edit();
    rs->Fields(0) = QStringLiteral("Spindrift Village");
    rs->Update();
    rs->MoveFirst();
    // Several sizes are tried because character widths round differently at 96 and 600 dpi, and a
    // size that happens to agree would hide a difference.
    for (const double size : {8.0, 10.0, 11.0, 14.0}) {
        CReportObject city(KindField, QStringLiteral("Name"));
        city.FieldType = 10;
        city.FontSize = size;
        city.Rect = {0, 0, 400, 30};
        const auto shown = draw(city);
        ASSERT_EQ(texts(shown), QStringList{QStringLiteral("Spindrift Village")});
        // The box is narrowed to the width just drawn, rounded up to a whole pixel. A width of
        // 101.3 would give a box of 102, or 637.5 printer dots, leaving the printer less than one
        // screen pixel to spare.
        city.Rect.right = int(std::ceil(shown.back().Box.width()));
        const auto printed = draw(city, true);
        ASSERT_EQ(texts(printed), QStringList{QStringLiteral("Spindrift Village")});
        EXPECT_LE(printed.back().Box.width(), city.Rect.right * 600.0 / 96) << size;
    }
}

TEST_F(ObjectRender, EveryKindOnAScreenPageAndAPrintedPage)
{
    QImage burgee(40, 30, QImage::Format_RGB32);
    burgee.fill(QColor(30, 120, 200));
    // The painter is a temporary, so it has finished with the image by the end of this statement,
    // before the save. The patch covers 20 x 14 = 280 pixels, well above the 100 yellow ones
    // looked for later.
    QPainter(&burgee).fillRect(10, 8, 20, 14, Qt::yellow);
    ASSERT_TRUE(burgee.save(path(QStringLiteral("burgee.bmp"))));

    CReport& r = report;
    r.GetArea(AreaDetail)->Height = 3;
    // Places an object and hands it to the report. The plain pointer is taken before the move,
    // after which the unique pointer is empty; it stays valid only as long as the report keeps the
    // object.
    const auto add = [&](std::unique_ptr<CReportObject> o, ObjRect rect) {
        o->Rect = rect;
        CReportObject* kept = o.get();
        r.AddObject(AreaDetail, std::move(o));
        return kept;
    };
    auto title = std::make_unique<CReportObject>(KindReportTitle, QStringLiteral("Bay Squadron Dues"));
    title->SetFontSize(14);
    title->FontWeight = 700;
    add(std::move(title), {10, 5, 300, 30});
    auto name = std::make_unique<CReportObject>(KindField, QStringLiteral("Name"));
    name->FieldType = 10;
    name->SetTextFormat(TF_Name);
    add(std::move(name), {10, 40, 150, 58});
    auto amount = numberObject(7, 2, NF_Currency, SF_Parentheses);
    amount->FieldIndex = 1;
    amount->SetFlag(FF_NegativeRed);
    amount->SetNumberAlignment(AlignDecimal);
    amount->BackStyle = 0;
    // No channel of this pale colour is below 0xE0, so the field's background cannot be counted as
    // red or yellow in the pixel check, which wants a channel below 80 or 60.
    amount->BackColor = 0xE0FFFF;
    add(std::move(amount), {160, 40, 280, 58});
    auto joined = std::make_unique<CReportObject>(KindField, QStringLiteral("Joined"));
    joined->FieldIndex = 3;
    joined->FieldType = 8;
    joined->DateFormat = 3;
    add(std::move(joined), {290, 40, 420, 58});
    auto ssn = std::make_unique<CReportObject>(KindField, QStringLiteral("SSN"));
    ssn->FieldIndex = 4;
    ssn->FieldType = 10;
    ssn->SetTextFormat(TF_SocialSecurity);
    add(std::move(ssn), {430, 40, 560, 58});
    auto note = std::make_unique<CReportObject>(KindConstantText,
        QStringLiteral("Dues are payable by the first of May.\rLate dues carry no penalty this year.\n"));
    note->HorizontalAlignment = AlignJustified;
    note->LineCount = 2;
    add(std::move(note), {10, 70, 300, 110});
    auto page = std::make_unique<CReportObject>(KindPagination, QStringLiteral("Page 1 of nnnn"));
    page->FormatKey = 1092;
    page->HorizontalAlignment = AlignRight;
    add(std::move(page), {400, 70, 560, 88});
    add(std::make_unique<CReportObject>(KindDatabaseNameSuffix), {400, 90, 560, 108});
    auto line = std::make_unique<CReportObject>(KindLine);
    line->TextLength = 2;
    line->FormatKey = 1;
    add(std::move(line), {10, 120, 560, 122});
    auto box = std::make_unique<CReportObject>(KindBox);
    box->BackStyle = 0;
    box->BackColor = 0xC0C0FF;
    box->FormatKey = 5;
    box->FontColor = 0x800000;
    box->TextLength = 2;
    box->FontSizePoints = 8;
    add(std::move(box), {10, 130, 130, 200});
    auto circle = std::make_unique<CReportObject>(KindCircle);
    circle->BackStyle = 0;
    circle->BackColor = 0x80FF80;
    circle->TextLength = 3;
    add(std::move(circle), {150, 130, 230, 200});
    auto image = std::make_unique<CReportObject>(KindImage);
    image->Text = path(QStringLiteral("burgee.bmp"));
    // The picture is loaded before the object is handed over; a failure stops the test here and
    // not later as a missing colour on the page.
    ASSERT_TRUE(image->LoadPicture(image->Text));
    add(std::move(image), {250, 130, 330, 190});
    auto photo = std::make_unique<CReportObject>(KindDatabaseImage, QStringLiteral("Photo"));
    photo->FieldIndex = 5;
    add(std::move(photo), {350, 130, 560, 170});

    // Draws the same page on either target. The ratios come from the surface's own resolution, so
    // the layout follows the device. On the screen the page starts 24 pixels in from the image's
    // corner, and on paper at 0.
    const auto drawPage = [&](kb::PrintSurface& surface, bool printing) {
        kb::DeviceContext dc(surface);
        RenderContext ctx = context;
        ctx.Printing = printing;
        ctx.RatioX = dc.GetDeviceCaps(kb::LOGPIXELSX) / 96.0;
        ctx.RatioY = dc.GetDeviceCaps(kb::LOGPIXELSY) / 96.0;
        ctx.OriginX = printing ? 0 : 24;
        ctx.OriginY = printing ? 0 : 24;
        ctx.PrintableWidth = dc.GetDeviceCaps(kb::HORZRES);
        ctx.CurrentPage = 1;
        ctx.BodyPages = 3;
        dc.StartPage();
        ObjectRenderer(dc, ctx).DrawArea(AreaDetail, 0, 0);
        dc.EndPage();
    };

    // The size leaves room for the whole layout: the rightmost edge is 560 + 24 = 584 of 620 and
    // the lowest 200 + 24 = 224 of 260. The pointer is used after the surface takes ownership, so
    // the image must be read while the surface lives.
    auto* screen = new kb::PageImageTarget(QSize(620, 260), 96, 96, Qt::white);
    kb::PrintSurface screenSurface{std::unique_ptr<kb::SurfaceTarget>(screen)};
    drawPage(screenSurface, false);
    const QImage shown = screen->image();
    kbtest::keepShot(shown, QStringLiteral("tabulo-objects-screen"));
    // The red negative amount, the hatched box's blue border and the picture.
    int red = 0, yellow = 0;
    // The limits are loose because smoothed letter edges blend red with the background. Only the
    // strongly coloured pixels are counted, and the totals need only exceed a floor, not match a
    // number.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(yellow, 100);

    const QString pdf = path(QStringLiteral("objects.pdf"));
    {
        // The PDF printer is set up before anything asks for kb::Printer(), and the block ends its
        // life before the file is read. The outer device context opens and closes the document,
        // while drawPage uses its own for the page between.
        kbtest::PdfPrinter printer(pdf);
        kb::DeviceContext dc(kb::Printer());
        dc.StartDoc(QStringLiteral("Tabulo objects"));
        drawPage(kb::Printer(), true);
        dc.EndDoc();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = kbtest::pdfText(pdf);
    // These are read from the PDF's text, so they show that the words were printed as text. The
    // missing picture is matched only by the start of its message, because the path after it
    // changes from run to run.
    for (const char* expected : {"Bay Squadron Dues", "O'Brien", "($12.50)", "July 04,2001", "Page 1 of 3", "0123",
             "Unable to load image file:"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    const QImage printed = kbtest::pdfPage(pdf, 1, 100, path(QStringLiteral("objects")));
    ASSERT_FALSE(printed.isNull());
    kbtest::keepShot(printed, QStringLiteral("tabulo-objects-printed"));
}
