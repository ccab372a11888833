// The report and area property sheets on the property grid, the new-object
// and text dialogs, the page overflow question, Print Setup and the paper
// table.
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CAreaPropertiesDlg.h"
#include "tabulo/designer/CModifyTextDlg.h"
#include "tabulo/designer/CNewObjectDlg.h"
#include "tabulo/designer/CReportPropertiesDlg.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/print/CPageOverflowDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace tabulo;

// Fixture for the report and area sheets. The tests edit through the grid as a user would, then
// check the stored properties and the sheet's ChangeMask, which names what OK changed.
class Sheets : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        newReport({QStringLiteral("Last"), QStringLiteral("Cert")});
    }
    // A tick cell holds its state as text, "1" when ticked.
    bool ticked(kb::SpreadGrid& grid, int row) const { return grid.TextAt(2, row) == QLatin1String("1"); }
    bool locked(kb::SpreadGrid& grid, int row) const
    {
        grid.setCol(2);
        grid.setRow(row);
        return grid.Lock();
    }
    // Returns the wording beside the tick in column 2, such as "Vertical" or "N/A". Like Lock, it
    // answers for the current cell, so the cell is set first.
    QString checkText(kb::SpreadGrid& grid, int row) const
    {
        grid.setCol(2);
        grid.setRow(row);
        return grid.TypeCheckText();
    }
    // Runs the area's Properties command with `drive` working the sheet.
    void areaProperties(int barKey, const std::function<void(CAreaPropertiesDlg&)>& drive)
    {
        // The handler is queued before the command opens the sheet. Holding `drive` by reference
        // is sound because the modal sheet has closed by the time OpenAreaProperties returns.
        kbtest::DialogScript script;
        script.modal(QStringLiteral("CAreaPropertiesDlg"), [&](QWidget* form) { drive(*static_cast<CAreaPropertiesDlg*>(form)); });
        workspace().OpenAreaProperties(barKey);
    }
};

TEST_F(Sheets, ReportPropertiesFollowColumnsAndKeepCentredNumbers)
{
    // Centred numbers and orientation 0 are set before the dialog is built, so its rows open on
    // these values.
    report().SetNumberAlignment(AlignCenter);
    report().ColumnOrientation = 0;
    CReportPropertiesDlg dialog(workspace());
    dialog.show();
    kb::SpreadGrid& grid = *dialog.Grid;
    // Twelve rows of the report's own come first, then the 22 text rows from row 13: 13 + 22 - 1 =
    // 34. Number Alignment is the twentieth text row, hence row 32 below.
    EXPECT_EQ(grid.MaxRows(), 34);
    EXPECT_EQ(checkText(grid, 2), QStringLiteral("N/A"));
    // With a single column there is no orientation to choose, so the row says "N/A" and is locked.
    // Typing 2 columns below ticks it as "Vertical" and unlocks row 3 too.
    EXPECT_TRUE(locked(grid, 2));
    grid.setCol(2);
    grid.setRow(32);
    EXPECT_EQ(grid.TypeComboBoxCurSel(), 3); // "Centered"
    // Out of range is refused by the cell.
    grid.userSetText(2, 1, QStringLiteral("9"));
    EXPECT_EQ(grid.TextAt(2, 1).toDouble(), 1.0);
    grid.userSetText(2, 1, QStringLiteral("2"));
    EXPECT_TRUE(ticked(grid, 2));
    EXPECT_EQ(checkText(grid, 2), QStringLiteral("Vertical"));
    EXPECT_FALSE(locked(grid, 3));
    kbtest::grabShot(dialog, QStringLiteral("report-properties"));
    // Going back to one column before OK leaves the column count as it was. The stored orientation
    // still moves from 0 to 1, yet ChangedColumnMode stays out of the mask.
    grid.userSetText(2, 1, QStringLiteral("1"));
    dialog.OnOK();
    EXPECT_EQ(report().NumberAlignment(), int(AlignCenter));
    EXPECT_EQ(report().ColumnOrientation, 1); // a single column report is stored vertical
    EXPECT_EQ(dialog.ChangeMask & ChangedColumnMode, 0u);
}

