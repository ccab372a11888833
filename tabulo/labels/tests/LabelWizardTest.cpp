// The label wizard's steps: the stock and font step (defaults, a report's
// own stock and font, the specifications and the sample label), the design
// step (pieces, lines, typed text, the bar-code line, undo, Finish and the
// PIN fields), and the whole road from New Report through the preview to a
// saved label report that reopens into its loop.
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PageImageTarget.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "tabulo/designer/DesignerMenus.h"
#include "tabulo/labels/BarCode.h"
#include "tabulo/labels/CLabelDesignDlg.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/labels/CLabelTypeDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "testsupport/print/BarReader.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tabulo;

namespace {

// Reads the rows from top to bottom, so a whole prototype can be compared with one QStringList. A
// list with no rows gives an empty QStringList.
QStringList lines(const QListWidget& list)
{
    QStringList found;
    for (int i = 0; i < list.count(); ++i)
        found << list.item(i)->text();
    return found;
}

// Tabulo started from Keelbook on a squadron database with two members.
class LabelWizard : public tabulotest::TabuloTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and both members are in place before Tabulo starts on
        // the database. Jane comes first and Al second, and tests that read labels in turn rely on
        // that order. Al has no ZIP, which gives the tests their empty bar-code line.
        TabuloTest::SetUp();
        addMember({{QStringLiteral("Last"), QStringLiteral("Harbourmaster")}, {QStringLiteral("First"), QStringLiteral("Jane")},
            {QStringLiteral("Address"), QStringLiteral("12 Anchorage Lane")}, {QStringLiteral("City"), QStringLiteral("Annapolis")},
            {QStringLiteral("State"), QStringLiteral("MD")}, {QStringLiteral("ZIP"), QStringLiteral("12345-6789")},
            {QStringLiteral("PinNumber"), QStringLiteral("4321")}, {QStringLiteral("Transfer"), QStringLiteral("20260101")}});
        addMember({{QStringLiteral("Last"), QStringLiteral("Oak")}, {QStringLiteral("First"), QStringLiteral("Al")},
            {QStringLiteral("City"), QStringLiteral("Eastport")}, {QStringLiteral("State"), QStringLiteral("MD")}});
        start({dbPath});
    }
    void TearDown() override
    {
        // Cleared before the base fixture goes down, so that no chooser set during one test is
        // still there for the next.
        MenuChooser = nullptr;
        TabuloTest::TearDown();
    }
    // A new label report on Avery 5160 in the workspace, its source open.
    CReport& labelReport(int stock = DefaultLabelStock)
    {
        EXPECT_TRUE(workspace().EnsureDatabaseOpen());
        // The workspace owns the report. Assigning a new one destroys the one before, so a
        // reference returned by an earlier call must not be used after this.
        workspace().CurrentReport = std::make_unique<CReport>();
        CReport& report = *workspace().CurrentReport;
        report.SetFlag(FF_LabelReport);
        // In a label report Columns carries the number of the stock, not a count of columns. It is
        // set before LoadLabelTypes, as in the test that presets stock 41.
        report.Columns = stock;
        report.LoadLabelTypes();
        return report;
    }
    // The design step on a source, its fields listed.
    std::unique_ptr<CLabelDesignDlg> designStep(const QString& source = QStringLiteral("Members"))
    {
        auto step = std::make_unique<CLabelDesignDlg>(workspace());
        // The source has to be named before Init, which fills the list of fields from it.
        step->SourceName = source;
        EXPECT_TRUE(step->Init());
        return step;
    }
    // Goes the way a user does, by making the field current and then adding it. The ASSERT leaves
    // only this helper: when a field is missing, the failure is recorded but the calling test goes
    // on without that piece.
    void pick(CLabelDesignDlg& step, const QString& field)
    {
        const auto found = step.AvailableFields->findItems(field, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << field.toStdString();
        step.AvailableFields->setCurrentItem(found.front());
        step.OnAddField();
    }
    // File > New > Report's kind "Label" chosen, on to the wizard.
    static void newLabelReport(kbtest::DialogScript& script)
    {
        // The handler is queued before the command that opens the dialog, because a modal dialog
        // does not return to the test until it is closed. Row 3 of the kinds, counted from 0, is
        // "Label". The script is only told what to do here; nothing is clicked until the dialog
        // appears.
        script.modal(QStringLiteral("New Report"), [](QWidget* form) {
            auto* dialog = static_cast<CNewReportDlg*>(form);
            dialog->KindList->setCurrentRow(3);
            dialog->NextButton->click();
        });
    }
    // The wizard's preview: the printer set up, the report saved as
    // `saved`, back to the design step.
    static void saveFromPreview(kbtest::DialogScript& script, const QString& saved)
    {
        // Queue this before Finish is pressed. The script is held by reference and must outlive
        // the preview, while the file name is copied into the handler. The answers queued inside
        // it belong to dialogs that open on top of the preview.
        script.modal(QStringLiteral("Label Wizard Print Preview"), [&script, saved](QWidget* form) {
            auto* preview = static_cast<CLabelPreviewDlg*>(form);
            script.printer(QStringLiteral("Print Setup"));
            // grab() makes the page paint at once. The Print Setup answer is queued ahead of it,
            // so it is already waiting when the painting needs a printer.
            preview->PicPage->grab();
            script.file(QStringLiteral("Save Tabulo report"), {saved});
            script.msgBox(QStringLiteral("has been saved."));
            // Save does not return until its file dialog and its message box are both answered, so
            // those two answers must be queued before the call.
            preview->Save();
            preview->Back();
        });
    }
    // The label lines of the preview's next record.
    static QStringList nextLabel(CLabelPreviewDlg& preview)
    {
        // Only the text of the lines is wanted, so a tiny page in memory serves as the drawing
        // surface. Each call composes the following record: two calls after MoveFirst give Jane's
        // label and then Al's. An empty line stays in the result as an empty string.
        kb::PrintSurface surface(std::make_unique<kb::PageImageTarget>(QSize(10, 10), 96, 96, Qt::white));
        kb::DeviceContext dc(surface);
        int widest = 0;
        preview.ComposeLabel(dc, widest);
        QStringList found;
        QString line;
        while (preview.NextLabelLine(line))
            found << line;
        return found;
    }
};

