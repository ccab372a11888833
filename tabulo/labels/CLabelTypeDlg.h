#pragma once

// The label wizard's first step, and the first step of reopening a saved
// label report: the label stock and the text appearance of every label
// (face, size, weight, colour, italic, underline, left-aligned or centred),
// with the stock's measurements and a sample label drawn at real size.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kb {
class DrawingBox;
}

namespace tabulo {

class CLabelType;
class CReport;

class CLabelTypeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLabelTypeDlg(QWidget* parent = nullptr);
    ~CLabelTypeDlg() override;

    // Modes: the wizard's step, or the step before a saved report's preview.
    enum { WizardMode = 0, PreviewMode = 1 };

    // OnInitDialog; the caller has set Report (whose stock and font preset
    // the dialog when it has a stock) and Mode.
    void Init();
    // Fills and shows the dialog: 1 ("Next >" or "Preview"), 2 (Cancel) or
    // IDBACK.
    int Run();
    // After OK: the choices into the report, with the chosen stock.
    void ApplyTo(CReport& report);

    void OnStockChanged(int index);
    void OnFaceChanged(int index);
    void OnSizeChanged(int index);
    void OnWeightChanged(int index);
    void OnColor();
    void OnItalic();
    void OnUnderline();
    void OnLeftAlign();
    void OnNext();
    void OnCancel();
    void OnBack();
    // The chosen stock's measurements into the specifications box.
    void ShowSpecifications();
    // Paints the sample label into its frame.
    void DrawSample();

    CReport* Report = nullptr;
    int Mode = WizardMode;
    int LeftAlign = 0;
    // The stock now chosen: the report's own, or one made for the list.
    const CLabelType* SelectedStock = nullptr;
    long TextColor = 0;
    int Underline = 0;
    int Italic = 0;
    int FontSize = 10;
    int FontWeight = 400;
    int CharSet = 0;
    QString FaceName = QStringLiteral("Arial");

    QComboBox* StockList;
    QGroupBox* SampleFrame;
    kb::DrawingBox* Sample;
    QComboBox* FontNameList;
    QComboBox* FontSizeList;
    QComboBox* FontWeightList;
    QPushButton* ColorButton;
    QLabel* ColorSwatch;
    QCheckBox* ItalicCheck;
    QCheckBox* UnderlineCheck;
    QCheckBox* LeftAlignCheck;
    QGroupBox* MeasuresGroup;
    QLabel* LabelsAcrossText;
    QLabel* LabelsDownText;
    QLabel* LabelWidthText;
    QLabel* LabelHeightText;
    QLabel* LeftMarginText;
    QLabel* TopMarginText;
    QLabel* HorizontalSpacingText;
    QLabel* VerticalSpacingText;
    QLabel* PageSizeText;
    QPushButton* NextButton;
    QPushButton* CancelButton;
    QPushButton* BackButton;

private:
    void selectStock(int row);
    void paintSwatch();
    std::unique_ptr<CLabelType> listed_; // the list's stock now chosen
};

// An inch measure as the specifications show it: 2.63 with the inch sign,
// 1 with the inch sign, .5 with the inch sign, and 0.
QString InchText(double inches);

} // namespace tabulo
