// The roster printer's option controls: editing the row definitions, the
// page-options reset, the date menu, the font, the name formats, page
// numbers, column positions and text position, column count, paper size,
// and the organization options. Each change draws the current page again or
// starts the report again at page 1.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "core/OrgSetup.h"
#include "core/ProgramPaths.h"
#include "platform/Error.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

namespace kb {

namespace {

// The settings section in which the font and the two name formats are kept between runs.
const QString Startup = QStringLiteral("Startup");

} // namespace

// Returns a pointer to the member itself, so callers edit the definition in place. The list kinds
// have a single row and ignore CurrentRow; the organization table and the officer listing have
// none and give nullptr, which callers must test.
QString* PrintRoster::CurrentDefinition()
{
    if (ReportKind[KindRosterTable])
        return &TableRows[CurrentRow];
    if (ReportKind[KindLabel])
        return &LabelRows[CurrentRow];
    if (ReportKind[KindRosterList] || ReportKind[KindOrgList])
        return &ListRow;
    return nullptr;
}

// Appends one item to the row as a quoted value followed by a comma. Format 4 adds "4", and the
// free text Dear adds "~!Dear", where the ~! prefix marks literal text. cmdUndo_Click depends on
// this exact form.
void PrintRoster::cmdAdd_Click()
{
    QString value;
    switch (ContentKind) {
    case 0:
        value = QString::number(Combo2->currentIndex());
        break;
    case 1:
        value = QStringLiteral("A");
        break;
    case 2:
        value = QStringLiteral("S");
        break;
    case 3:
        value = Combo6->currentText();
        break;
    default:
        value = QStringLiteral("~!") + txtItem->text();
        break;
    }
    if (QString* definition = CurrentDefinition())
        *definition += QLatin1Char('"') + value + QStringLiteral("\",");
    ShowPage1();
}

// Removes the last item of the current row. With "A","12", the first cut leaves "A"," and the loop
// then drops the stray quote, ending at "A",
void PrintRoster::cmdUndo_Click()
{
    QString* definition = CurrentDefinition();
    if (!definition || definition->isEmpty())
        return;
    QString d = *definition;
    // Four characters are the shortest item, such as "A", with its comma. Cutting them first takes
    // away the item's own ending, at which the loop would otherwise stop at once.
    d.chop(4);
    while (!d.isEmpty() && !d.endsWith(QStringLiteral("\",")))
        d.chop(1);
    *definition = d;
    // In a list each item is a column, so its header goes as well. With a maximum of 3,
    // ColumnHeads[2] is cleared and the maximum becomes 2; it does not go below 1.
    if (ReportKind[KindRosterList] || ReportKind[KindOrgList]) {
        const int top = UpDown6->maximum();
        ColumnHeads[std::max(0, top - 1)].clear();
        if (top > 1)
            UpDown6->setMaximum(top - 1);
    }
    ShowPage1();
}

// Empties only the current row; a list's notes and column headers stay.
void PrintRoster::cmdClear_Click()
{
    if (QString* definition = CurrentDefinition())
        definition->clear();
    ShowPage1();
}

// Empties all rows of the current kind. The rows of the other kinds are kept, except ListRow,
// which is cleared whatever the kind.
void PrintRoster::cmdClearall_Click()
{
    for (int r = 1; r <= 6; ++r) {
        if (ReportKind[KindRosterTable])
            TableRows[r].clear();
        else if (ReportKind[KindLabel])
            LabelRows[r].clear();
    }
    if (ReportKind[KindLabel])
        chkBarcode->setChecked(false);
    if (ReportKind[KindRosterList] || ReportKind[KindOrgList])
        ClearFrame8();
    ListRow.clear();
    ShowPage1();
}

// Empties the list's notes and column headers with ControlsBusy held, so handlers that test it
// stay quiet. ListRow is not touched, so callers clear or refill it themselves.
void PrintRoster::ClearFrame8()
{
    FlagScope busy(ControlsBusy);
    ColumnHeads.fill(QString());
    for (QCheckBox* box :
        {chkColHead, chkColH_B, chkColH_UL, chkListNoteUp, chkLNUbold, chkLNUbig, chkListNoteDn, chkLNDbold})
        box->setChecked(false);
    txtListNoteUp->clear();
    txtListNoteDn->clear();
    txtColHead->clear();
}

// Starts over: the page options, rows and notes emptied; the font, paper,
// columns, positions, text position, name formats and kind stay.
void PrintRoster::cmdClearPage_Click()
{
    FlagScope busy(ControlsBusy);
    // Index -1 means no entry at all, so SelectedLayout then finds nothing to apply or delete.
    skipErrors([&] { Combo1->setCurrentIndex(-1); });
    for (QCheckBox* box : {CKHeader, chkHeadLine, ckHeadBold, chkHLF, CKHeadUnder, CKalpha, CKFooter, chkFootLine,
             CKdate, CKPageNo, chkClean, chkBarcode, chkSS, chkSquadonly, chkColSep})
        box->setChecked(false);
    HeaderBox->clear();
    FooterBox->clear();
    DateBox->clear();
    UpDown1->setValue(1);
    for (int i = 1; i <= 9; ++i)
        chkT3[i]->setChecked(false);
    for (QCheckBox* box : chkorg)
        box->setChecked(false);
    TableRows.fill(QString());
    LabelRows.fill(QString());
    ClearFrame8();
    ListRow.clear();
    txtItem->clear();
    LabelsAllFree();
    cmdRemnant->setText(QStringLiteral("Clear All"));
    PicPage().Cls();
    Picture1->PicPage->update();
    optLine[1]->setChecked(true);
    // An exclusive button group does not let its checked button be unticked, so exclusiveness is
    // lifted while the options are cleared and then put back.
    contentGroup_->setExclusive(false);
    for (QRadioButton* option : optContent)
        option->setChecked(false);
    contentGroup_->setExclusive(true);
    // These globals hold the texts that FooterBox_LostFocus and HeaderBox_LostFocus copied from
    // the boxes, so they are emptied along with them.
    gPrintFooter.clear();
    gRosterHeader.clear();
}

// Gives one caption per format, in the order of the list. In an English locale 4 July 2024 begins
// "7/4/24", "07/04/24", "07/04/2024"; month and day names follow the user's locale.
QStringList PrintRoster::DateMenuCaptions(const QDate& day)
{
    static const QStringList formats = {QStringLiteral("M/d/yy"), QStringLiteral("MM/dd/yy"),
        QStringLiteral("MM/dd/yyyy"), QStringLiteral("MMMM dd, yyyy"), QStringLiteral("dd-MMM-yyyy"),
        QStringLiteral("d-MMM-yy"), QStringLiteral("MMMM yy"), QStringLiteral("MMMM yyyy"),
        QStringLiteral("dddd, MMMM d yyyy"), QStringLiteral("yyyy")};
    QStringList captions;
    for (const QString& format : formats)
        captions << QLocale().toString(day, format);
    return captions;
}

void PrintRoster::cmdToday_Click()
{
    const QStringList captions = DateMenuCaptions(QDate::currentDate());
    // The captions are renewed at each click so that they show the current date. Entries and
    // captions are paired by position, and the shorter list sets the limit.
    const QList<QAction*> entries = MnuAnchor->actions();
    for (int i = 0; i < entries.size() && i < captions.size(); ++i)
        entries[i]->setText(captions[i]);
    const QPoint below = cmdToday->mapTo(this, QPoint(0, cmdToday->height() + toPixelsY(10)));
    MnuAnchor->popup(mapToGlobal(below));
}

// The menu numbers its entries from 1 and the action list from 0, so Index 1 takes entries[0]. The
// caption is copied as shown, hence the date box holds plain text.
void PrintRoster::MnuDate_Click(int Index)
{
    const QList<QAction*> entries = MnuAnchor->actions();
    if (Index < 1 || Index > entries.size())
        return;
    DateBox->setText(entries[Index - 1]->text());
    RepaintPage();
}

void PrintRoster::cmdFont_Click()
{
    FontDialog dialog;
    // cdlCFLimitSize makes the dialog keep to the sizes 6 to 24 set in Min and Max.
    dialog.Flags = cdlCFPrinterFonts | cdlCFLimitSize;
    dialog.Min = 6;
    dialog.Max = 24;
    dialog.FontName = PageFontName;
    dialog.FontSize = double(PageFontSize);
    dialog.FontBold = PageFontBold;
    dialog.FontItalic = PageFontItalic;
    // When the dialog is cancelled, neither the page font nor the saved settings change.
    if (!dialog.ShowFont())
        return;
    PageFontName = dialog.FontName;
    PageFontBold = dialog.FontBold;
    PageFontItalic = dialog.FontItalic;
    // Page font sizes are whole numbers, so the dialog's value is rounded: 11.25 becomes 11 and
    // 10.5 becomes 11.
    PageFontSize = std::lround(dialog.FontSize);
    showFont();
    SaveSetting(gAppName, Startup, QStringLiteral("Fname"), PageFontName);
    SaveSetting(gAppName, Startup, QStringLiteral("Fsize"), QString::number(PageFontSize));
    SaveSetting(gAppName, Startup, QStringLiteral("Fbold"), PageFontBold ? QStringLiteral("True") : QStringLiteral("False"));
    SaveSetting(
        gAppName, Startup, QStringLiteral("Fital"), PageFontItalic ? QStringLiteral("True") : QStringLiteral("False"));
    RepaintPage();
}

// An entry's position is its format number. It is saved as a setting, written into row definitions
// by cmdAdd_Click and stored in layouts as ComboOrg, so a new format can only go at the end
// without changing what is already stored.
void PrintRoster::LoadCombo2()
{
    static const QStringList formats = {QStringLiteral("Last, First"), QStringLiteral("First Last"),
        QStringLiteral("Last, First, Grade Rank"), QStringLiteral("First Last, Grade Rank"),
        QStringLiteral("Last, First, Grade"), QStringLiteral("First Last, Grade"), QStringLiteral("Rank Last, First"),
        QStringLiteral("Rank First Last"), QStringLiteral("Rank Last, First, Grade"),
        QStringLiteral("Rank First Last, Grade"), QStringLiteral("User Field Format")};
    // Filling the combos changes their current entry; with the flag held, Combo2_Click and
    // Combo3_Click return before they save format 0 over the user's choice.
    FlagScope busy(ControlsBusy);
    for (DropDownCombo* combo : {Combo2, Combo3}) {
        combo->clear();
        combo->addItems(formats);
        combo->setCurrentIndex(0);
    }
}

void PrintRoster::Combo2_Click()
{
    if (ControlsBusy)
        return;
    GetUserField(2);
    LastNameFormat = Combo2->currentIndex();
    SaveSetting(gAppName, Startup, QStringLiteral("NameFormat"), QString::number(LastNameFormat));
    RepaintPage();
}

void PrintRoster::Combo3_Click()
{
    if (ControlsBusy)
        return;
    GetUserField(3);
    LastOrgFormat = Combo3->currentIndex();
    SaveSetting(gAppName, Startup, QStringLiteral("OrgFormat"), QString::number(LastOrgFormat));
    // The organization arrays depend on the name format, so they are rebuilt before the page is
    // drawn again.
    MakeOrgArrays();
    RepaintPage();
}

void PrintRoster::CKPageNo_Click()
{
    const bool on = CKPageNo->isChecked();
    UpDown1->setEnabled(on);
    Label1->setEnabled(on);
    // Turning page numbers off also puts the starting number back to 1, so an old start does not
    // return when they are turned on again.
    if (!on)
        UpDown1->setValue(1);
    RepaintPage();
}

void PrintRoster::UpDown1_Change()
{
    // The label follows the value even when the program sets it; only the button caption and the
    // new start of the report are held back by ControlsBusy.
    Label1->setText(QString::number(UpDown1->value()));
    if (ControlsBusy)
        return;
    cmdP1->setText(QStringLiteral("Pg. ") + QString::number(UpDown1->value()));
    ShowPage1();
}

// The bars count in twentieths of an inch: 30 shows as 1.5, and 40 shows as 2.0 because a whole
// number gets ".0" added. An Index other than 1 to 3 means HS_5.
void PrintRoster::HS_Change(int Index)
{
    QScrollBar* bar = Index == 1 ? HS_1 : Index == 2 ? HS_2 : Index == 3 ? HS_3 : HS_5;
    QLabel* label = Index == 1 ? Label5 : Index == 2 ? Label6 : Index == 3 ? Label7 : Label13;
    QString inches = QString::number(bar->value() / 20.0);
    if (!inches.contains(QLatin1Char('.')))
        inches += QStringLiteral(".0");
    label->setText(inches);
    // Positions the program sets itself (defaults, text position) keep the
    // centred ones as they were.
    if (Index <= 3 && optextpo[1]->isChecked() && !ControlsBusy)
        CenteredTab[Index] = bar->value();
    RepaintPage();
}

// Each bar is set from its centred position, never from its present one, so repeated clicks do not
// add up. With a centred 30, option 1 gives 30 and the others 38, which is 0.4 inch more; the
// limit of 170 is 8.5 inches.
void PrintRoster::optextpo_Click(int Index)
{
    {
        // The flag keeps HS_Change from storing the shifted values as new centred positions.
        FlagScope busy(ControlsBusy);
        const int shift = Index == 1 ? 0 : 8;
        const auto set = [&](QScrollBar* bar, int column) { bar->setValue(std::min(170, CenteredTab[column] + shift)); };
        set(HS_1, 1);
        if (ColumnCount >= 2)
            set(HS_2, 2);
        if (ColumnCount == 3)
            set(HS_3, 3);
    }
    RepaintPage();
}

void PrintRoster::OPcols_Click(int Index)
{
    // The count is updated even when the program itself changes the option; the tabs, arrays and
    // redraw are then left to the caller that set ColumnsByProgram.
    ColumnCount = Index + 1;
    if (ColumnsByProgram)
        return;
    {
        FlagScope busy(ControlsBusy);
        SetDefaultTabs();
        if (ReportKind[KindOrgTable])
            MakeOrgArrays();
        if (ReportKind[KindK622])
            MakeK622Table();
    }
    ShowPage1();
}

// Changes which columns and orientation are allowed, then recounts the pages of the current kind,
// sets the default tabs and starts at page 1. During loading it does nothing, and GetPageLayout
// sets the paper options itself.
void PrintRoster::optSize_Click(int Index)
{
    if (ControlsBusy)
        return;
    const bool list = ReportKind[KindRosterList] || ReportKind[KindOrgList];
    if (Index == 0) {
        OPcols[2]->setEnabled(!list);
        chkLSP->setChecked(false);
        chkLSP->setEnabled(false);
    } else {
        // Moving from three columns to two runs with this flag set, so OPcols_Click only updates
        // ColumnCount and the report is not redrawn halfway through the change.
        ColumnsByProgram = true;
        if (OPcols[2]->isChecked())
            OPcols[1]->setChecked(true);
        OPcols[2]->setEnabled(false);
        chkLSP->setEnabled(true);
        ColumnsByProgram = false;
        if (ReportKind[KindK622])
            MakeK622Table();
    }
    // A different paper size changes how much fits on a page, so the page division is worked out
    // anew before the first page is shown.
    if (ReportKind[KindOrgTable])
        MakeOrgArrays();
    else if (list)
        CountPages();
    else if (ReportKind[KindK622])
        MakeK622Table();
    SetDefaultTabs();
    ShowPage1();
}

void PrintRoster::optContent_Click(int Index)
{
    ContentKind = Index;
    if (Index == 0)
        Combo2->setFocus();
    else if (Index == 3)
        Combo6->setFocus();
    else if (Index == 4)
        txtItem->setFocus();
}

void PrintRoster::optLine_Click(int Index)
{
    // CurrentDefinition uses this number to pick the row that Add, Undo and Clear work on.
    CurrentRow = Index;
}

void PrintRoster::chkOrg_Click()
{
    if (ControlsBusy)
        return;
    MakeOrgArrays();
    ShowPage1();
}

void PrintRoster::cmdOrgCheck_Click()
{
    OrgAllChecked = !OrgAllChecked;
    cmdOrgCheck->setText(OrgAllChecked ? QStringLiteral("Uncheck All") : QStringLiteral("Check All"));
    {
        // The flag stops chkOrg_Click for each of the nine boxes, so the arrays are rebuilt once
        // below and not nine times.
        FlagScope busy(ControlsBusy);
        for (int i = 1; i <= 9; ++i)
            chkT3[i]->setChecked(OrgAllChecked);
    }
    MakeOrgArrays();
    ShowPage1();
}

void PrintRoster::cmdOrgOpt_Click()
{
    // The dialog runs with SavedListSource in gFormResult. The previous value is kept and put back
    // once the modal dialog closes, so the report continues with its own source.
    const QString listSource = gFormResult;
    gFormResult = SavedListSource;
    {
        OrgSetup options(this);
        showModal(&options);
    }
    gFormResult = listSource;
    PrintOptions();
}

void PrintRoster::UpDown6_Change()
{
    // The counter starts at 1 and the array at 0, so column 1 shows ColumnHeads[0].
    txtColHead->setText(ColumnHeads[UpDown6->value() - 1]);
}

void PrintRoster::txtColHead_LostFocus()
{
    // The text is stored when the field loses focus, under the column the counter shows at that
    // moment. The page is drawn again only if column headers are printed.
    ColumnHeads[UpDown6->value() - 1] = txtColHead->text();
    if (chkColHead->isChecked())
        RepaintPage();
}

void PrintRoster::HeaderBox_LostFocus()
{
    // Rosters and labels share one header text and the other kinds another, so a header typed for
    // one group does not replace that of the other.
    if (ReportKind[KindRosterTable] || ReportKind[KindLabel])
        gRosterHeader = HeaderBox->text();
    else
        gOrgPrintHeader = HeaderBox->text();
    RepaintPage();
}

void PrintRoster::FooterBox_LostFocus()
{
    gPrintFooter = FooterBox->text();
    RepaintPage();
}

} // namespace kb
