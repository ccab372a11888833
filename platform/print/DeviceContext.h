#pragma once

// Drawing as on a device context of the old drawing interface, for callers
// written that way (the report designer's previews, printouts and labels):
// whole-number logical coordinates under a mapping mode (device dots, or
// thousandths of an inch or twips with y growing upward), a font, a pen and
// a brush selected into the context, text with alignment, background,
// character spacing and justification, text fitted into a rectangle,
// rectangles (with round corners), ellipses, lines, pictures stretched into
// a rectangle, and the printer's documents and pages. It draws on the target
// of a PrintSurface (a DrawingBox's page image, Printer(), a recording), so
// both kinds of caller share one page.
//
//     DeviceContext dc(Printer());
//     dc.StartDoc("Tabulo 5160 Labels");
//     dc.SetMapMode(MM_HIENGLISH);                    // 0.001 inch, y up
//     LogFont font;
//     font.Height = MulDiv(10, 1000, 72);             // cell height
//     font.FaceName = "Arial";
//     dc.SelectFont(font);
//     LogRect box{250, -500, 2875, -667};              // left, top, right, bottom
//     dc.DrawText("Jane Doe", box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
//     dc.EndPage();
//     dc.EndDoc();

#include "platform/print/PrintSurface.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <vector>

namespace kb {

// GetDeviceCaps indexes.
enum DeviceCaps : int {
    HORZRES = 8, // printable width, dots
    VERTRES = 10, // printable height, dots
    LOGPIXELSX = 88, // dots per inch
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110, // the sheet, dots
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112, // the printable area's corner on the sheet, dots
    PHYSICALOFFSETY = 113,
};

enum MapModes : int { MM_TEXT = 1, MM_HIENGLISH = 5, MM_TWIPS = 6 };

// Where TextOut's point lies on the text: left, right or centre, and top,
// bottom or baseline (on the device, whatever the mapping mode).
enum TextAlignFlags : int { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24 };

// Whether text and hatches paint their background colour first.
enum BackgroundModes : int { TRANSPARENT = 1, OPAQUE = 2 };

// DrawText formats. Text is always drawn as it stands (no "&" prefixes).
enum DrawTextFlags : int {
    DT_TOP = 0,
    DT_LEFT = 0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    // A line wider than the rectangle is cut to it, ending in the mark
    // (TextFit's CutMark), as every printed text that does not fit is.
    DT_END_ELLIPSIS = 0x8000,
};

enum PenStyles : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum BrushStyles : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum HatchStyles : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2, // downward, left to right
    HS_BDIAGONAL = 3, // upward, left to right
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Character sets, output precisions, qualities and pitches a font asks for.
enum FontRequestValues : int {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    OEM_CHARSET = 255,
    OUT_DEFAULT_PRECIS = 0,
    OUT_TT_PRECIS = 4,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    DRAFT_QUALITY = 1,
    PROOF_QUALITY = 2,
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
};

// Bits of TextMetric::PitchAndFamily. TMPF_FIXED_PITCH is set for a face
// whose characters differ in width, as the old interface had it.
enum TextMetricPitch : int { TMPF_FIXED_PITCH = 0x1, TMPF_VECTOR = 0x2, TMPF_TRUETYPE = 0x4 };

// A font: Height in logical units, below 0 the character height (the em),
// above 0 the cell height (ascent + descent), 0 a 12-point font; Width the
// average character width (0 or less: as designed); Weight 100..900 (400
// normal, 700 bold). CharSet, OutPrecision, ClipPrecision, Quality and
// PitchAndFamily are kept as asked, for those who compare the request with
// the font drawn; the face alone decides what is drawn.
struct LogFont {
    int Height = 0;
    int Width = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CharSet = 0;
    QString FaceName = QStringLiteral("Arial");
    int OutPrecision = OUT_DEFAULT_PRECIS;
    int ClipPrecision = CLIP_DEFAULT_PRECIS;
    int Quality = DEFAULT_QUALITY;
    int PitchAndFamily = DEFAULT_PITCH;
};

// A pen: Width in logical units (0: one dot); Color a colour number.
struct LogPen {
    int Style = PS_SOLID;
    int Width = 0;
    long Color = 0x000000;
    LineCap Cap = LineCap::Round;
};

struct LogBrush {
    int Style = BS_SOLID;
    long Color = 0xFFFFFF;
    int Hatch = HS_HORIZONTAL;
};

// A rectangle in logical units by its edges; the right and bottom edges lie
// outside it. Under the inch mappings y grows upward, so Top > Bottom.
struct LogRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Measures of the selected font, logical units.
struct TextMetric {
    int Height = 0; // ascent + descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0; // the part of Height above the em
    int ExternalLeading = 0; // asked for between lines
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    // The font drawn: italic or not, its character set (SYMBOL_CHARSET for a
    // symbol face, else ANSI_CHARSET), TMPF_ bits, and the resolution its
    // glyphs were made for (the device's).
    bool Italic = false;
    int CharSet = ANSI_CHARSET;
    int PitchAndFamily = 0;
    int DigitizedAspectX = 0;
    int DigitizedAspectY = 0;
};

// a x b / c, rounded, as the old interface's helper did (fonts sized in
// points: MulDiv(points, LOGPIXELSY, 72)).
int MulDiv(int a, int b, int c);

class DeviceContext {
public:
    explicit DeviceContext(PrintSurface& surface);

