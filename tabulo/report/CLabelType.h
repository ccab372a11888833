#pragma once

// Label stocks: one commercial label sheet (maker, name, paper, labels on a
// sheet and across, label size, margins and gaps, inches), and the fixed
// table of the 68 stocks the program knows, numbered by their row. A label
// report keeps only its stock's number.

#include <QString>
#include <memory>

namespace tabulo {

class CLabelType {
public:
    CLabelType(const QString& maker, const QString& name, int index, int labelsAcross, int labelsPerPage,
        double labelHeight, double labelWidth, double leftMargin, double topMargin, double horizontalSpacing,
        double verticalSpacing, int paperSize);
    virtual ~CLabelType() = default;

    QString GetName() const { return Name; }
    QString GetMaker() const { return Maker; }
    QString GetDisplayName() const { return Maker + QLatin1Char(' ') + Name; }
    int LabelsDown() const { return LabelsPerPage / LabelsAcross; }

    int Index;
    QString Name;
    QString Maker;
    double LeftMargin;
    double HorizontalSpacing;
    double VerticalSpacing;
    double TopMargin;
    double LabelWidth;
    double LabelHeight;
    int LabelsAcross;
    int PaperSize;
    int LabelsPerPage;
};

constexpr int LabelStockCount = 68;
// The row of Avery 5160, the default stock.
constexpr int DefaultLabelStock = 32;

// The stock of row `index` (1..68); none for any other number.
std::unique_ptr<CLabelType> MakeLabelType(int index);

} // namespace tabulo
