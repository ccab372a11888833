// The district report window's commands and look-ups: the council's
// active members and commanders, the submitting officer, the File menu,
// "Fill From Keelbook", the preview, the web submission, the spelling check
// and the Help menu. Values read from the databases go into criteria as
// bound values, never into SQL text.
#include "addins/district_history/K536grid.h"

#include "addins/common/About.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/AddinStart.h"
#include "addins/common/ChangeDB.h"
#include "addins/common/FormSubs.h"
#include "addins/common/MemberLookups.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "addins/district_history/DistrictPreview.h"
#include "addins/district_history/DistrictReportDB.h"
#include "addins/district_history/DistrictUploadFile.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace kbaddin {

namespace {

bool save()
{
    return SaveDistrictReport();
}

// A squadron number held as "0042" as the members' Squadron text "42".
QString squadronText(const QString& sqdNo)
{
    return QString::number(long(NumberOf(sqdNo)));
}

} // namespace

// --- look-ups

void K536grid::FindCouncil()
{
    OpenReportDB();
    struct Closer {
        ~Closer() { CloseReportDB(); }
    } closer;
    jet::RecordsetPtr council = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM SqdCdr ORDER BY Squadron"));
    // The squadron and district numbers go into the SQL as the digits of a
    // number, so no text read from a file can change the query.
    const auto members = [](const QString& where) {
        return gSquadDB->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE ") + where);
    };
    for (int i = 1; i <= gCouncilList.Count() && !council->EOF_(); ++i, council->MoveNext()) {
        const QString n = squadronText(TextOf(council->Fields(QStringLiteral("SqdNo")).Value()));
        jet::RecordsetPtr active = members(QStringLiteral("Squadron = '") + n + QStringLiteral("' AND MemTypeStat LIKE 'AC*'"));
        if (!jet::IsEmptyRS(active)) {
            active->MoveLast();
            const QString count = QString::number(active->RecordCount());
            council->Edit();
            council->Fields(QStringLiteral("ActMem")) = count;
            council->Update();
            gCouncilList(i).ActMem = count;
        }
        active->Close();
    }
    if (gCouncilList.Count() > 0)
        council->MoveFirst();
    for (int i = 1; i <= gCouncilList.Count() && !council->EOF_(); ++i, council->MoveNext()) {
        const QString n = squadronText(TextOf(council->Fields(QStringLiteral("SqdNo")).Value()));
        jet::RecordsetPtr commander
            = members(QStringLiteral("Squadron = '") + n
            + QStringLiteral("' AND SquadRank = 'Cdr' AND District = '") + QString::number(Home_Dist) + u'\'');
        if (!jet::IsEmptyRS(commander)) {
            CouncilRow& r = gCouncilList(i);
            const MemberFields m = MemberFieldsOf(commander);
            r.Cert = m.Cert;
            r.Last = m.Last;
            r.First = m.First;
            r.Rank = m.Rank;
            r.Grade = m.Grade;
        }
        commander->Close();
    }
}

void K536grid::FindHistorian(const QString& title)
{
    QString wanted = title;
    int position = 0;
    if (!FindOfficeHolder(wanted, QStringLiteral("D"), position))
        return;
    TakeSubOFrom(gMembersRS);
    SubO_Title = wanted;
    lblSubO->setText(MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank));
    txtTitle->setText(wanted);
    txtEmail->setText(SubO_Email);
    if (position >= 1 && position <= gOfficerList.Count()) {
        OfficerRow& o = gOfficerList(position);
        o.Cert = SubO_Cert;
        o.Last = SubO_Last;
        o.First = SubO_First;
        o.Rank = SubO_Rank;
        o.Grade = SubO_Grade;
    }
}

void K536grid::cmdSubO_Click()
{
    const int index = cmbName->currentIndex();
    const long id = index >= 0 && size_t(index + 1) < gMemIDList.size() ? gMemIDList[size_t(index + 1)] : 0;
    guarded("cmdSubO_Click", [&] {
        if (!TakeMemberAsSubO(id))
            return;
        lblSubO->setText(MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank));
        txtEmail->setText(SubO_Email);
        txtTitle->setText(SubO_Title);
    });
}

void K536grid::CmdSubOsearch_Click()
{
    guarded("FindHistorian", [&] {
        FindHistorian(txtTitle->text() == QLatin1String("Historian") ? QStringLiteral("Secretary")
                                                                     : QStringLiteral("Historian"));
    });
}

void K536grid::mnuFileFill_Click()
{
    if (NoDate())
        return;
    if (kb::MsgBox(QStringLiteral("This action will overwrite data in affected fields. Continue?"),
            kb::vbYesNo | kb::vbQuestion, QStringLiteral("Fill from Keelbook"))
        != kb::vbYes)
        return;
    guarded("mnuFileFill_Click", [&] {
        FillOfficeHolders(QStringLiteral("D"));
        FindCouncil();
        FindHistorian();
    });
    for (QRadioButton* o : OptGrid)
        ClearOption(o);
    OptGrid[0]->setChecked(true);
}

// --- File menu

void K536grid::mnuFileSave_Click()
{
    txtFind->setFocus();
    storePendingBoxes();
    SaveCurrentChanges(save);
}

void K536grid::mnuFileRevert_Click()
{
    if (RevertToBackup())
        guarded("LoadFormData", [&] { LoadFormData(false); });
}

void K536grid::mnuFileAchive_Click()
{
    if (!ArchiveReport(QStringLiteral("k539_"), save, txtFrom, txtTo).isEmpty())
        mnuFileOpen->setEnabled(true);
}

void K536grid::mnuFileOpen_Click()
{
    if (!SaveDistrictReport())
        return;
    gChooserMode = QStringLiteral("O");
    {
        ChangeDB chooser(kK539Chooser, this);
        kb::showModal(&chooser);
    }
    MenuControl();
    if (gChooserMode == QLatin1String("O"))
        guarded("LoadFormData", [&] { LoadFormData(true); });
}

void K536grid::mnuFileCloseArchive_Click()
{
    CloseArchive(save);
    MenuControl();
    guarded("LoadFormData", [&] { LoadFormData(false); });
}

void K536grid::mnuFileSaveAs_Click()
{
    ReplaceCurrentWithArchive();
    MenuControl();
}

void K536grid::mnuFileDelete_Click()
{
    gChooserMode = QStringLiteral("D");
    {
        ChangeDB chooser(kK539Chooser, this);
        kb::showModal(&chooser);
    }
    MenuControl();
}

void K536grid::mnuFileNew_Click()
{
    if (NewDistrictReport())
        guarded("LoadFormData", [&] { LoadFormData(false); });
}

void K536grid::mnuFileRefresh_Click()
{
    LoadSquadronData(true);
}

// --- Report and Help menus

void K536grid::mnuPrintPreview_Click()
{
    storePendingBoxes();
    SaveDistrictReport();
    DistrictPreview form(this);
    kb::showModal(&form);
}

QString K536grid::SubmissionAddress()
{
    return ReportSubmissionAddress(QString::number(Home_No));
}

void K536grid::mnuSubmit_Click()
{
    storePendingBoxes();
    SubmitReport(QString::number(Home_No), save, WriteDistrictUploadFile);
}

void K536grid::mnuSpell_Click()
{
    SpellCheckActivity(txtActivities, this);
}

void K536grid::mnuHelpAbout_Click()
{
    About box(this);
    kb::showModal(&box);
}

void K536grid::mnuHelpHow_Click()
{
    ShowHelpTopic(this, 1);
}

} // namespace kbaddin