TEST_F(Sheets, TheBookletBoxTakesLandscapeAndDuplexAndTheBlankCoverNeedsDuplex)
{
    CReportPropertiesDlg dialog(workspace());
    kb::SpreadGrid& grid = *dialog.Grid;
    // Ticking the booklet in row 4 also turns row 10 to landscape and unlocks the blank cover in
    // row 5.
    grid.userClick(2, 4);
    EXPECT_TRUE(ticked(grid, 10));
    EXPECT_EQ(checkText(grid, 10), QStringLiteral("Landscape"));
    EXPECT_FALSE(locked(grid, 5));
    grid.userClick(2, 5);
    // The blank cover was ticked just before, but with duplex off OK stores it as 0. The booklet
    // and landscape settings stay on.
    grid.userClick(2, 11); // duplex off
    dialog.OnOK();
    EXPECT_TRUE(report().Booklet());
    EXPECT_TRUE(report().Landscape());
    EXPECT_EQ(report().BlankCoverPage, 0);
    EXPECT_TRUE(dialog.ChangeMask & ChangedOrientation);
}

TEST_F(Sheets, AreaSheetsOfferTheirPageFlagAndSectionRows)
{
    CWorkspaceWnd& w = workspace();
    report().DataSourceKind = 1;
    // Two sections are inserted so that the sheets of Section Header 2 and Section Trailer 1 can
    // both be opened. The cover page has to exist as well before its bar is looked up.
    w.InsertSection(6);
    w.InsertSection(6);
    w.InsertPage(12, true, BarCoverPage);
    report().GetArea(17)->ForceNewPage = 1; // a trailer's flag no sheet offers
    struct Case {
        int barKey;
        const char* title;
        // An area sheet has three rows of its own and the 22 text rows, 25 together. A section
        // header adds two more and a section trailer one.
        int rows;
        // Wording beside the tick in row 3, the page flag; "N/A" marks the areas listed here that
        // do not offer it.
        const char* rowThree;
    };
    const Case cases[] = {
        {8, "Control Total Properties", 25, "No"},
        {6, "Detail Properties", 25, "N/A"},
        {2, "Report Header Properties", 25, "Yes"},
        {18, "Section Header 2 Properties", 27, "No"},
        {16, "Section Trailer 1 Properties", 26, "N/A"},
        {22, "Cover Page  Properties", 25, "N/A"},
    };
    for (const Case& c : cases) {
        CAreaPropertiesDlg dialog(w, *w.CaptionBar(c.barKey));
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(dialog.Grid->MaxRows(), c.rows) << c.title;
        EXPECT_EQ(checkText(*dialog.Grid, 3), QString::fromLatin1(c.rowThree)) << c.title;
        // OK with nothing edited must leave the areas alone. This is what the check on the
        // trailer's ForceNewPage after the loop depends on.
        dialog.OnOK();
    }
    EXPECT_EQ(report().GetArea(17)->ForceNewPage, 1);
    CAreaPropertiesDlg header(w, *w.CaptionBar(14));
    header.show();
    // Row 3 is ticked first, then row 27. The second tick takes the first one away, so a header
    // that must fit does not also force a new page.
    header.Grid->userClick(2, 3);
    header.Grid->userClick(2, 27);
    EXPECT_FALSE(ticked(*header.Grid, 3));
    kbtest::grabShot(header, QStringLiteral("area-properties"));
    header.OnOK();
    EXPECT_TRUE(report().GetArea(15)->HasFlag(FF_MustFit));
    EXPECT_EQ(report().GetArea(15)->ForceNewPage, 0);
}

// Opens a sheet, lets `change` work its grid, presses OK; returns the
// change mask.
using SheetRun = std::function<quint32(const std::function<void(kb::SpreadGrid&)>&)>;

