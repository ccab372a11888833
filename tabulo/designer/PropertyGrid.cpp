// The property-sheet conventions on SpreadGrid (see PropertyGrid.h).
#include "tabulo/designer/PropertyGrid.h"

#include "platform/print/PrintFonts.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/print/FontDiagnostic.h"
#include "tabulo/report/CReport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tabulo {

// ReadTextRows turns an entry's position into the stored value, so the order of these lists is
// part of the data: moving an entry changes what a choice writes.
const QString FontWeightEntries
    = QStringLiteral("Thin\tExtra Light\tLight\tNormal\tMedium\tSemi-Bold\tBold\tUltra-Bold\tHeavy");
// Matches kHorizontalAlignments position by position; an entry added here needs its code there.
const QString HorizontalAlignmentEntries = QStringLiteral("Left\tCenter\tRight\tJustified");
// Stored one higher than its position: Top is 1, Bottom is 3.
const QString VerticalAlignmentEntries = QStringLiteral("Top\tCenter\tBottom");
const QString TextFormatEntries
    = QStringLiteral("Normal\tUpper\tLower\tTitle\tName\tAddress\tSocial Security Number");
const QString CommaTrimEntries = QStringLiteral("No\tLeft\tRight\tBoth");
// Stored one higher than its position: Currency, entry 1, is number format 2.
const QString NumberFormatEntries = QStringLiteral("General e.g. 1234.56\tCurrency  e.g. $1,234.56\tStandard  e.g. "
                                                   "1,234.56\tPercent  e.g. 110.00%\tFixed  e.g. 1234");
const QString SignFormatEntries = QStringLiteral(
    "Minus Prefix  e.g. -123\tParentheses e.g. (123)\tMinus Suffix  e.g. 123-\tPlus/Minus Prefix  e.g. "
    "+123,-123\tPlus/Minus Suffix  e.g. 123+,123-");
// Matches kNumberAlignments position by position: Right is entry 1 and code 2, Decimal Point is
// entry 2 and code 1370.
const QString NumberAlignmentEntries = QStringLiteral("Left\tRight\tDecimal Point\tCentered");
const QString DateFormatEntries = QStringLiteral("mm/dd/ccyy\tmm/dd/yy\tJan 1,2007\tJanuary 1,2007\t02 Jan 07");

namespace {

// Upper bound for the grid's rows in Begin, and through MaxRows also for the number of faces that
// pass through the hidden column.
constexpr int kMaxRows = 500;
constexpr long kCaptionGrey = 0xC8C8C8; // RGB(200, 200, 200)
constexpr int kNumberAlignments[] = {0, 2, 1370, 1};
constexpr int kHorizontalAlignments[] = {0, 1, 2, 1369};

// Position of a code in its table. A code that is not there gives -1, which List shows as no
// selection.
template<size_t N> int entryOf(const int (&codes)[N], int code)
{
    const auto* it = std::find(std::begin(codes), std::end(codes), code);
    return it == std::end(codes) ? -1 : int(it - std::begin(codes));
}

} // namespace

int NumberAlignmentEntry(int code)
{
    return entryOf(kNumberAlignments, code);
}

int NumberAlignmentCode(int entry)
{
    return entry >= 0 && entry < 4 ? kNumberAlignments[entry] : 1370;
}

int HorizontalAlignmentEntry(int code)
{
    return entryOf(kHorizontalAlignments, code);
}

// An entry outside 0 to 3 falls back to 0, Left. ReadTextRows tests the entry itself first, so
// this fallback does not overwrite an alignment the list could not show.
int HorizontalAlignmentCode(int entry)
{
    return entry >= 0 && entry < 4 ? kHorizontalAlignments[entry] : 0;
}

// 400 gives entry 3, Normal; 450 lies between entries and gives -1.
int FontWeightEntry(int weight)
{
    return weight >= 100 && weight <= 900 && weight % 100 == 0 ? weight / 100 - 1 : -1;
}

PropertyGrid::PropertyGrid(kb::SpreadGrid& grid)
    : grid_(grid)
{
}

