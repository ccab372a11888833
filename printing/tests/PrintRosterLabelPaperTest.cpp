// Mailing labels of full-length addresses on paper: read back from the PDF
// file label by label, every row is the stored value, whole (a street on
// two lines where its label has a line to spare) or cut with the mark, none
// smaller than 6 points nor past its label's edge; before printing, the
// user is told how many labels hold an address that does not fit, and may
// stop.
#include "printing/tests/PrintRosterFixture.h"
#include "printing/tests/PageFontChoice.h"

#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/print/BarReader.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <set>

using namespace kb;
using namespace printtest;

namespace {

// The sheet of thirty labels, inches.
constexpr double SheetLeft = 0.125;
constexpr double Pitch = 2.8125;
constexpr double LabelWide = 2.625;
constexpr double SheetTop = 0.5;

// Members whose label rows are as long as their fields allow, or nearly:
// 15- and 25-letter names, 30-letter streets with 30-letter second lines,
// 30-letter cities with ZIP+4; every fifth in capitals.
std::vector<QVariantMap> fullLengthAddresses(int n)
{
    const QStringList lasts = {QStringLiteral("Worthington-Fairweather"), QStringLiteral("Oyelaran-Castellanos"),
        QStringLiteral("MacGillivray-Sorensen"), QStringLiteral("Brightwater")};
    const QStringList firsts = {QStringLiteral("Alexandra-Maria"), QStringLiteral("Bartholomew"),
        QStringLiteral("Wilhelmina"), QStringLiteral("Jo")};
    const QStringList streets = {QStringLiteral("2595 Fairlead Terrace Apartmen"),
        QStringLiteral("12345 North Shoreline Blvd Ext"), QStringLiteral("1039 Windward Passage Unit 48"),
        QStringLiteral("88 Mainsail Ct")};
    const QStringList seconds = {QStringLiteral("Building 12, Apartment 4567 B"),
        QStringLiteral("Unit 3 Rear Cottage Suite 2100"), QString(), QStringLiteral("Apt 1107")};
    const QStringList cities = {QStringLiteral("Rancho Santa Margarita Heights"),
        QStringLiteral("Port Washington North Village"), QStringLiteral("Eelgrass Point"),
        QStringLiteral("Wawaset Park Riverside Terrace")};
    const QStringList states = {QStringLiteral("WA"), QStringLiteral("NY"), QStringLiteral("CA"), QStringLiteral("DE")};
    std::vector<QVariantMap> members;
    for (int i = 0; i < n; ++i) {
        const QString last = lasts[i % 4].left(22) + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        members.push_back({{QStringLiteral("Last"), last}, {QStringLiteral("First"), firsts[(i / 2) % 4]},
            {QStringLiteral("Address"), streets[i % 4]}, {QStringLiteral("Address2"), seconds[(i / 4) % 4]},
            {QStringLiteral("City"), cities[(i + 1) % 4]}, {QStringLiteral("State"), states[(i + 1) % 4]},
            {QStringLiteral("Zip"), QStringLiteral("98%1").arg(1001000 + 37 * i)},
            {QStringLiteral("Squadron"), QStringLiteral("412")}});
        if (i % 5 == 4)
            for (const char* field : {"Last", "First", "Address", "Address2", "City"})
                members.back()[QLatin1String(field)] = members.back()[QLatin1String(field)].toString().toUpper();
    }
    // In the order the labels print, by last and first name whatever their
    // case.
    std::sort(members.begin(), members.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a[QStringLiteral("Last")].toString().toLower() < b[QStringLiteral("Last")].toString().toLower();
    });
    return members;
}

// A member's label rows as stored: name, street with its second line,
// city-state-zip.
QStringList labelRows(const QVariantMap& m)
{
    const auto value = [&](const char* field) { return m[QLatin1String(field)].toString(); };
    const QString zip = value("Zip");
    return {value("First") + u' ' + value("Last"), (value("Address") + u' ' + value("Address2")).simplified(),
        value("City") + QStringLiteral(", ") + value("State") + u' ' + zip.left(5) + u'-' + zip.mid(5)};
}

// The lines of each label of a sheet, top to bottom, by sheet and position
// (indices in PdfWords::Lines).
using PrintedLabels = std::map<std::pair<int, int>, std::vector<int>>;

