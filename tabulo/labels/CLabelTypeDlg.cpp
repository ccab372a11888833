// The label wizard's stock and font step (CLabelTypeDlg.h).
#include "tabulo/labels/CLabelTypeDlg.h"

#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintFonts.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/print/FontDiagnostic.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace tabulo {

namespace {

// Lets the user choose a label stock and a font, and shows the choice on a sample label. Run calls
// Init, which fills the controls from a report that already has a label stock, or else from
// defaults. The change handlers then copy each choice into plain members and repaint the sample;
// the report itself stays untouched until ApplyTo. SelectedStock points either at the report's own
// stock record or at the one held in listed_, so the two have to change together.
const char* const weightNames[] = {
    "Thin", "Extra Light", "Light", "Normal", "Medium", "Semi-Bold", "Bold", "UltraBold", "Heavy"};
const char* const sizeNames[]
    = {"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48"};

// A sample name and address; the fourth line is the widest.
const char* const sampleLines[]
    = {"Jane Q. Harbourmaster", "1234 Anchorage Lane", "Apartment 5B", "Chesapeake Beach, MD", "20732-1234"};

// The faces a label may be printed in: the scalable faces, and the face
// asked for when the fonts stand in for it under another name (Arial).
QStringList labelFaces(const QString& current)
{
    QStringList faces;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family))
            faces << family;
    for (const QString& name : {current, QStringLiteral("Arial"), QStringLiteral("Times New Roman")})
        if (!name.isEmpty() && !faces.contains(name, Qt::CaseInsensitive)
            && QFontDatabase::hasFamily(kb::resolveFontFamily(name)))
            faces << name;
    return faces;
}

} // namespace

