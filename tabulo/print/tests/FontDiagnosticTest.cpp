// The font diagnostic: the mapping test on faces that are and are not
// installed, character sets and italics, and the report's text.
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "tabulo/print/FontDiagnostic.h"
#include "tabulo/report/CReportObject.h"

#include <gtest/gtest.h>

using namespace tabulo;

namespace {

// A 10 by 10 pixel page image at 96 dpi gives the tests a device context without a window. The
// surface is declared before the context because members are built in that order and the context
// is made from it.
struct Screen {
    kb::PrintSurface surface{std::make_unique<kb::PageImageTarget>(QSize(10, 10), 96, 96, Qt::white)};
    kb::DeviceContext dc{surface};

    bool mapped(const QString& face, bool italic, int charSet = kb::ANSI_CHARSET)
    {
        kb::LogFont font;
        // A negative height asks for the character height in pixels. At 96 dpi, 13 pixels are 13 *
        // 72 / 96 = 9.75 points, reported as 10.
        font.Height = -13;
        font.FaceName = face;
        font.Italic = italic;
        font.CharSet = charSet;
        font.OutPrecision = kb::OUT_TT_PRECIS;
        font.PitchAndFamily = 4;
        dc.SelectFont(font);
        return FontMapperTest(dc);
    }
};

} // namespace

TEST(FontDiagnostic, TheMapperTestComparesTheDrawnFontWithTheRequest)
{
    Screen screen;
    // A substitute face counts as mapped, so a different drawn name alone does not fail the test.
    EXPECT_TRUE(screen.mapped(QStringLiteral("Arial"), true)); // drawn as Liberation Sans
    EXPECT_TRUE(screen.mapped(QStringLiteral("Times New Roman"), false));
    EXPECT_TRUE(screen.mapped(QStringLiteral("DejaVu Sans"), false));
    EXPECT_FALSE(screen.mapped(QStringLiteral("Bookman Harbour Display"), false)); // not installed
    // The same face passes or fails by its character set: symbols are refused, while the default
    // set asks for nothing in particular.
    EXPECT_FALSE(screen.mapped(QStringLiteral("Arial"), false, kb::SYMBOL_CHARSET));
    EXPECT_TRUE(screen.mapped(QStringLiteral("Arial"), false, kb::DEFAULT_CHARSET));

    // A fixed pitch asked of a face whose characters differ in width.
    kb::LogFont font;
    font.Height = -13;
    font.PitchAndFamily = kb::FIXED_PITCH;
    screen.dc.SelectFont(font);
    EXPECT_FALSE(FontMapperTest(screen.dc));
    // The fixed pitch is kept from the request above, so the face alone turns the result.
    font.FaceName = QStringLiteral("Courier New");
    screen.dc.SelectFont(font);
    EXPECT_TRUE(FontMapperTest(screen.dc));
}

TEST(FontDiagnostic, TheReportNamesTheRequestedAndTheDrawnFont)
{
    Screen screen;
    kb::LogFont font;
    font.Height = -13;
    font.Weight = 700;
    font.Italic = true;
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.Quality = kb::DRAFT_QUALITY;
    font.PitchAndFamily = 4;
    screen.dc.SelectFont(font);
    CReportObject object(KindConstantText, QStringLiteral("Roster"));
    const QString report = FontDiagnosticReport(screen.dc, object);
    const QStringList lines = report.split(QLatin1Char('\n'));
    // Ten lines of text, each ended by a newline; the split leaves an empty eleventh entry after
    // the last one.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("The font mapper was able to map the described font."));
    EXPECT_EQ(lines[1], QStringLiteral("The characteristics of the realized font are as follows:"));
    EXPECT_EQ(lines[2], QStringLiteral("Requested typeface: Arial, realized typeface: Liberation Sans"));
    // Compared by its beginning, because the realized width depends on the font drawn.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Requested avg character width: 0, realized avg character width: ")));
    EXPECT_EQ(lines[4], QStringLiteral("Requested point size: 10, realized point size: 10"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("tmDigititizedAspectX: 96, tmDigititizedAspectY: 96, tmHeight: ")));
    // The height appears without the minus sign it was requested with.
    EXPECT_EQ(lines[6], QStringLiteral("lfHeight: 13, lfWidth: 0, lfWeight: 700 (FW_BOLD)"));
    EXPECT_EQ(lines[7], QStringLiteral("Character Set: ANSI"));
    EXPECT_EQ(lines[8], QStringLiteral("Italic - Yes, Underline - No, Strikeout - No"));
    EXPECT_EQ(lines[9], QStringLiteral("Font Pitch: DEFAULT_PITCH, Font Quality: DRAFT_QUALITY"));
    EXPECT_TRUE(lines[10].isEmpty());
}
