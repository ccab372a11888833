// The duplicate office dialog of the roster import.
#include "organization/DuplicateJob.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/OrgPaint.h"
#include "core/SharedHelpers.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ui/Hourglass.h"
#include "watch/OfficerUpload.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kb {

DuplicateJob::DuplicateJob(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DuplicateJob"));
    setWindowTitle(QStringLiteral("Duplicate Job on file at HQ"));
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    cmdH1 = new QPushButton(this);
    cmdH2 = new QPushButton(this);
    for (QPushButton* b : {cmdH1, cmdH2})
        b->setAutoDefault(false);
    connect(cmdH1, &QPushButton::clicked, this, [this] { cmdH1_Click(); });
    connect(cmdH2, &QPushButton::clicked, this, [this] { cmdH2_Click(); });
    auto* message = new QHBoxLayout;
    message->addWidget(Image1, 0, Qt::AlignTop);
    message->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdH1);
    buttons->addWidget(cmdH2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(message);
    outer->addLayout(buttons);
    Form_Load();
}

DuplicateJob::~DuplicateJob()
{
    Form_Unload();
}

void DuplicateJob::Form_Load()
{
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    DisplayData();
    cmdH1->setText(gDupOldName);
    cmdH2->setText(gDupNewName);
    try {
        uploadRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM ODupload"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("Duplicate job, form load"));
    }
    setHourglass(false);
}

void DuplicateJob::Form_Unload()
{
    if (uploadRS_)
        skipErrors([this] { uploadRS_->Close(); });
}

void DuplicateJob::DisplayData()
{
    Label1->setText(gDupNewName + QStringLiteral("\nis also on file at HQ for the office\n") + gDupOffice
        + QStringLiteral("\nThe previous office holder is\n") + gDupOldName
        + QStringLiteral("\n\nClick office holder to retain"));
}

void DuplicateJob::cmdH1_Click()
{
    choose(true);
}

void DuplicateJob::cmdH2_Click()
{
    choose(false);
}

// The assignment and its queued change are written together or not at all.
void DuplicateJob::choose(bool previous)
{
    keepPrevious_ = previous;
    chosenCert_ = previous ? gDupOldCert : gDupNewCert;
    queued_ = false;
    auto& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        workspace.BeginTrans();
        inTransaction = true;
        UpdateMembercom();
        if (gUpdater)
            UpdateODupload();
        workspace.CommitTrans();
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        queued_ = false;
        GeneralError(QStringLiteral("Duplicate job, UpdateMembercom"));
        return;
    }
    gDBchanged = true;
    if (queued_)
        gODChanged = true;
    hide();
}

void DuplicateJob::UpdateMembercom()
{
    gRS2->Edit();
    gRS2->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(keepPrevious_ ? gDupOldID : gDupNewID);
    gRS2->Fields(QStringLiteral("HQ_OD")) = true;
    gRS2->Update();
}

void DuplicateJob::UpdateODupload()
{
    if (gUnitName == QLatin1String("MM Only"))
        return;
    if (gUnitName == QLatin1String("District") && gDupOffice.left(8) != QLatin1String("District"))
        return;
    uploadRS_->AddNew();
    uploadRS_->Fields(QStringLiteral("NatCode")) = gDupNatCode;
    uploadRS_->Fields(QStringLiteral("Year")) = Clock::today().toString(QStringLiteral("yyyy"));
    uploadRS_->Fields(QStringLiteral("Date")) = QStringLiteral("00000000");
    uploadRS_->Fields(QStringLiteral("Cert")) = chosenCert_;
    uploadRS_->Fields(QStringLiteral("Action")) = QStringLiteral("1");
    uploadRS_->Fields(QStringLiteral("IsCurrent")) = true;
    uploadRS_->Update();
    queued_ = true;
}

void DuplicateJob::Paintcontrols()
{
    PaintBackground(this, gColorControlBack);
    PaintButton(cmdH1, gColorPanelBack);
    PaintButton(cmdH2, gColorPanelBack);
}

} // namespace kb
