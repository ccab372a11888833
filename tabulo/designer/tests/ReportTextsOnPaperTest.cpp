// A report's texts inside their boxes and the page, reached as a user
// reaches them over a logbook whose texts are as long as its fields hold: a
// memo placed by New Report > Design a Report > >> > Finish, a section
// trailer's sum wider than its box, and every kind of report Tabulo prints
// (designed with sections, automatic tabular and columnar, labels) on A4 and
// Letter. The preview is looked at as a picture; the paper is read back from
// its PDF: each text whole or cut with the mark, none past the printable
// area.
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/TextFit.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "tabulo/designer/CObjectPropertiesDlg.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/labels/CLabelDesignDlg.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/labels/CLabelTypeDlg.h"
#include "tabulo/print/AutoReportDlg.h"
#include "tabulo/print/CPageOverflowDlg.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

using namespace tabulo;

namespace {

// `seed`, then the words of a passage as far as `length` characters, not
// ending in a blank.
QString filled(const QString& seed, int length)
{
    static const QStringList words = {QStringLiteral("anchored"), QStringLiteral("off"),
        QStringLiteral("Eelgrass"), QStringLiteral("Point"), QStringLiteral("at"), QStringLiteral("dusk;"),
        QStringLiteral("wind"), QStringLiteral("backing"), QStringLiteral("south-west"),
        QStringLiteral("and"), QStringLiteral("freshening"), QStringLiteral("overnight,"),
        QStringLiteral("second"), QStringLiteral("reef"), QStringLiteral("taken"), QStringLiteral("in"),
        QStringLiteral("before"), QStringLiteral("the"), QStringLiteral("squall"), QStringLiteral("crossed"),
        QStringLiteral("Tolly"), QStringLiteral("Bar.")};
    QString text = seed;
    for (int i = 0; text.size() < length; ++i)
        text += u' ' + words[i % words.size()];
    return text.left(length).trimmed();
}

struct Entry {
    QString Skipper, Vessel;
    double Dues;
    QString Notes;
};

// Twelve passages of two vessels, six each: skippers and vessels of 50
// characters, dues whose sum is wider than any one of them, and notes: the
// first of 3,000 characters, the others of 300.
const std::vector<Entry>& logbook()
{
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> made;
        for (int i = 1; i <= 12; ++i)
            made.push_back(
                {filled(QStringLiteral("Skipper %1 Harbourmaster").arg(i, 2, 10, QLatin1Char('0')), 50),
                    filled(i <= 6 ? QStringLiteral("Albatross") : QStringLiteral("Bluewater"), 50), 99999.99,
                    filled(QStringLiteral("Passage %1").arg(i), i == 1 ? 3000 : 300)});
        return made;
    }();
    return entries;
}

// Dots of a picture in `area` darker than mid grey.
int darkDots(const QImage& picture, const QRect& area)
{
    int dark = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    return dark;
}

// The sheet a preview draws, in the picture's dots.
QRect sheetOf(const CReportPreviewDlg& preview)
{
    return {preview.SheetMarginX - preview.ScrollX, preview.SheetMarginY - preview.ScrollY,
        preview.SheetWidth, preview.SheetHeight};
}

