#pragma once

// The text and number-format properties that a report, each of its areas
// and each object carry alike, and the bit groups of their format word.
// The report's values are the defaults of new areas, an area's those of new
// objects; ApplyMask names which of them a push-down copies.

#include <QString>
#include <QtGlobal>

namespace tabulo {

// Bits of FormatFlags. The low five bits mean one thing on a report, another
// on an area and a third on an object.
enum FormatFlagBits : quint32 {
    FF_Booklet = 0x1, // report
    FF_LabelReport = 0x2,
    FF_Duplex = 0x4,
    FF_Landscape = 0x8,
    FF_SectionHeader = 0x1, // area
    FF_SectionTrailer = 0x2,
    FF_MustFit = 0x10,
    FF_TotalSum = 0x1, // object
    FF_TotalCount = 0x2,
    FF_BreakField = 0x4,
    FF_ShowBreakField = 0x8,
    FF_UseValueText = 0x10,
    FF_NumberFormatGroup = 0x7E0,
    FF_SignFormatGroup = 0xF800,
    FF_NegativeRed = 0x40000,
    FF_NumberAlignmentGroup = 0x780000,
    FF_TextFormatGroup = 0x3F800000,
    FF_SuppressZeroNumbers = 0x40000000,
    FF_SuppressZeroDates = 0x80000000,
};

constexpr quint32 ReportDefaultFlags = 0x200840;
constexpr quint32 ObjectDefaultFlags = 0x900;

// Number formats, sign formats, alignment codes and text formats as the
// dialogs number them.
enum NumberFormats : int { NF_None = 0, NF_General, NF_Currency, NF_Standard, NF_Percent, NF_Fixed };
enum SignFormats : int { SF_MinusPrefix = 0, SF_Parentheses, SF_MinusSuffix, SF_PlusMinusPrefix, SF_PlusMinusSuffix };
enum AlignmentCodes : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignJustified = 1369, AlignDecimal = 1370 };
enum TextFormats : int { TF_Normal = 0, TF_Upper, TF_Lower, TF_Title, TF_Name, TF_Address, TF_SocialSecurity };

// Which properties ApplyToAreas and ApplyAreaToObjects copy down.
enum ApplyMaskBits : quint32 {
    AM_BackColor = 0x1,
    AM_FontColor = 0x2,
    AM_FontName = 0x4,
    AM_FontWeight = 0x8,
    AM_FontSize = 0x10,
    AM_HorizontalAlignment = 0x20,
    AM_FontItalic = 0x40,
    AM_FontUnderline = 0x80,
    AM_BackStyle = 0x100,
    AM_NumberFormat = 0x1000,
    AM_SignFormat = 0x2000,
    AM_DecimalPlaces = 0x4000,
    AM_NegativeRed = 0x8000,
    AM_NumberAlignment = 0x10000,
    AM_TextFormat = 0x20000,
    AM_DateFormat = 0x40000,
    AM_CommaTrim = 0x80000,
    AM_SuppressZeroNumbers = 0x200000,
    AM_SuppressZeroDates = 0x400000,
    AM_LineLeading = 0x800000,
    AM_VerticalAlignment = 0x1000000,
    AM_ResizeWithFont = 0x2000000,
};

// A stored format word made whole: 0 becomes the report default, and each
// group without a bit gets its default bit. Returns whether it changed.
bool RepairFormatFlags(quint32& word);

class TextProperties {
public:
    QString FontName = QStringLiteral("Arial");
    double FontSize = 10.0;
    int FontSizePoints = 10;
    int FontWeight = 400;
    int FontItalic = 0;
    int FontUnderline = 0;
    int FontCharSet = 0;
    quint32 FontColor = 0;
    quint32 BackColor = 0xFFFFFF;
    int BackStyle = 1;
    int HorizontalAlignment = AlignLeft;
    int VerticalAlignment = 1;
    int LineLeading = 0;
    int DateFormat = 0;
    int DecimalPlaces = -1;
    int CommaTrim = 0;
    int ResizeWithFont = 0;
    quint32 FormatFlags = ObjectDefaultFlags;

    void SetFontSize(int points);
    void SetFontSize(double points);
    void SetFontSizePoints(int points) { SetFontSize(points); }
    // Only 0..3 are taken.
    void SetCommaTrim(int value);

    bool HasFlag(quint32 bit) const { return (FormatFlags & bit) != 0; }
    // Sets a bit; a bit of a one-of group replaces the group first.
    void SetFlag(quint32 bit);
    void SetFlag(quint32 bit, bool on);
    void ClearFlags(quint32 bits) { FormatFlags &= ~bits; }

    int NumberFormat() const;
    void SetNumberFormat(int index);
    int SignFormat() const;
    void SetSignFormat(int index);
    // `none` is what a word without an alignment bit reads as.
    int NumberAlignment(int none = AlignCenter) const;
    void SetNumberAlignment(int code);
    int TextFormat() const;
    void SetTextFormat(int index);
    bool NegativeRed() const { return HasFlag(FF_NegativeRed); }
    bool SuppressZeroNumbers() const { return HasFlag(FF_SuppressZeroNumbers); }
    bool SuppressZeroDates() const { return HasFlag(FF_SuppressZeroDates); }

    // Copies the properties `mask` names from `from` (the report to an area,
    // an area to an object); with carryCharSet the character set follows
    // the face.
    void ApplyFrom(const TextProperties& from, quint32 mask, bool carryCharSet, int noAlignment);
};

} // namespace tabulo