// The 22 text rows read back alike on the report's sheet and an area's:
// one change in a row writes its own property and names it alone in the
// mask; a sheet left as it was writes nothing, whatever the values.
TEST_F(Sheets, EachTextRowWritesItsOwnPropertyBack)
{
    CWorkspaceWnd& w = workspace();
    // Builds a new sheet for every run, so its rows start from what the report holds at that
    // moment. The mask is read after OnOK, while the sheet still exists.
    const SheetRun reportSheet = [&](const auto& change) {
        CReportPropertiesDlg sheet(w);
        change(*sheet.Grid);
        sheet.OnOK();
        return sheet.ChangeMask;
    };
    // Returns a runner for one caption bar. barKey is captured by value because the parameter is
    // gone when the runner is called; the workspace is captured by reference and outlives it.
    const auto areaSheet = [&](int barKey) -> SheetRun {
        return [&, barKey](const auto& change) {
            CAreaPropertiesDlg sheet(w, *w.CaptionBar(barKey));
            change(*sheet.Grid);
            sheet.OnOK();
            return sheet.ChangeMask;
        };
    };
    // How a row is worked: a click on a tick, a choice from a list, typed text, or a click that
    // opens the colour dialog.
    enum How { Click, Pick, Type, Colour };
    struct Case {
        const char* row;
        How how;
        int entry; // Pick: the entry (-1: another face); Colour: the colour
        const char* typed;
        // Reads the property under test from TextProperties, the base that the report and the
        // areas share, so one table serves both sheets.
        std::function<QVariant(const TextProperties&)> value;
        QVariant expected; // none for a tick: its property turns over
        quint32 bit;
    };
    // The order is part of the data: a case's row is the sheet's first text row plus its index.
    // Decimals has index 17, so it is row 30 on the report's sheet and row 21 on Detail's.
    const Case cases[] = {
        {"Font Family", Pick, -1, "", [](const auto& t) { return QVariant(t.FontName); }, {}, AM_FontName},
        {"Font Color", Colour, 0x0000FF, "", [](const auto& t) { return QVariant(t.FontColor); }, 0x0000FF,
            AM_FontColor},
        {"Font Size", Type, 0, "14", [](const auto& t) { return QVariant(t.FontSize); }, 14, AM_FontSize},
        {"Font Weight", Pick, 6, "", [](const auto& t) { return QVariant(t.FontWeight); }, 700,
            AM_FontWeight},
        {"Resize", Click, 0, "", [](const auto& t) { return QVariant(t.ResizeWithFont); }, {},
            AM_ResizeWithFont},
        {"Italic", Click, 0, "", [](const auto& t) { return QVariant(t.FontItalic); }, {}, AM_FontItalic},
        {"Underline", Click, 0, "", [](const auto& t) { return QVariant(t.FontUnderline); }, {},
            AM_FontUnderline},
        {"Horizontal", Pick, 2, "", [](const auto& t) { return QVariant(t.HorizontalAlignment); },
            int(AlignRight), AM_HorizontalAlignment},
        {"Vertical", Pick, 2, "", [](const auto& t) { return QVariant(t.VerticalAlignment); }, 3,
            AM_VerticalAlignment},
        {"Text Format", Pick, 3, "", [](const auto& t) { return QVariant(t.TextFormat()); }, 3,
            AM_TextFormat},
        {"Leading", Type, 0, "3", [](const auto& t) { return QVariant(t.LineLeading); }, 3, AM_LineLeading},
        {"Comma Trim", Pick, 2, "", [](const auto& t) { return QVariant(t.CommaTrim); }, 2, AM_CommaTrim},
        {"Background Color", Colour, 0x00FFFF, "", [](const auto& t) { return QVariant(t.BackColor); },
            0x00FFFF, AM_BackColor},
        {"Background Style", Click, 0, "", [](const auto& t) { return QVariant(t.BackStyle); }, {},
            AM_BackStyle},
        {"Number Format", Pick, 4, "", [](const auto& t) { return QVariant(t.NumberFormat()); },
            int(NF_Fixed), AM_NumberFormat},
        {"Sign", Pick, 1, "", [](const auto& t) { return QVariant(t.SignFormat()); }, int(SF_Parentheses),
            AM_SignFormat},
        {"Show Zero Numbers", Click, 0, "", [](const auto& t) { return QVariant(t.SuppressZeroNumbers()); },
            {}, AM_SuppressZeroNumbers},
        {"Decimals", Type, 0, "4", [](const auto& t) { return QVariant(t.DecimalPlaces); }, 4,
            AM_DecimalPlaces},
        {"Negative Red", Click, 0, "", [](const auto& t) { return QVariant(t.NegativeRed()); }, {},
            AM_NegativeRed},
        {"Number Alignment", Pick, 1, "", [](const auto& t) { return QVariant(t.NumberAlignment()); },
            int(AlignRight), AM_NumberAlignment},
        {"Date Format", Pick, 2, "", [](const auto& t) { return QVariant(t.DateFormat); }, 2, AM_DateFormat},
        {"Zero Dates", Click, 0, "", [](const auto& t) { return QVariant(t.SuppressZeroDates()); }, {},
            AM_SuppressZeroDates},
    };
    // Pairs a runner with the properties it must write and the row where its text rows begin.
    // `properties` is a reference, so the checks see the live report or area.
    struct Sheet {
        const char* name;
        SheetRun run;
        TextProperties& properties;
        int first;
    };
    const Sheet sheets[] = {
        {"report", reportSheet, report(), 13},
        {"detail", areaSheet(6), *report().GetArea(AreaDetail), 4},
    };
    for (const Sheet& sheet : sheets) {
        // Odd values survive an OK that changed nothing: a weight with no
        // entry, a centred number alignment, no decimals.
        TextProperties& t = sheet.properties;
        t.FontWeight = 450;
        t.SetNumberAlignment(AlignCenter);
        t.DecimalPlaces = -1;
        t.SetFlag(FF_NegativeRed, true);
        // The flags are saved as one word, so the check after the untouched OK covers every
        // setting packed into them, including the centred alignment and the red negatives.
        const quint32 flags = t.FormatFlags;
        EXPECT_EQ(sheet.run([](kb::SpreadGrid&) {}), 0u) << sheet.name;
        EXPECT_EQ(t.FormatFlags, flags) << sheet.name;
        EXPECT_EQ(t.FontWeight, 450) << sheet.name;
        EXPECT_EQ(t.DecimalPlaces, -1) << sheet.name;
        // The values build up from case to case, as nothing is reset between them. A mask with
        // exactly one bit therefore also shows that the values written earlier were read back
        // unchanged.
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[i];
            const int row = sheet.first + i;
            // Read before the sheet runs, because OK writes into the same object and a tick is
            // judged by having turned over.
            const QVariant before = c.value(t);
            QVariant expected = c.expected;
            kbtest::DialogScript script;
            const quint32 mask = sheet.run([&](kb::SpreadGrid& grid) {
                switch (c.how) {
                case Click:
                    grid.userClick(2, row);
                    break;
                case Type:
                    grid.userSetText(2, row, QString::fromLatin1(c.typed));
                    break;
                case Colour:
                    // The colour dialog's answer has to be waiting before the click, since the
                    // click opens the dialog.
                    script.color(QString(), c.entry);
                    grid.userClick(2, row);
                    break;
                case Pick: {
                    int entry = c.entry;
                    // The installed faces differ between machines, so the case takes the first one
                    // in the tab-separated list that is not the current font. If there were no
                    // other, faces.value would give an empty string instead of reading past the
                    // end.
                    if (entry < 0) {
                        grid.setCol(2);
                        grid.setRow(row);
                        const QStringList faces = grid.TypeComboBoxList().split(u'\t');
                        entry = int(std::find_if(faces.begin(), faces.end(), [&](const QString& f) {
                            return f != t.FontName;
                        }) - faces.begin());
                        expected = faces.value(entry);
                    }
                    grid.userSelectEntry(2, row, entry);
                    break;
                }
                }
            });
            if (c.how == Click)
                expected = !before.toBool();
            // Values are compared as text, so a size typed as 14 matches whichever number type the
            // property has. Ticks go through bool first, which makes any non-zero value count as
            // 1.
            const auto shown = [&](const QVariant& v) {
                return c.how == Click ? QString::number(v.toBool()) : v.toString();
            };
            EXPECT_EQ(shown(c.value(t)), shown(expected)) << sheet.name << ' ' << c.row;
            // The mask must equal the case's bit, not merely contain it, so a row that also
            // reported a neighbour's property would fail here.
            EXPECT_EQ(mask, c.bit) << sheet.name << ' ' << c.row;
        }
    }
    // A cover page's sheet does not offer the number rows: what they hold
    // stays.
    w.InsertPage(12, true, BarCoverPage);
    // Looks for the cover page's bar by trying keys upwards. Keys without a bar are skipped by the
    // null test, and the bound of 40 ends the test instead of looping for ever if no cover is
    // found.
    int coverKey = 0;
    while (!w.CaptionBar(coverKey) || w.CaptionBar(coverKey)->BarKind != BarCoverPage)
        ASSERT_LT(++coverKey, 40);
    CReportArea& cover = *report().GetArea(w.CaptionBar(coverKey)->AreaType);
    // These settings give the clicks below something to disturb: the sign format and red flag in
    // FormatFlags, three decimals and a background style of 0.
    cover.SetFlag(FF_NegativeRed, true);
    cover.SetSignFormat(SF_MinusSuffix);
    cover.DecimalPlaces = 3;
    cover.BackStyle = 0;
    const quint32 flags = cover.FormatFlags;
    EXPECT_EQ(areaSheet(coverKey)([](kb::SpreadGrid& grid) {
        // Counting from row 4, row 17 is Background Style (4 + 13) and rows 19 to 23 run from Sign
        // to Number Alignment. On a cover page clicking them must neither change a value nor set a
        // bit.
        for (int row : {17, 19, 20, 21, 22, 23})
            grid.userClick(2, row);
    }),
        0u);
    EXPECT_EQ(cover.FormatFlags, flags);
    EXPECT_EQ(cover.DecimalPlaces, 3);
    EXPECT_EQ(cover.BackStyle, 0);
}

