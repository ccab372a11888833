// The object, line-box-circle and automatic-report property sheets: the
// rows each kind of object shows, what OK writes and hands to the other
// selected objects, Cancel after a live preview, and the graphic sheet's
// turned lines and bounded widths.
#include "platform/ui/MsgBox.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/designer/CGraphicPropertiesDlg.h"
#include "tabulo/designer/CObjectPropertiesDlg.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/print/CAutoTabPropertiesDlg.h"
#include "tabulo/print/CPropertyPreviewDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace tabulo;

// Fixture that starts each test on a fresh report with two fields. Its helpers read a sheet
// through the grid, where column 1 holds the captions and column 2 the values.
class ObjectSheets : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        newReport({QStringLiteral("Last"), QStringLiteral("Cert")});
    }
    // An object placed in an area and made its reference (the head).
    CReportObject& reference(
        int type, int kind, int fieldType = 10, const QString& text = QStringLiteral("Dues"))
    {
        // The rectangle is 110 wide and 20 high (22 - 2), the height the font test later compares
        // with. Field type and name are filled in before MoveObject, so the object is complete
        // when it becomes the head.
        CReportObject& o = place(type, {10, 2, 120, 22}, kind, text);
        o.FieldType = fieldType;
        o.FieldName = text;
        report().MoveObject(type, &o, true);
        return o;
    }
    // Reads the captions down to and including MaxRows. If the sheet has no such start row the
    // list stays empty and joins to an empty string, which is what the pagination case expects.
    static QStringList captionsFrom(kb::SpreadGrid& grid, int row)
    {
        QStringList captions;
        for (int r = row; r <= grid.MaxRows(); ++r)
            captions << grid.TextAt(1, r);
        return captions;
    }
    static int selection(kb::SpreadGrid& grid, int row)
    {
        // The combo and lock queries take no cell argument: they answer for the grid's current
        // cell, so column and row must be set first. The current cell stays there afterwards.
        grid.setCol(2);
        grid.setRow(row);
        return grid.TypeComboBoxCurSel();
    }
    static bool locked(kb::SpreadGrid& grid, int row)
    {
        grid.setCol(2);
        grid.setRow(row);
        return grid.Lock();
    }
};

