// The officer-listing window: its controls, load and unload, paging, the
// two print commands and the help key.
#include "watch/PrintODform.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/MainGlobals.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "platform/Error.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

namespace kb {

namespace {

constexpr int kHelpTopic = 3508;

QPushButton* button(QWidget* parent, const char* caption, int left, int top, int width, int height)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
    b->setAutoDefault(false);
    return b;
}

} // namespace

PrintODform::PrintODform(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintODform"));
    buildControls();
    Form_Load();
}

PrintODform::~PrintODform()
{
    Form_Unload();
}

void PrintODform::buildControls()
{
    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(toPixelsX(120), toPixelsY(120), toPixelsX(3600), toPixelsY(4000));
    cmdClose = button(Frame1, "Close", 180, 300, 696, 540);
    cmdClose->setToolTip(QStringLiteral("Return to main screen"));
    cmdPrintpage = button(Frame1, "Print Page", 150, 1020, 1185, 300);
    cmdNext = button(Frame1, "Next Page", 1620, 1020, 1875, 300);
    cmdPrintall = button(Frame1, "Print All", 150, 1440, 1185, 300);
    cmdPrev = button(Frame1, "Previous Page", 1620, 1440, 1875, 300);
    lblPageNo = new PageCounter(QStringLiteral(" Page %1 of %2 pages "), Frame1);
    lblPageNo->setGeometry(toPixelsX(150), toPixelsY(1920), toPixelsX(3345), toPixelsY(300));
    lblPageNo->setAlignment(Qt::AlignCenter);
    lblNote = new QLabel(Frame1);
    // The note wraps: its lines are longer than the frame is wide.
    lblNote->setGeometry(toPixelsX(330), toPixelsY(2430), toPixelsX(3075), toPixelsY(1350));
    lblNote->setWordWrap(true);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1 = new PreviewPane(this);
    Picture1->move(toPixelsX(5200), toPixelsY(30));

    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdPrintpage, &QPushButton::clicked, this, [this] { cmdPrintpage_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrintall, &QPushButton::clicked, this, [this] { cmdPrintall_Click(); });
    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    Picture1->onScaleSwitched = [this] {
        TargetFlag = QStringLiteral("S");
        SetTabs();
        DrawPage(Picture1->PicPage->surface(), CurrentPage);
    };
}

void PrintODform::Form_Load()
{
    resize(toPixelsX(12000), toPixelsY(9000));
    const bool district = gUnitName == QLatin1String("District");
    FormNo = district ? QStringLiteral("K-621") : QStringLiteral("K-622");
    QString memberSQL;
    BuildMemberSQL(1, memberSQL, {}, gDistrict);
    setWindowTitle(QStringLiteral("Review / Print ") + FormNo + QStringLiteral(" Content"));
    Picture1->PicPage->hide();
    Picture1->ScaleToPrinter(0);
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    NoteMsg();
    try {
        WatchChoice = gFormResult;
        const QString slateSQL = QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = ")
            + (WatchChoice == QLatin1String("2") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
            + QStringLiteral(" AND SDN = '") + (district ? QStringLiteral("D") : QStringLiteral("S")) + u'\'';
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(memberSQL);
        GetCompletingOfficer(CompletingOfficer);
        gRS2 = gDB->OpenRecordset(slateSQL);
        Paginate();
        Load_Arrays();
    } catch (const Error&) {
        LoadFailed = true;
        GeneralError(QStringLiteral("Print OD form, form load"));
    }
    TargetFlag = QStringLiteral("S");
    SetTabs();
}

void PrintODform::Form_Activate()
{
    if (LoadFailed) {
        hide();
        return;
    }
    CurrentPage = 0;
    SetMainButton(cmdClose);
    cmdClose->move(toPixelsX(150), cmdClose->y());
    cmdNext_Click();
    cmdNext->setFocus();
}

void PrintODform::Form_Unload()
{
    if (OfficeRS)
        skipErrors([this] { OfficeRS->Close(); });
    CloseDBObjects();
}

void PrintODform::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, kHelpTopic);
}

void PrintODform::NoteMsg()
{
    lblNote->setText(QStringLiteral("NOTE:\nThe space occupied by text on the form\nis accurate only in the full scale view."));
}

void PrintODform::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, cmdNext, cmdPrintpage, cmdPrintall, cmdPrev, cmdClose})
        PaintBack(w, gColorPanelBack);
    PaintBack(lblPageNo, RGB(192, 255, 255));
}

void PrintODform::cmdNext_Click()
{
    if (CurrentPage + 1 > TotalPages)
        CurrentPage = 0;
    Picture1->PicPage->hide();
    TargetFlag = QStringLiteral("S");
    SetTabs();
    ++CurrentPage;
    cmdPrev->setEnabled(CurrentPage > 1);
    skipErrors([this] { DrawPage(Picture1->PicPage->surface(), CurrentPage); });
    Picture1->PicPage->show();
    lblPageNo->setPage(CurrentPage, TotalPages);
}

void PrintODform::cmdPrev_Click()
{
    Picture1->PicPage->hide();
    const int wanted = CurrentPage - 1;
    CurrentPage = TotalPages;
    while (CurrentPage != wanted && wanted >= 1)
        cmdNext_Click();
    Picture1->PicPage->show();
}

bool PrintODform::choosePrinter()
{
    PrintDialog ComDi;
    ComDi.CancelError = true;
    ComDi.PrinterDefault = true;
    ComDi.Copies = 1;
    ComDi.Flags = cdlPDHidePrintToFile | cdlPDUseDevModeCopies | cdlPDNoPageNums | cdlPDNoSelection;
    try {
        ComDi.ShowPrinter();
    } catch (const Error&) {
        return false;
    }
    setHourglass(true);
    QCoreApplication::processEvents();
    programPrinter().setCopyCount(1);
    return true;
}

void PrintODform::printFailed(const QString& context)
{
    skipErrors([] { Printer().KillDoc(); });
    TargetFlag = QStringLiteral("S");
    SetTabs();
    setHourglass(false);
    PrintingError(this, context);
}

void PrintODform::cmdPrintpage_Click()
{
    if (!choosePrinter())
        return;
    try {
        TargetFlag = QStringLiteral("P");
        DrawPage(Printer(), CurrentPage);
        Printer().EndDoc();
    } catch (const Error&) {
        printFailed(QStringLiteral("Print OD form, Print Page"));
        return;
    }
    TargetFlag = QStringLiteral("S");
    SetTabs();
    setHourglass(false);
}

void PrintODform::cmdPrintall_Click()
{
    if (!choosePrinter()) {
        CurrentPage = 0;
        cmdNext_Click();
        return;
    }
    try {
        TargetFlag = QStringLiteral("P");
        for (int p = 1; p <= TotalPages; ++p) {
            CurrentPage = p;
            DrawPage(Printer(), p);
            if (p < TotalPages)
                Printer().NewPage();
        }
        Printer().EndDoc();
    } catch (const Error&) {
        printFailed(QStringLiteral("Print OD form, Print All"));
    }
    TargetFlag = QStringLiteral("S");
    SetTabs();
    CurrentPage = 0;
    cmdNext_Click();
    setHourglass(false);
}

void PrintODform::cmdClose_Click()
{
    hide();
}

void PrintODform::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void PrintODform::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kb