TEST_F(Sheets, AFontColourChangeReachesTheAreasTexts)
{
    // A line with a colour of its own. It must keep 0x00FF00 when the area's new font colour is
    // passed on to the other objects.
    place(AreaDetail, {10, 40, 60, 41}, KindLine).FontColor = 0x00FF00;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("CAreaPropertiesDlg"), [](QWidget* form) {
        auto& sheet = *static_cast<CAreaPropertiesDlg*>(form);
        // Row 5 is Font Color, the second text row of an area's sheet. The click opens the colour
        // dialog, which is answered by the script.color call made before the command runs.
        sheet.Grid->userClick(2, 5);
        sheet.OnOK();
        EXPECT_EQ(sheet.ChangeMask, 0x2u);
    });
    script.color(QString(), 0x0000FF);
    workspace().OpenAreaProperties(6);
    const auto& objects = report().GetArea(AreaDetail)->Objects;
    for (const auto& o : objects)
        EXPECT_EQ(o->FontColor, o->IsLine() ? 0x00FF00u : 0x0000FFu) << o->Text.toStdString();
    EXPECT_TRUE(report().IsModified());
}

// Every Page alone changed (it has no bit in the mask) still leaves its
// undo step; a cancelled sheet leaves none.
TEST_F(Sheets, APageFlagAloneKeepsItsUndoStep)
{
    // The count is taken before the first sheet, so the later checks tell one added step from
    // none.
    const size_t undo = workspace().UndoList.size();
    const int every = report().GetArea(AreaPageFooter)->EveryPage;
    areaProperties(10, [](CAreaPropertiesDlg& sheet) {
        // On the page footer's sheet row 3 turns EveryPage over. The mask stays 0, so the undo
        // step cannot be judged by the mask alone.
        sheet.Grid->userClick(2, 3);
        sheet.OnOK();
        EXPECT_EQ(sheet.ChangeMask, 0u);
    });
    EXPECT_NE(report().GetArea(AreaPageFooter)->EveryPage, every);
    EXPECT_EQ(workspace().UndoList.size(), undo + 1);
    // The count is still one above the start: the step from the accepted sheet stays and the
    // rejected sheet adds none.
    areaProperties(10, [](CAreaPropertiesDlg& sheet) { sheet.reject(); });
    EXPECT_EQ(workspace().UndoList.size(), undo + 1);
}

