// The shared text and format properties and their flag groups (see
// ReportProperties.h).
#include "tabulo/report/ReportProperties.h"

#include <cmath>

namespace tabulo {

namespace {

// Keeps the text and number format properties and packs several one-of choices into a single flag
// word. The setters turn a dialog index into a bit and pass it to SetFlag, which empties the bit's
// group before setting it; the getters turn the bit back into an index. RepairFormatFlags fills
// empty groups in a stored word, and ApplyFrom copies chosen properties through the same setters,
// so the target's other flags survive.
constexpr quint32 groups[] = {0x3, FF_NumberFormatGroup, FF_SignFormatGroup, FF_NumberAlignmentGroup, FF_TextFormatGroup};

// The group a single bit belongs to, or 0 for a bit of its own.
quint32 groupOf(quint32 bit)
{
    // Expects a single bit; a mask touching several groups would match only the first. The group
    // 0x3 makes the two lowest bits exclude each other, such as sum and count on an object.
    for (quint32 g : groups)
        if (bit & g)
            return g;
    return 0;
}

} // namespace

bool RepairFormatFlags(quint32& word)
{
    const quint32 before = word;
    // Both values count as no stored word at all and are replaced whole.
    if (word == 0 || word == 0xCDCDCDCD) {
        word = ReportDefaultFlags;
    } else {
        // Only an empty group is filled, so stored choices stay. The three bits used here together
        // make up ReportDefaultFlags, 0x200840.
        if (!(word & FF_NumberFormatGroup))
            word |= 0x40;
        if (!(word & FF_SignFormatGroup))
            word |= 0x800;
        if (!(word & FF_NumberAlignmentGroup))
            word |= 0x200000;
    }
    return word != before;
}

void TextProperties::SetFontSize(int points)
{
    FontSizePoints = points;
    FontSize = points;
}

void TextProperties::SetFontSize(double points)
{
    FontSize = points;
    // The whole-point copy drops the fraction: 10.5 gives 10, while FontSize keeps 10.5.
    FontSizePoints = static_cast<int>(std::trunc(points));
}

void TextProperties::SetCommaTrim(int value)
{
    // A value out of range is ignored and the old one stays.
    if (value >= 0 && value <= 3)
        CommaTrim = value;
}

void TextProperties::SetFlag(quint32 bit)
{
    // Without emptying the group first, two formats would be set at once and the getters' switches
    // would match neither.
    if (const quint32 group = groupOf(bit))
        FormatFlags &= ~group;
    FormatFlags |= bit;
}

void TextProperties::SetFlag(quint32 bit, bool on)
{
    // Switching off clears just this bit and picks no replacement, so its group may end up empty.
    if (on)
        SetFlag(bit);
    else
        FormatFlags &= ~bit;
}

int TextProperties::NumberFormat() const
{
    switch (FormatFlags & FF_NumberFormatGroup) {
    case 0x40: return NF_General;
    case 0x80: return NF_Currency;
    case 0x100: return NF_Standard;
    case 0x200: return NF_Percent;
    case 0x400: return NF_Fixed;
    default: return NF_None;
    }
}

void TextProperties::SetNumberFormat(int index)
{
    // Index 0 sets 0x20, which NumberFormat reads back as NF_None through its default case; index
    // 5 sets 0x400. An index out of range is stored as 0, unlike the sign and text formats, which
    // ignore it.
    SetFlag(index >= 0 && index <= 5 ? 0x20u << index : 0x20u);
}

int TextProperties::SignFormat() const
{
    switch (FormatFlags & FF_SignFormatGroup) {
    case 0x1000: return SF_Parentheses;
    case 0x2000: return SF_MinusSuffix;
    case 0x4000: return SF_PlusMinusPrefix;
    case 0x8000: return SF_PlusMinusSuffix;
    default: return SF_MinusPrefix;
    }
}

void TextProperties::SetSignFormat(int index)
{
    // Index 0 gives 0x800 and index 4 gives 0x8000, the two ends of the sign group.
    if (index >= 0 && index <= 4)
        SetFlag(0x800u << index);
}

int TextProperties::NumberAlignment(int none) const
{
    switch (FormatFlags & FF_NumberAlignmentGroup) {
    case 0x80000: return AlignLeft;
    case 0x100000: return AlignRight;
    case 0x200000: return AlignDecimal;
    case 0x400000: return AlignCenter;
    default: return none;
    }
}

void TextProperties::SetNumberAlignment(int code)
{
    switch (code) {
    case AlignLeft: SetFlag(0x80000); break;
    case AlignRight: SetFlag(0x100000); break;
    case AlignDecimal: SetFlag(0x200000); break;
    case AlignCenter: SetFlag(0x400000); break;
    // A code without a bit, such as AlignJustified, leaves the present alignment unchanged.
    default: break;
    }
}

int TextProperties::TextFormat() const
{
    // Seven bits from 0x800000 to 0x20000000 are tried in turn; if several are set, the lowest
    // wins.
    for (int index = 0; index <= 6; ++index)
        if (FormatFlags & (0x800000u << index))
            return index;
    return TF_Normal;
}

void TextProperties::SetTextFormat(int index)
{
    if (index >= 0 && index <= 6)
        SetFlag(0x800000u << index);
}

void TextProperties::ApplyFrom(const TextProperties& from, quint32 mask, bool carryCharSet, int noAlignment)
{
    if (mask & AM_BackColor)
        BackColor = from.BackColor;
    if (mask & AM_FontColor)
        FontColor = from.FontColor;
    if (mask & AM_FontName) {
        FontName = from.FontName;
        if (carryCharSet)
            FontCharSet = from.FontCharSet;
    }
    if (mask & AM_FontWeight)
        FontWeight = from.FontWeight;
    // Passes the double, so a fractional size survives and FontSizePoints is updated with it.
    if (mask & AM_FontSize)
        SetFontSize(from.FontSize);
    if (mask & AM_HorizontalAlignment)
        HorizontalAlignment = from.HorizontalAlignment;
    if (mask & AM_FontItalic)
        FontItalic = from.FontItalic;
    if (mask & AM_FontUnderline)
        FontUnderline = from.FontUnderline;
    if (mask & AM_BackStyle)
        BackStyle = from.BackStyle;
    // Goes through the index instead of copying the word, because its low bits mean different
    // things on a report, an area and an object.
    if (mask & AM_NumberFormat)
        SetNumberFormat(from.NumberFormat());
    if (mask & AM_SignFormat)
        SetSignFormat(from.SignFormat());
    if (mask & AM_DecimalPlaces)
        DecimalPlaces = from.DecimalPlaces;
    if (mask & AM_NegativeRed)
        SetFlag(FF_NegativeRed, from.NegativeRed());
    // If the source has no alignment bit, noAlignment decides; a value SetNumberAlignment does not
    // know leaves the target as it is.
    if (mask & AM_NumberAlignment)
        SetNumberAlignment(from.NumberAlignment(noAlignment));
    if (mask & AM_TextFormat)
        SetTextFormat(from.TextFormat());
    if (mask & AM_DateFormat)
        DateFormat = from.DateFormat;
    if (mask & AM_CommaTrim)
        CommaTrim = from.CommaTrim;
    if (mask & AM_SuppressZeroNumbers)
        SetFlag(FF_SuppressZeroNumbers, from.SuppressZeroNumbers());
    if (mask & AM_SuppressZeroDates)
        SetFlag(FF_SuppressZeroDates, from.SuppressZeroDates());
    if (mask & AM_LineLeading)
        LineLeading = from.LineLeading;
    if (mask & AM_VerticalAlignment)
        VerticalAlignment = from.VerticalAlignment;
    if (mask & AM_ResizeWithFont)
        ResizeWithFont = from.ResizeWithFont;
}

} // namespace tabulo
