// The data view (see DataViewDlg.h).
#include "tabulo/query/DataViewDlg.h"

#include "platform/Error.h"
#include "platform/print/SpreadPrint.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/SpreadGrid.h"
#include "platform/ui/Twips.h"
#include "tabulo/query/SaveAsDlg.h"
#include "tabulo/querytext/QuerySql.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/workspace/Workspace.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <vector>

namespace tabulo {

namespace {

constexpr int kGridMargin = 10;
const QString kTotalFormula = QStringLiteral("SUM(R2C$$:R%1C$$)");

bool isTotalled(int type)
{
    return type == jet::dbInteger || type == jet::dbLong || type == jet::dbDouble;
}

// Nearly every value has nothing to trim, and is given back as it is.
QString trimBlanksAndCommas(QString text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u','))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u','))
        --end;
    if (start == 0 && end == text.size())
        return text;
    return text.mid(start, end - start);
}

} // namespace

CDataViewDlg::CDataViewDlg(CWorkspace& workspace, const QString& sourceText, QWidget* parent)
    : QDialog(parent)
    , SourceText(sourceText)
    , PrintButton(new QPushButton(QStringLiteral("Print"), this))
    , CloseButton(new QPushButton(QStringLiteral("Close"), this))
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CDataViewDlg"));
    connect(PrintButton, &QPushButton::clicked, this, &CDataViewDlg::OnPrint);
    connect(CloseButton, &QPushButton::clicked, this, &CDataViewDlg::OnClose);
    PrintButton->adjustSize();
    CloseButton->adjustSize();
}

CDataViewDlg::~CDataViewDlg() = default;

int CDataViewDlg::Run()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    setResult(QDialog::Rejected);
    kb::showModal(this);
    return result();
}

bool CDataViewDlg::OnInitDialog()
{
    if (!workspace_.QueryRecordset)
        return false;
    Grid = new kb::SpreadGrid(this);
    Grid->setObjectName(QStringLiteral("DataViewGrid"));
    Grid->hide();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Grid->setReDraw(false);
    SetUpGrid();
    FillGrid();
    setWindowTitle(QStringLiteral("Data View: (") + QLocale(QLocale::English).toString(qlonglong(RecordCount))
        + QStringLiteral(" rows)"));
    if (Totals)
        AddTotalsRow();
    Grid->setReDraw(true);
    QGuiApplication::restoreOverrideCursor();
    const int dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const int wanted = int(double(GridTwips()) / kb::TwipsPerInch * dpi) + 40;
    const int captionNeed = fontMetrics().horizontalAdvance(windowTitle())
        + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
        + 3 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(std::max(wanted, captionNeed), screen.width()), std::min(480, screen.height()));
    Grid->show();
    return true;
}

int CDataViewDlg::GridTwips() const
{
    int width = 0;
    for (int c = 1; c <= Grid->MaxCols(); ++c)
        width += Grid->ColWidthTwips(c) + 16;
    return width + 124;
}

void CDataViewDlg::SetUpGrid()
{
    jet::Recordset& rs = *workspace_.QueryRecordset;
    if (!rs.EOF_() || !rs.BOF())
        rs.MoveLast();
    RecordCount = rs.RecordCount();
    const int columns = rs.Fields().Count();
    Totals = false;
    for (int c = 0; c < columns; ++c)
        Totals = Totals || isTotalled(rs.Fields(c).Type());
    Totals = Totals && RecordCount >= 2;
    // The grid is sized once, its totals row with it; columns first, so
    // that the rows are laid out once. The settings below stop at the last
    // record: the totals row takes its own.
    const int lastRecordRow = int(RecordCount) + 1;
    Grid->setMaxCols(columns);
    Grid->setMaxRows(lastRecordRow + (Totals ? 1 : 0));
    Grid->setScrollBars(kb::spreadScrollBoth);
    Grid->setBlockMode(true);
    Grid->setCol(-1);
    Grid->setRow(1);
    Grid->setRow2(lastRecordRow);
    Grid->ClearBlock();
    Grid->setBackColor(kb::RGB(255, 255, 255));
    Grid->setForeColor(kb::RGB(0, 0, 0));
    Grid->setCellType(kb::spreadCellStatic);
    Grid->setLock(true);
    Grid->setRow(1);
    Grid->setRow2(1);
    Grid->setBackColor(kb::RGB(0, 0, 0));
    Grid->setForeColor(kb::RGB(255, 255, 255));
    Grid->setTypeHAlign(kb::spreadAlignCenter);
    for (int c = 1; c <= columns; ++c) {
        jet::Field& field = rs.Fields(c - 1);
        const int type = field.Type();
        if (RecordCount > 0) {
            Grid->setCol(c);
            Grid->setCol2(c);
            Grid->setRow(2);
            Grid->setRow2(lastRecordRow);
            if (isTotalled(type)) {
                Grid->setCellType(kb::spreadCellNumber);
                // Amounts group their thousands; counts and keys do not.
                Grid->setTypeNumberSeparator(type == jet::dbDouble);
                Grid->setTypeNumberDecPlaces(
                    type == jet::dbDouble ? ValidationDecimals(field.ValidationText()) : 0);
                Grid->setTypeHAlign(kb::spreadAlignRight);
            } else {
                Grid->setTypeHAlign(type == jet::dbDate ? kb::spreadAlignCenter
                        : type == jet::dbText           ? kb::spreadAlignLeft
                                                        : kb::spreadAlignRight);
            }
        }
        QString name = field.Name();
        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0)
            name = name.mid(dot + 1);
        Grid->setTextAt(c, 1, name);
        Grid->setColWidthTwips(c, 256);
    }
    Grid->setBlockMode(false);
}

