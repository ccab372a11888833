// The report kinds and tools that the next printing work fills in: the
// organization table, the squadron officer-listing page, the mailing labels
// and the named page layouts. Until then each keeps the window working: the
// pages are empty but paged and printed like the others.
#include "printing/PrintRoster.h"

#include "platform/print/PrintSurface.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"

#include <QLabel>

namespace kb {

namespace {

// An empty page of a kind still to be drawn; on the printer it is the last.
bool emptyPage(PrintRoster& window, PrintSurface& target)
{
    if (!window.SetTarget(target))
        return false;
    if (window.PrintTarget == QLatin1String("P"))
        window.ReportEnd = true;
    return true;
}

} // namespace

bool PrintRoster::PrintOrg(PrintSurface& target)
{
    return emptyPage(*this, target);
}

bool PrintRoster::Print_K622(PrintSurface& target)
{
    return emptyPage(*this, target);
}

bool PrintRoster::PrintLabel(PrintSurface& target)
{
    return emptyPage(*this, target);
}

void PrintRoster::MakeOrgArrays()
{
    OrgCount = 1;
    PageCount = 1;
}

// The offices held at a level ("S", "D" or "N"), of one squadron when a
// number is given; both come from the program, never from the user.
QString PrintRoster::Set_Org_SQL(const QString& level, long squadron)
{
    QString sql = QStringLiteral("SELECT * FROM MemberCom WHERE SDN = '") + level
        + QStringLiteral("' AND NewOD = FALSE");
    if (squadron != 0)
        sql += QStringLiteral(" AND Sqd_No = ") + QString::number(squadron);
    return sql;
}

void PrintRoster::FillJobNameArray() { }

void PrintRoster::MakeK622Table()
{
    K622Table.clear();
    QStringList row;
    for (long number : SquadNumbers) {
        row << QString::number(number);
        if (row.size() == 6) {
            K622Table << row;
            row.clear();
        }
    }
    if (!row.isEmpty())
        K622Table << row;
    K622Pages = K622Table.size();
    PageCount = K622Pages;
}

void PrintRoster::FillBarCode() { }

void PrintRoster::LoadCombo1()
{
    Combo1->clear();
    Combo1->addItem(QString());
}

void PrintRoster::Combo1_Click() { }

void PrintRoster::cmdPLsave_Click() { }

void PrintRoster::cmdPLdelete_Click() { }

void PrintRoster::cmdSample_Click() { }

void PrintRoster::Label12_Click(int) { }

void PrintRoster::cmdLabelAll_Click() { }

void PrintRoster::LabelsAllFree()
{
    for (QLabel* box : Label12) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, colorFromNumber(LabelFree));
        box->setPalette(pal);
    }
}

} // namespace kb
