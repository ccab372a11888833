// The next-watch editor's change-of-watch page (installation date, watch
// year, officers pending at headquarters) and what it writes: the stored
// marks, the next-watch slate, the installation date and the queue.
#include "watch/OD_Nextwatch.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/Transactions.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "watch/OfficerUpload.h"

#include <QLabel>
#include <QLineEdit>

namespace kb {

namespace {

// Office codes of the educational officers submitted through form K-680.
bool isEducationalOfficer(const QString& code)
{
    return code == QLatin1String("23000") || code == QLatin1String("33000");
}

bool isAssistantEducationalOfficer(const QString& code)
{
    return code == QLatin1String("23010") || code == QLatin1String("33001");
}

// "EO: First Last" of an eligible member by certificate; "" when none.
QString pendingK680Text(const QString& prefix, const QString& cert)
{
    if (cert.isEmpty() || IsEmptyRS(gRS))
        return {};
    gRS->FindFirst(QStringLiteral("Cert = ?"), {cert});
    if (gRS->NoMatch())
        return {};
    return prefix + FieldText(gRS, QStringLiteral("First")) + u' ' + FieldText(gRS, QStringLiteral("Last"));
}

} // namespace

void OD_Nextwatch::GettxtCOW()
{
    QString date = ReplyCOWDate(COWReply);
    if (!date.isEmpty()) {
        PendingListValid = TodayNumber() <= date.toLong();
        if (!PendingListValid)
            date = QString::number(date.left(4).toLong() + 1) + date.mid(4);
        txtCOW->setText(date);
    } else {
        PendingListValid = false;
        skipErrors([this] { txtCOW->setText(StoredODinstall()); });
    }
    WatchYear = WatchYearOf(txtCOW->text());
    Watch_Year->setText(WatchYear);
}

void OD_Nextwatch::FillPending()
{
    const jet::RecordsetPtr members = gDB->OpenRecordset(QStringLiteral("select * from Members"));
    const qsizetype first = COWReply.indexOf(u'|');
    QString rest = first < 0 ? COWReply : COWReply.mid(first + 1);
    for (size_t n = 0; n < Offices.size(); ++n) {
        const qsizetype bar = rest.indexOf(u'|');
        if (bar < 0)
            break;
        const QString field = rest.left(bar).chopped(bar > 0 ? 1 : 0);
        rest = rest.mid(bar + 1);
        const qsizetype L = field.size();
        const QString cert = field.left(7);
        const QString code = L > 22 ? field.mid(L - 23, 5) : QString();
        if (L > 0 && field.at(L - 1) == u'E') {
            if (isEducationalOfficer(code))
                EOCert = cert;
            else if (isAssistantEducationalOfficer(code))
                AEOCert = cert;
        }
        if (code.isEmpty())
            continue;
        for (NextWatchOffice& office : Offices) {
            if (office.OfficeCode != code)
                continue;
            office.PendingCert = cert;
            office.PendingID = 0;
            if (!IsEmptyRS(members)) {
                members->FindFirst(QStringLiteral("Cert = ?"), {cert});
                if (!members->NoMatch())
                    office.PendingID = static_cast<long>(members->Fields(QStringLiteral("Mem_ID")).Value().toLongLong());
            }
            break;
        }
    }
    members->Close();
}

void OD_Nextwatch::SetLabelTexts()
{
    Label4->setText(QStringLiteral("IMPORTANT: The next Educational Officers must ")
        + QStringLiteral("be submitted online using the K-680 form. ")
        + QStringLiteral("Keelbook no longer submits these officers."));
    if (!PendingListValid || (EOCert.isEmpty() && AEOCert.isEmpty())) {
        Label1->setText(QStringLiteral("No pending Educational Officers via the K-680 form"));
        return;
    }
    QString eo, aeo;
    skipErrors([&] {
        eo = pendingK680Text(QStringLiteral("EO: "), EOCert);
        aeo = pendingK680Text(QStringLiteral("AEO: "), AEOCert);
    });
    Label1->setText(QStringLiteral("Currently pending from K-680:\r\n") + eo + QStringLiteral("   ") + aeo);
}

void OD_Nextwatch::saveCOW()
{
    StoreODinstall(txtCOW->text());
}

void OD_Nextwatch::ImportChanges()
{
    skipErrors([this] {
        const jet::RecordsetPtr marks = gDB->OpenRecordset(QStringLiteral("SELECT * FROM NextOD_Changes"));
        if (IsEmptyRS(marks)) {
            marks->Close();
            return;
        }
        marks->MoveFirst();
        for (size_t i = 0; i < Offices.size() && !marks->EOF_(); ++i, marks->MoveNext()) {
            if (marks->Fields(QStringLiteral("Changed")).Value().toBool()) {
                Grid->setRow(static_cast<int>(i) + 1);
                Grid->setCol(colChng);
                Grid->setTextMatrix(static_cast<int>(i) + 1, colChng, QStringLiteral("Yes"));
                Grid->setCellBackColor(RGB(255, 128, 128));
                Offices[i].StoredChanged = true;
            }
        }
        marks->Close();
    });
}

void OD_Nextwatch::SaveNextCom()
{
    gDB->Execute(QStringLiteral("DELETE FROM MemberCom WHERE NewOD = TRUE"), jet::dbFailOnError);
    const jet::RecordsetPtr slate = gDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom"));
    for (const NextWatchOffice& office : Offices) {
        if (office.NextID <= 0)
            continue;
        slate->AddNew();
        slate->Fields(QStringLiteral("Mem_ID")) = QVariant::fromValue(office.NextID);
        slate->Fields(QStringLiteral("SDN")) = Level;
        slate->Fields(QStringLiteral("Committee")) = office.CommCode;
        slate->Fields(QStringLiteral("Department")) = office.CommCode.left(1);
        slate->Fields(QStringLiteral("Position")) = office.PosCode;
        slate->Fields(QStringLiteral("NewOD")) = true;
        slate->Fields(QStringLiteral("Sqd_No")) = QVariant::fromValue(Level == QLatin1String("D") ? 0L : gSquadNo);
        slate->Fields(QStringLiteral("HQ_OD")) = false;
        slate->Update();
    }
    slate->Close();
    GetChanges();
    gDB->Execute(QStringLiteral("DELETE * FROM NextOD_Changes"), jet::dbFailOnError);
    const jet::RecordsetPtr marks = gDB->OpenRecordset(QStringLiteral("SELECT * FROM NextOD_Changes"));
    for (const NextWatchOffice& office : Offices) {
        marks->AddNew();
        marks->Fields(QStringLiteral("JobNo")) = office.OfficeCode;
        marks->Fields(QStringLiteral("Changed")) = office.ChangeMark;
        marks->Update();
    }
    marks->Close();
}

bool OD_Nextwatch::SaveNextUpload()
{
    gDB->Execute(QStringLiteral("DELETE * FROM ODupload WHERE IsCurrent = FALSE"), jet::dbFailOnError);
    bool anyHolder = false;
    for (const NextWatchOffice& office : Offices)
        anyHolder = anyHolder || office.NextID != 0;
    if (!anyHolder) {
        MsgBox(QStringLiteral("There are no new next watch officers to export"), vbExclamation);
        return false;
    }
    const jet::RecordsetPtr queue = gDB->OpenRecordset(QStringLiteral("SELECT * FROM ODupload"));
    for (size_t i = 0; i < Offices.size(); ++i) {
        if (Grid->TextMatrix(static_cast<int>(i) + 1, colChng) != QLatin1String("Yes"))
            continue;
        const NextWatchOffice& office = Offices[i];
        queue->AddNew();
        queue->Fields(QStringLiteral("NatCode")) = office.OfficeCode;
        queue->Fields(QStringLiteral("Year")) = WatchYear;
        queue->Fields(QStringLiteral("Date")) = txtCOW->text();
        queue->Fields(QStringLiteral("Cert")) = HolderCert(office.NextID);
        queue->Fields(QStringLiteral("Action")) = QStringLiteral("1");
        queue->Fields(QStringLiteral("IsCurrent")) = false;
        queue->Update();
    }
    queue->Close();
    return true;
}

void OD_Nextwatch::cmdSave_Click()
{
    bool anyShown = false;
    for (int row = 1; row < Grid->Rows(); ++row)
        anyShown = anyShown || !Grid->TextMatrix(row, colNext).trimmed().isEmpty();
    if (!anyShown) {
        MsgBox(QStringLiteral("There are no officers to export"), vbExclamation);
        return;
    }
    const QString date = txtCOW->text().trimmed();
    if (!IsCOWDate(date)) {
        MsgBox(QStringLiteral("Must have a valid installation date\nEnter as ccyymmdd"), vbInformation);
        txtCOW->setFocus();
        return;
    }
    if (Clock::today().daysTo(QDate::fromString(date, QStringLiteral("yyyyMMdd"))) > 180) {
        MsgBox(QStringLiteral("Cannot submit next watch officers ") + QStringLiteral("more than 6 months prior to COW"),
            vbInformation);
        return;
    }
    if (MsgBox(QStringLiteral("Confirm Export of Next Watch pending officers"), vbYesNo | vbQuestion,
            QStringLiteral("Export Pending"))
        != vbYes)
        return;
    bool queuedNext = false;
    try {
        InOneTransaction([&] {
            queuedNext = SaveNextUpload();
            SaveNextCom();
            saveCOW();
        });
    } catch (const Error&) {
        GeneralError(QStringLiteral("OD Form, Export to HQ"));
        return;
    }
    gODChanged = true;
    gNextODQueued = queuedNext;
    gDBchanged = true;
    hide();
}

void OD_Nextwatch::cmdClose_Click()
{
    GetChanges();
    bool holderChanged = false;
    for (const NextWatchOffice& office : Offices)
        holderChanged = holderChanged || office.NextID != office.EntryID;
    if ((ChangesPending || holderChanged)
        && MsgBox(QStringLiteral("Save changes to NEXT WATCH office holders"), vbYesNo | vbQuestion,
               QStringLiteral("Save Changes"))
            == vbYes) {
        try {
            InOneTransaction([this] {
                SaveNextCom();
                saveCOW();
            });
        } catch (const Error&) {
            GeneralError(QStringLiteral("OD Form, Close"));
            return;
        }
        gDBchanged = true;
    }
    hide();
}

} // namespace kb