    PrintSurface& surface() { return surface_; }
    int GetDeviceCaps(int index) const;

    // --- mapping; each setter returns the previous value
    int SetMapMode(int mode);
    int GetMapMode() const { return state_.mapMode; }
    QPoint SetWindowOrg(int x, int y);
    QPoint SetViewportOrg(int x, int y); // device dots
    QPoint LPtoDP(QPoint logical) const;
    QPoint DPtoLP(QPoint device) const;

    // --- what is selected; each returns what it replaces
    LogFont SelectFont(const LogFont& font);
    // The font selected, as it was asked for.
    const LogFont& GetCurrentFont() const { return state_.font; }
    LogPen SelectPen(const LogPen& pen);
    LogBrush SelectBrush(const LogBrush& brush);
    long SetTextColor(long color);
    long SetBkColor(long color);
    int SetBkMode(int mode);
    int SetTextAlign(int align);
    // Logical units added after every character of the next texts.
    int SetTextCharacterExtra(int extra);
    // Spreads `extra` logical units over the `breaks` blanks of the next
    // texts; (0, 0) ends it.
    void SetTextJustification(int extra, int breaks);
    // Keeps every setting above (and the current position); RestoreDC(-1)
    // brings back the last kept, RestoreDC(n) the n-th.
    int SaveDC();
    bool RestoreDC(int saved = -1);

    // --- text
    QSize GetTextExtent(const QString& text) const;
    TextMetric GetTextMetrics() const;
    // The face the selected font is drawn in ("Liberation Sans" for Arial).
    QString GetTextFace() const;
    void TextOut(int x, int y, const QString& text);
    // Text in a rectangle: one line (DT_SINGLELINE, placed top, centre or
    // bottom) or lines broken at line ends and, with DT_WORDBREAK, between
    // words to fit the width; each line left, centred or right, and with
    // DT_END_ELLIPSIS cut with the mark where wider than the rectangle;
    // clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT draws nothing
    // and sets the rectangle's right (one line) or bottom to the text's.
    // Returns the text's height, logical units.
    int DrawText(const QString& text, LogRect& rect, int format);

    // --- shapes, with the pen (outline) and brush (inside); a rectangle's
    // right and bottom edges are outside it
    void MoveTo(int x, int y);
    // A line to (x, y) without its last dot; the position moves there.
    void LineTo(int x, int y);
    QPoint GetCurrentPosition() const { return state_.position; }
    void Rectangle(int left, int top, int right, int bottom);
    // Corners rounded by an ellipse `width` x `height`.
    void RoundRect(int left, int top, int right, int bottom, int width, int height);
    void Ellipse(int left, int top, int right, int bottom);
    void FillRect(const LogRect& rect, const LogBrush& brush);
    void StretchPicture(const QImage& picture, const LogRect& rect);

    // --- the printer's document (a picture does nothing of these)
    void StartDoc(const QString& name);
    void StartPage();
    void EndPage();
    void EndDoc();
    void AbortDoc();

private:
    struct State {
        int mapMode = MM_TEXT;
        QPoint windowOrg;
        QPoint viewportOrg;
        LogFont font;
        LogPen pen;
        LogBrush brush;
        long textColor = 0x000000;
        long bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        int align = TA_LEFT | TA_TOP;
        int charExtra = 0;
        int justifyExtra = 0;
        int justifyBreaks = 0;
        QPoint position;
    };

    double scaleX() const; // device dots per logical unit, signed
    double scaleY() const;
    QPointF toDevice(QPoint logical) const;
    QRectF toDevice(const LogRect& logical) const;
    const FontMetrics& font() const;
    double charExtraDots() const;
    double breakExtraDots() const;
    PenSpec penSpec() const;
    BrushSpec brushSpec(const LogBrush& brush) const;
    void textAt(QPointF origin, const QString& text, const QRectF* clip);

    PrintSurface& surface_;
    State state_;
    std::vector<State> saved_;
};

} // namespace kb
