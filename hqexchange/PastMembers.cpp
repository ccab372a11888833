// ImportRoster's past members: the members in the database that the new
// roster no longer lists (Grid2), with their delete marks; deleting them
// with their merit marks, user fields and jobs (each member one
// transaction), or keeping them all as affiliates "Inactive" (one
// transaction).
#include "hqexchange/ImportRoster.h"

#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"

#include <QLabel>
#include <QPushButton>

namespace kb {

namespace {

void rollBack(jet::Workspace& ws)
{
    if (gRS && gRS->EditMode() != jet::dbEditNone)
        skipErrors([] { gRS->CancelUpdate(); });
    skipErrors([&] { ws.Rollback(); });
}

} // namespace

void ImportRoster::ListPastMembers()
{
    QSet<QString> roster;
    for (const QString& cert : CertList)
        roster.insert(TrimBlanks(cert).toUpper());
    PastList.assign(1, 0);
    DeleteMarks.assign(1, false);
    setProgress(0.0);
    // Three columns of each member, in the member list's order: a list of
    // them alone fills far faster than the member list with every column.
    const jet::RecordsetPtr members = gDB->OpenRecordset(
        QStringLiteral("SELECT Mem_ID, Cert, OtherMember FROM Members ORDER BY Cert"), jet::dbOpenSnapshot);
    if (IsEmptyRS(members))
        return;
    members->MoveLast();
    const long total = members->RecordCount();
    long done = 0;
    const jet::Field& certField = members->Fields(QStringLiteral("Cert"));
    const jet::Field& memId = members->Fields(QStringLiteral("Mem_ID"));
    const jet::Field& other = members->Fields(QStringLiteral("OtherMember"));
    for (members->MoveFirst(); !members->EOF_(); members->MoveNext()) {
        const QString cert = FieldText(certField);
        gMemID = memId.Value().toInt();
        if (!roster.contains(cert.toUpper()) && gMemID > 0 && FieldText(other).isEmpty()) {
            PastList.push_back(gMemID);
            DeleteMarks.push_back(false);
        }
        drawProgress(++done, total);
    }
}

void ImportRoster::Grid2Headers()
{
    Grid2->setFormatString(QStringLiteral("<|<OOOOOOOOOOOOO|<OOOOOOOOOOOOOOOO|<OOOOOOO|<OOOOO"));
    Grid2->setFixedCols(3);
    Grid2->setColWidth(0, 0);
    const QStringList titles {QStringLiteral("ID"), QStringLiteral("Squadron"), QStringLiteral("Name"),
        QStringLiteral("Cert. No."), QStringLiteral("Delete?")};
    for (int c = 0; c < titles.size(); ++c)
        Grid2->setTextMatrix(0, c, titles[c]);
}

void ImportRoster::FillGrid2()
{
    Grid2->Clear();
    Grid2->setRedraw(false);
    Grid2Headers();
    const int count = int(PastList.size()) - 1;
    Grid2->setRows(count + 1);
    grid2Ids_.assign(size_t(count) + 1, 0);
    if (count <= 0) {
        Label5->setText(QStringLiteral("Non-Listed Members = 0"));
        Grid2->setRedraw(true);
        return;
    }
    skipErrors([&] {
        const QHash<long, QString> squadrons = districtSquadrons();
        const QHash<long, ListedMember>& members = listedMembers();
        for (int k = 1; k <= count; ++k) {
            const long id = PastList[size_t(k)];
            grid2Ids_[size_t(k)] = id;
            skipErrors([&] { fillGridRow(Grid2, k, id, squadrons, members); });
            Grid2->setTextMatrix(k, 4,
                InactiveDone ? QStringLiteral("InAct")
                             : (DeleteMarks[size_t(k)] ? QStringLiteral("Yes") : QStringLiteral("No")));
            drawProgress(k, count);
        }
    });
    Label5->setText(QStringLiteral("Non-Listed Members = ") + QString::number(count));
    Grid2->setRedraw(true);
    Grid2->setCol(4);
    Grid2->setRow(1);
    Grid2->setTopRow(1);
}

int ImportRoster::pastIndex(long id) const
{
    for (size_t k = 1; k < PastList.size(); ++k)
        if (PastList[k] == id)
            return int(k);
    return 0;
}

void ImportRoster::toggleGrid2Mark()
{
    const int row = Grid2->Row();
    if (row < 1 || Grid2->Col() != 4)
        return;
    const int k = pastIndex(grid2Ids_[size_t(row)]);
    if (k == 0)
        return;
    const bool mark = TrimBlanks(Grid2->TextMatrix(row, 4)) == QLatin1String("No");
    DeleteMarks[size_t(k)] = mark;
    Grid2->setTextMatrix(row, 4, mark ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void ImportRoster::Grid2_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13)
        toggleGrid2Mark();
}

void ImportRoster::Grid2_DblClick()
{
    toggleGrid2Mark();
}

bool ImportRoster::DeletePast(long memId)
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    QString name;
    bool officer = false;
    bool inTransaction = false;
    try {
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(memId)});
        if (gRS->NoMatch())
            return true;
        const QString cert = FieldText(gRS, QStringLiteral("Cert"));
        name = FieldText(gRS, QStringLiteral("Last")) + QStringLiteral(", ")
            + FieldText(gRS, QStringLiteral("First"));
        ws.BeginTrans();
        inTransaction = true;
        officer = !cert.isEmpty() && cert == TrimBlanks(gMMOfficerCert);
        if (officer) {
            const jet::RecordsetPtr home = gDB->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
            home->Edit();
            home->Fields(QStringLiteral("MM_Officer")) = 0;
            home->Fields(QStringLiteral("MM_Org")) = QStringLiteral(" ");
            home->Update();
            home->Close();
        }
        const QString spouse = FieldText(gRS, QStringLiteral("SpoCert"));
        if (!spouse.isEmpty()) {
            const QVariant here = gRS->Bookmark();
            gRS->FindFirst(QStringLiteral("Cert = ?"), {spouse});
            if (!gRS->NoMatch()) {
                gRS->Edit();
                gRS->Fields(QStringLiteral("SpoCert")) = QVariant();
                gRS->Fields(QStringLiteral("Spouse")) = QVariant();
                gRS->Update();
            }
            gRS->setBookmark(here);
        }
        const QString id = QString::number(memId);
        gDB->Execute(QStringLiteral("DELETE from MeritMarks WHERE Mem_ID = ") + id, jet::dbFailOnError);
        gDB->Execute(QStringLiteral("DELETE from UserFields WHERE Mem_ID = ") + id, jet::dbFailOnError);
        if (!gVeryOldDB)
            gDB->Execute(QStringLiteral("DELETE from MemberCom WHERE Mem_ID = ") + id, jet::dbFailOnError);
        gRS->Delete();
        ws.CommitTrans();
    } catch (const Error&) {
        if (inTransaction)
            rollBack(ws);
        GeneralError(QStringLiteral("Import roster, deleting ") + name);
        return false;
    }
    if (officer) {
        gMMOfficerID = 0;
        gMMOrg.clear();
        gMMOfficerCert.clear();
    }
    gDBchanged = true;
    return true;
}