void CDataViewDlg::FillGrid()
{
    jet::Recordset& rs = *workspace_.QueryRecordset;
    if (RecordCount == 0)
        return;
    const int columns = rs.Fields().Count();
    // Each field is taken once. A currency value shows its cents, not the
    // six decimals of a double's text; doubles keep theirs for the totals,
    // their cells show their own.
    struct Shown {
        const jet::Field* field;
        int decimals;
    };
    std::vector<Shown> shown;
    for (int c = 0; c < columns; ++c) {
        const jet::Field& field = rs.Fields(c);
        shown.push_back({&field, field.Type() == jet::dbCurrency ? ValidationDecimals(field.ValidationText()) : -1});
    }
    // Each column measured now, while it holds its name alone, keeps its
    // widest text as the values come in, each measured while at hand.
    for (int c = 1; c <= columns; ++c)
        Grid->MaxTextColWidth(c);
    rs.MoveFirst();
    for (int row = 2; !rs.EOF_(); ++row) {
        for (int c = 1; c <= columns; ++c) {
            const Shown& column = shown[size_t(c - 1)];
            Grid->setTextAt(c, row, trimBlanksAndCommas(FormatField(*column.field, column.decimals)));
        }
        rs.MoveNext();
    }
    rs.MoveFirst();
    FitColumns();
}

void CDataViewDlg::FitColumns()
{
    for (int c = 1; c <= Grid->MaxCols(); ++c) {
        const double need = Grid->MaxTextColWidth(c);
        if (Grid->ColWidth(c) < need) {
            Grid->setColWidth(c, need);
            Grid->setColWidthTwips(c, Grid->ColWidthTwips(c) + 180);
        }
    }
}

// Into the grid's last row, below the records.
void CDataViewDlg::AddTotalsRow()
{
    const int last = Grid->MaxRows() - 1;
    const QString pattern = kTotalFormula.arg(last);
    for (int c = 1; c <= Grid->MaxCols(); ++c) {
        Grid->setCol(c);
        Grid->setRow(2);
        if (Grid->CellType() != kb::spreadCellNumber)
            continue;
        // The total reads as its column does: decimals, grouping, alignment.
        const int places = Grid->TypeNumberDecPlaces();
        const bool grouped = Grid->TypeNumberSeparator();
        const int align = Grid->TypeHAlign();
        Grid->setRow(last + 1);
        Grid->setCellType(kb::spreadCellNumber);
        Grid->setTypeNumberDecPlaces(places);
        Grid->setTypeNumberSeparator(grouped);
        Grid->setTypeHAlign(align);
        Grid->setLock(true);
        Grid->setForeColor(0x0000FF);
        Grid->setFormula(QString(pattern).replace(QLatin1String("$$"), QString::number(c)));
    }
    // A total longer than every value of its column is not cut.
    FitColumns();
}

void CDataViewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int centre = width() / 2;
    PrintButton->move(centre - 10 - PrintButton->width(), 5);
    CloseButton->move(centre + 10, 5);
    if (Grid)
        Grid->setGeometry(kGridMargin, PrintButton->height() + kGridMargin, width() - 2 * kGridMargin,
            height() - PrintButton->height() - 2 * kGridMargin);
}

void CDataViewDlg::OnPrint()
{
    const QString proposed = SourceText.contains(QLatin1String(" INNER JOIN ")) ? QString() : SourceText;
    CSaveAsDlg ask(SaveGridTitle, workspace_, proposed, this);
    ask.setResult(QDialog::Rejected);
    kb::showModal(&ask);
    if (ask.result() != QDialog::Accepted)
        return;
    kb::SpreadPrintJob job;
    const int width = GridTwips();
    const int side = width < 10800 ? (10800 - width) / 2 : 720;
    job.marginLeft = job.marginRight = side;
    job.jobName = ask.Name();
    job.header
        = QStringLiteral("/fn\"Arial\"/fz\"14\"/fb1/fi0/fu0/fk0/fs1") + QStringLiteral("/f1") + ask.Name();
    try {
        kb::PrintSpreadBlock(*Grid, job);
    } catch (const kb::Error& e) {
        kb::MsgBox(e.Description(), kb::vbCritical);
    }
}

void CDataViewDlg::OnClose()
{
    accept();
}

} // namespace tabulo