QString InchText(double inches)
{
    // 0.5 goes from "0.50" over ".50" to ".5" and gets the inch mark. 10 keeps its own zero,
    // because the stripping of "10.00" stops at the point. Zero loses all its characters and comes
    // back as "0" without a mark.
    QString text = QString::asprintf("%1.2f", inches);
    while (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("0") : text + QLatin1Char('"');
}

CLabelTypeDlg::CLabelTypeDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CLabelTypeDlg"));
    setWindowTitle(QStringLiteral("Label Wizard Label And Font Selection"));
    setWindowIcon(QApplication::windowIcon());

    StockList = new QComboBox(this);
    MeasuresGroup = new QGroupBox(QStringLiteral("Label Specifications"), this);
    auto text = [this] { return new QLabel(this); };
    LabelsAcrossText = text();
    LabelsDownText = text();
    LabelWidthText = text();
    LabelHeightText = text();
    LeftMarginText = text();
    TopMarginText = text();
    HorizontalSpacingText = text();
    VerticalSpacingText = text();
    PageSizeText = text();
    auto* measures = new QGridLayout(MeasuresGroup);
    measures->addWidget(new QLabel(QStringLiteral("Horizontal"), this), 0, 1);
    measures->addWidget(new QLabel(QStringLiteral("Vertical"), this), 0, 2);
    const char* const rows[] = {"Number of Labels:", "Label Size:", "Page Margin:", "Label Spacing:"};
    // Each pair belongs to the caption at the same place in rows; the grid row is one higher
    // because row 0 holds the headings.
    QLabel* const values[][2] = {{LabelsAcrossText, LabelsDownText}, {LabelWidthText, LabelHeightText},
        {LeftMarginText, TopMarginText}, {HorizontalSpacingText, VerticalSpacingText}};
    for (int r = 0; r < 4; ++r) {
        measures->addWidget(new QLabel(QString::fromLatin1(rows[r]), this), r + 1, 0);
        measures->addWidget(values[r][0], r + 1, 1);
        measures->addWidget(values[r][1], r + 1, 2);
    }
    measures->addWidget(new QLabel(QStringLiteral("Page Size:"), this), 5, 0);
    measures->addWidget(PageSizeText, 5, 1, 1, 2);
    measures->setColumnStretch(1, 1);
    measures->setColumnStretch(2, 1);

    auto* appearance = new QGroupBox(QStringLiteral("Text appearance"), this);
    FontNameList = new QComboBox(this);
    FontSizeList = new QComboBox(this);
    FontWeightList = new QComboBox(this);
    ColorButton = new QPushButton(QStringLiteral("..."), this);
    ColorButton->setFixedWidth(32);
    ColorSwatch = new QLabel(this);
    ColorSwatch->setAutoFillBackground(true);
    ColorSwatch->setFrameShape(QFrame::Panel);
    ColorSwatch->setFrameShadow(QFrame::Sunken);
    ColorSwatch->setFixedSize(2 * ColorButton->width(), ColorButton->sizeHint().height());
    ItalicCheck = new QCheckBox(QStringLiteral("Italic"), this);
    UnderlineCheck = new QCheckBox(QStringLiteral("Underline"), this);
    LeftAlignCheck = new QCheckBox(QStringLiteral("Left AlignText"), this);
    auto* font = new QGridLayout(appearance);
    font->addWidget(new QLabel(QStringLiteral("Font name:"), this), 0, 0);
    font->addWidget(FontNameList, 0, 1, 1, 2);
    font->addWidget(new QLabel(QStringLiteral("Font size:"), this), 1, 0);
    font->addWidget(FontSizeList, 1, 1);
    font->addWidget(new QLabel(QStringLiteral("Font weight:"), this), 2, 0);
    font->addWidget(FontWeightList, 2, 1);
    auto* color = new QHBoxLayout;
    color->addWidget(ColorSwatch);
    color->addSpacing(ColorButton->width());
    color->addWidget(ColorButton);
    color->addStretch();
    font->addWidget(new QLabel(QStringLiteral("Text color:"), this), 3, 0);
    font->addLayout(color, 3, 1, 1, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(ItalicCheck);
    checks->addWidget(UnderlineCheck);
    checks->addWidget(LeftAlignCheck);
    checks->addStretch();
    font->addLayout(checks, 4, 0, 1, 3);
    font->setColumnStretch(2, 1);

    SampleFrame = new QGroupBox(this);
    Sample = new kb::DrawingBox(SampleFrame);
    auto* frame = new QVBoxLayout(SampleFrame);
    frame->addWidget(Sample);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Label Type"), this));
    left->addWidget(StockList);
    left->addWidget(MeasuresGroup);
    left->addWidget(new QLabel(QStringLiteral("What font and color would you like your text to be?"), this));
    left->addWidget(appearance);
    left->addStretch();
    // Wide enough for the longest stock's title over its specifications.
    int title = 0;
    // Stock indexes start at 1. The text measured is built like the title in ShowSpecifications,
    // so a change to one belongs in the other, or a long title may no longer fit.
    for (int index = 1; index <= LabelStockCount; ++index)
        title = std::max(title,
            MeasuresGroup->fontMetrics().horizontalAdvance(
                QLatin1Char(' ') + MakeLabelType(index)->GetDisplayName() + QStringLiteral(" Label Specifications ")));
    MeasuresGroup->setMinimumWidth(title + 20);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addWidget(SampleFrame, 1);

    BackButton = new QPushButton(QStringLiteral("< Back"), this);
    NextButton = new QPushButton(QStringLiteral("Next >"), this);
    NextButton->setEnabled(false);
    NextButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(900, 480);

    Sample->onPaint = [this] { DrawSample(); };
    connect(StockList, &QComboBox::currentIndexChanged, this, &CLabelTypeDlg::OnStockChanged);
    connect(FontNameList, &QComboBox::currentIndexChanged, this, &CLabelTypeDlg::OnFaceChanged);
    connect(FontSizeList, &QComboBox::currentIndexChanged, this, &CLabelTypeDlg::OnSizeChanged);
    connect(FontWeightList, &QComboBox::currentIndexChanged, this, &CLabelTypeDlg::OnWeightChanged);
    connect(ColorButton, &QPushButton::clicked, this, &CLabelTypeDlg::OnColor);
    // clicked comes only from the user, so setChecked in Init does not reach OnItalic or
    // OnUnderline, which flip their value. Left alignment can use toggled, since its handler reads
    // the box.
    connect(ItalicCheck, &QCheckBox::clicked, this, &CLabelTypeDlg::OnItalic);
    connect(UnderlineCheck, &QCheckBox::clicked, this, &CLabelTypeDlg::OnUnderline);
    connect(LeftAlignCheck, &QCheckBox::toggled, this, &CLabelTypeDlg::OnLeftAlign);
    connect(NextButton, &QPushButton::clicked, this, &CLabelTypeDlg::OnNext);
    connect(CancelButton, &QPushButton::clicked, this, &CLabelTypeDlg::OnCancel);
    connect(BackButton, &QPushButton::clicked, this, &CLabelTypeDlg::OnBack);
}

CLabelTypeDlg::~CLabelTypeDlg() = default;

void CLabelTypeDlg::Init()
{
    // A report without a label stock counts as new and gets the default font, even if it has font
    // settings of its own.
    const CLabelType* preset = Report ? Report->LabelType() : nullptr;
    if (preset) {
        FaceName = Report->FontName;
        CharSet = Report->FontCharSet;
        Italic = Report->FontItalic ? 1 : 0;
        Underline = Report->FontUnderline ? 1 : 0;
        TextColor = long(Report->FontColor);
        // In a label report ColumnOrientation holds the left alignment; ApplyTo writes it back the
        // same way.
        LeftAlign = Report->ColumnOrientation ? 1 : 0;
        FontWeight = Report->FontWeight;
        FontSize = Report->FontSizePoints;
    } else {
        Italic = Underline = CharSet = 0;
        TextColor = 0;
        FaceName = QStringLiteral("Arial");
        FontWeight = 400;
        FontSize = 10;
    }
    ItalicCheck->setChecked(Italic);
    UnderlineCheck->setChecked(Underline);
    LeftAlignCheck->setChecked(LeftAlign);
    BackButton->setVisible(Mode == WizardMode);
    NextButton->setText(Mode == WizardMode ? QStringLiteral("Next >") : QStringLiteral("Preview"));

    // An empty combo box makes its first item current when it is filled. Unblocked, that signal
    // would run OnFaceChanged and overwrite FaceName. This blocker and those below last until Init
    // returns.
    const QSignalBlocker quietFaces(FontNameList);
    FontNameList->clear();
    QStringList faces = labelFaces(FaceName);
    faces.sort(Qt::CaseInsensitive);
    FontNameList->addItems(faces);
    // Takes back the first item's automatic selection: a face that is not in the list shows as no
    // choice, and FaceName keeps its value.
    FontNameList->setCurrentIndex(-1);
    for (int i = 0; i < faces.size(); ++i)
        if (faces[i].compare(FaceName, Qt::CaseInsensitive) == 0) {
            FontNameList->setCurrentIndex(i);
            break;
        }

    const QSignalBlocker quietWeights(FontWeightList);
    FontWeightList->clear();
    for (const char* name : weightNames)
        FontWeightList->addItem(QString::fromLatin1(name));
    // A weight between the named ones shows as Normal and stays as it is.
    const bool named = FontWeight % 100 == 0 && FontWeight >= 100 && FontWeight <= 900;
    // 700 gives index 6, "Bold"; 650 gives index 3.
    FontWeightList->setCurrentIndex(named ? FontWeight / 100 - 1 : 3);

    const QSignalBlocker quietSizes(FontSizeList);
    FontSizeList->clear();
    for (const char* name : sizeNames)
        FontSizeList->addItem(QString::fromLatin1(name));
    // A size that is not listed, such as 13, is not found and leaves the box without a choice,
    // while FontSize stays 13 until another is picked.
    FontSizeList->setCurrentIndex(FontSizeList->findText(QString::number(FontSize)));

    const QSignalBlocker quietStocks(StockList);
    StockList->clear();
    for (int index = 1; index <= LabelStockCount; ++index)
        StockList->addItem(MakeLabelType(index)->GetDisplayName(), index);
    // After sorting, a row number says nothing about the stock's index, so the index travels as
    // item data and lookups go through itemData.
    StockList->model()->sort(0);
    const QString maker = preset ? preset->Maker : QStringLiteral("Avery");
    const QString name = preset ? preset->Name : QStringLiteral("5160");
    int found = -1;
    for (int i = 0; i < StockList->count() && found < 0; ++i) {
        const auto stock = MakeLabelType(StockList->itemData(i).toInt());
        if (stock->Maker == maker && stock->Name == name)
            found = i;
    }
    // Drops the record of an earlier run; SelectedStock, which may have pointed at it, is set
    // again right after.
    listed_.reset();
    SelectedStock = preset;
    // A preset found in the list stays selected as the report's own record, so ApplyTo has nothing
    // to replace. Otherwise a new record is made for the default stock, or for the first row when
    // no row matches.
    if (found < 0 || !preset)
        selectStock(std::max(found, 0));
    // The list's signals are still blocked, so OnStockChanged does not run and the specifications
    // have to be shown by the call below.
    StockList->setCurrentIndex(std::max(found, 0));
    NextButton->setEnabled(true);
    ShowSpecifications();
    paintSwatch();
}

int CLabelTypeDlg::Run()
{
    Init();
    setResult(2);
    kb::showModal(this);
    // Escape ends the dialog with 0, which is returned as 2 like Cancel; 1 and IDBACK pass
    // through.
    return result() == QDialog::Rejected ? 2 : result();
}

void CLabelTypeDlg::selectStock(int row)
{
    if (row < 0 || row >= StockList->count())
        return;
    // The assignment frees the record chosen before, so SelectedStock has to be moved to the new
    // one at once.
    listed_ = MakeLabelType(StockList->itemData(row).toInt());
    SelectedStock = listed_.get();
}

void CLabelTypeDlg::OnStockChanged(int index)
{
    // The index is -1 when the list has no current item.
    if (index < 0)
        return;
    selectStock(index);
    ShowSpecifications();
    NextButton->setEnabled(true);
    Sample->update();
}

void CLabelTypeDlg::OnFaceChanged(int index)
{
    if (index < 0)
        return;
    FaceName = FontNameList->itemText(index);
    // What IsFontInstalled returns is kept as the character set of the new face and goes into the
    // sample's font and the report.
    CharSet = IsFontInstalled(this, FaceName);
    Sample->update();
}

void CLabelTypeDlg::OnSizeChanged(int index)
{
    if (index < 0)
        return;
    FontSize = FontSizeList->itemText(index).toInt();
    Sample->update();
}

void CLabelTypeDlg::OnWeightChanged(int index)
{
    if (index < 0)
        return;
    // Index 6 gives 700. This holds only while weightNames runs in steps of 100 from 100 upward.
    // Choosing the entry already shown sends no change, so an in-between weight displayed as
    // Normal survives that.
    FontWeight = 100 * (index + 1);
    Sample->update();
}

void CLabelTypeDlg::OnColor()
{
    kb::ColorDialog dialog;
    dialog.Color = TextColor;
    dialog.Flags = kb::cdlCCRGBInit | kb::cdlCCFullOpen | kb::cdlCCAnyColor;
    // A cancelled color dialog leaves the color, the swatch and the sample as they were.
    if (!dialog.ShowColor())
        return;
    TextColor = dialog.Color;
    paintSwatch();
    Sample->update();
}

void CLabelTypeDlg::OnItalic()
{
    // Flips the value without reading the box, which is right only because Init sets both alike
    // and each click changes both.
    Italic = Italic ? 0 : 1;
    Sample->update();
}

void CLabelTypeDlg::OnUnderline()
{
    Underline = Underline ? 0 : 1;
    Sample->update();
}

void CLabelTypeDlg::OnLeftAlign()
{
    LeftAlign = LeftAlignCheck->isChecked() ? 1 : 0;
    Sample->update();
}

// The list's records go with the dialog; the chosen one is handed over by
// ApplyTo.
void CLabelTypeDlg::OnNext()
{
    // Unlike Cancel and Back, this keeps listed_ and SelectedStock, because ApplyTo still needs
    // them.
    done(1);
}

void CLabelTypeDlg::OnCancel()
{
    // Both go together, so that SelectedStock is not left pointing at a freed record.
    listed_.reset();
    SelectedStock = nullptr;
    done(2);
}

void CLabelTypeDlg::OnBack()
{
    listed_.reset();
    SelectedStock = nullptr;
    done(IDBACK);
}

void CLabelTypeDlg::ApplyTo(CReport& report)
{
    report.FontItalic = Italic;
    report.FontUnderline = Underline;
    report.FontColor = quint32(TextColor);
    report.FontWeight = FontWeight;
    report.FontSizePoints = FontSize;
    report.FontSize = FontSize;
    report.FontName = FaceName;
    report.FontCharSet = CharSet;
    report.ColumnOrientation = LeftAlign;
    report.SetFlag(FF_LabelReport);
    // Without a stock the font settings above are still written, but the report's label type and
    // Columns stay as they are.
    if (!SelectedStock)
        return;
    // Read before the record is handed over, so the index does not depend on what SetLabelType
    // does with it.
    const int index = SelectedStock->Index;
    // When the preset was kept, SelectedStock is the report's own record and nothing is replaced.
    // Otherwise ownership passes to the report and listed_ is empty afterwards.
    if (SelectedStock != report.LabelType() && listed_)
        report.SetLabelType(std::move(listed_));
    report.Columns = index;
    // Points at the report's record from now on, so a second call finds the same stock and does
    // not hand over again.
    SelectedStock = report.LabelType();
}

void CLabelTypeDlg::ShowSpecifications()
{
    const CLabelType* stock = SelectedStock;
    if (!stock)
        return;
    MeasuresGroup->setTitle(QLatin1Char(' ') + stock->GetDisplayName() + QStringLiteral(" Label Specifications "));
    LabelsAcrossText->setText(QString::number(unsigned(stock->LabelsAcross)));
    LabelsDownText->setText(QString::number(unsigned(stock->LabelsDown())));
    LabelWidthText->setText(InchText(stock->LabelWidth));
    LabelHeightText->setText(InchText(stock->LabelHeight));
    LeftMarginText->setText(InchText(stock->LeftMargin));
    TopMarginText->setText(InchText(stock->TopMargin));
    HorizontalSpacingText->setText(InchText(stock->HorizontalSpacing));
    VerticalSpacingText->setText(InchText(stock->VerticalSpacing));
    PageSizeText->setText(stock->PaperSize == 9 ? QStringLiteral("A4 (21 x 29.7 cm)")
                                                : QStringLiteral("Letter (8\u00BD x 11 in)"));
}

void CLabelTypeDlg::paintSwatch()
{
    QPalette palette = ColorSwatch->palette();
    // The color shows only because the constructor turned on autoFillBackground for the swatch.
    palette.setColor(QPalette::Window, kb::colorFromNumber(TextColor));
    ColorSwatch->setPalette(palette);
}

void CLabelTypeDlg::DrawSample()
{
    kb::PrintSurface& surface = Sample->surface();
    surface.BackColor = kb::numberFromColor(palette().color(QPalette::Window));
    surface.Cls();
    const CLabelType* stock = SelectedStock;
    // With no stock chosen the box stays empty.
    if (!stock)
        return;
    kb::DeviceContext dc(surface);
    const int dpiX = dc.GetDeviceCaps(kb::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(kb::LOGPIXELSY);
    kb::LogFont font;
    // The negative height asks for the size of the characters without their internal leading: 10
    // points at 96 dpi give -13.
    font.Height = -kb::MulDiv(FontSize, dpiY, 72);
    font.Weight = FontWeight;
    font.Italic = Italic;
    font.Underline = Underline;
    font.CharSet = CharSet;
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.Quality = kb::PROOF_QUALITY;
    font.PitchAndFamily = 4;
    font.FaceName = FaceName;
    dc.SelectFont(font);

    // A label larger than the frame is drawn 20 pixels inside it.
    int width = int(std::trunc(stock->LabelWidth * dpiX));
    int height = int(std::trunc(stock->LabelHeight * dpiY));
    // Width and height are limited separately, so a large label can lose its proportions, while
    // the text keeps its real size. A label of 384 pixels in a box of 300 is drawn 280 wide, 10
    // pixels in from each side.
    if (width > Sample->width())
        width = Sample->width() - 20;
    if (height > Sample->height())
        height = Sample->height() - 20;
    const int left = (Sample->width() - width) / 2;
    const int top = (Sample->height() - height) / 2;
    kb::LogBrush white;
    white.Color = 0xFFFFFF;
    dc.FillRect({left, top, left + width, top + height}, white);

    dc.SetTextColor(TextColor);
    dc.SetBkMode(kb::TRANSPARENT);
    const QSize widest = dc.GetTextExtent(QString::fromLatin1(sampleLines[3]));
    const int lineHeight = widest.height();
    // All lines share one left edge, placed so that the widest line is centered: 252 pixels of
    // label and 140 of text put it 56 in. Text wider than the label starts at the label's edge.
    const int x = LeftAlign ? left : left + std::max(0, (width - widest.width()) / 2);
    // The 5 is the number of sample lines and has to follow sampleLines. A label 96 high with
    // lines of 16 leaves 8 above the text; a label too low for all five starts at its top.
    int y = top + std::max(0, (height - 5 * lineHeight) / 2);
    for (const char* line : sampleLines) {
        // DrawText clips to this box, so a long line ends at the label's right edge.
        kb::LogRect box {x, y, left + width, y + lineHeight};
        dc.DrawText(QString::fromLatin1(line), box, kb::DT_LEFT | kb::DT_SINGLELINE | kb::DT_NOPREFIX);
        y += lineHeight;
        // Stops before a line that would not fit whole. In a label 72 high with lines of 16, four
        // lines reach 64 and the fifth would need 80, so it is left out. The first line is drawn
        // in any case.
        if (y + lineHeight > top + height)
            break;
    }
}

} // namespace tabulo