TEST_F(Sheets, AShrinkThroughObjectsIsRefusedAndTheRestStillApplies)
{
    const int height = area(AreaDetail).height();
    kbtest::DialogScript script;
    script.modal(QStringLiteral("CAreaPropertiesDlg"), [](QWidget* form) {
        auto& sheet = *static_cast<CAreaPropertiesDlg*>(form);
        // Both sizes are too small for what Detail holds, and each refusal has its own message.
        // Row 9 is Italic (4 + 5), an edit unrelated to the size that OK must still carry out.
        sheet.Grid->userSetText(2, 2, QStringLiteral("0.05"));
        sheet.Grid->userSetText(2, 1, QStringLiteral("0.5"));
        sheet.Grid->userClick(2, 9); // italic
        sheet.OnOK();
    });
    script.msgBox(QStringLiteral("Resizing obstructed by an object"));
    script.msgBox(QStringLiteral("An object in this or another report area\nis wider than the requested area width."));
    workspace().OpenAreaProperties(6);
    EXPECT_EQ(area(AreaDetail).height(), height);
    // The area keeps its width despite the 0.5 typed, while the italic reaches both the area and
    // its first object.
    EXPECT_EQ(area(AreaDetail).width(), 768);
    EXPECT_EQ(report().GetArea(AreaDetail)->FontItalic, 1);
    EXPECT_EQ(report().GetArea(AreaDetail)->Objects.front()->FontItalic, 1);
    // A height of 0 empties an area that has no objects.
    script.modal(QStringLiteral("CAreaPropertiesDlg"), [](QWidget* form) {
        auto& sheet = *static_cast<CAreaPropertiesDlg*>(form);
        sheet.Grid->userSetText(2, 2, QStringLiteral("0"));
        sheet.OnOK();
    });
    workspace().OpenAreaProperties(8);
    EXPECT_EQ(area(AreaControlTotal).height(), 0);
}