// Tabulo started by hand on a squadron database that holds a logbook: every
// table is a source.
class ReportTexts : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral(
                        "CREATE TABLE Logbook (Skipper TEXT(50), Vessel TEXT(50), Dues DOUBLE, Notes MEMO)"),
            jet::dbFailOnError);
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Logbook"), jet::dbOpenTable);
        for (const Entry& e : logbook()) {
            rs->AddNew();
            rs->Fields(0) = e.Skipper;
            rs->Fields(1) = e.Vessel;
            rs->Fields(2) = e.Dues;
            rs->Fields(3) = e.Notes;
            rs->Update();
        }
        rs->Close();
        db->Close();
        start({dbPath, QStringLiteral("CURE")});
        theApp().MainFrame()->resize(1000, 700);
        theApp().MainFrame()->show();
        workspace().PreviewLines = false;
    }
    void TearDown() override
    {
        kb::programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        kb::programPrinter().setPageOrientation(QPageLayout::Portrait);
        DesignerTest::TearDown();
    }
    // The New Report dialog choosing the report kind `kind` on the logbook.
    static std::function<void(QWidget*)> logbookAs(int kind)
    {
        return [kind](QWidget* form) {
            static_cast<CNewReportDlg*>(form)->KindList->setCurrentRow(kind);
            designertest::startOn(QStringLiteral("Logbook"))(form);
        };
    }
    // New Report > Design a Report on the logbook > ">>" > Finish.
    void newDesignedReport(kbtest::DialogScript& script)
    {
        script.modal(QStringLiteral("New Report"), logbookAs(0));
        script.modal(QStringLiteral("Tabulo Field Selection"), [](QWidget* form) {
            auto* dialog = static_cast<CFieldSelectionDlg*>(form);
            dialog->AddAllButton->click();
            dialog->FinishButton->click();
        });
        workspace().OnCommand(ID_FILE_NEW_REPORT);
        ASSERT_TRUE(workspace().ReportOpen);
    }
    // A section on the vessel, from the Detail bar's Insert Section: its
    // header shows the vessel as the break field (New Object, then
    // Properties' "Break Field" "Yes - Show"), its trailer sums the dues
    // (New Object). The trailer's sum.
    CReportObject& vesselSection(kbtest::DialogScript& script)
    {
        workspace().CaptionBar(AreaDetail - 1)->OnCommand(ID_AREA_INSERT_SECTION);
        EXPECT_TRUE(report().GetArea(AreaFirstSectionHeader) && report().GetArea(AreaFirstSectionTrailer));
        newField(script, AreaFirstSectionHeader - 1, QStringLiteral("Vessel"));
        script.modal(QStringLiteral("CObjectPropertiesDlg"), [](QWidget* form) {
            auto& sheet = *static_cast<CObjectPropertiesDlg*>(form);
            EXPECT_EQ(sheet.Grid->TextAt(1, 17), QStringLiteral("Break Field"));
            sheet.Grid->userSelectEntry(2, 17, 1);
            sheet.OnOK();
        });
        area(AreaFirstSectionHeader).OnCommand(ID_OBJECT_PROPERTIES);
        const CReportObject& vessel = *report().GetArea(AreaFirstSectionHeader)->Objects.front();
        EXPECT_TRUE(vessel.HasFlag(FF_BreakField) && vessel.HasFlag(FF_ShowBreakField));
        newField(script, AreaFirstSectionTrailer - 1, QStringLiteral("Dues"));
        CReportObject& sum = *report().GetArea(AreaFirstSectionTrailer)->Objects.back();
        EXPECT_TRUE(sum.HasFlag(FF_TotalSum));
        return sum;
    }
    // File > Print > Preview, the printer set up with `paper`: `look` sees
    // the preview shown, then it is printed (to the PDF printer in place).
    void previewAndPrint(kbtest::DialogScript& script, const QPageSize& paper,
        const std::function<void(CReportPreviewDlg&, const QImage&)>& look)
    {
        workspace().FreePrintSetup();
        script.modal(QStringLiteral("Print Preview"), [&](QWidget* form) {
            auto& preview = *static_cast<CReportPreviewDlg*>(form);
            script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORPortrait, paper);
            preview.resize(1000, 800);
            const QImage shown = preview.PicPage->grab().toImage();
            look(preview, shown);
            script.printer(QStringLiteral("Print"));
            preview.Print();
        });
        trigger(ID_FILE_PRINT_PREVIEW);
        workspace().FreePrintSetup();
    }
    // The texts a report prints of the logbook: skipper, vessel and notes
    // of every passage.
    static QStringList logbookTexts()
    {
        QStringList texts;
        for (const Entry& e : logbook())
            texts << e.Skipper << e.Vessel << e.Notes;
        return texts;
    }
    // Every page of the PDF kept as a picture, where pictures are kept.
    void keepPages(const QString& pdf, const kbtest::PdfWords& read, const QString& name)
    {
        for (int page = 1; page <= read.Pages && qEnvironmentVariableIsSet("KB_SHOT_DIR"); ++page)
            kbtest::keepShot(
                kbtest::pdfPage(pdf, page, 70, path(name)), QStringLiteral("%1-%2").arg(name).arg(page));
    }
};

