#pragma once

// The conventions every property sheet of the report designer shares, on a
// SpreadGrid: a locked grey caption column, a value column of typed cells
// (check box, number, float, drop-down list, button, edit text), a hidden
// third column with the font faces of the "Font Family" list, "N/A" for a
// check box that does not apply, and the colour dialog seeded with the
// report's colours. The report, area and object property sheets build on it.

#include <QString>
#include <QStringList>
#include <array>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CReport;
class TextProperties;

class PropertyGrid {
public:
    explicit PropertyGrid(kb::SpreadGrid& grid);
    kb::SpreadGrid& Grid() const { return grid_; }

    // Lays a sheet's grid out centred above OK and Cancel; returns the
    // buttons for the dialog to connect.
    static QDialogButtonBox* LayOut(QDialog& dialog, kb::SpreadGrid& grid);

    // Makes an empty sheet of `rows` shown rows (at most 500 rows held).
    void Begin(int rows);
    // Makes a sheet of exactly these rows, each captioned in order from
    // row 1; the sheet then fills the value cells.
    void Begin(const QStringList& captions);
    // Column widths from their widest texts, 12-unit rows, the grid centred
    // horizontally in `dialog`.
    void Finish(QWidget* dialog);

    // Value cells of row `row`, each after its caption.
    void Caption(int row, const QString& caption);
    void Check(int row, bool ticked, const QString& onText, const QString& offText);
    // A check box that does not apply: "N/A", not ticked, locked.
    void NotApplicable(int row);
    void Number(int row, double value, double min, double max, int decimals, double spinStep = 0);
    void Float(int row, double value, double min, double max, int decimals);
    // Tab-separated entries; selection -1 selects none.
    void List(int row, const QString& entries, int selection);
    void Button(int row, const QString& caption, quint32 textColor, quint32 faceColor);
    void Edit(int row, const QString& text, int maxLength = 255);
    // A locked, empty cell (a value that has no meaning here).
    void Blank(int row);
    // A locked text the user changes elsewhere (a click opens its editor).
    void Static(int row, const QString& text);
    void Lock(int row);
    // The "Font Family" list: the installed scalable faces, sorted through
    // the hidden column, with `current` selected. Returns the faces.
    QStringList Faces(int row, const QString& current);
    // Draws the captions of the two colour buttons in `face`.
    void ButtonFace(int row, const QString& face);
    // A face chosen for the sheet: the font and back colour buttons (rows
    // `fontRow`, `backRow`) draw their captions in it unless it is a symbol
    // face. Returns the face's character set.
    int ShowFace(QWidget* dialog, const QString& face, int fontRow, int backRow);
    // A click on a colour button of the text rows: the colour dialog, seeded
    // with the colours of the report's area `areaType` (-1: the whole
    // report), changes the font or the back colour, and both buttons show
    // the pair.
    void PickTextColor(
        int first, bool back, const CReport& report, int areaType, quint32& fontColor, quint32& backColor);
    void SetButtonColors(int row, quint32 textColor, quint32 faceColor);
    // The 22 rows of text settings the report and area sheets show alike,
    // from `first` (Font Family) to first + 21 (Show Zero Dates); a number
    // alignment of "none" shows as `noNumberAlignment`.
    void TextRows(int first, const TextProperties& t, int noNumberAlignment);
    // Reads those rows back into `t`: each row whose value differs writes
    // its property; the colours and the face's character set come from the
    // sheet's working copies. A row the sheet locked (N/A or blank) keeps
    // its property. Returns the push-down bits of the properties written.
    quint32 ReadTextRows(int first, TextProperties& t, int noNumberAlignment, quint32 fontColor,
        quint32 backColor, int charSet) const;

    // Reading the value column.
    bool Ticked(int row) const;
    bool Locked(int row) const;
    double Value(int row) const;
    int Selection(int row) const;
    QString Text(int row) const;
    QString SelectedText(int row) const;
    // A check box's caption follows its tick.
    void FollowTick(int row, const QString& onText, const QString& offText);
    void SetTick(int row, bool ticked, const QString& onText, const QString& offText, bool locked);

    // The colour dialog (full, any colour) with up to 16 custom colours;
    // true with the choice in `color`.
    static bool PickColor(quint32& color, const std::array<quint32, 16>& custom, int count);
    // Up to 16 distinct colours: those of the area's objects (their back or
    // font colours), then those of the whole report; returns the count.
    static int SheetColors(
        const CReport& report, int areaType, bool areaBack, bool reportBack, std::array<quint32, 16>& colors);

private:
    void address(int row) const;
    kb::SpreadGrid& grid_;
};

// The "Font Weight" entries: entry i is weight 100 x (i + 1).
extern const QString FontWeightEntries;
extern const QString HorizontalAlignmentEntries;
extern const QString VerticalAlignmentEntries;
extern const QString TextFormatEntries;
extern const QString CommaTrimEntries;
extern const QString NumberFormatEntries;
extern const QString SignFormatEntries;
extern const QString NumberAlignmentEntries;
extern const QString DateFormatEntries;
// Entry of an alignment code in the number-alignment list (0, 2, 1370, 1),
// -1 for any other; and back (none selected: decimal point).
int NumberAlignmentEntry(int code);
int NumberAlignmentCode(int entry);
// Entry of a horizontal alignment (0, 1, 2, 1369) and back.
int HorizontalAlignmentEntry(int code);
int HorizontalAlignmentCode(int entry);
// Entry of a font weight: a multiple of 100 from 100 to 900, else -1.
int FontWeightEntry(int weight);

} // namespace tabulo
