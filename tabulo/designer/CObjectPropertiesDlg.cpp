// The object property sheet (see CObjectPropertiesDlg.h). Rows 1 to 14 are
// every object's; row 15 is the kind's own (a text, zero suppression or
// comma trim), 16 the ordinal suffix, 17 the break choice of section and
// control-total areas, and the number, text or date format rows follow the
// last row shown.
#include "tabulo/designer/CObjectPropertiesDlg.h"

#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/designer/CModifyTextDlg.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/print/CPropertyPreviewDlg.h"
#include "tabulo/report/CReport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <cmath>

namespace tabulo {

namespace {

// Shows one report object's properties as numbered grid rows and writes the edited rows back to
// it. The constructor first plans which optional rows the object gets and then fills them; the
// same plan later tells WriteRows which rows it may read. Colours, transparency and character set
// are held in working members until WriteRows copies them to the object. WriteRows runs on OK, and
// also after each edit while the preview is open, so the preview can draw from the object itself.
// Constant text is the exception: its own editor changes the object at once.
const QString Yes = QStringLiteral("Yes"), No = QStringLiteral("No");
const QString OpaqueText = QStringLiteral("Opaque"), TransparentText = QStringLiteral("Transparent");
const QString BreakFieldEntries = QStringLiteral("No\tYes - Show\tYes - Don't Show");
const QString BreakActionEntries = QStringLiteral("Sum\tCount");
// Entries are separated by tabs. fill counts the tabs to learn how many entries a list has.
const QString PlainAlignmentEntries = QStringLiteral("Left\tCenter\tRight");

// These numbers address grid rows directly, so their order must match the captions built in fill.
// The rows up to RowCompress are there for every object, which keeps the later numbers fixed.
enum Rows {
    RowFace = 1,
    RowFontColor,
    RowSize,
    RowResize,
    RowWeight,
    RowItalic,
    RowUnderline,
    RowBackColor,
    RowBackStyle,
    RowHorizontal,
    RowVertical,
    RowLeading,
    RowSpacing,
    RowCompress,
    RowData,
    RowOrdinal,
    RowBreak,
};

// The number rows, from the first field-specific row.
enum NumberRows { NumFormat, NumSign, NumDecimals, NumRed, NumAlignment, NumShowZero };

} // namespace

// The group test comes first, so the head of a group is captioned as linked objects whatever its
// own kind. Kinds not listed get the bare prefix.
QString ObjectSheetCaption(const CReportObject& o)
{
    QString caption = QStringLiteral("Properties - ");
    if (o.IsGroupHead())
        return caption + QStringLiteral("Linked Objects");
    switch (o.Kind) {
    case KindField:
        return caption + QStringLiteral("Field: ") + o.FieldName;
    case KindPagination:
        return caption + QStringLiteral("Pagination Run Time Variable");
    case KindDateTime:
        return caption + QStringLiteral("Date/Time Run Time Variable");
    case KindTime:
        return caption + QStringLiteral("Time Run Time Variable");
    case KindConstantText:
        return caption + QStringLiteral("Constant Text");
    case KindReportTitle:
        return caption + QStringLiteral("Report Title: ") + o.FieldName;
    case KindDatabaseNameSuffix:
        return caption + QStringLiteral("Run time Variable");
    case KindSectionTrailerCounter:
        return caption + QStringLiteral("Section Trailer Counter");
    default:
        return caption;
    }
}

// The workspace must have a current report, and the object must outlive the sheet, since both are
// held by reference. planRows has to run before fill, which reads the plan. The grid's signals are
// connected last, so filling the cells does not set off the edit handlers.
CObjectPropertiesDlg::CObjectPropertiesDlg(
    CDesignerWorkspace& workspace, CReportObject& object, int areaType, QWidget* parent)
    : QDialog(parent)
    , Grid(new kb::SpreadGrid(this))
    , PreviewButton(new QPushButton(QStringLiteral("Preview"), this))
    , workspace_(workspace)
    , report_(*workspace.CurrentReport)
    , object_(object)
    , areaType_(areaType)
    , sheet_(*Grid)
{
    setObjectName(QStringLiteral("CObjectPropertiesDlg"));
    setWindowTitle(ObjectSheetCaption(object));
    QDialogButtonBox* buttons = PropertyGrid::LayOut(*this, *Grid);
    buttons->addButton(PreviewButton, QDialogButtonBox::ActionRole);
    planRows();
    fill();
    connect(buttons, &QDialogButtonBox::accepted, this, &CObjectPropertiesDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CObjectPropertiesDlg::OnCancel);
    connect(PreviewButton, &QPushButton::clicked, this, &CObjectPropertiesDlg::OnPreview);
    connect(Grid, &kb::SpreadGrid::ButtonClicked, this, &CObjectPropertiesDlg::OnButtonClicked);
    connect(Grid, &kb::SpreadGrid::CellClick, this, &CObjectPropertiesDlg::OnCellClick);
    connect(Grid, &kb::SpreadGrid::ComboSelChange, this, &CObjectPropertiesDlg::OnComboSelChange);
    connect(Grid, &kb::SpreadGrid::Change, this, &CObjectPropertiesDlg::OnChange);
}

// The preview is deleted here, while the sheet's members still exist, rather than later among the
// child widgets. Deleting null does nothing, so a sheet that never opened one needs no test.
CObjectPropertiesDlg::~CObjectPropertiesDlg()
{
    delete Preview.data();
}

// Closing through reject leaves 0, which is turned into 2, so callers see the same value as from
// OnCancel.
int CObjectPropertiesDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

bool CObjectPropertiesDlg::isGroup() const
{
    return object_.IsGroupHead();
}

bool CObjectPropertiesDlg::isFieldLike() const
{
    return isGroup() || object_.Kind == KindField || object_.IsCounter();
}

// A group never counts as numeric, even when its head is a numeric field, so it gets the text
// format row instead of the six number rows.
bool CObjectPropertiesDlg::isNumeric() const
{
    return !isGroup() && (object_.IsCounter() || (object_.Kind == KindField && object_.IsNumericField()));
}

// Both fill and WriteRows ask this, so the flag is written only when the row was offered as a tick
// box and not marked as not applicable.
bool CObjectPropertiesDlg::compressApplies() const
{
    return !isGroup() && object_.Kind == KindField && object_.IsTextField() && areaType_ == AreaDetail
        && !report_.RulesOutCompress();
}

// Decides rows 15 and up from the object's kind and area. The group test leads each chain, so a
// group whose head is a date field still gets the group's rows. Whatever isFieldLike accepts also
// gets a row 15, so an ordinal row never follows a gap.
void CObjectPropertiesDlg::planRows()
{
    const CReportObject& o = object_;
    const bool dateField = o.Kind == KindField && o.IsDateField();
    if (isGroup())
        DataRow = Row15::CommaTrim;
    else if (o.Kind == KindConstantText)
        DataRow = Row15::ConstantText;
    else if (o.Kind == KindReportTitle)
        DataRow = Row15::Title;
    else if (o.Kind == KindDateTime || dateField)
        DataRow = Row15::ZeroDate;
    else if (o.Kind == KindTime)
        DataRow = Row15::ZeroTime;
    else if (o.Kind == KindField || o.IsCounter())
        DataRow = Row15::CommaTrim;
    OrdinalRow = isFieldLike();
    if (isFieldLike() && (areaType_ > 14 || areaType_ == AreaControlTotal)) {
        // Above 14, one area type in four takes the break action instead of the break field: 17
        // gives 16 % 4 = 0, while 15, 16 and 18 give 2, 3 and 1. The action row is offered to
        // numeric objects only.
        if (areaType_ > 14 && (areaType_ - 1) % 4 != 0)
            BreakRow = Row17::BreakField;
        else if (isNumeric())
            BreakRow = Row17::BreakAction;
    }
    if (isNumeric())
        Formats = FieldRows::Number;
    else if (isGroup() || (o.Kind == KindField && o.IsTextField()))
        Formats = FieldRows::Text;
    else if (dateField)
        Formats = FieldRows::Date;
    // The format rows start right after the last planned row: at 18 with a break row, or at 17
    // with only the ordinal suffix.
    FormatRow = BreakRow != Row17::None ? RowBreak + 1
        : OrdinalRow                    ? RowOrdinal + 1
        : DataRow != Row15::None        ? RowData + 1
                                        : RowCompress + 1;
}

// Makes a one-line sample of the text. Trailing space, line breaks included, is cut before the
// remaining breaks become spaces, so "Total" with a final CR LF gives "Total ...", and a CR LF
// inside the text becomes two spaces. The dots are added even to short or empty text.
QString CObjectPropertiesDlg::dataText() const
{
    QString text = object_.Text.left(36);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text + QStringLiteral(" ...");
}

void CObjectPropertiesDlg::showButtonFaces()
{
    const CReportArea* area = report_.GetArea(areaType_);
    // A transparent object shows its area's colour behind it, so the buttons do too; if the area
    // isn't found, they fall back to the object's own back colour.
    const quint32 face = Transparent && area ? area->BackColor : WorkBackColor;
    sheet_.SetButtonColors(RowFontColor, WorkFontColor, face);
    sheet_.SetButtonColors(RowBackColor, WorkFontColor, face);
}

// Captions go in first, in row order, and the cells are then set by row number. A caption added or
// left out here without the same change in planRows would shift every row after it.
void CObjectPropertiesDlg::fill()
{
    const CReportObject& o = object_;
    PropertyGrid& g = sheet_;
    WorkFontColor = o.FontColor;
    WorkBackColor = o.BackColor;
    Transparent = o.BackStyle != 0;
    WorkCharSet = o.FontCharSet;
    QStringList captions {QStringLiteral("Font Family"), QStringLiteral("Font Color"),
        QStringLiteral("Font Size"), QStringLiteral("Resize when font changes"),
        QStringLiteral("Font Weight"), QStringLiteral("Font Italic"), QStringLiteral("Font Underline"),
        QStringLiteral("Back Color"), QStringLiteral("Back Style"),
        QStringLiteral("Text Horizontal Alignment"), QStringLiteral("Text Vertical Alignment"),
        QStringLiteral("Text Multi-Line Leading"), QStringLiteral("Text Intercharacter Spacing"),
        QStringLiteral("Compress if empty")};
    switch (DataRow) {
    case Row15::None:
        break;
    case Row15::ConstantText:
    case Row15::Title:
        captions << QStringLiteral("Data");
        break;
    case Row15::ZeroDate:
        captions << QStringLiteral("Zero Suppress Date");
        break;
    case Row15::ZeroTime:
        captions << QStringLiteral("Zero Suppress Time");
        break;
    case Row15::CommaTrim:
        captions << QStringLiteral("Comma Trim");
        break;
    }
    if (OrdinalRow)
        captions << QStringLiteral("Ordinal Suffix");
    if (BreakRow != Row17::None)
        captions << (BreakRow == Row17::BreakField ? QStringLiteral("Break Field")
                                                   : QStringLiteral("Break Action"));
    if (Formats == FieldRows::Number)
        captions << QStringLiteral("Number Format") << QStringLiteral("Sign Display Format")
                 << QStringLiteral("Decimal Places") << QStringLiteral("Negative Values Red")
                 << QStringLiteral("Number Alignment") << QStringLiteral("Show Zero Numbers");
    else if (Formats == FieldRows::Text)
        captions << QStringLiteral("Text Format");
    else if (Formats == FieldRows::Date)
        captions << QStringLiteral("Date Format");
    g.Begin(captions);

    g.Faces(RowFace, o.FontName);
    g.Button(RowFontColor, QStringLiteral("Text"), WorkFontColor, WorkBackColor);
    g.Number(RowSize, o.FontSize, 6, 36, 1, 1.1);
    g.Check(RowResize, o.ResizeWithFont, Yes, No);
    g.List(RowWeight, FontWeightEntries, FontWeightEntry(o.FontWeight));
    g.Check(RowItalic, o.FontItalic, Yes, No);
    g.Check(RowUnderline, o.FontUnderline, Yes, No);
    g.Button(RowBackColor, QStringLiteral("Background"), WorkFontColor, WorkBackColor);
    // The tick means opaque, the reverse of Transparent; OnButtonClicked turns it round again.
    g.Check(RowBackStyle, !Transparent, OpaqueText, TransparentText);
    const QString alignments
        = o.Kind == KindConstantText && !isGroup() ? HorizontalAlignmentEntries : PlainAlignmentEntries;
    const int alignment = HorizontalAlignmentEntry(o.HorizontalAlignment);
    // An alignment beyond the list's entries is shown as no selection: the plain list has two
    // tabs, so three entries, and entry 3 becomes -1. WriteRows skips -1, so the object keeps its
    // alignment.
    g.List(
        RowHorizontal, alignments, alignment < int(alignments.count(QLatin1Char('\t'))) + 1 ? alignment : -1);
    // The object counts vertical alignments from 1 and the list from 0; WriteRows adds the 1 back.
    g.List(RowVertical, VerticalAlignmentEntries, o.VerticalAlignment - 1);
    g.Number(RowLeading, o.LineLeading, -10, 10, 0, 1);
    g.Number(RowSpacing, o.CharSpacing, -10, 10, 0, 1);
    if (compressApplies())
        g.Check(RowCompress, o.DesignFlags & DF_CompressIfEmpty, Yes, No);
    else
        g.NotApplicable(RowCompress);
    switch (DataRow) {
    case Row15::None:
        break;
    case Row15::ConstantText:
        g.Static(RowData, dataText());
        break;
    case Row15::Title:
        g.Edit(RowData, o.Text, 36);
        break;
    case Row15::ZeroDate:
    case Row15::ZeroTime:
        g.Check(RowData, o.SuppressZeroDates(), Yes, No);
        break;
    case Row15::CommaTrim:
        g.List(RowData, CommaTrimEntries, o.CommaTrim);
        break;
    }
    if (OrdinalRow)
        g.Check(RowOrdinal, o.OrdinalSuffix, Yes, No);
    if (BreakRow == Row17::BreakField) {
        // The show flag counts only together with the break flag; on its own it reads as "No".
        g.List(RowBreak, BreakFieldEntries,
            !o.HasFlag(FF_BreakField)          ? 0
                : o.HasFlag(FF_ShowBreakField) ? 1
                                               : 2);
    } else if (BreakRow == Row17::BreakAction) {
        // Sum wins if both flags are set, and with neither nothing is selected. A counter's row is
        // locked, and WriteRows leaves locked rows alone.
        g.List(RowBreak, BreakActionEntries, o.HasFlag(FF_TotalSum) ? 0 : o.HasFlag(FF_TotalCount) ? 1 : -1);
        if (o.IsCounter())
            g.Lock(RowBreak);
    }
    const int f = FormatRow;
    if (Formats == FieldRows::Number) {
        // Formats are stored from 1, so format 1 selects entry 0. A format of 0 or less selects
        // entry 2, which WriteRows then stores as 3.
        g.List(f + NumFormat, NumberFormatEntries, o.NumberFormat() > 0 ? o.NumberFormat() - 1 : 2);
        g.List(f + NumSign, SignFormatEntries, o.SignFormat());
        // Clamped to the cell's range, so -1 is shown as 0 and 8 as 6. The shown number is
        // remembered so that WriteRows can tell an edited cell from an untouched one.
        shownDecimals_ = std::clamp(o.DecimalPlaces, 0, 6);
        g.Number(f + NumDecimals, shownDecimals_, 0, 6, 0, 1);
        g.Check(f + NumRed, o.NegativeRed(), Yes, No);
        g.List(f + NumAlignment, NumberAlignmentEntries, NumberAlignmentEntry(o.NumberAlignment()));
        g.Check(f + NumShowZero, !o.SuppressZeroNumbers(), Yes, No);
    } else if (Formats == FieldRows::Text) {
        g.List(f, TextFormatEntries, o.TextFormat());
    } else if (Formats == FieldRows::Date) {
        g.List(f, DateFormatEntries, o.DateFormat);
    }
    showButtonFaces();
    g.ShowFace(this, o.FontName, RowFontColor, RowBackColor);
    g.Finish(this);
}

void CObjectPropertiesDlg::OnButtonClicked(int, int row, int)
{
    PropertyGrid& g = sheet_;
    if (row == RowFontColor || row == RowBackColor) {
        const bool back = row == RowBackColor;
        std::array<quint32, 16> colors {};
        const int count = PropertyGrid::SheetColors(report_, areaType_, back, back, colors);
        // When no colour is picked, the handler leaves before the buttons are redrawn or the
        // preview is refreshed.
        if (!PropertyGrid::PickColor(back ? WorkBackColor : WorkFontColor, colors, count))
            return;
    } else if (row == RowBackStyle) {
        // Set before showButtonFaces below, which uses it to choose between the area's colour and
        // the object's.
        Transparent = !g.Ticked(RowBackStyle);
        g.FollowTick(row, OpaqueText, TransparentText);
    } else {
        g.FollowTick(row, Yes, No);
    }
    showButtonFaces();
    OnChange(2, row);
}

// Only the data cell of a constant text opens the editor. The new text goes into the object
// straight away, not on OK, because WriteRows has no step for it; TextChanged records that it
// happened.
void CObjectPropertiesDlg::OnCellClick(int col, int row)
{
    if (col != 2 || row != RowData || DataRow != Row15::ConstantText)
        return;
    CModifyTextDlg editor(object_.Text, this);
    if (editor.Run() != 1 || editor.Text == object_.Text)
        return;
    object_.Text = editor.Text;
    sheet_.Static(RowData, dataText());
    TextChanged = true;
    OnChange(col, row);
}

void CObjectPropertiesDlg::OnComboSelChange(int col, int row, int index)
{
    if (row == RowFace && index >= 0) {
        // The character set belongs to the newly chosen face. It is held here until WriteRows
        // stores it along with that face.
        WorkCharSet = sheet_.ShowFace(this, sheet_.SelectedText(RowFace), RowFontColor, RowBackColor);
    }
    OnChange(col, row);
}

// Without a preview, edits stay in the grid until OK. With one, the rows are written first, since
// a refresh before that would draw the old values.
void CObjectPropertiesDlg::OnChange(int, int)
{
    if (!Preview)
        return;
    WriteRows();
    Preview->Refresh();
}

void CObjectPropertiesDlg::OnPreview()
{
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const int bottom = main->geometry().bottom() - 5;
        // Moves the sheet down or up so that its lower edge sits at the main window's, less 5, but
        // never above that window's top. With the main window from 0 to 1000, a sheet 400 high
        // goes to 595, and one 1100 high goes to 0 instead of -105.
        move(x(), std::max(main->y(), bottom - frameGeometry().height()));
    }
    Preview = new CPropertyPreviewDlg(report_, workspace_.ReportRecordset.get(), 162, this);
    connect(Preview, &CPropertyPreviewDlg::Closed, this, [this](int) { PreviewButton->setEnabled(true); });
    // Disabled until the preview reports that it has closed, so a second one cannot be opened over
    // it.
    PreviewButton->setEnabled(false);
    Preview->show();
}