const kbtest::FoundText* found(const kbtest::PaperFaults& faults, const QString& text)
{
    for (const kbtest::FoundText& t : faults.Texts)
        if (t.Text == text.simplified())
            return &t;
    return nullptr;
}

// The memo: its box runs past the page. The preview draws nothing
// between the printable area's right edge and the sheet's, and the paper
// shows the memo's beginning cut with the mark inside the printable area.
TEST_F(ReportTexts, AMemoPlacedByFinishIsCutWithTheMarkAtThePagesEdge)
{
    const QString pdf = path(QStringLiteral("memo.pdf"));
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    newDesignedReport(script);
    const CReportObject& notes = *report().GetArea(AreaDetail)->Objects.back();
    ASSERT_EQ(notes.FieldName, QStringLiteral("Notes"));
    previewAndPrint(
        script, QPageSize(QPageSize::Letter), [&](CReportPreviewDlg& preview, const QImage& shown) {
            kbtest::grabShot(preview, QStringLiteral("tabulo-memo-preview"));
            const QRect sheet = sheetOf(preview);
            const int edge = sheet.left() + preview.PhysicalOffsetX + preview.PrintableWidth;
            // The memo's row: its beginning is shown, nothing right of the edge.
            EXPECT_GT(
                darkDots(shown, QRect(sheet.left(), sheet.top(), edge - sheet.left(), sheet.height())), 0);
            EXPECT_EQ(darkDots(shown,
                          QRect(edge + 1, sheet.top() + 1, sheet.right() - edge - 2, sheet.height() - 2)),
                0);
        });
    EXPECT_EQ(script.pending(), 0u);

    const kbtest::PdfWords read = kbtest::readWords(pdf);
    ASSERT_GT(read.Pages, 0);
    keepPages(pdf, read, QStringLiteral("tabulo-memo-paper"));
    const kbtest::PaperFaults faults
        = kbtest::checkPaper(read, logbookTexts(), kbtest::printableArea(read.Sheet));
    EXPECT_EQ(faults.Missing, QStringList());
    EXPECT_EQ(faults.CutUnmarked, QStringList());
    EXPECT_EQ(faults.PastEdge, QStringList());
    const kbtest::FoundText* memo = found(faults, logbook().front().Notes);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Kind, kbtest::Found::Marked);
}

// The sum: a section trailer's total of the dues in a box narrowed
// by its handle, as a user sizes it for one passage's dues, is cut with the
// mark inside its box, in the preview and on paper, where it ran out left of
// it.
TEST_F(ReportTexts, ATrailersSumWiderThanItsBoxIsCutInsideIt)
{
    const QString pdf = path(QStringLiteral("sums.pdf"));
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    newDesignedReport(script);
    const CReportObject& sum = vesselSection(script);
    CAreaDesignWnd& trailer = area(AreaFirstSectionTrailer);
    const ObjRect placed = sum.Rect;
    const int middle = placed.top + placed.height() / 2;
    QTest::mouseClick(&trailer, Qt::LeftButton, {}, QPoint(placed.left + 5, middle));
    ASSERT_TRUE(sum.Selected);
    const QPoint handle(placed.right - 2, middle + 2);
    trailer.OnLeftDown(handle, {});
    trailer.OnMouseMove({placed.left + 40, handle.y()}, true, {});
    trailer.OnLeftUp({placed.left + 40, handle.y()}, {});
    ASSERT_EQ(sum.Rect.width(), 40);
    double boxLeft = 0, boxRight = 0; // points, from the sheet's left edge
    previewAndPrint(
        script, QPageSize(QPageSize::Letter), [&](CReportPreviewDlg& preview, const QImage& shown) {
            kbtest::grabShot(preview, QStringLiteral("tabulo-trailer-sum-preview"));
            // Every object of the report starts at the sum's left edge or right
            // of it: nothing is drawn between the sheet's edge and that.
            const QRect sheet = sheetOf(preview);
            const int left = preview.OriginX - preview.ScrollX + sum.Rect.left;
            EXPECT_EQ(
                darkDots(shown,
                    QRect(sheet.left() + 1, sheet.top() + 1, left - sheet.left() - 1, sheet.height() - 2)),
                0);
            // Printed later with the printer's measures: the box on paper.
            QObject::connect(&preview, &QDialog::finished, [&] {
                const double dpi = preview.RatioX * preview.ScrollUnitX;
                const auto points = [&](int x) {
                    return (preview.PhysicalOffsetX + std::trunc(x * preview.RatioX) + preview.OriginX) * 72
                        / dpi;
                };
                boxLeft = points(sum.Rect.left);
                boxRight = points(sum.Rect.right);
            });
        });
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_GT(boxRight, boxLeft);

    const kbtest::PdfWords read = kbtest::readWords(pdf);
    keepPages(pdf, read, QStringLiteral("tabulo-trailer-sum-paper"));
    const QString total = QStringLiteral("599999.94");
    const kbtest::PaperFaults faults = kbtest::checkPaper(
        read, {total, total}, kbtest::printableArea(read.Sheet), kbtest::Standing::Apart);
    EXPECT_EQ(faults.PastEdge, QStringList());
    EXPECT_EQ(faults.notWholeNorMarked(), QStringList());
    for (const kbtest::FoundText& t : faults.Texts) {
        EXPECT_EQ(t.Kind, kbtest::Found::Marked);
        for (int w = std::max(0, t.First); w <= t.Last; ++w) {
            const kbtest::PdfWord& word = read.Words[size_t(w)];
            EXPECT_GE(word.Left, boxLeft - 0.1) << word.Text.toStdString();
            EXPECT_LE(word.Right, boxRight + 0.1) << word.Text.toStdString();
        }
    }
}

