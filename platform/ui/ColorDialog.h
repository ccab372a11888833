#pragma once

#include <QList>
#include <QString>

namespace kb {

// Flags of the colour dialog, added together.
enum ColorDialogFlags : int {
    cdlCCRGBInit = 0x1,
    cdlCCFullOpen = 0x2,
    cdlCCPreventFullOpen = 0x4,
    cdlCCAnyColor = 0x100,
};

// The colour dialog. Colours are 0x00BBGGRR. CustomColors (up to 16) fill
// the dialog's custom colour slots.
class ColorDialog {
public:
    bool CancelError = false;
    int Flags = 0;
    long Color = 0;
    QList<long> CustomColors;
    QString DialogTitle;

    // True on OK, Color then holds the choice. On Cancel: false, or
    // kb::Error cdlCancel with CancelError.
    bool ShowColor();
};

} // namespace kb