// Makes the row's value cell the grid's active cell, which the property setters that follow act
// on. Block mode goes off first, so that they reach one cell and not a range. The method is const
// but still moves the grid's active cell, so callers must not count on an earlier position after a
// call that uses it.
void PropertyGrid::address(int row) const
{
    grid_.setBlockMode(false);
    grid_.setCol(2);
    grid_.setRow(row);
}

QDialogButtonBox* PropertyGrid::LayOut(QDialog& dialog, kb::SpreadGrid& grid)
{
    // The stretches on both sides keep the grid centred when the dialog is widened. The buttons
    // are children of the dialog, which deletes them.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(&grid);
    row->addStretch();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    return buttons;
}

void PropertyGrid::Begin(int rows)
{
    // More than 20 rows scroll: 25 rows show 20 and a vertical bar, 12 rows show all and no bar.
    grid_.setMaxRows(std::min(rows, kMaxRows));
    grid_.setMaxCols(3);
    grid_.setColumnHidden(3, true);
    grid_.setVisibleCols(2);
    grid_.setVisibleRows(std::min(rows, 20));
    grid_.setScrollBars(rows > 20 ? kb::spreadScrollVertical : kb::spreadScrollNone);
    // The caption column: grey static text, locked.
    grid_.setCol(1);
    // Row -1 addresses the whole column, so the type, colour, lock and alignment below hold for
    // every caption at once.
    grid_.setRow(-1);
    grid_.setCellType(kb::spreadCellStatic);
    grid_.setBackColor(kCaptionGrey);
    grid_.setLock(true);
    grid_.setTypeHAlign(kb::spreadAlignLeft);
}