TEST_F(Sheets, NewObjectsTakeTheirAreasRules)
{
    CWorkspaceWnd& w = workspace();
    {
        CNewObjectDlg pageHeader(*w.CaptionBar(4), w, 5);
        // A page header takes no data elements: the list is disabled, and so is the Database Image
        // button (1224), which needs one to be picked.
        EXPECT_FALSE(pageHeader.DataElements->isEnabled());
        EXPECT_FALSE(pageHeader.Buttons[1224]->isEnabled());
        EXPECT_FALSE(pageHeader.Buttons[1209]->isEnabled());
    }
    // A numeric field in the Control Total area sums and shows its break.
    {
        const jet::DatabasePtr db = open();
        // The table matches the field set up next, Dues.Amount. The connection is closed again
        // before the dialog is built.
        db->Execute(QStringLiteral("CREATE TABLE Dues (Member TEXT(20), Amount CURRENCY)"));
        db->Close();
    }
    auto amount = std::make_unique<CReportObject>(KindField, QStringLiteral("Amount"));
    amount->FieldName = QStringLiteral("Dues.Amount");
    amount->FieldType = 5;
    // SourceFields takes over ownership, so `amount` is empty from here on. As the last field
    // added, it is the one picked below with count() - 1.
    w.SourceFields.push_back(std::move(amount));
    CNewObjectDlg total(*w.CaptionBar(8), w, 5);
    total.show();
    kbtest::grabShot(total, QStringLiteral("new-object"));
    total.DataElements->setCurrentRow(total.DataElements->count() - 1);
    total.OnDataElement();
    total.OnOK();
    // Stops the test if nothing was made, since the checks below go through Created.
    ASSERT_TRUE(total.Created);
    EXPECT_TRUE(total.Created->HasFlag(FF_TotalSum));
    EXPECT_TRUE(total.Created->HasFlag(FF_ShowBreakField));
    EXPECT_EQ(total.Created->Text, QStringLiteral("Amount"));
    // Database Image arms for the next data element only.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Now select a data element"));
    CNewObjectDlg detail(*w.CaptionBar(6), w, 5);
    detail.Buttons[1224]->click();
    // The first pick uses up the image choice. The second is therefore an ordinary field, and that
    // is what OK creates.
    detail.DataElements->setCurrentRow(0);
    detail.OnDataElement();
    detail.DataElements->setCurrentRow(1);
    detail.OnDataElement();
    detail.OnOK();
    EXPECT_EQ(detail.Created->Kind, int(KindField));
    // A typed text counts the line feeds before its last character.
    struct Case {
        const char* text;
        int lines, length;
    };
    // "Harbour\n" has its line feed at the very end, so both counts are 0. The second text has two
    // feeds before its last character, and 5 is the length of "cdef" with its feed. For "x", -1
    // marks that no object is expected.
    for (const Case& c : {Case{"Harbour\n", 0, 0}, Case{"ab\ncdef\nxy\n", 2, 5}, Case{"x", -1, -1}}) {
        CNewObjectDlg typed(*w.CaptionBar(4), w, 5);
        // Setting the choice and the text directly stands in for pressing button 1169 and typing
        // in the text dialog, the route taken in the next test.
        typed.Choice = 1169;
        typed.TypedText = QString::fromLatin1(c.text);
        typed.OnOK();
        if (c.lines < 0) {
            EXPECT_FALSE(typed.Created); // too short: nothing made
            continue;
        }
        ASSERT_TRUE(typed.Created);
        EXPECT_EQ(typed.Created->LineCount, c.lines) << c.text;
        EXPECT_EQ(typed.Created->TextLength, c.length) << c.text;
    }
}