// Every kind of report Tabulo prints, on a paper.
enum class Kind { Designed, Tabular, Columnar, Labels };

struct KindRow {
    const char* Name;
    Kind What;
};

const KindRow Kinds[] = {{"Designed", Kind::Designed}, {"Tabular", Kind::Tabular},
    {"Columnar", Kind::Columnar}, {"Labels", Kind::Labels}};

using kbtest::Paper;

void PrintTo(const KindRow& kind, std::ostream* os)
{
    *os << kind.Name;
}

class EveryKindOnPaper : public ReportTexts,
                         public ::testing::WithParamInterface<std::tuple<KindRow, Paper>> {
protected:
    // The designed report of ">>" with a section on the vessel, a heading
    // wider than the page and page numbers in the footer.
    QStringList printDesigned(kbtest::DialogScript& script, const QPageSize& paper)
    {
        newDesignedReport(script);
        vesselSection(script);
        const QString heading
            = filled(QStringLiteral("The logbook of the squadron's training vessels:"), 160);
        report().GetArea(AreaPageHeader)->Height = 0.3;
        place(AreaPageHeader, {5, 2, 1000, 20}, KindConstantText, heading + u'\n');
        report().GetArea(AreaPageFooter)->Height = 0.3;
        CReportObject& page
            = place(AreaPageFooter, {5, 2, 200, 20}, KindPagination, QStringLiteral("Page 1 of nnnn "));
        page.FormatKey = 1092;
        previewAndPrint(script, paper, [](CReportPreviewDlg& preview, const QImage&) {
            kbtest::grabShot(preview, QStringLiteral("tabulo-kinds-designed-preview"));
        });
        return logbookTexts() << heading;
    }
    // An automatic report of ">>": the properties dialog cancelled, the
    // printer set up with `paper`, a tabular report's overflow wrapped.
    QStringList printAutomatic(kbtest::DialogScript& script, const QPageSize& paper, bool tabular)
    {
        const QString preview
            = tabular ? QStringLiteral("CAutoTabularDlg") : QStringLiteral("CAutoColumnarDlg");
        script.modal(QStringLiteral("New Report"), logbookAs(tabular ? 2 : 1));
        script.modal(QStringLiteral("Tabulo Field Selection"), [&](QWidget* form) {
            auto* dialog = static_cast<CFieldSelectionDlg*>(form);
            dialog->AddAllButton->click();
            script.modal(preview, [&](QWidget* shown) {
                auto& report = *static_cast<AutoReportDlg*>(shown);
                script.cancel(QStringLiteral("Autotab Report Properties"));
                script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORPortrait, paper);
                if (tabular)
                    script.modal(QStringLiteral("CPageOverflowDlg"), [](QWidget* overflow) {
                        auto& choice = *static_cast<CPageOverflowDlg*>(overflow);
                        choice.WrapPortrait->click();
                        choice.OKButton->click();
                    });
                report.resize(1000, 800);
                report.PicPage->grab();
                kbtest::grabShot(report, QStringLiteral("tabulo-kinds-") + preview);
                script.printer(QStringLiteral("Print"));
                report.Print();
            });
            dialog->FinishButton->click();
            dialog->CancelButton->click();
        });
        workspace().FreePrintSetup();
        workspace().OnCommand(ID_FILE_NEW_REPORT);
        return logbookTexts();
    }
    // A label report: skipper and vessel on the first line, the notes on the
    // second, on the wizard's stock.
    QStringList printLabels(kbtest::DialogScript& script, const QPageSize& paper)
    {
        script.modal(QStringLiteral("New Report"), logbookAs(3));
        script.modal(QStringLiteral("Label Wizard Label And Font Selection"),
            [](QWidget* form) { static_cast<CLabelTypeDlg*>(form)->NextButton->click(); });
        script.modal(QStringLiteral("Label  Wizard Design Dialog"), [&](QWidget* form) {
            auto* design = static_cast<CLabelDesignDlg*>(form);
            const char* const pieces[] = {"Skipper", "Vessel", nullptr, "Notes"};
            for (const char* name : pieces) {
                if (!name) {
                    design->NewlineButton->click();
                    continue;
                }
                design->AvailableFields->setCurrentItem(
                    design->AvailableFields->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
                design->AddButton->click();
            }
            script.modal(QStringLiteral("Label Wizard Print Preview"), [&](QWidget* shown) {
                auto& labels = *static_cast<CLabelPreviewDlg*>(shown);
                script.printSetup(QStringLiteral("Print Setup"), kb::vbPRORPortrait, paper);
                labels.resize(1000, 800);
                labels.PicPage->grab();
                kbtest::grabShot(labels, QStringLiteral("tabulo-kinds-labels-preview"));
                script.printer(QStringLiteral("Print"));
                labels.Print();
                labels.Back();
            });
            design->FinishButton->click();
            design->CancelButton->click();
        });
        workspace().FreePrintSetup();
        workspace().OnCommand(ID_FILE_NEW_REPORT);
        QStringList lines;
        for (const Entry& e : logbook())
            lines << e.Skipper + u' ' + e.Vessel << e.Notes;
        return lines;
    }
};

