// The squadron report window: load, preview and the unload sequence.
#include "addins/squadron_history/K518grid.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
#include "addins/squadron_history/SquadronPreview.h"
#include "platform/Error.h"
#include "platform/ui/ShowModal.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kbaddin {

K518grid::K518grid(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("K518grid"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("K-518 Squadron History Report"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileClose = file->addAction(QStringLiteral("E&xit"));
    QMenu* print = menuBar()->addMenu(QStringLiteral("&Print"));
    mnuPrintPreview = print->addAction(QStringLiteral("Preview and Print"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpHow = help->addAction(QStringLiteral("Operational notes"));
    connect(mnuFileClose, &QAction::triggered, this, [this] { mnuFileClose_Click(); });
    connect(mnuPrintPreview, &QAction::triggered, this, [this] { mnuPrintPreview_Click(); });
    connect(mnuHelpHow, &QAction::triggered, this, [this] { mnuHelpHow_Click(); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lblReport = new QLabel(central);
    lblReport->setWordWrap(true);
    cmdPreview = new QPushButton(QStringLiteral("Preview and Print"), central);
    connect(cmdPreview, &QPushButton::clicked, this, [this] { mnuPrintPreview_Click(); });
    layout->addWidget(lblReport);
    layout->addWidget(cmdPreview, 0, Qt::AlignLeft);
    layout->addStretch();
    setCentralWidget(central);
    resize(kb::toPixelsX(9000), kb::toPixelsY(4000));
    if (gColorScheme != QLatin1String("mono"))
        PaintControls();
}

K518grid::~K518grid()
{
    if (gReportWindow == this)
        gReportWindow = nullptr;
}

void K518grid::PaintControls()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(133, 213, 222));
    pal.setColor(QPalette::Button, QColor(133, 213, 222));
    setPalette(pal);
    QPalette text = lblReport->palette();
    text.setColor(QPalette::WindowText, QColor(0, 64, 0));
    lblReport->setPalette(text);
}

void K518grid::LoadFormData(bool)
{
    LoadOfficers();
    LoadRecognized();
    LoadReportValues();
    lblReport->setText(QStringLiteral("Squadron: %1 (%2), No. %3, District %4\nReport year: %5\nReport database: %6")
                           .arg(Home_Name, Home_Code, gSquadNoText)
                           .arg(Home_Dist)
                           .arg(Year.isEmpty() ? QStringLiteral("not yet set") : Year, gReportDBPath));
}

void K518grid::Form_Activate()
{
    if (loaded_)
        return;
    loaded_ = true;
    try {
        LoadFormData(false);
    } catch (const kb::Error&) {
        GeneralError(QStringLiteral("K518grid, LoadFormData"));
    }
}

void K518grid::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void K518grid::mnuPrintPreview_Click()
{
    SaveReport();
    SquadronPreview form(this);
    kb::showModal(&form);
}

void K518grid::mnuHelpHow_Click()
{
    ShowHelpTopic(this, 1);
}

void K518grid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, 2);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void K518grid::mnuFileClose_Click()
{
    close();
}

void K518grid::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void K518grid::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // The backup is refreshed and the file compacted only from a report
    // that was stored: a failed save leaves both files as they were.
    const bool saved = SaveReport();
    if (saved)
        CopyOver(gReportDBPath, gReportBakPath);
    for (jet::RecordsetPtr* rs : {&gSquadronsRS, &gMembersRS, &gMemberComRS}) {
        if (*rs)
            kb::skipErrors([&] { (*rs)->Close(); });
        rs->reset();
    }
    for (jet::DatabasePtr* db : {&gSquadDB, &gRefDB}) {
        if (*db)
            kb::skipErrors([&] { (*db)->Close(); });
        db->reset();
    }
    if (saved)
        CompactReportDB();
    if (gReportWindow == this)
        gReportWindow = nullptr;
    QCoreApplication::quit();
}

} // namespace kbaddin