PrintedLabels byLabel(const kbtest::PdfWords& read)
{
    PrintedLabels labels;
    for (size_t i = 0; i < read.Lines.size(); ++i) {
        const kbtest::PdfLine& line = read.Lines[i];
        if (line.Top / 72 < SheetTop)
            continue; // the sheet's number
        const int column = int((line.Left / 72 - SheetLeft) / Pitch);
        const int row = int(line.Top / 72 - SheetTop);
        labels[{line.Page, 3 * row + column}].push_back(int(i));
    }
    for (auto& [where, label] : labels)
        std::sort(label.begin(), label.end(),
            [&](int a, int b) { return read.Lines[size_t(a)].Top < read.Lines[size_t(b)].Top; });
    return labels;
}

class LabelPaperTest : public PrintRosterTest {
protected:
    void TearDown() override
    {
        setDialogHandler({});
        programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        PrintRosterTest::TearDown();
    }

    // Prints every sheet from the first to a PDF file through the "<<Print
    // to end" button, answering the printer dialog and any message box
    // with Yes; returns the messages' texts.
    QStringList printToEnd(PrintRoster& form, const QString& pdf)
    {
        QStringList messages;
        PdfPrinter printer(pdf);
        setDialogHandler([&](const DialogRequest& request) {
            DialogAnswer answer;
            answer.accepted = true;
            answer.button = vbYes;
            if (request.kind == DialogKind::MsgBox)
                messages << request.text;
            return answer;
        });
        form.cmdP1_Click();
        QTest::mouseClick(form.PrintBut[1], Qt::LeftButton);
        setDialogHandler({});
        return messages;
    }


    // The positions of the shown sheet whose label is outlined red on the
    // preview, and those that have a row drawn red.
    static std::pair<std::set<int>, std::set<int>> markedOnPreview(PrintRoster& form)
    {
        const PageGeometry g = form.PicPage().Geometry();
        auto recording = std::make_unique<SurfaceRecording>(g, false);
        SurfaceRecording* rec = recording.get();
        PrintSurface surface(std::move(recording));
        surface.Scale(0, 0, 8.5, 11);
        form.Repainting = true;
        form.RenderPage(surface);
        form.Repainting = false;
        const auto position = [&](const QRectF& box) {
            const double x = box.left() * 8.5 / g.Page.width();
            const double y = box.top() * 11.0 / g.Page.height();
            return 3 * int(y - SheetTop + 0.05) + int((x - SheetLeft + 0.05) / Pitch);
        };
        std::set<int> outlined;
        std::set<int> red;
        for (const RecordedOp& op : rec->ops())
            if (op.Color == QColor(Qt::red))
                (op.What == Drawn::Text ? red : outlined).insert(position(op.Box));
        return {outlined, red};
    }
};

