// The font diagnostic's mapping test and report, and the installed-font
// test (see FontDiagnostic.h).
#include "tabulo/print/FontDiagnostic.h"

#include "platform/print/DeviceContext.h"
#include "platform/print/PrintFonts.h"
#include "tabulo/report/CReportObject.h"

#include <QFontDatabase>
#include <cstdlib>

namespace tabulo {

// Compares the font requested from a device context with the one it realized. The mapping test
// fails at the first requested property that was not met, treating unspecified ones as met;
// weight, size, underline and strikeout do not affect it. The report puts that verdict in front of
// the details of both fonts, using small helpers that turn numeric codes into text. Both read the
// font currently selected, so it must be selected beforehand. The installed-font test works apart
// from them, on a face name alone.
bool FontMapperTest(kb::DeviceContext& dc)
{
    const kb::LogFont& asked = dc.GetCurrentFont();
    const kb::TextMetric drawn = dc.GetTextMetrics();
    if (asked.CharSet != kb::DEFAULT_CHARSET && asked.CharSet != drawn.CharSet)
        return false;
    const int pitch = asked.PitchAndFamily & 0x3;
    // As in Windows, the TMPF_FIXED_PITCH bit is set for variable-pitch fonts, so equality means a
    // mismatch. Fixed pitch asked (low bit 1) and a variable font drawn (bit 1) are equal and
    // fail.
    if (pitch != kb::DEFAULT_PITCH && (drawn.PitchAndFamily & kb::TMPF_FIXED_PITCH) == (pitch & 0x1))
        return false;
    // Any nonzero value in the low three precision bits is taken as a demand for a TrueType font.
    if ((asked.OutPrecision & 0x7) != 0 && !(drawn.PitchAndFamily & kb::TMPF_TRUETYPE))
        return false;
    const QString face = dc.GetTextFace().left(32);
    // The requested name is resolved to its family first, so a face reached through substitution
    // still counts as a match. An empty name accepts any face.
    if (!asked.FaceName.isEmpty() && kb::resolveFontFamily(asked.FaceName).compare(face, Qt::CaseInsensitive) != 0)
        return false;
    // Italic must agree both ways: an italic face drawn for an upright request fails too.
    return asked.Italic == drawn.Italic;
}

namespace {

QString weightName(int weight)
{
    switch (weight) {
    case 100: return QStringLiteral("(FW_THIN)\n");
    case 200: return QStringLiteral("(FW_EXTRALIGHT/FW_ULTRALIGHT)\n");
    case 300: return QStringLiteral("(FW_LIGHT)\n");
    case 400: return QStringLiteral("(FW_NORMAL)\n");
    case 500: return QStringLiteral("(FW_REGULAR/FW_NORMAL)\n");
    case 600: return QStringLiteral("(FW_SEMIBOLD/FW_DEMIBOLD)\n");
    case 700: return QStringLiteral("(FW_BOLD)\n");
    case 800: return QStringLiteral("(FW_ULTRABOLD/FW_EXTRABOLD)\n");
    case 900: return QStringLiteral("(FW_HEAVY)\n");
    // Only exact hundreds have a name; a weight of 450 just ends the line, after the number the
    // report has already written.
    default: return QStringLiteral("\n");
    }
}

QString charSetName(int charSet)
{
    switch (charSet) {
    case kb::ANSI_CHARSET: return QStringLiteral("ANSI\n");
    case kb::DEFAULT_CHARSET: return QStringLiteral("DEFAULT\n");
    case kb::SYMBOL_CHARSET: return QStringLiteral("SYMBOL\n");
    case kb::OEM_CHARSET: return QStringLiteral("OEM\n");
    default: return QStringLiteral("Invalid character set!\n");
    }
}

QString qualityName(int quality)
{
    switch (quality) {
    case 1: return QStringLiteral("DRAFT_QUALITY\n");
    case 2: return QStringLiteral("PROOF_QUALITY\n");
    case 3: return QStringLiteral("NONANTIALIASED_QUALITY\n");
    case 4: return QStringLiteral("ANTIALIASED_QUALITY\n");
    // Quality 0 and unlisted values are all reported as the default.
    default: return QStringLiteral("DEFAULT_QUALITY\n");
    }
}

// The caller supplies what follows the word, a comma to continue the line or a newline to end it.
QString yesNo(bool flag, const char* after)
{
    return QString::fromLatin1(flag ? "Yes" : "No") + QString::fromLatin1(after);
}

} // namespace

QString FontDiagnosticReport(kb::DeviceContext& dc, const CReportObject& object)
{
    const kb::LogFont& f = dc.GetCurrentFont();
    const kb::TextMetric tm = dc.GetTextMetrics();
    QString text = QStringLiteral("The font mapper %1 able to map the described font.\n")
                       .arg(FontMapperTest(dc) ? QStringLiteral("was") : QStringLiteral("wasn't"));
    text += QStringLiteral("The characteristics of the realized font are as follows:\n");
    // Both names go into one arg call, which replaces them in a single pass, so a percent sign
    // with a digit in a face name is not taken for a placeholder.
    text += QStringLiteral("Requested typeface: %1, realized typeface: %2\n").arg(f.FaceName, dc.GetTextFace());
    text += QStringLiteral("Requested avg character width: %1, realized avg character width: %2\n")
                .arg(f.Width)
                .arg(tm.AveCharWidth);
    // A negative height is the character height in pixels, hence the sign change: -16 at 96 dpi
    // gives 16 * 72 / 96 = 12 points.
    text += QStringLiteral("Requested point size: %1, realized point size: %2\n")
                .arg(object.FontSizePoints)
                .arg(kb::MulDiv(-f.Height, 72, dc.GetDeviceCaps(kb::LOGPIXELSY)));
    text += QStringLiteral("tmDigititizedAspectX: %1, tmDigititizedAspectY: %2, tmHeight: %3\n")
                .arg(tm.DigitizedAspectX)
                .arg(tm.DigitizedAspectY)
                .arg(tm.Height);
    text += QStringLiteral("lfHeight: %1, lfWidth: %2, lfWeight: %3 ").arg(std::abs(f.Height)).arg(f.Width).arg(f.Weight);
    text += weightName(f.Weight);
    text += QStringLiteral("Character Set: ") + charSetName(f.CharSet);
    text += QStringLiteral("Italic - ") + yesNo(f.Italic, ", ") + QStringLiteral("Underline - ")
        + yesNo(f.Underline, ", ") + QStringLiteral("Strikeout - ") + yesNo(f.StrikeOut, "\n");
    // The low two bits hold the pitch and the higher ones the font family, so the mask is needed
    // before comparing.
    const int pitch = f.PitchAndFamily & 0x3;
    text += QStringLiteral("Font Pitch: ")
        + (pitch == kb::FIXED_PITCH          ? QStringLiteral("FIXED_PITCH, ")
                : pitch == kb::VARIABLE_PITCH ? QStringLiteral("VARIABLE_PITCH, ")
                                              : QStringLiteral("DEFAULT_PITCH, "));
    text += QStringLiteral("Font Quality: ") + qualityName(f.Quality);
    return text;
}

int IsFontInstalled(QWidget*, const QString& faceName)
{
    QString face = faceName;
    // The name is tried as given, and only an unknown one is replaced by its resolved family.
    if (!QFontDatabase::hasFamily(face))
        face = kb::resolveFontFamily(faceName);
    if (!QFontDatabase::hasFamily(face))
        return 0;
    // The result is 2 for a family that supports the Symbol writing system and 0 otherwise, so 0
    // covers both a missing face and an installed text face.
    return QFontDatabase::writingSystems(face).contains(QFontDatabase::Symbol) ? 2 : 0;
}

} // namespace tabulo