TEST_F(Sheets, ANewTextObjectThroughItsMenuCommand)
{
    kbtest::DialogScript script;
    script.modal(QStringLiteral("CNewObjectDlg"), [](QWidget* form) {
        // Pressing this button opens the text dialog from within the first one, so both handlers
        // have to be registered before the command is sent.
        static_cast<CNewObjectDlg*>(form)->Buttons[1169]->click();
    });
    script.modal(QStringLiteral("CModifyTextDlg"), [](QWidget* form) {
        auto* text = static_cast<CModifyTextDlg*>(form);
        EXPECT_EQ(text->windowTitle(), QStringLiteral("Create a new text object."));
        text->Edit->setPlainText(QStringLiteral("Harbour"));
        text->OnOK();
    });
    workspace().CaptionBar(4)->OnCommand(ID_AREA_NEW_OBJECT);
    const auto& objects = report().GetArea(AreaPageHeader)->Objects;
    ASSERT_EQ(objects.size(), 1u);
    // The dialog adds a closing line feed to the stored text, and the editor takes it off again
    // when the text is reopened below.
    EXPECT_EQ(objects[0]->Text, QStringLiteral("Harbour\n"));
    // The area must reach at least 5 units below the new object's bottom edge.
    EXPECT_GE(area(AreaPageHeader).height(), objects[0]->Rect.bottom + 5);
    // Emptying a text asks for the Delete key instead.
    script.msgBox(QStringLiteral("Delete text objects by selecting them"));
    CModifyTextDlg edit(objects[0]->Text);
    EXPECT_EQ(edit.Edit->toPlainText(), QStringLiteral("Harbour"));
    edit.Edit->clear();
    edit.OnOK();
    // An emptied text ends with a result of its own, 2, which is neither QDialog's Accepted (1)
    // nor Rejected (0).
    EXPECT_EQ(edit.result(), 2);
}