void ImportRoster::SortPastArray()
{
    std::vector<long> ids {0};
    std::vector<bool> marks {false};
    for (size_t k = 1; k < PastList.size(); ++k) {
        if (PastList[k] == 0)
            continue;
        ids.push_back(PastList[k]);
        marks.push_back(DeleteMarks[k]);
    }
    PastList = ids;
    DeleteMarks = marks;
}

void ImportRoster::cmdDelTag_Click()
{
    for (int row = 1; row < Grid2->Rows(); ++row) {
        const int k = pastIndex(grid2Ids_[size_t(row)]);
        if (k > 0 && DeleteMarks[size_t(k)] && DeletePast(PastList[size_t(k)]))
            PastList[size_t(k)] = 0;
    }
    SortPastArray();
    FillGrid2();
}

void ImportRoster::cmdDelete_Click()
{
    for (int row = 1; row < Grid2->Rows(); ++row) {
        const int k = pastIndex(grid2Ids_[size_t(row)]);
        if (k > 0 && DeletePast(PastList[size_t(k)]))
            PastList[size_t(k)] = 0;
    }
    cmdInactive->setEnabled(false);
    SortPastArray();
    FillGrid2();
}

void ImportRoster::cmdInactive_Click()
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    try {
        ws.BeginTrans();
        for (int row = 1; row < Grid2->Rows(); ++row) {
            gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(grid2Ids_[size_t(row)])});
            if (gRS->NoMatch())
                continue;
            gRS->Edit();
            gRS->Fields(QStringLiteral("OtherMember")) = QStringLiteral("Inactive");
            gRS->Fields(QStringLiteral("BDUchange")) = false;
            gRS->Update();
        }
        ws.CommitTrans();
    } catch (const Error&) {
        rollBack(ws);
        GeneralError(QStringLiteral("Import roster, Save Inactive"));
        return;
    }
    gDBchanged = true;
    for (QPushButton* b : {cmdDelete, cmdDelTag, cmdInactive})
        b->setEnabled(false);
    InactiveDone = true;
    FillGrid2();
}

} // namespace kb