// The count a warning tells: "12 labels hold ...".
int toldCount(const QString& message)
{
    static const QRegularExpression count(QStringLiteral("^(\\d+) labels? holds? an address"));
    const QRegularExpressionMatch m = count.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// Every label of a sheet and a half of full-length addresses, read back from
// the PDF file: each row the stored value, whole or cut with the mark, none
// under 6 points nor past its label's edges. A street too long at 6 points
// takes two lines where the label has a line to spare, with the bar code as
// without it (the bar code moves down a line), and prints whole; in a font
// too large for a fourth line above the bar code it is cut. The printer's
// own paper, A4 or Letter, changes nothing: labels print on their Letter
// stock. Before printing the user is told how many labels are cut.
TEST_F(LabelPaperTest, EveryLabelReadsBackWholeOrMarkedWithinItsEdges)
{
    const std::vector<QVariantMap> members = fullLengthAddresses(45);
    addMembers(members);
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        bool barcode;
        int fontSize;
        // The bar code stands on the label, where it once reached 0.1 in
        // into the next one at 14 points; at 16 points it has no room there
        // and is left off, and the user is told of every label.
        bool barsFit;
    } cases[] = {{"a4-barcode", QPageSize::A4, true, 9, true}, {"letter-barcode", QPageSize::Letter, true, 9, true},
        {"letter-no-barcode", QPageSize::Letter, false, 9, true},
        {"letter-barcode-12pt", QPageSize::Letter, true, 12, true},
        {"letter-barcode-14pt", QPageSize::Letter, true, 14, true},
        {"letter-barcode-16pt", QPageSize::Letter, true, 16, false}};
    std::map<std::string, kbtest::PdfWords> read;
    for (const auto& c : cases) {
        const std::string what = c.name;
        programPrinter().setPageSize(QPageSize(c.paper));
        auto form = openLabels();
        form->show();
        form->chkBarcode->setChecked(c.barcode);
        choosePageFontSize(*form, c.fontSize);
        ASSERT_EQ(form->PageFontSize, c.fontSize) << what;
        const QString pdf = path(QStringLiteral("labels-%1.pdf").arg(QLatin1String(c.name)));
        const QStringList messages = printToEnd(*form, pdf);
        kbtest::keepShot(pdfPage(pdf, 1, 100, path(QLatin1String(c.name))),
            QStringLiteral("printroster-labels-%1").arg(QLatin1String(c.name)));
        const kbtest::PdfWords& printed = read[what] = kbtest::readWords(pdf);
        ASSERT_FALSE(printed.Lines.empty()) << what;
        const PrintedLabels labels = byLabel(printed);
        ASSERT_EQ(labels.size(), members.size()) << what;

        const PrinterMargins margins = GetPrinterMargins();
        const double printable = margins.Left + margins.Width;
        int cutLabels = 0;
        int cutStreets = 0;
        int twoLineStreets = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            const int sheet = int(k / 30) + 1;
            const int at = int(k % 30);
            const std::vector<int>& label = labels.at({sheet, at});
            const std::string where = what + ", label " + std::to_string(k + 1);
            // Name, the street on one line or two, city-state-zip.
            ASSERT_GE(label.size(), 3u) << where;
            ASSERT_LE(label.size(), 4u) << where;
            const std::vector<int> rows[]
                = {{label.front()}, {label.begin() + 1, label.end() - 1}, {label.back()}};
            twoLineStreets += label.size() == 4;
            const QStringList expected = labelRows(members[k]);
            // Within the label: from its text's left edge to its right edge
            // or the printable edge, its top and bottom; 6 points or more.
            const double left = SheetLeft + Pitch * (at % 3);
            const double top = SheetTop + at / 3;
            const QRectF edges(QPointF(left * 72, top * 72),
                QPointF((std::min(left + LabelWide, printable) + 0.005) * 72, (top + 1) * 72));
            bool anyCut = false;
            for (int r = 0; r < 3; ++r) {
                // The row is the stored value, whole or cut with the mark,
                // and nothing else.
                const kbtest::PaperFaults row
                    = kbtest::checkPaper(printed.only(rows[r]), {expected[r]}, edges);
                EXPECT_EQ(row.notWholeNorMarked(), QStringList()) << where;
                EXPECT_EQ(row.Unsought, QStringList())
                    << where << ": for \"" << expected[r].toStdString() << '"';
                EXPECT_EQ(row.PastEdge, QStringList()) << where;
                EXPECT_EQ(row.Small, QStringList()) << where;
                anyCut = anyCut || row.Cut > 0;
                cutStreets += row.Cut > 0 && r == 1;
            }
            cutLabels += anyCut;
        }
        if (c.fontSize > 9) {
            EXPECT_EQ(twoLineStreets, 0) << what;
            EXPECT_GT(cutStreets, 0) << what;
        } else {
            EXPECT_GT(twoLineStreets, 0) << what;
            EXPECT_EQ(cutStreets, 0) << what;
        }
        if (c.barcode) {
            // Each label's bar code codes its ZIP code, within its label
            // and clear of its edges.
            const QImage page = pdfPage(pdf, 1, 300, path(QStringLiteral("bars-%1").arg(QLatin1String(c.name))));
            for (int at = 0; at < 30; ++at) {
                QString zip = members[at][QStringLiteral("Zip")].toString();
                int sum = 0;
                for (const QChar digit : zip)
                    sum += digit.digitValue();
                zip += QString::number((10 - sum % 10) % 10);
                const double left = SheetLeft + Pitch * (at % 3) + 0.1;
                const double top = SheetTop + at / 3;
                if (c.barsFit)
                    EXPECT_EQ(kbtest::readBars(page, QRectF(left, top + 0.02, 2.5, 0.96), 300), zip)
                        << what << ", label " << at + 1;
                else // below the rows, to the label's bottom
                    EXPECT_EQ(kbtest::readBars(page, QRectF(left, top + 0.88, 2.5, 0.12), 300),
                        QStringLiteral("no bars"))
                        << what << ", label " << at + 1;
            }
            if (!c.barsFit)
                cutLabels = int(members.size());
        }
        // The user was told how many labels are cut, once.
        if (cutLabels == 0) {
            EXPECT_EQ(messages, QStringList()) << what;
        } else {
            ASSERT_EQ(messages.size(), 1) << what;
            EXPECT_EQ(toldCount(messages.front()), cutLabels) << what << ": " << messages.front().toStdString();
        }
    }
    const auto texts = [&](const char* name) {
        QStringList all;
        for (const kbtest::PdfLine& line : read[name].Lines)
            all << line.Text + QStringLiteral(" %1 %2").arg(line.Size).arg(line.Left / 72, 0, 'f', 2);
        return all;
    };
    EXPECT_EQ(texts("a4-barcode"), texts("letter-barcode"));
}