TEST(LabelInches, TheSpecificationsShowInchesWithoutNeedlessZeros)
{
    // The cases pin the rules for the text: no trailing zeros (1.0 gives 1"), no zero before the
    // point (0.5 gives .5"), and a plain 0 without the inch mark.
    const struct {
        double inches;
        const char* text;
    } cases[] = {{2.63, "2.63\""}, {1.0, "1\""}, {0.5, ".5\""}, {0.0, "0"}, {11.0, "11\""}, {0.19, ".19\""}};
    for (const auto& c : cases)
        EXPECT_EQ(InchText(c.inches), QString::fromLatin1(c.text)) << c.inches;
}

TEST_F(LabelWizard, TheFirstStockStepOffersAvery5160InArialTen)
{
    CReport report;
    CLabelTypeDlg step;
    // The report has to be handed over before Init, which presets the lists from it. This one is
    // newly made and has no stock of its own, so what follows are the step's defaults.
    step.Report = &report;
    step.Init();
    step.show();
    EXPECT_EQ(step.FontNameList->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(step.FontSizeList->currentText(), QStringLiteral("10"));
    EXPECT_EQ(step.FontWeightList->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(step.FontWeight, 400);
    EXPECT_EQ(step.TextColor, 0);
    EXPECT_FALSE(step.ItalicCheck->isChecked() || step.UnderlineCheck->isChecked() || step.LeftAlignCheck->isChecked());
    EXPECT_EQ(step.StockList->currentText(), QStringLiteral("Avery 5160"));
    ASSERT_TRUE(step.SelectedStock);
    EXPECT_EQ(step.SelectedStock->Index, DefaultLabelStock);
    EXPECT_TRUE(step.NextButton->isEnabled());
    EXPECT_EQ(step.NextButton->text(), QStringLiteral("Next >"));
    // A child widget counts as visible only while its window is shown, so this check depends on
    // the show() above.
    EXPECT_TRUE(step.BackButton->isVisible());
    EXPECT_EQ(step.MeasuresGroup->title(), QStringLiteral(" Avery 5160 Label Specifications "));
    const QStringList specs = {step.LabelsAcrossText->text(), step.LabelsDownText->text(), step.LabelWidthText->text(),
        step.LabelHeightText->text(), step.LeftMarginText->text(), step.TopMarginText->text(),
        step.HorizontalSpacingText->text(), step.VerticalSpacingText->text(), step.PageSizeText->text()};
    // The nine texts are compared as one list, in the order they were gathered, so a failure shows
    // them together. The numbers fit the sheet: .19 + 3 x 2.63 + 2 x .12 = 8.32 of 8.5 inches
    // across, and .5 + 10 x 1 = 10.5 of 11 inches down.
    EXPECT_EQ(specs,
        QStringList({"3", "10", "2.63\"", "1\"", ".19\"", ".5\"", ".12\"", "0", QStringLiteral("Letter (8\u00BD x 11 in)")}));
    kbtest::grabShot(step, QStringLiteral("tabulo-label-stock"));
    EXPECT_EQ(kbtest::layoutFaults(step), QStringList());

    // Changing the row is enough to change SelectedStock and the specifications; no button is
    // pressed in between. This stock is on A4, so the page size text must change as well.
    step.StockList->setCurrentIndex(step.StockList->findText(QStringLiteral("Formtec LS3105")));
    EXPECT_EQ(step.SelectedStock->Index, 54);
    EXPECT_EQ(step.PageSizeText->text(), QStringLiteral("A4 (21 x 29.7 cm)"));
    step.OnNext();
    // ApplyTo carries the step's choices into the report. The stock's Index, 54, ends up in
    // Columns, and the report that began as a plain one now answers as a label report.
    step.ApplyTo(report);
    EXPECT_TRUE(report.LabelReport());
    EXPECT_EQ(report.Columns, 54);
    EXPECT_EQ(report.LabelType()->Name, QStringLiteral("LS3105"));
}

TEST_F(LabelWizard, AReportsOwnStockAndFontPresetTheStep)
{
    CReport report;
    report.Columns = 41; // the second Avery 5520
    report.LoadLabelTypes();
    // Kept as a pointer because two stocks are listed as "Avery 5520". Comparing names could not
    // tell stock 34 from stock 41, but comparing the pointers can.
    const CLabelType* own = report.LabelType();
    // 401 is not the 400 that "Normal" stands for in the step's defaults. The list still shows
    // "Normal" for it, so the exact number can only survive if the step keeps it apart from the
    // listed name.
    report.FontWeight = 401;
    report.SetFontSize(12);
    report.FontItalic = 1;
    // In a label report this value carries the left-align choice: 1 shows as a ticked box and must
    // come back from ApplyTo as 1.
    report.ColumnOrientation = 1;
    CLabelTypeDlg step;
    step.Report = &report;
    // The mode is set before Init. It is used for a report that already exists, where there is no
    // earlier step to go back to: Back is hidden and Next reads "Preview".
    step.Mode = CLabelTypeDlg::PreviewMode;
    step.Init();
    step.show();
    EXPECT_FALSE(step.BackButton->isVisible());
    EXPECT_EQ(step.NextButton->text(), QStringLiteral("Preview"));
    EXPECT_EQ(step.FontWeightList->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(step.FontSizeList->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(step.ItalicCheck->isChecked());
    EXPECT_TRUE(step.LeftAlignCheck->isChecked());
    EXPECT_EQ(step.StockList->currentText(), QStringLiteral("Avery 5520"));
    EXPECT_EQ(step.SelectedStock, own);
    kbtest::grabShot(step, QStringLiteral("tabulo-label-stock-preview-mode"));
    // Untouched, the odd weight goes back as it was, and the stock stays.
    step.ApplyTo(report);
    EXPECT_EQ(report.FontWeight, 401);
    EXPECT_EQ(report.LabelType(), own);
    EXPECT_EQ(report.Columns, 41);
    EXPECT_EQ(report.ColumnOrientation, 1);

    // Another stock and Cancel leave the report's stock.
    step.Init();
    step.StockList->setCurrentIndex(step.StockList->findText(QStringLiteral("Avery 5163")));
    EXPECT_NE(step.SelectedStock, own);
    step.OnCancel();
    // The result is 2, not the 0 that QDialog gives for a rejected dialog, so callers must not
    // compare it with QDialog::Rejected.
    EXPECT_EQ(step.result(), 2);
    EXPECT_EQ(report.LabelType(), own);

    // Either listed Avery 5520 gives its own number.
    QList<int> numbers;
    // The rows are walked by index because findText would stop at the first "Avery 5520" and never
    // reach the second.
    for (int i = 0; i < step.StockList->count(); ++i)
        if (step.StockList->itemText(i) == QLatin1String("Avery 5520")) {
            // A fresh report for each row, so that the number read back can come only from the row
            // chosen here. Init runs again before the choice, so the rows must keep their places
            // from one Init to the next.
            CReport fresh;
            step.Report = &fresh;
            step.Init();
            step.StockList->setCurrentIndex(i);
            step.ApplyTo(fresh);
            numbers << fresh.Columns;
        }
    // Sorted so that the test does not depend on which of the two is listed first.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<int>({34, 41}));
}

TEST_F(LabelWizard, TheSampleLabelStaysInsideItsFrame)
{
    CReport report;
    CLabelTypeDlg step;
    step.Report = &report;
    step.Init();
    step.show();
    const struct {
        const char* stock;
        int size;
        const char* shot;
    } cases[] = {{"Avery 5165 Full Sheet", 10, "tabulo-label-stock-full-sheet"},
        {"Avery 5027 Extra Large Filing Labels", 48, "tabulo-label-stock-large-font"}};
    for (const auto& c : cases) {
        step.StockList->setCurrentIndex(step.StockList->findText(QString::fromLatin1(c.stock)));
        step.FontSizeList->setCurrentIndex(step.FontSizeList->findText(QString::number(c.size)));
        kbtest::grabShot(step, QString::fromLatin1(c.shot));
        const QImage sample = step.Sample->image();
        // The label is white; ink and label lie inside the frame, and the
        // full sheet stands 10 pixels in from each side.
        const int middle = sample.height() / 2;
        // Finds the first and last column of the middle row that is pure white or dark. With
        // nothing found both stay at -1 and the check on 10 fails. On an image w pixels wide, a
        // margin of 10 on the right takes up columns w - 10 to w - 1, so the label's last column
        // is w - 11.
        int left = -1, right = -1;
        for (int x = 0; x < sample.width(); ++x)
            if (sample.pixel(x, middle) == qRgb(255, 255, 255) || qGray(sample.pixel(x, middle)) < 100) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (c.size == 10) {
            EXPECT_EQ(left, 10);
            EXPECT_EQ(right, sample.width() - 11);
        }
        if (c.size != 48)
            continue;
        // Only the lines that fit, inside the filing label's height.
        const int labelHeight = int(0.94 * 96);
        // The height is int(0.94 x 96) = int(90.24) = 90 pixels, so the limit is 90 / 2 + 1 = 46:
        // ink may stand at most 45 rows above or below the middle of the image.
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x) {
                // Gray values under 100 count as ink, the same threshold as above. The ASSERT ends
                // the test at the first stray pixel, where an EXPECT would report each of them.
                if (qGray(sample.pixel(x, y)) < 100) {
                    ASSERT_LT(std::abs(y - sample.height() / 2), labelHeight / 2 + 1) << x << "," << y;
                }
            }
    }
}

TEST_F(LabelWizard, TheDesignStepComposesLinesOfPiecesWithUndo)
{
    labelReport();
    auto step = designStep();
    CLabelDesignDlg& d = *step;
    EXPECT_EQ(d.MaximumLines, 6); // 96 pixels of Arial 10
    pick(d, QStringLiteral("First"));
    pick(d, QStringLiteral("Last"));
    d.OnNewline();
    // A line that has just been begun holds nothing yet, and an empty line cannot be ended.
    EXPECT_FALSE(d.NewlineButton->isEnabled());
    pick(d, QStringLiteral("City"));
    d.OnComma();
    d.OnSpace();
    pick(d, QStringLiteral("State"));
    // Two fields side by side show no blank between them here, although the printed label
    // separates them: {First}{Last} prints as "Jane Harbourmaster".
    EXPECT_EQ(lines(*d.Prototype), QStringList({"{First}{Last}", "{City}, {State}"}));
    // Typed text keeps braces from reading as a field.
    d.OnText();
    EXPECT_FALSE(d.TextEntry->isHidden());
    d.TextEntry->setText(QStringLiteral(" {Zone}"));
    d.OnTextEntered();
    EXPECT_TRUE(d.TextEntry->isHidden());
    // The typed braces come out as square brackets, since {Zone} would look like a field in the
    // prototype. The blank typed in front is kept.
    EXPECT_EQ(d.Prototype->item(1)->text(), QStringLiteral("{City}, {State} [Zone]"));
    d.show();
    kbtest::grabShot(d, QStringLiteral("tabulo-label-design"));
    EXPECT_EQ(kbtest::layoutFaults(d), QStringList());

    // Undo takes back one piece at a time, then the line.
    const QList<QStringList> steps = {{"{First}{Last}", "{City}, {State}"}, {"{First}{Last}", "{City}, "},
        {"{First}{Last}", "{City},"}, {"{First}{Last}", "{City}"}, {"{First}{Last}"}, {"{First}"},
        {}};
    // Seven undos empty the label, one for each of the seven pieces. The new line takes no undo of
    // its own: when City, the only piece left on the second line, goes, its row goes with it.
    for (const QStringList& expected : steps) {
        d.OnUndo();
        EXPECT_EQ(lines(*d.Prototype), expected);
    }
    EXPECT_EQ(d.CurrentLine, 1);
    EXPECT_FALSE(d.UndoButton->isEnabled() || d.FinishButton->isEnabled());

    // Lines stop at what a label holds: fewer of a larger font.
    for (const int points : {10, 24}) {
        // The font is changed before a new design step is made, because the step works out
        // MaximumLines from the report's font.
        workspace().CurrentReport->SetFontSize(points);
        auto sized = designStep();
        // Eight rounds are more than the six lines that 10 points allow, so the last rounds run
        // past the limit. They call the handlers directly, which a disabled button does not
        // prevent, and still the rows and CurrentLine must stop at MaximumLines.
        for (int line = 1; line <= 8; ++line) {
            sized->OnPeriod();
            sized->OnNewline();
        }
        EXPECT_EQ(sized->Prototype->count(), sized->MaximumLines) << points;
        EXPECT_EQ(sized->CurrentLine, sized->MaximumLines);
        EXPECT_FALSE(sized->NewlineButton->isEnabled());
    }
}

TEST_F(LabelWizard, TheBarCodeLineComesFirstOrNotAtAll)
{
    labelReport();
    auto step = designStep();
    CLabelDesignDlg& d = *step;
    d.show();
    d.activateWindow();
    d.AvailableFields->setFocus();
    // Lets the window activation and the focus change take effect before the focus is checked.
    QApplication::processEvents();
    ASSERT_TRUE(d.AvailableFields->hasFocus());
    // The real menu, its item chosen with the keys a user presses.
    int offered = 0;
    QRect shownAt;
    // The menu runs its own event loop until something is chosen. The timer is therefore armed
    // before the menu is opened and fires inside that loop, when the menu is the active popup.
    // Down moves to the first item and Return chooses it.
    const auto chooseFirstItem = [&] {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            ++offered;
            // Taken while the menu is still up, because the keys that follow close it.
            shownAt = menu->geometry();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    };
    d.AvailableFields->setCurrentItem(d.AvailableFields->findItems(QStringLiteral("Zip"), Qt::MatchExactly).front());
    chooseFirstItem();
    EXPECT_TRUE(d.OnRightButton());
    EXPECT_EQ(offered, 1);
    // At the list's right edge and its middle.
    const QRect list(d.AvailableFields->mapToGlobal(QPoint(0, 0)), d.AvailableFields->size());
    EXPECT_NEAR(shownAt.right(), list.right(), 2);
    EXPECT_NEAR(shownAt.top(), list.center().y(), 2);
    EXPECT_TRUE(d.BarCodeLineMade);
    // While the label is being designed the field is held with its braces, as it stands in the
    // prototype. After Finish it is held without them.
    EXPECT_EQ(d.BarCodeField, QStringLiteral("{Zip}"));
    EXPECT_EQ(lines(*d.Prototype), QStringList({"{Zip}"}));
    EXPECT_EQ(d.CurrentLine, 2);
    // With a bar-code line made, a second one is refused. No key presses are armed for this call,
    // so a menu opening here would find nobody to answer it.
    EXPECT_FALSE(d.OnRightButton());
    // Undo right after removes the bar-code line, and it is offered again.
    d.OnUndo();
    EXPECT_FALSE(d.BarCodeLineMade);
    EXPECT_TRUE(lines(*d.Prototype).isEmpty());
    d.AvailableFields->setFocus();
    pick(d, QStringLiteral("First"));
    d.AvailableFields->setFocus();
    EXPECT_FALSE(d.OnRightButton());
    EXPECT_EQ(offered, 1);
}

TEST_F(LabelWizard, FinishShowsTheLabelsAndTakesThemAwayAgain)
{
    CReport& report = labelReport();
    auto step = designStep();
    CLabelDesignDlg& d = *step;
    d.AvailableFields->setCurrentItem(d.AvailableFields->findItems(QStringLiteral("Zip"), Qt::MatchExactly).front());
    d.OnBarCodeField();
    pick(d, QStringLiteral("First"));
    pick(d, QStringLiteral("Last"));
    d.OnNewline();
    pick(d, QStringLiteral("City"));
    d.OnComma();
    d.OnSpace();
    pick(d, QStringLiteral("State"));
    kbtest::DialogScript script;
    // The same handler serves both runs of Finish. Since it expects the same objects each time,
    // the second run passes only if the first one's objects were taken away and built anew.
    const auto drive = [&](QWidget* form) {
            auto* preview = static_cast<CLabelPreviewDlg*>(form);
            EXPECT_TRUE(preview->BarCodeLabels);
            EXPECT_FALSE(preview->SavedReportMode);
            EXPECT_TRUE(report.HasBarCodeFont());
            const auto& objects = report.GetArea(AreaDetail)->Objects;
            // The comma and blank between two fields make one text.
            ASSERT_EQ(objects.size(), 6u);
            EXPECT_EQ(objects[0]->FontName, BarCodeFontName);
            EXPECT_EQ(objects[0]->LabelLine, 1);
            EXPECT_EQ(objects[1]->FieldName, QStringLiteral("First"));
            EXPECT_EQ(objects[1]->LabelLine, 2);
            EXPECT_NE(objects[1]->FontName, BarCodeFontName);
            EXPECT_EQ(objects[4]->Kind, KindConstantText);
            EXPECT_EQ(objects[4]->Text, QStringLiteral(", "));
            EXPECT_EQ(report.DataSourceName, QStringLiteral("Members"));
            preview->resize(900, 700);
            preview->show();
            preview->PicPage->grab();
            kbtest::grabShot(*preview, QStringLiteral("tabulo-label-wizard-preview"));
            // The page has been painted by now and may have moved the recordset, so reading starts
            // again from the first record.
            preview->Recordset->MoveFirst();
            EXPECT_EQ(nextLabel(*preview), QStringList({"12345-6789", "Jane Harbourmaster", "Annapolis, MD"}));
            // Al has no ZIP. His bar-code line stays as an empty line instead of being dropped, so
            // that name and city keep the same places on each label.
            EXPECT_EQ(nextLabel(*preview), QStringList({"", "Al Oak", "Eastport, MD"}));
            preview->Back();
        };
    // The printer is set up before the first showing only.
    script.modal(QStringLiteral("Label Wizard Print Preview"), drive);
    script.printer(QStringLiteral("Print Setup"));
    script.modal(QStringLiteral("Label Wizard Print Preview"), drive);
    d.OnFinish();
    // OnFinish has returned, so the preview is closed. The detail area is empty and the recordset
    // released, which lets the design be changed and finished again.
    EXPECT_EQ(report.GetObjectCount(AreaDetail), 0);
    EXPECT_FALSE(workspace().ReportRecordset);
    EXPECT_EQ(d.BarCodeField, QStringLiteral("Zip"));
    d.OnFinish();
    EXPECT_EQ(report.GetObjectCount(AreaDetail), 0);
}

TEST_F(LabelWizard, PinFieldsAreOfferedOnlyOutsideKeelbook)
{
    const struct {
        QStringList arguments;
        bool offered;
    } modes[] = {{{}, false}, {{QStringLiteral("CURE")}, true}};
    for (const auto& mode : modes) {
        // Starts Tabulo again for each mode, in place of the start made in SetUp. Without
        // arguments it runs as it does from Keelbook, where the PIN fields must not be listed.
        start(QStringList {dbPath} + mode.arguments);
        labelReport();
        // EnhancedMembers has to be built before it can serve as a source. The calls run in this
        // order, and the && stops at the first that fails.
        ASSERT_TRUE(workspace().CreateJoinQuery() && workspace().OpenJoinRecordset()
            && workspace().RebuildEnhancedMembers());
        auto step = designStep(QStringLiteral("EnhancedMembers"));
        for (const char* pin : {"PinNumber", "PinQuest", "PinAns"})
            EXPECT_EQ(!step->AvailableFields->findItems(QString::fromLatin1(pin), Qt::MatchExactly).isEmpty(),
                mode.offered)
                << pin;
        // A field listed after them still reads its own column.
        pick(*step, QStringLiteral("Transfer"));
        kbtest::DialogScript script;
        script.modal(QStringLiteral("Label Wizard Print Preview"), [&](QWidget* form) {
            auto* preview = static_cast<CLabelPreviewDlg*>(form);
            script.printer(QStringLiteral("Print Setup"));
            preview->show();
            preview->PicPage->grab();
            QStringList printed;
            preview->Recordset->MoveFirst();
            for (int i = 0; i < preview->RecordCount; ++i)
                printed << nextLabel(*preview);
            // Only Jane has a transfer date, so one matching line among the labels is enough.
            // Either form of the date is accepted; what matters is that it comes from the Transfer
            // column and not from a neighbour.
            EXPECT_TRUE(printed.contains(QStringLiteral("1/1/2026")) || printed.contains(QStringLiteral("20260101")))
                << printed.join('|').toStdString();
            preview->Back();
        });
        step->OnFinish();
        // A chosen printer set-up is kept for later previews. It is freed here so that the next
        // round asks again and uses up the Print Setup answer it queues.
        workspace().FreePrintSetup();
        workspace().CurrentReport.reset();
    }
}

// The printer chosen in File > Print Setup serves every sheet preview: none
// of them asks for the set-up again.
TEST_F(LabelWizard, ThePreviewAsksForPrintSetupOnlyWhenNoneWasChosen)
{
    kbtest::DialogScript script;
    script.printer(QStringLiteral("Print Setup"));
    workspace().OnPrintSetup();
    labelReport();
    auto step = designStep();
    pick(*step, QStringLiteral("First"));
    int previews = 0;
    for (int run = 0; run < 2; ++run) {
        // No printer answer is queued for either run; the only one was used by OnPrintSetup above.
        // A preview that asked for the set-up would find no answer waiting.
        script.modal(QStringLiteral("Label Wizard Print Preview"), [&](QWidget* form) {
            auto* preview = static_cast<CLabelPreviewDlg*>(form);
            preview->show();
            preview->PicPage->grab();
            ++previews;
            preview->Back();
        });
        step->OnFinish();
    }
    EXPECT_EQ(previews, 2);
    // Nothing may be left over: a pending answer would mean that an expected dialog never came up.
    EXPECT_EQ(script.pending(), 0u);
    workspace().FreePrintSetup();
    workspace().CurrentReport.reset();
}

TEST_F(LabelWizard, BackGoesOneStepBackEachTime)
{
    kbtest::DialogScript script;
    const auto newReport = [](bool next) {
        return [next](QWidget* form) {
            auto* dialog = static_cast<CNewReportDlg*>(form);
            dialog->KindList->setCurrentRow(3);
            if (next)
                dialog->NextButton->click();
            else
                dialog->reject();
        };
    };
    // Takes a pointer to one of the step's button members, so that one factory makes both the
    // handler that goes on and the one that goes back.
    const auto stockStep = [](QPushButton* CLabelTypeDlg::*button) {
        return [button](QWidget* form) { (static_cast<CLabelTypeDlg*>(form)->*button)->click(); };
    };
    script.modal(QStringLiteral("New Report"), newReport(true));
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"), stockStep(&CLabelTypeDlg::NextButton));
    // The window title has two blanks after "Label", and the script names it the same way in each
    // test.
    script.modal(QStringLiteral("Label  Wizard Design Dialog"),
        [](QWidget* form) { static_cast<CLabelDesignDlg*>(form)->BackButton->click(); });
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"), stockStep(&CLabelTypeDlg::BackButton));
    script.modal(QStringLiteral("New Report"), newReport(false));
    // Returns only when the whole chain of dialogs is over. Back in the design step leads to the
    // stock step, Back there leads to New Report, and rejecting that ends the command with neither
    // a report nor a recordset left behind.
    workspace().OnCommand(ID_FILE_NEW_REPORT);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(workspace().CurrentReport);
    EXPECT_FALSE(workspace().ReportRecordset);
}

TEST_F(LabelWizard, NewReportMakesALabelReportThatReopensIntoItsLoop)
{
    theApp().MainFrame()->resize(1000, 700);
    theApp().MainFrame()->show();
    const QString saved = dataFolder() + QStringLiteral("Members labels.tbr");
    kbtest::DialogScript script;
    newLabelReport(script);
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"), [](QWidget* form) {
        auto* step = static_cast<CLabelTypeDlg*>(form);
        EXPECT_TRUE(step->BackButton->isVisible());
        // Set to something other than the default, so that finding it ticked after reopening
        // proves that it was saved with the report.
        step->LeftAlignCheck->setChecked(true);
        step->NextButton->click();
    });
    script.modal(QStringLiteral("Label  Wizard Design Dialog"), [&](QWidget* form) {
        auto* d = static_cast<CLabelDesignDlg*>(form);
        EXPECT_EQ(d->SourceName, QStringLiteral("EnhancedMembers"));
        d->AvailableFields->setCurrentItem(d->AvailableFields->findItems(QStringLiteral("Zip"), Qt::MatchExactly).front());
        d->OnBarCodeField();
        pick(*d, QStringLiteral("First"));
        pick(*d, QStringLiteral("Last"));
        // The preview's handler must be queued before Finish is clicked, since the click returns
        // only after the preview has gone back. Cancel then leaves the wizard; the file already
        // written stays.
        saveFromPreview(script, saved);
        d->FinishButton->click();
        d->CancelButton->click();
    });
    workspace().OnCommand(ID_FILE_NEW_REPORT);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(workspace().CurrentReport);
    // The title named the report saved from the preview; with no report
    // open it names the database alone.
    const QString bare = QStringLiteral("Tabulo ") + QFileInfo(dbPath).fileName();
    EXPECT_EQ(theApp().MainFrame()->windowTitle(), bare);

    script.file(QStringLiteral("Tabulo Report Files"), {saved});
    // The stock step and the preview take turns: Preview, Back, Cancel.
    const auto stockStep = [](bool preview) {
        return [preview](QWidget* form) {
            auto* step = static_cast<CLabelTypeDlg*>(form);
            EXPECT_FALSE(step->BackButton->isVisible());
            EXPECT_TRUE(step->LeftAlignCheck->isChecked());
            EXPECT_EQ(step->StockList->currentText(), QStringLiteral("Avery 5160"));
            (preview ? step->NextButton : step->CancelButton)->click();
        };
    };
    // These handlers are queued in the order the dialogs appear. "Preview" is the text that
    // NextButton carries in this mode.
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"), stockStep(true));
    script.modal(QStringLiteral("Label Wizard Print Preview"), [&](QWidget* form) {
        auto* preview = static_cast<CLabelPreviewDlg*>(form);
        EXPECT_TRUE(preview->SavedReportMode);
        EXPECT_TRUE(preview->BarCodeLabels);
        EXPECT_EQ(preview->RecordCount, 2);
        EXPECT_EQ(workspace().ReportFileName, saved);
        preview->resize(900, 700);
        preview->show();
        preview->PicPage->grab();
        kbtest::grabShot(*preview, QStringLiteral("tabulo-label-saved-preview"));
        preview->Recordset->MoveFirst();
        EXPECT_EQ(nextLabel(*preview), QStringList({"12345-6789", "Jane Harbourmaster"}));
        // A report that already has a file is saved without asking for a name: only the message
        // box is scripted, further down, and no file dialog.
        preview->Save();
        EXPECT_TRUE(
            theApp().MainFrame()->windowTitle().contains(QStringLiteral(" - Report: Members labels")));
        preview->Back();
    });
    script.msgBox(QStringLiteral("has been saved."));
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"), stockStep(false));
    workspace().OnCommand(ID_FILE_OPEN_REPORT);
    EXPECT_EQ(theApp().MainFrame()->windowTitle(), bare);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(workspace().CurrentReport);
    EXPECT_TRUE(workspace().ReportFileName.isEmpty());
    EXPECT_FALSE(workspace().ReportOpen);
}

// The whole road a user takes: the wizard's bar-code line chosen from the
// real menu, the report saved, reopened and printed; every code on the
// paper reads back as its member's ZIP, label after label down the columns.
TEST_F(LabelWizard, ASavedBarCodeLabelReportPrintsCodesThatReadBack)
{
    // Jane and Al (no ZIP) are members 1 and 2; twelve in all fill the
    // first column and start the second.
    QStringList zips = {QStringLiteral("12345-6789"), QString()};
    // The five digits are 8537 x i, cut to five places and padded with zeros. For i = 12 that is
    // 102444, cut to 2444, so the ZIP is 02444-0132, while i = 3 gives plain 25611. Even members
    // get the nine-digit form. Each ZIP goes into the list as its member is added, so zips[n]
    // belongs to label n, counted from 0.
    for (int i = 3; i <= 12; ++i) {
        // Five digits and nine, leading zeros among them.
        const QString five = QStringLiteral("%1").arg(8537 * i % 100000, 5, 10, QLatin1Char('0'));
        zips << (i % 2 ? five : five + QStringLiteral("-%1").arg(i * 11, 4, 10, QLatin1Char('0')));
        addMember({{QStringLiteral("Last"), QStringLiteral("Member%1").arg(i)},
            {QStringLiteral("First"), QStringLiteral("Ann")},
            {QStringLiteral("City"), QStringLiteral("Annapolis")}, {QStringLiteral("State"), QStringLiteral("MD")},
            {QStringLiteral("ZIP"), zips.back()}});
    }
    const QString pdf = path(QStringLiteral("labels.pdf"));
    kbtest::PdfPrinter printer(pdf);
    theApp().MainFrame()->resize(1000, 700);
    theApp().MainFrame()->show();
    const QString saved = dataFolder() + QStringLiteral("Zip labels.tbr");
    kbtest::DialogScript script;
    newLabelReport(script);
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"),
        [](QWidget* form) { static_cast<CLabelTypeDlg*>(form)->NextButton->click(); });
    script.modal(QStringLiteral("Label  Wizard Design Dialog"), [&](QWidget* form) {
        auto* d = static_cast<CLabelDesignDlg*>(form);
        d->activateWindow();
        QListWidget* list = d->AvailableFields;
        const QPoint zip
            = list->visualItemRect(list->findItems(QStringLiteral("Zip"), Qt::MatchExactly).front()).center();
        // The left click makes Zip the current row, which is the field the menu will act on. The
        // right click further down goes to the same point.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zip);
        list->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(list->hasFocus());
        // Armed before the right click, because that click does not return until the menu has been
        // answered.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Bar code this field"));
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, zip);
        pick(*d, QStringLiteral("First"));
        pick(*d, QStringLiteral("Last"));
        d->NewlineButton->click();
        pick(*d, QStringLiteral("City"));
        d->CommaButton->click();
        d->SpaceButton->click();
        pick(*d, QStringLiteral("State"));
        EXPECT_EQ(lines(*d->Prototype), QStringList({"{Zip}", "{First}{Last}", "{City}, {State}"}));
        kbtest::grabShot(*d, QStringLiteral("tabulo-label-design-barcode"));
        saveFromPreview(script, saved);
        d->FinishButton->click();
        d->CancelButton->click();
    });
    workspace().OnCommand(ID_FILE_NEW_REPORT);
    ASSERT_TRUE(QFile::exists(saved));

    script.file(QStringLiteral("Tabulo Report Files"), {saved});
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"),
        [](QWidget* form) { static_cast<CLabelTypeDlg*>(form)->NextButton->click(); });
    script.modal(QStringLiteral("Label Wizard Print Preview"), [&](QWidget* form) {
        auto* preview = static_cast<CLabelPreviewDlg*>(form);
        EXPECT_TRUE(preview->BarCodeLabels);
        preview->resize(900, 700);
        preview->show();
        preview->PicPage->grab();
        kbtest::grabShot(*preview, QStringLiteral("tabulo-label-barcode-reopened"));
        QAction* print = preview->MenuBar->actions().front();
        ASSERT_EQ(print->text(), QStringLiteral("&Print"));
        // A real click on the Print entry of the menu bar, at the place where the bar has laid it
        // out. The answer to the Print dialog is queued outside this handler, but before the
        // command that starts the whole run.
        QTest::mouseClick(
            preview->MenuBar, Qt::LeftButton, {}, preview->MenuBar->actionGeometry(print).center());
        preview->Back();
    });
    script.printer(QStringLiteral("Print"));
    script.modal(QStringLiteral("Label Wizard Label And Font Selection"),
        [](QWidget* form) { static_cast<CLabelTypeDlg*>(form)->CancelButton->click(); });
    workspace().OnCommand(ID_FILE_OPEN_REPORT);
    EXPECT_EQ(script.pending(), 0u);

    // Twelve labels need only one sheet, as the stock holds thirty.
    ASSERT_EQ(kbtest::pdfPages(pdf), 1);
    const int dpi = 300;
    const QImage page = kbtest::pdfPage(pdf, 1, dpi, path(QStringLiteral("labels")));
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("tabulo-label-barcode-page"));
    // Avery 5160: three across, ten down, 2.63 by 1 inch from (0.19, 0.5),
    // 0.12 between columns; a label's code stands at its top, above the
    // name.
    QStringList read, wanted;
    for (int slot = 0; slot < 30; ++slot) {
        // The labels run down a column before the next one starts. The step across is 2.63 + 0.12
        // = 2.75 inches, so slot 11, the twelfth member, has its corner at 0.19 + 2.75 = 2.94 and
        // 0.5 + 1 = 1.5 inches. Only the top 0.35 inch is searched, which keeps the name out of
        // the reading.
        const QRectF upper(0.19 + (slot / 10) * 2.75, 0.5 + slot % 10, 2.63, 0.35);
        read << kbtest::readBars(page, upper, dpi, {0.042, 0.144, 0.066});
        // value() gives an empty string past the end of the list. Slots 12 to 29 are therefore
        // expected to have no bars, just like Al's slot 1, which proves that nothing is printed
        // beyond the last member.
        const QString digits = BarCodeDigits(zips.value(slot));
        // The code on paper carries a check digit after the ZIP's own digits, so the expected text
        // needs it too.
        wanted << (digits.isEmpty() ? QStringLiteral("no bars") : WithCheckDigit(digits));
    }
    EXPECT_EQ(read, wanted);
}

} // namespace
