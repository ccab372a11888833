// The squadrons of the district and their disbanded marks.
#include "organization/Disband.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MainServices.h"
#include "core/OrgPaint.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>
#include <QPushButton>

namespace kb {

namespace {

constexpr int kDisbandedCol = 3;
const QString kYes = QStringLiteral("Yes");

} // namespace

Disband::Disband(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Disband"));
    setWindowTitle(QStringLiteral("Squadron data / disband"));
    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(Grid1, &FlexGrid::KeyPress, this, [this](int& key) { Grid1_KeyPress(key); });
    connect(Grid1, &FlexGrid::DblClick, this, [this] { Grid1_DblClick(); });
    connect(Grid1, &FlexGrid::SelChange, this, [this] { Grid1_SelChange(); });
    Form_Load();
}

Disband::~Disband()
{
    Form_Unload();
}

void Disband::Form_Load()
{
    try {
        squadRS_ = gRefDB->OpenRecordset(QStringLiteral("SELECT * ") + QStringLiteral("FROM AllSquadrons ")
            + QStringLiteral("WHERE Squad_District = ") + QString::number(gDistrict) + QStringLiteral(" ")
            + QStringLiteral("ORDER BY Squad_Name"));
        if (!IsEmptyRS(squadRS_)) {
            squadRS_->MoveLast();
            squadrons_ = static_cast<int>(squadRS_->RecordCount());
            squadRS_->MoveFirst();
        }
    } catch (const Error&) {
        GeneralError(QStringLiteral("Disband, form load"));
    }
    Grid1->setCols(4);
    Grid1->setRows(squadrons_ + 1);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(3);
    const QFontMetrics metrics(Grid1->font());
    Grid1->setColWidth(0, toTwipsX(metrics.horizontalAdvance(QString(25, u'M'))));
    Grid1->setColWidth(kDisbandedCol, toTwipsX(metrics.horizontalAdvance(QString(9, u'M'))));
    const QString headers[] = {QStringLiteral("SQUADRON"), QStringLiteral("Sqd_No"), QStringLiteral("Sqd_Abr"),
        QStringLiteral("DISBANDED")};
    for (int c = 0; c < 4; ++c)
        Grid1->setTextMatrix(0, c, headers[c]);
    for (int r = 1; r <= squadrons_ && !squadRS_->EOF_(); ++r, squadRS_->MoveNext()) {
        Grid1->setTextMatrix(r, 0, FieldText(squadRS_, QStringLiteral("Squad_Name")));
        Grid1->setTextMatrix(r, 1, FieldText(squadRS_, QStringLiteral("Squad_No")));
        Grid1->setTextMatrix(r, 2, FieldText(squadRS_, QStringLiteral("Squad_Code")));
        const bool disbanded = squadRS_->Fields(QStringLiteral("Squad_Disbanded")).Value().toBool();
        Grid1->setTextMatrix(r, kDisbandedCol, disbanded ? kYes : QString());
    }
    int width = 0;
    for (int c = 0; c < 4; ++c)
        width += Grid1->ColWidth(c);
    int height = 0;
    for (int r = 0; r < Grid1->Rows(); ++r)
        height += Grid1->RowHeight(r);
    const int margin = toPixelsX(120);
    Grid1->setGeometry(margin, margin, toPixelsX(width) + 2, toPixelsY(height) + 2);
    int closeLeft = margin;
    for (int c = 0; c < kDisbandedCol; ++c)
        closeLeft += toPixelsX(Grid1->ColWidth(c));
    cmdClose->setGeometry(closeLeft, Grid1->geometry().bottom() + margin / 2, toPixelsX(Grid1->ColWidth(kDisbandedCol)),
        cmdClose->sizeHint().height());
    setFixedSize(Grid1->width() + 2 * margin, cmdClose->geometry().bottom() + margin);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
}

void Disband::Form_Unload()
{
    if (squadRS_)
        skipErrors([this] { squadRS_->Close(); });
}

void Disband::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    PaintFormBackground(*this);
}

void Disband::Grid1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13 || Grid1->Row() < 1 || Grid1->Col() != kDisbandedCol)
        return;
    const int row = Grid1->Row();
    Grid1->setTextMatrix(row, kDisbandedCol, Grid1->TextMatrix(row, kDisbandedCol).isEmpty() ? kYes : QString());
}

void Disband::Grid1_DblClick()
{
    int enter = 13;
    Grid1_KeyPress(enter);
}

void Disband::Grid1_SelChange()
{
    CollapseRowSel(Grid1);
}

// Every row is written, changed or not, in one transaction: a failure keeps
// the form open and the reference database as it was.
void Disband::cmdClose_Click()
{
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        if (squadrons_ > 0) {
            workspace.BeginTrans();
            inTransaction = true;
            squadRS_->MoveFirst();
            for (int r = 1; r <= squadrons_ && !squadRS_->EOF_(); ++r, squadRS_->MoveNext()) {
                squadRS_->Edit();
                squadRS_->Fields(QStringLiteral("Squad_Disbanded")) = Grid1->TextMatrix(r, kDisbandedCol) == kYes;
                squadRS_->Update();
            }
            workspace.CommitTrans();
        }
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        GeneralError(QStringLiteral("Disband, Close"));
        return;
    }
    hide();
}

void Disband::Paintcontrols()
{
    PaintBackground(this, gColorPanelBack);
    PaintGrid(Grid1, gColorPanelBack, gColorGridFixed);
    PaintButton(cmdClose, gColorControlBack);
}

} // namespace kb