TEST_F(ObjectSheets, RowsFollowTheKindAndTheArea)
{
    workspace().InsertSection(6);
    const QString number = QStringLiteral("Number Format|Sign Display Format|Decimal Places|Negative Values "
                                          "Red|Number Alignment|Show Zero Numbers");
    // The expected captions are joined with a bar, so one string comparison checks their wording,
    // order and number together.
    const struct {
        int area, kind, fieldType;
        const char* caption;
        QString rows; // captions from row 15 on
    } cases[] = {
        {AreaFirstSectionTrailer, KindField, 7, "Properties - Field: Dues",
            QStringLiteral("Comma Trim|Ordinal Suffix|Break Action|") + number},
        {AreaFirstSectionTrailer, KindSectionTrailerCounter, 3, "Properties - Section Trailer Counter",
            QStringLiteral("Comma Trim|Ordinal Suffix|Break Action|") + number},
        {AreaFirstSectionHeader, KindField, 10, "Properties - Field: Dues",
            QStringLiteral("Comma Trim|Ordinal Suffix|Break Field|Text Format")},
        {AreaDetail, KindField, 8, "Properties - Field: Dues",
            QStringLiteral("Zero Suppress Date|Ordinal Suffix|Date Format")},
        {AreaPageFooter, KindPagination, 0, "Properties - Pagination Run Time Variable", QString()},
        {AreaReportHeader, KindReportTitle, 0, "Properties - Report Title: Dues", QStringLiteral("Data")},
    };
    for (const auto& c : cases) {
        CReportObject& o = reference(c.area, c.kind, c.fieldType);
        // Makes Break Action open on its first entry. The flag is set for every case, though just
        // the two section trailer cases show that row.
        o.SetFlag(FF_TotalSum, true);
        CObjectPropertiesDlg sheet(workspace(), o, c.area);
        kb::SpreadGrid& grid = *sheet.Grid;
        EXPECT_EQ(sheet.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(captionsFrom(grid, 15).join(QLatin1Char('|')), c.rows) << c.caption;
        // Break Action is the third caption counted from row 15, hence row 17. The counter has the
        // row but locked, while a field's can be changed.
        if (c.rows.contains(QLatin1String("Break Action"))) {
            EXPECT_EQ(selection(grid, 17), 0); // "Sum"
            EXPECT_EQ(locked(grid, 17), c.kind == KindSectionTrailerCounter);
        }
        // A text field in Detail alone may compress.
        EXPECT_TRUE(locked(grid, 14)) << c.caption;
    }
    CReportObject& text = reference(AreaDetail, KindConstantText, 0, QString(50, QLatin1Char('x')));
    CObjectPropertiesDlg sheet(workspace(), text, AreaDetail);
    // A text of 50 characters is shown as its first 36 followed by " ...", so the row holds a
    // shortened copy and not the stored text.
    EXPECT_EQ(sheet.Grid->TextAt(2, 15), QString(36, QLatin1Char('x')) + QStringLiteral(" ..."));
    EXPECT_EQ(sheet.Grid->TextAt(1, 10), QStringLiteral("Text Horizontal Alignment"));
    EXPECT_EQ(sheet.Grid->MaxRows(), 15);
    kbtest::grabShot(sheet, QStringLiteral("object-properties-text"));
}

TEST_F(ObjectSheets, OkWritesTheSheetAndHandsItsChangesToTheOtherSelected)
{
    workspace().InsertSection(6);
    CReportObject& other
        = place(AreaFirstSectionHeader, {130, 2, 240, 22}, KindField, QStringLiteral("Cert"));
    // The other object starts as the break field with a comma trim of 2. The flag must go once the
    // reference becomes the break field; the trim must survive because the sheet leaves that row
    // alone.
    other.SetFlag(FF_BreakField, true);
    other.SetCommaTrim(2);
    other.Selected = 1;
    CReportObject& o = reference(AreaFirstSectionHeader, KindField, 10);
    o.Selected = 1;
    // Lets the rectangle grow with the font. It starts 20 high, so at 16 points any height above
    // 20 proves the resize.
    o.ResizeWithFont = 1;
    const int undo = int(workspace().UndoList.size());
    kbtest::DialogScript script;
    // The steps are registered before the command runs, because OpenObjectProperties shows the
    // sheet modally and returns after OnOK has closed it.
    script.modal(QStringLiteral("CObjectPropertiesDlg"), [&](QWidget* form) {
        auto& sheet = *static_cast<CObjectPropertiesDlg*>(form);
        kb::SpreadGrid& grid = *sheet.Grid;
        kbtest::grabShot(sheet, QStringLiteral("object-properties-field"));
        grid.userSetText(2, 3, QStringLiteral("16"));
        grid.userClick(2, 6); // italic
        // This one entry sets two flags: FF_BreakField goes on and FF_ShowBreakField stays off.
        grid.userSelectEntry(2, 17, 2); // "Yes - Don't Show"
        grid.userSelectEntry(2, 18, 1); // "Upper"
        sheet.OnOK();
    });
    workspace().OpenObjectProperties(AreaFirstSectionHeader);
    EXPECT_EQ(o.FontSize, 16.0);
    EXPECT_TRUE(o.FontItalic);
    EXPECT_TRUE(o.HasFlag(FF_BreakField));
    EXPECT_FALSE(o.HasFlag(FF_ShowBreakField));
    EXPECT_EQ(o.TextFormat(), int(TF_Upper));
    // The larger font made the object taller.
    EXPECT_GT(o.Rect.height(), 20);
    // The other selected object takes what changed, and only that; the
    // break field is the reference's alone now.
    EXPECT_EQ(other.FontSize, 16.0);
    EXPECT_TRUE(other.FontItalic);
    EXPECT_EQ(other.TextFormat(), int(TF_Upper));
    EXPECT_EQ(other.CommaTrim, 2);
    EXPECT_FALSE(other.HasFlag(FF_BreakField));
    EXPECT_TRUE(report().IsModified());
    // A single undo step covers the change to both objects.
    EXPECT_EQ(int(workspace().UndoList.size()), undo + 1);
}

TEST_F(ObjectSheets, CancelAfterALivePreviewPutsTheObjectBack)
{
    CReportObject& o = reference(AreaDetail, KindField, 10);
    const double size = o.FontSize;
    const int undo = int(workspace().UndoList.size());
    kbtest::DialogScript script;
    script.modal(QStringLiteral("CObjectPropertiesDlg"), [&](QWidget* form) {
        auto& sheet = *static_cast<CObjectPropertiesDlg*>(form);
        // OnPreview returns with the preview still open beside the sheet, so edits can follow. Its
        // button is disabled meanwhile and comes back when the preview closes.
        sheet.OnPreview();
        // A failed ASSERT returns from this lambda alone; it guards the uses of Preview below, not
        // the rest of the test.
        ASSERT_TRUE(sheet.Preview);
        EXPECT_FALSE(sheet.PreviewButton->isEnabled());
        sheet.Grid->userSetText(2, 3, QStringLiteral("20"));
        // The preview draws the edited object.
        EXPECT_EQ(o.FontSize, 20.0);
        sheet.Preview->grab();
        kbtest::grabShot(*sheet.Preview, QStringLiteral("property-preview"));
        sheet.Preview->close();
        EXPECT_TRUE(sheet.PreviewButton->isEnabled());
        // Opened a second time so that Cancel meets a visible preview. Cancel hides it, and the
        // object goes back to the size saved before the sheet opened.
        sheet.OnPreview();
        sheet.OnCancel();
        EXPECT_FALSE(sheet.Preview->isVisible());
    });
    workspace().OpenObjectProperties(AreaDetail);
    EXPECT_EQ(o.FontSize, size);
    EXPECT_EQ(int(workspace().UndoList.size()), undo);
}

TEST_F(ObjectSheets, TheGraphicSheetTurnsLinesAndBoundsBoxWidths)
{
    CReportObject& line = place(AreaDetail, {10, 2, 106, 7}, KindLine, QString());
    {
        CGraphicPropertiesDlg sheet(report(), line, AreaDetail);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Properties - LineObject "));
        // Clicking row 3 turns the line about its top left corner. It was 96 wide and 5 high (10
        // to 106, 2 to 7); afterwards it is 5 wide and 96 high, giving right 15 and bottom 98.
        sheet.Grid->userClick(2, 3);
        sheet.Grid->userSelectEntry(2, 2, 1); // "Dash"
        sheet.OnOK();
    }
    EXPECT_EQ(line.Rect, (ObjRect {10, 2, 15, 98}));
    EXPECT_EQ(line.FormatKey, 1);
    CReportObject& box = place(AreaDetail, {10, 30, 50, 50}, KindBox, QString());
    // On a box this field holds the corner radius and TextLength the border width, as the checks
    // after OK show.
    box.FontSizePoints = 0;
    CGraphicPropertiesDlg sheet(report(), box, AreaDetail);
    kb::SpreadGrid& grid = *sheet.Grid;
    // 40 x 20: border widths 0 to 9, corner radii 0 to 5.
    for (const auto& [row, refused, taken] : {std::tuple {5, "10", "9"}, std::tuple {6, "6", "5"}}) {
        // A refused value must not stay in the cell, whatever the cell shows instead. The largest
        // accepted value is typed next, so OK has 9 and 5 to store.
        grid.userSetText(2, row, QString::fromLatin1(refused));
        EXPECT_NE(grid.TextAt(2, row).toDouble(), QString::fromLatin1(refused).toDouble()) << row;
        grid.userSetText(2, row, QString::fromLatin1(taken));
    }
    // The entry's position is not the stored key: entry 6 is stored as 7, whereas entry 1 on the
    // line's sheet was stored as 1.
    grid.userSelectEntry(2, 2, 6); // "Solid"
    kbtest::grabShot(sheet, QStringLiteral("graphic-properties-box"));
    sheet.OnOK();
    EXPECT_EQ(box.TextLength, 9);
    EXPECT_EQ(box.FontSizePoints, 5);
    EXPECT_EQ(box.FormatKey, 7);
}

TEST_F(ObjectSheets, TheAutomaticReportPropertiesRefuseAnEmptyTitle)
{
    CAutoTabPropertiesDlg dialog(QStringLiteral("Members"));
    // The dialog is shown without a modal loop, so the test can call OnOK directly and use
    // isVisible to see whether it was refused.
    dialog.show();
    EXPECT_EQ(dialog.FaceList->currentText().toLower(), QStringLiteral("arial"));
    EXPECT_EQ(dialog.TitleEdit->selectedText(), QStringLiteral("Members"));
    kbtest::grabShot(dialog, QStringLiteral("autotab-properties"));
    dialog.TitleEdit->clear();
    kbtest::DialogScript script;
    // The message must be scripted before OnOK, which raises it when the title is empty and then
    // leaves the dialog open for another try.
    script.msgBox(QStringLiteral("Please supply a name for the report"));
    dialog.OnOK();
    EXPECT_TRUE(dialog.isVisible());
    dialog.TitleEdit->setText(QStringLiteral("Dues Roster"));
    // Index 3 of the size list stands for 12 points, the FontSize read back below.
    dialog.SizeList->setCurrentIndex(3);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.Title, QStringLiteral("Dues Roster"));
    EXPECT_EQ(dialog.FontSize, 12);
}

} // namespace
