#pragma once

namespace kb {

// The program-wide colour table (0x00BBGGRR colour numbers). SetColorScheme
// of the main window is the only writer; every window reads it when it
// paints its controls.
inline long gColorControlBack = 0;
inline long gColorPanelBack = 0;
inline long gColorMainBack = 0;
inline long gColorDialogBack = 0;
inline long gColorText = 0;
inline long gColorGridFixed = 0;
inline long gColorGridBkg = 0;
inline long gColorGridSel = 0;
inline long gColorCellText = 0;
inline long gColorCellGreen = 0;
inline long gColorCellYellow = 0;
inline long gColorCellPink = 0;
inline long gColorCellMark = 0;
inline long gColorCellPlain = 0;
inline long gColorFrameBack = 0;
inline long gColorFrameText = 0;
inline long gColorFieldBack = 0;

} // namespace kb
