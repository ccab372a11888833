#pragma once

#include <QString>

namespace kb {

// Flags of the font dialog, added together.
enum FontDialogFlags : int {
    cdlCFScreenFonts = 0x1,
    cdlCFPrinterFonts = 0x2,
    cdlCFBoth = 0x3,
    cdlCFEffects = 0x100,
    cdlCFLimitSize = 0x2000,
};

// The font dialog: starts from FontName/FontSize/FontBold/FontItalic and
// writes the choice back to them on OK. With cdlCFLimitSize the size is kept
// within Min..Max points.
class FontDialog {
public:
    bool CancelError = false;
    int Flags = 0;
    QString FontName;
    double FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    int Min = 0;
    int Max = 0;
    QString DialogTitle;

    // True on OK. On Cancel: false, or kb::Error cdlCancel with CancelError.
    bool ShowFont();
};

} // namespace kb