void PropertyGrid::Begin(const QStringList& captions)
{
    Begin(int(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
        Caption(i + 1, captions[i]);
}

void PropertyGrid::Finish(QWidget* dialog)
{
    // Call this after the cells are filled, since the widths are measured from the texts they
    // hold.
    grid_.setRowHeight(-1, 12);
    grid_.setColWidth(1, grid_.MaxTextColWidth(1) + 1);
    // Column 2 is also measured against the hidden column: the font list shows the names kept
    // there, and the longest face may be wider than any value on the sheet.
    grid_.setColWidth(2, std::max(grid_.MaxTextColWidth(2), grid_.MaxTextColWidth(3)) + 1);
    grid_.setVisibleCols(2);
    grid_.setVisibleRows(std::min(grid_.MaxRows(), 20));
    // Centring comes last because it needs the width the new columns give the grid. A null dialog,
    // or one no wider than the grid, leaves the position alone.
    if (dialog && dialog->width() > grid_.width())
        grid_.move((dialog->width() - grid_.width()) / 2, grid_.y());
}

void PropertyGrid::Caption(int row, const QString& caption)
{
    grid_.setTextAt(1, row, caption);
}

void PropertyGrid::Check(int row, bool ticked, const QString& onText, const QString& offText)
{
    SetTick(row, ticked, onText, offText, false);
}

// The lock is set on each call, either way, so a row shown as N/A can become an ordinary check box
// again. The tick is kept as the text "1" or "0", which Ticked compares against.
void PropertyGrid::SetTick(int row, bool ticked, const QString& onText, const QString& offText, bool locked)
{
    address(row);
    grid_.setCellType(kb::spreadCellCheckBox);
    grid_.setLock(locked);
    grid_.setTypeCheckText(ticked ? onText : offText);
    grid_.setText(ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

// The lock matters beyond the display: ReadTextRows skips locked rows, so the unticked box does
// not overwrite the property.
void PropertyGrid::NotApplicable(int row)
{
    SetTick(row, false, QString(), QStringLiteral("N/A"), true);
}

// Changes the caption only; the tick itself must already have its new state when this is called.
void PropertyGrid::FollowTick(int row, const QString& onText, const QString& offText)
{
    address(row);
    grid_.setTypeCheckText(Ticked(row) ? onText : offText);
}

// The cell type and limits are set before the value, so the value arrives in a cell already set up
// for it. A spinStep of 0 gives no spin buttons; with them, wrapping is off, so spinning stops at
// min and max.
void PropertyGrid::Number(int row, double value, double min, double max, int decimals, double spinStep)
{
    address(row);
    grid_.setCellType(kb::spreadCellNumber);
    grid_.setTypeNumberMin(min);
    grid_.setTypeNumberMax(max);
    grid_.setTypeNumberDecPlaces(decimals);
    grid_.setTypeSpin(spinStep > 0);
    if (spinStep > 0) {
        grid_.setTypeSpinInc(spinStep);
        grid_.setTypeSpinWrap(false);
    }
    grid_.setTypeHAlign(kb::spreadAlignRight);
    grid_.SetFloat(2, row, value);
}

void PropertyGrid::Float(int row, double value, double min, double max, int decimals)
{
    address(row);
    grid_.setCellType(kb::spreadCellFloat);
    grid_.setTypeNumberMin(min);
    grid_.setTypeNumberMax(max);
    grid_.setTypeNumberDecPlaces(decimals);
    grid_.setTypeHAlign(kb::spreadAlignRight);
    grid_.SetFloat(2, row, value);
}

// The entries go in before the selection, which is an index into them.
void PropertyGrid::List(int row, const QString& entries, int selection)
{
    address(row);
    grid_.setCellType(kb::spreadCellComboBox);
    grid_.setTypeComboBoxList(entries);
    grid_.setTypeComboBoxMaxDrop(10);
    grid_.setTypeComboBoxCurSel(selection);
}

void PropertyGrid::Button(int row, const QString& caption, quint32 textColor, quint32 faceColor)
{
    address(row);
    grid_.setCellType(kb::spreadCellButton);
    grid_.setTypeButtonText(caption);
    SetButtonColors(row, textColor, faceColor);
}

// Kept apart from Button so that a new colour can be shown without touching the button's caption.
void PropertyGrid::SetButtonColors(int row, quint32 textColor, quint32 faceColor)
{
    address(row);
    grid_.setTypeButtonTextColor(long(textColor));
    grid_.setTypeButtonColor(long(faceColor));
}

// The offsets are a contract with ReadTextRows, and first + 1 and first + 12 also with
// PickTextColor. A row inserted or moved here must move in those methods too.
void PropertyGrid::TextRows(int first, const TextProperties& t, int noNumberAlignment)
{
    const QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
    Faces(first, t.FontName);
    Button(first + 1, QStringLiteral("Text"), t.FontColor, t.BackColor);
    Number(first + 2, t.FontSize, 6, 36, 1, 1.1);
    List(first + 3, FontWeightEntries, FontWeightEntry(t.FontWeight));
    Check(first + 4, t.ResizeWithFont, yes, no);
    Check(first + 5, t.FontItalic, yes, no);
    Check(first + 6, t.FontUnderline, yes, no);
    List(first + 7, HorizontalAlignmentEntries, HorizontalAlignmentEntry(t.HorizontalAlignment));
    // The stored alignment counts from 1 and the list from 0, so 2 selects Center.
    List(first + 8, VerticalAlignmentEntries, t.VerticalAlignment - 1);
    List(first + 9, TextFormatEntries, t.TextFormat());
    Number(first + 10, t.LineLeading, -10, 10, 0, 1);
    List(first + 11, CommaTrimEntries, t.CommaTrim);
    Button(first + 12, QStringLiteral("Background"), t.FontColor, t.BackColor);
    // The tick means Opaque, which is stored as BackStyle 0; reading back turns it round in the
    // same way.
    Check(first + 13, t.BackStyle == 0, QStringLiteral("Opaque"), QStringLiteral("Transparent"));
    // Formats count from 1, so 2 selects Currency. A format of 0 has no entry of its own and shows
    // as entry 2, Standard.
    List(first + 14, NumberFormatEntries, t.NumberFormat() > 0 ? t.NumberFormat() - 1 : 2);
    List(first + 15, SignFormatEntries, t.SignFormat());
    // The tick means that zeros are shown, the opposite of the stored flag.
    Check(first + 16, !t.SuppressZeroNumbers(), yes, no);
    Number(first + 17, t.DecimalPlaces, 0, 6, 0, 1);
    Check(first + 18, t.NegativeRed(), yes, no);
    List(first + 19, NumberAlignmentEntries, NumberAlignmentEntry(t.NumberAlignment(noNumberAlignment)));
    List(first + 20, DateFormatEntries, t.DateFormat);
    Check(first + 21, t.SuppressZeroDates(), yes, no);
}

quint32 PropertyGrid::ReadTextRows(int first, TextProperties& t, int noNumberAlignment, quint32 fontColor,
    quint32 backColor, int charSet) const
{
    quint32 mask = 0;
    // The one gate for all rows: a property is set only if it differs and its row is unlocked, and
    // its bit is added in the same step. The returned mask therefore names exactly the properties
    // written.
    const auto write = [&](int offset, bool differs, quint32 bit, const auto& set) {
        if (differs && !Locked(first + offset)) {
            set();
            mask |= bit;
        }
    };
    const auto ticked = [&](int offset) { return Ticked(first + offset); };
    const auto entry = [&](int offset) { return Selection(first + offset); };
    const auto number = [&](int offset) { return Value(first + offset); };
    // Empty when the list has no selection, in which case both the font name and its character set
    // stay as they were.
    const QString face = SelectedText(first);
    write(0, !face.isEmpty() && face != t.FontName, AM_FontName, [&] {
        t.FontName = face;
        t.FontCharSet = charSet;
    });
    // The buttons only display the colours, so the comparison uses the working copies passed in,
    // here and for the back colour.
    write(1, t.FontColor != fontColor, AM_FontColor, [&] { t.FontColor = fontColor; });
    // The size shows one decimal: a size the user left keeps its exact value.
    write(2, std::abs(t.FontSize - number(2)) >= 0.05, AM_FontSize, [&] { t.SetFontSize(number(2)); });
    // A weight that is no multiple of 100 shows no entry and stays.
    write(3, entry(3) >= 0 && t.FontWeight != 100 * (entry(3) + 1), AM_FontWeight,
        [&] { t.FontWeight = 100 * (entry(3) + 1); });
    write(4, t.ResizeWithFont != int(ticked(4)), AM_ResizeWithFont, [&] { t.ResizeWithFont = ticked(4); });
    write(5, t.FontItalic != int(ticked(5)), AM_FontItalic, [&] { t.FontItalic = ticked(5); });
    write(6, t.FontUnderline != int(ticked(6)), AM_FontUnderline, [&] { t.FontUnderline = ticked(6); });
    // With no selection this is the fallback 0, but the entry test below keeps it from being
    // written.
    const int horizontal = HorizontalAlignmentCode(entry(7));
    write(7, entry(7) >= 0 && t.HorizontalAlignment != horizontal, AM_HorizontalAlignment,
        [&] { t.HorizontalAlignment = horizontal; });
    // Undoes the shift made in TextRows: entry 0 is stored as 1.
    write(8, entry(8) >= 0 && t.VerticalAlignment != entry(8) + 1, AM_VerticalAlignment,
        [&] { t.VerticalAlignment = entry(8) + 1; });
    write(9, entry(9) >= 0 && t.TextFormat() != entry(9), AM_TextFormat, [&] { t.SetTextFormat(entry(9)); });
    write(10, t.LineLeading != int(number(10)), AM_LineLeading, [&] { t.LineLeading = int(number(10)); });
    write(11, entry(11) >= 0 && t.CommaTrim != entry(11), AM_CommaTrim, [&] { t.SetCommaTrim(entry(11)); });
    write(12, t.BackColor != backColor, AM_BackColor, [&] { t.BackColor = backColor; });
    const int backStyle = ticked(13) ? 0 : 1;
    write(13, t.BackStyle != backStyle, AM_BackStyle, [&] { t.BackStyle = backStyle; });
    write(14, entry(14) >= 0 && t.NumberFormat() != entry(14) + 1, AM_NumberFormat,
        [&] { t.SetNumberFormat(entry(14) + 1); });
    write(15, entry(15) >= 0 && t.SignFormat() != entry(15), AM_SignFormat,
        [&] { t.SetSignFormat(entry(15)); });
    // Equality means a difference here, because tick and flag are opposites. A suppressed zero
    // whose row is now ticked compares true and true, and the flag is cleared.
    write(16, t.SuppressZeroNumbers() == ticked(16), AM_SuppressZeroNumbers,
        [&] { t.SetFlag(FF_SuppressZeroNumbers, !ticked(16)); });
    write(
        17, t.DecimalPlaces != int(number(17)), AM_DecimalPlaces, [&] { t.DecimalPlaces = int(number(17)); });
    write(18, t.NegativeRed() != ticked(18), AM_NegativeRed, [&] { t.SetFlag(FF_NegativeRed, ticked(18)); });
    const int alignment = NumberAlignmentCode(entry(19));
    // noNumberAlignment must be the value TextRows was given. An unset alignment then compares
    // equal to what the sheet showed, and is not written unless the user chose another.
    write(19, t.NumberAlignment(noNumberAlignment) != alignment, AM_NumberAlignment,
        [&] { t.SetNumberAlignment(alignment); });
    write(20, entry(20) >= 0 && t.DateFormat != entry(20), AM_DateFormat, [&] { t.DateFormat = entry(20); });
    write(21, t.SuppressZeroDates() != ticked(21), AM_SuppressZeroDates,
        [&] { t.SetFlag(FF_SuppressZeroDates, ticked(21)); });
    return mask;
}

void PropertyGrid::ButtonFace(int row, const QString& face)
{
    address(row);
    grid_.setFontName(face);
}

int PropertyGrid::ShowFace(QWidget* dialog, const QString& face, int fontRow, int backRow)
{
    const int charSet = IsFontInstalled(dialog, face);
    // Any result other than 0 leaves both buttons in the font they had, so their captions stay
    // legible when the face is a symbol font.
    if (charSet == 0) {
        ButtonFace(fontRow, face);
        ButtonFace(backRow, face);
    }
    return charSet;
}

// fontColor and backColor are the sheet's working copies, and the pick changes one of them. The
// sheet has to pass them on to ReadTextRows for the choice to reach the properties.
void PropertyGrid::PickTextColor(
    int first, bool back, const CReport& report, int areaType, quint32& fontColor, quint32& backColor)
{
    std::array<quint32, 16> colors {};
    const int count = report.CollectColors(areaType, colors, back);
    // Cancel leaves both colours and both buttons untouched.
    if (!PickColor(back ? backColor : fontColor, colors, count))
        return;
    // Each button shows the pair, text on background, so both are redrawn whichever colour was
    // picked.
    SetButtonColors(first + 1, fontColor, backColor);
    SetButtonColors(first + 12, fontColor, backColor);
}

void PropertyGrid::Edit(int row, const QString& text, int maxLength)
{
    address(row);
    grid_.setCellType(kb::spreadCellEdit);
    grid_.setTypeMaxEditLen(maxLength);
    grid_.setText(text);
}

// The cell type is not changed, only the text and the lock. The lock also makes ReadTextRows pass
// over the row.
void PropertyGrid::Blank(int row)
{
    address(row);
    grid_.setLock(true);
    grid_.setText(QString());
}

void PropertyGrid::Static(int row, const QString& text)
{
    address(row);
    grid_.setCellType(kb::spreadCellStatic);
    grid_.setLock(true);
    grid_.setText(text);
}

void PropertyGrid::Lock(int row)
{
    address(row);
    grid_.setLock(true);
}

// The faces go through the hidden third column and its sort, so the list
// holds what the grid holds: at most as many faces as rows.
QStringList PropertyGrid::Faces(int row, const QString& current)
{
    // Begin must have run first, because the grid's row count limits how many faces can be sorted.
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family))
            families << family;
    // A face the fonts stand in for under another name (Arial) is the
    // user's choice all the same, and is listed as it is named.
    if (!current.isEmpty() && !families.contains(current, Qt::CaseInsensitive) 
        && (QFontDatabase::hasFamily(current) || QFontDatabase::hasFamily(kb::resolveFontFamily(current))))
        families << current;
    int n = 0;
    for (const QString& family : families) {
        if (n >= grid_.MaxRows())
            break;
        grid_.setTextAt(3, ++n, family);
    }
    // The sort works on a block, here column 3 from row 1 to n. With no faces the block is still
    // one row, never an inverted range.
    grid_.setBlockMode(true);
    grid_.setCol(3);
    grid_.setCol2(3);
    grid_.setRow(1);
    grid_.setRow2(std::max(n, 1));
    grid_.SortBlock(3, true);
    // Block mode must end here, or later cell settings would apply to the sorted range.
    grid_.setBlockMode(false);
    QStringList faces;
    // Reading the names back from the grid gives them in sorted order, the same order the list and
    // the returned faces use.
    for (int i = 1; i <= n; ++i)
        faces << grid_.TextAt(3, i);
    // indexOf matches the name exactly, case included. Without a match it gives -1, the list shows
    // no selection, and ReadTextRows keeps the font name.
    List(row, faces.join(QLatin1Char('\t')), int(faces.indexOf(current)));
    return faces;
}

bool PropertyGrid::Ticked(int row) const
{
    return grid_.TextAt(2, row) == QLatin1String("1");
}

// Makes the row's value cell active, unlike Ticked, Value and Text, which read by column and row.
bool PropertyGrid::Locked(int row) const
{
    address(row);
    return grid_.Lock();
}

double PropertyGrid::Value(int row) const
{
    // Starts at 0, so a cell from which GetFloat delivers nothing reads as 0.
    double value = 0;
    grid_.GetFloat(2, row, value);
    return value;
}

int PropertyGrid::Selection(int row) const
{
    address(row);
    return grid_.TypeComboBoxCurSel();
}

QString PropertyGrid::Text(int row) const
{
    return grid_.TextAt(2, row);
}

QString PropertyGrid::SelectedText(int row) const
{
    const int index = Selection(row);
    address(row);
    // The list is held as one tab-separated text, so the entry is cut out by position; an index
    // past the end gives an empty string.
    return index < 0 ? QString() : grid_.TypeComboBoxList().split(QLatin1Char('\t')).value(index);
}

bool PropertyGrid::PickColor(quint32& color, const std::array<quint32, 16>& custom, int count)
{
    kb::ColorDialog dialog;
    dialog.Flags = kb::cdlCCFullOpen | kb::cdlCCAnyColor | kb::cdlCCRGBInit;
    dialog.Color = long(color);
    // Takes no more than 16 colours even if count is larger, which keeps the index inside the
    // array.
    for (int i = 0; i < count && i < 16; ++i)
        dialog.CustomColors << long(custom[size_t(i)]);
    if (!dialog.ShowColor())
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's colour as it was.
    color = quint32(dialog.Color);
    return true;
}

int PropertyGrid::SheetColors(
    const CReport& report, int areaType, bool areaBack, bool reportBack, std::array<quint32, 16>& colors)
{
    std::array<quint32, 16> area {}, whole {};
    const int inArea = report.CollectAreaColors(areaType, area, areaBack);
    const int inReport = report.CollectColors(-1, whole, reportBack);
    int count = 0;
    // Searches only the entries filled so far, so whatever the caller's array held before cannot
    // pass for a duplicate. Once 16 are in, further colours are dropped.
    const auto add = [&](quint32 color) {
        if (count < 16 && std::find(colors.begin(), colors.begin() + count, color) == colors.begin() + count)
            colors[size_t(count++)] = color;
    };
    // The area's colours go first and so keep their places when the report has more than fit. With
    // 3 in the area and 15 in the report that include those 3, the count is 15.
    for (int i = 0; i < inArea; ++i)
        add(area[size_t(i)]);
    for (int i = 0; i < inReport; ++i)
        add(whole[size_t(i)]);
    // The unused places are filled with white but not counted, so the returned count covers only
    // colours in use.
    for (int i = count; i < 16; ++i)
        colors[size_t(i)] = 0xFFFFFF;
    return count;
}

} // namespace tabulo