void CObjectPropertiesDlg::OnOK()
{
    if (Preview)
        Preview->close();
    // Written in any case: without a preview, none of the grid's edits has reached the object yet.
    WriteRows();
    done(1);
}

void CObjectPropertiesDlg::OnCancel()
{
    if (Preview)
        Preview->close();
    done(2);
}

// Copies the grid to the object and can run many times in one session. A list with no selection
// gives -1 and leaves the object's value as it is. Refit is set when the font size or title text
// changes, and nothing here clears it, so a later call that finds no difference does not lose it.
void CObjectPropertiesDlg::WriteRows()
{
    CReportObject& o = object_;
    const PropertyGrid& g = sheet_;
    const QString face = g.SelectedText(RowFace);
    // The character set changes only together with the face, so returning to the original face
    // before anything is written leaves both untouched.
    if (!face.isEmpty() && face != o.FontName) {
        o.FontName = face;
        o.FontCharSet = WorkCharSet;
    }
    // Entry 3 gives 100 * 4 = 400, and entry 6 gives 700.
    if (g.Selection(RowWeight) >= 0)
        o.FontWeight = 100 * (g.Selection(RowWeight) + 1);
    if (g.Selection(RowHorizontal) >= 0)
        o.HorizontalAlignment = HorizontalAlignmentCode(g.Selection(RowHorizontal));
    if (g.Selection(RowVertical) >= 0)
        o.VerticalAlignment = g.Selection(RowVertical) + 1;
    o.LineLeading = int(g.Value(RowLeading));
    o.CharSpacing = int(g.Value(RowSpacing));
    // The tolerance ignores differences too small to be an edit: 9.96 against 10.0 is kept, while
    // 10.0 to 10.1 is stored.
    if (std::abs(o.FontSize - g.Value(RowSize)) >= 0.05) {
        o.SetFontSize(g.Value(RowSize));
        Refit = true;
    }
    o.ResizeWithFont = g.Ticked(RowResize);
    o.FontItalic = g.Ticked(RowItalic);
    o.FontUnderline = g.Ticked(RowUnderline);
    if (DataRow == Row15::ZeroDate || DataRow == Row15::ZeroTime)
        o.SetFlag(FF_SuppressZeroDates, g.Ticked(RowData));
    o.BackStyle = Transparent ? 1 : 0;
    // Every object that shows the comma trim takes it.
    if (DataRow == Row15::CommaTrim && g.Selection(RowData) >= 0)
        o.SetCommaTrim(g.Selection(RowData));
    const int f = FormatRow;
    if (Formats == FieldRows::Text && g.Selection(f) >= 0)
        o.SetTextFormat(g.Selection(f));
    if (Formats == FieldRows::Date && g.Selection(f) >= 0)
        o.DateFormat = g.Selection(f);
    if (Formats == FieldRows::Number) {
        if (g.Selection(f + NumFormat) >= 0)
            o.SetNumberFormat(g.Selection(f + NumFormat) + 1);
        if (g.Selection(f + NumSign) >= 0)
            o.SetSignFormat(g.Selection(f + NumSign));
        // A value left as shown keeps what the object holds (-1: the source's).
        if (int(g.Value(f + NumDecimals)) != shownDecimals_)
            o.DecimalPlaces = int(g.Value(f + NumDecimals));
        o.SetFlag(FF_NegativeRed, g.Ticked(f + NumRed));
        if (g.Selection(f + NumAlignment) >= 0)
            o.SetNumberAlignment(NumberAlignmentCode(g.Selection(f + NumAlignment)));
        // The row asks whether zeros are shown but the flag suppresses them, so the tick is
        // reversed here as it is in fill.
        o.SetFlag(FF_SuppressZeroNumbers, !g.Ticked(f + NumShowZero));
    }
    if (OrdinalRow)
        o.OrdinalSuffix = g.Ticked(RowOrdinal);
    // Only a title is edited in its own cell. A constant text's cell holds the shortened sample,
    // which must not be copied back.
    if (DataRow == Row15::Title && g.Text(RowData) != o.Text) {
        o.Text = g.Text(RowData);
        Refit = true;
    }
    if (compressApplies()) {
        if (g.Ticked(RowCompress))
            o.DesignFlags |= DF_CompressIfEmpty;
        else
            o.DesignFlags = 0;
    }
    o.BackColor = WorkBackColor;
    o.FontColor = WorkFontColor;
    if (BreakRow == Row17::BreakField && !isGroup()) {
        const int entry = g.Selection(RowBreak);
        // Both flags are cleared first so that nothing is left from the earlier choice: entry 0
        // sets neither, entry 1 sets both, and entry 2 sets the break flag alone. Groups skip this
        // and keep the head's flags.
        o.ClearFlags(FF_BreakField | FF_ShowBreakField);
        if (entry >= 1)
            o.SetFlag(FF_BreakField, true);
        if (entry == 1)
            o.SetFlag(FF_ShowBreakField, true);
    } else if (BreakRow == Row17::BreakAction && !isGroup() && !g.Locked(RowBreak)
        && g.Selection(RowBreak) >= 0) {
        // Sum and count exclude each other, so both are cleared before the chosen one is set.
        o.ClearFlags(FF_TotalSum | FF_TotalCount);
        o.SetFlag(g.Selection(RowBreak) == 0 ? FF_TotalSum : FF_TotalCount, true);
    }
}

} // namespace tabulo
