#pragma once

// Fonts of the drawing surface: the faces that stand in for the names the
// program asks for, and cached metrics, so that text is measured the same way
// on the preview page, the printer and a recording.

#include <QFont>
#include <QString>

namespace kb {

// The face drawn for a font name: "Arial" is Liberation Sans, "Times New
// Roman" Liberation Serif, "Courier New" Liberation Mono (the same widths,
// so line breaks do not depend on the machine); an empty name is Arial; any
// other name is passed to the font system as it stands.
QString resolveFontFamily(const QString& name);

// A font as the program asks for it: its name as given, the size in points
// (fractions allowed), weight (400 normal, 700 bold), italic, underline,
// strike-out, and a width in percent of the face's own (100 = as designed).
struct TextStyle {
    QString Name = QStringLiteral("Arial");
    double Size = 10;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    int Stretch = 100;

    bool Bold() const { return Weight >= 600; }
    bool operator==(const TextStyle&) const = default;
};

// One font realized on a device of a given resolution, with its measures in
// device dots. Kerning is off and glyphs are not hinted, so a text is as wide
// as the sum of its characters' advances at every resolution, as the old
// printer drivers measured it.
class FontMetrics {
public:
    FontMetrics(const TextStyle& style, int dpiX, int dpiY);

    const QFont& font() const { return font_; }
    const TextStyle& style() const { return style_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    // Ascent + descent: the height of a character cell.
    double height() const { return ascent_ + descent_; }
    // The room above the cell that the font asks for between lines.
    double externalLeading() const { return leading_; }
    // From one line's top to the next: height + external leading.
    double lineSpacing() const { return height() + leading_; }
    double averageCharWidth() const { return averageCharWidth_; }
    double maxCharWidth() const { return maxCharWidth_; }
    // The advance of a text; `charExtra` is added after every character and
    // `breakExtra` after every blank.
    double width(const QString& text, double charExtra = 0, double breakExtra = 0) const;

private:
    double advance(QChar c) const;

    TextStyle style_;
    QFont font_;
    int dpiX_, dpiY_;
    double ascent_ = 0, descent_ = 0, leading_ = 0;
    double averageCharWidth_ = 0, maxCharWidth_ = 0;
    mutable double latin_[256];
};

// The metrics of a style on a device of dpiX x dpiY dots per inch, made once
// per style and resolution and kept for the program's run. The font drawn on
// a device of that resolution is font().
const FontMetrics& fontMetrics(const TextStyle& style, int dpiX, int dpiY);

} // namespace kb