TEST_F(Sheets, PageOverflowOffersTheChoiceThatCanWork)
{
    CPageOverflowDlg fits(true);
    // The dialog has to be shown first: children of a hidden dialog report themselves as not
    // visible, and the check on WrapLandscape would then pass for the wrong reason.
    fits.show();
    EXPECT_FALSE(fits.WrapLandscape->isVisible());
    // Nothing is chosen at the start, so OK stays disabled until an option is clicked. The
    // dialog's result is then the chosen option itself.
    EXPECT_FALSE(fits.OKButton->isEnabled());
    fits.Landscape->click();
    EXPECT_TRUE(fits.OKButton->isEnabled());
    kbtest::grabShot(fits, QStringLiteral("page-overflow"));
    EXPECT_EQ(kbtest::layoutFaults(fits), QStringList());
    fits.OKButton->click();
    EXPECT_EQ(fits.result(), int(OverflowLandscape));
}

// Needs no report or fixture, as GetPaperSize is called on the class itself.
TEST(PaperSize, TheTableGivesDeviceUnitsInEitherOrientation)
{
    struct Case {
        int code, orientation, dpi, width, height;
    };
    // Sizes come out as inches times dpi: letter at 300 dpi is 8.5 x 300 = 2550 by 11 x 300 =
    // 3300. Orientation 2 swaps the sides, so the last entry, 3 by 5 inches at 100 dpi, gives 500
    // by 300.
    const Case cases[] = {
        {9, 2, 600, 7128, 5040}, // A4 landscape
        {1, 1, 300, 2550, 3300}, // letter
        {999, 1, 100, 850, 1100}, // not listed: letter
        {5, 1, 100, 850, 1400},
        {261, 2, 100, 500, 300},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        CWorkspaceWnd::GetPaperSize(c.code, c.orientation, c.dpi, c.dpi, w, h);
        EXPECT_EQ(w, c.width) << c.code;
        EXPECT_EQ(h, c.height) << c.code;
    }
}

TEST_F(Sheets, PrintSetupFollowsTheReportAndCancelForgetsThePrinter)
{
    CWorkspaceWnd& w = workspace();
    // The flags are set on the report before the command, and the chosen printer's page layout
    // must then come out as landscape.
    report().SetFlag(FF_Landscape, true);
    report().SetFlag(FF_Duplex, true);
    kbtest::DialogScript script;
    // The printer dialog is answered in advance because the command opens it and waits. After
    // acceptance the workspace holds on to both the dialog and the printer context.
    script.printer(QString());
    w.OnCommand(ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(w.PrintSetupDialog);
    ASSERT_TRUE(w.PrinterDC);
    EXPECT_EQ(w.PrintSetupDialog->Flags & kb::cdlPDPrintSetup, int(kb::cdlPDPrintSetup));
    EXPECT_EQ(script.seen().back().title, QStringLiteral("Print Setup"));
    EXPECT_FALSE(w.PrintSetupDialog->PrinterDefault); // the program's printer stays as it was
    EXPECT_EQ(w.PrintSetupDialog->printer().pageLayout().orientation(), QPageLayout::Landscape);
    // The second run is cancelled while a printer from the first is still held. Both the dialog
    // and the context are dropped, so the earlier choice does not remain.
    script.cancel(QString());
    w.OnCommand(ID_FILE_PRINT_SETUP);
    EXPECT_FALSE(w.PrintSetupDialog);
    EXPECT_FALSE(w.PrinterDC);
}

} // namespace