// "Print" through its button: the user is told how many labels of the
// sheet shown hold an address that does not fit (in a font too large for a
// street's second line above the bar code), the labels the preview outlines
// red, and may stop: nothing prints, and the preview stays on its sheet.
TEST_F(LabelPaperTest, TheUserIsToldHowManyLabelsDoNotFitAndMayStop)
{
    addMembers(fullLengthAddresses(45));
    auto form = openLabels();
    form->show();
    form->chkBarcode->setChecked(true);
    choosePageFontSize(*form, 12);
    form->cmdNext_Click();
    ASSERT_EQ(form->CurPage, 2);
    const auto [outlined, red] = markedOnPreview(*form);
    EXPECT_FALSE(outlined.empty());
    EXPECT_EQ(outlined, red);
    kbtest::grabShot(*form, QStringLiteral("printroster-labels-cut-preview"));

    const QString pdf = path(QStringLiteral("stopped.pdf"));
    {
        PdfPrinter printer(pdf);
        kbtest::DialogScript script;
        script.printer(QStringLiteral("Print")).msgBox(QStringLiteral("hold an address too long"), vbNo);
        QTest::mouseClick(form->PrintBut[0], Qt::LeftButton);
        ASSERT_EQ(script.seen().size(), 2u);
        const QString told = script.seen().back().text;
        EXPECT_EQ(toldCount(told), int(outlined.size())) << told.toStdString();
        EXPECT_TRUE(told.contains(CutMark)) << told.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(form->CurPage, 2);
    EXPECT_EQ(markedOnPreview(*form).first, outlined);
}


namespace {

// Labels of six rows (three above the bar code) in a page font of
// `Points`, on the printer's `Paper`, their first row `VertPos` twentieths
// of an inch below the sheet's label row (12, 0.6 in, by default).
struct SixRows {
    kbtest::Paper Paper;
    int Points;
    bool Barcode;
    int VertPos = 12;
};

void PrintTo(const SixRows& c, std::ostream* os)
{
    *os << c.Paper.Name << ' ' << c.Points << " pt" << (c.Barcode ? " with bar code" : "") << ", rows at "
        << c.VertPos / 20.0 << " in";
}

std::vector<SixRows> sixRowCases()
{
    std::vector<SixRows> cases;
    for (const kbtest::Paper& paper : kbtest::Papers)
        for (const int points : {8, 10, 12, 14})
            for (const bool barcode : {false, true})
                cases.push_back({paper, points, barcode});
    // Rows begun 1 in down: six rows fit the half inch left at no size, and
    // those below it are left off.
    cases.push_back({kbtest::Papers[1], 12, false, 20});
    cases.push_back({kbtest::Papers[1], 12, true, 20});
    return cases;
}

class SixLabelRowsTest : public LabelPaperTest, public ::testing::WithParamInterface<SixRows> { };

} // namespace

// Six rows of full-length values (name, street, city-state-zip, e-mail,
// boat, telephone) fill a label at 9 points. In a larger font they print
// smaller, down to 6 points, and where that is still taller than the label
// the rows below it are left off, the last row shown ending in the mark.
// Read back from the PDF file, each label's rows are its member's values in
// their order, whole or cut with the mark, a row left off only after a
// marked one, every word inside its own label and the printable area, none
// under 6 points; the user is told of exactly the labels cut, and the
// preview outlines the first sheet's in red.
TEST_P(SixLabelRowsTest, RowsStayInsideTheirLabelWholeSmallerOrMarked)
{
    const SixRows& c = GetParam();
    std::vector<QVariantMap> members = fullLengthAddresses(45);
    for (size_t k = 0; k < members.size(); ++k) {
        members[k][QStringLiteral("Email")] = QStringLiteral("first.mate.of.the.%1@harbourmaster.org").arg(k);
        members[k][QStringLiteral("BoatName")] = QStringLiteral("Windward Passage Spirit %1").arg(k);
        members[k][QStringLiteral("Phone")] = QStringLiteral("410-555-%1").arg(1000 + k);
    }
    addMembers(members);
    programPrinter().setPageSize(QPageSize(c.Paper.Id));
    auto form = openLabels();
    form->show();
    form->chkBarcode->setChecked(c.Barcode);
    if (!c.Barcode) {
        form->LabelRows[4] = QStringLiteral("\"Email\",");
        form->LabelRows[5] = QStringLiteral("\"BoatName\",");
        form->LabelRows[6] = QStringLiteral("\"Phone\",");
    }
    form->HS_5->setValue(c.VertPos);
    choosePageFontSize(*form, c.Points);
    ASSERT_EQ(form->PageFontSize, c.Points);
    ASSERT_EQ(form->HS_5->value(), c.VertPos);
    form->cmdP1_Click();
    const auto [outlined, red] = markedOnPreview(*form);

    const QString name = QStringLiteral("six-rows-%1-%2pt%3-v%4")
                             .arg(QLatin1String(c.Paper.Name))
                             .arg(c.Points)
                             .arg(c.Barcode ? QStringLiteral("-barcode") : QString())
                             .arg(c.VertPos);
    if (c.Points == 12)
        kbtest::grabShot(*form->Picture1, QStringLiteral("printroster-labels-%1-preview").arg(name));
    const QString pdf = path(name + QStringLiteral(".pdf"));
    const QStringList messages = printToEnd(*form, pdf);
    if (c.Points == 12)
        kbtest::keepShot(pdfPage(pdf, 1, 100, path(name)), QStringLiteral("printroster-labels-%1").arg(name));
    const kbtest::PdfWords printed = kbtest::readWords(pdf);
    const PrintedLabels labels = byLabel(printed);
    ASSERT_EQ(labels.size(), members.size());

    const QRectF printable = kbtest::printableArea(printed.Sheet);
    std::set<int> cutOnFirstSheet;
    int cutLabels = 0;
    for (size_t k = 0; k < members.size(); ++k) {
        const int at = int(k % 30);
        const std::string where = "label " + std::to_string(k + 1);
        QStringList expected = labelRows(members[k]);
        if (!c.Barcode)
            for (const char* field : {"Email", "BoatName", "Phone"})
                expected << members[k][QLatin1String(field)].toString();
        const double left = SheetLeft + Pitch * (at % 3);
        const double top = SheetTop + at / 3;
        const QRectF edges = QRectF(QPointF(left * 72, top * 72), QPointF((left + LabelWide) * 72, (top + 1) * 72))
                                 .intersected(printable);
        const kbtest::PaperFaults label = kbtest::checkPaper(printed.only(labels.at({int(k / 30) + 1, at})),
            expected, edges, kbtest::Standing::InWords, kbtest::Order::AsGiven);
        EXPECT_EQ(label.CutUnmarked + label.RunTogether, QStringList()) << where;
        EXPECT_EQ(label.Unsought, QStringList()) << where;
        EXPECT_EQ(label.PastEdge, QStringList()) << where;
        EXPECT_EQ(label.Small, QStringList()) << where;
        // Rows left off are the last, after a row that carries the mark.
        const qsizetype shown = expected.size() - label.Missing.size();
        EXPECT_EQ(label.Missing, expected.mid(shown)) << where;
        if (shown < expected.size() && shown > 0) {
            EXPECT_EQ(label.Texts[size_t(shown - 1)].Kind, kbtest::Found::Marked) << where;
        }
        const bool cut = label.Cut > 0 || !label.Missing.isEmpty();
        cutLabels += cut;
        if (cut && k < 30)
            cutOnFirstSheet.insert(at);
    }
    if (c.VertPos > 12 && !c.Barcode) {
        EXPECT_EQ(cutLabels, int(members.size())) << "no label has room for six rows";
    }
    // Below rows begun 1 in down no label has room for its bar code: it is
    // left off, and every label is short.
    const bool barsLeftOff = c.Barcode && c.VertPos > 12;
    std::set<int> shortOnFirstSheet = cutOnFirstSheet;
    for (int at = 0; at < 30 && barsLeftOff; ++at)
        shortOnFirstSheet.insert(at);
    const int shortLabels = barsLeftOff ? int(members.size()) : cutLabels;
    // The user was told of the labels short, once; the preview outlined the
    // first sheet's and drew their cut rows red.
    if (shortLabels == 0) {
        EXPECT_EQ(messages, QStringList());
    } else {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(toldCount(messages.front()), shortLabels) << messages.front().toStdString();
    }
    EXPECT_EQ(outlined, shortOnFirstSheet);
    EXPECT_EQ(red, cutOnFirstSheet);
}

INSTANTIATE_TEST_SUITE_P(PapersSizesAndBarCode, SixLabelRowsTest, ::testing::ValuesIn(sixRowCases()),
    [](const ::testing::TestParamInfo<SixRows>& info) {
        const SixRows& c = info.param;
        return std::string(c.Paper.Name) + "At" + std::to_string(c.Points) + "Points"
            + (c.Barcode ? "WithBarCode" : "") + (c.VertPos > 12 ? "RowsLow" : "");
    });