std::string kindName(const ::testing::TestParamInfo<std::tuple<KindRow, Paper>>& info)
{
    return std::string(std::get<0>(info.param).Name) + "On" + std::get<1>(info.param).Name;
}

TEST_P(EveryKindOnPaper, EachTextWholeOrMarkedInsideThePrintableArea)
{
    const auto& [kind, paper] = GetParam();
    const QString name = QString::fromLatin1(kindName({GetParam(), 0}).c_str());
    const QString pdf = path(name + QStringLiteral(".pdf"));
    kbtest::PdfPrinter printer(pdf);
    kbtest::DialogScript script;
    QStringList texts;
    switch (kind.What) {
    case Kind::Designed:
        texts = printDesigned(script, QPageSize(paper.Id));
        break;
    case Kind::Tabular:
        texts = printAutomatic(script, QPageSize(paper.Id), true);
        break;
    case Kind::Columnar:
        texts = printAutomatic(script, QPageSize(paper.Id), false);
        break;
    case Kind::Labels:
        texts = printLabels(script, QPageSize(paper.Id));
        break;
    }
    EXPECT_EQ(script.pending(), 0u);
    const kbtest::PdfWords read = kbtest::readWords(pdf);
    ASSERT_GT(read.Pages, 0) << "nothing printed";
    keepPages(pdf, read, QStringLiteral("tabulo-kinds-") + name);
    const kbtest::PaperFaults faults
        = kbtest::expectWholeOrMarked(read, texts, QPageSize(paper.Id).size(QPageSize::Point));
    // The long notes are cut, as nowhere they fit.
    EXPECT_GT(faults.Cut, 0) << kbtest::summary(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindOnPaper,
    ::testing::Combine(::testing::ValuesIn(Kinds), ::testing::ValuesIn(kbtest::Papers)), kindName);

} // namespace
