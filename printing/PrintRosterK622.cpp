// The roster printer's squadron officer-listing page of a district: the
// squadron offices in their printing order down the left, and one column per
// squadron with the holder of each office, in one or two blocks a page.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/MsgBox.h"

#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

namespace kb {

namespace {

constexpr double K622Pitch = 1.0 / 6.0;

} // namespace

// The squadron offices to list, each with the committee code under which
// its holder is recorded: the office code without its second character.
void PrintRoster::FillJobNameArray()
{
    JobNames.clear();
    JobCodes.clear();
    const jet::RecordsetPtr rs
        = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rosetta WHERE Forder > 0 AND SDN = 'S' ORDER BY Forder"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        JobNames << FieldText(rs, QStringLiteral("OrgName")).trimmed();
        const QString code = FieldText(rs, QStringLiteral("DBCode")).trimmed();
        JobCodes << code.left(1) + code.mid(2, 2);
    }
    JobCount = int(JobNames.size());
    rs->Close();
}

// The district's squadrons in name order, placed page by page: an upper and
// a lower block of ColumnCount places on letter paper, one on half-letter.
void PrintRoster::MakeK622Table()
{
    const int k = ColumnCount;
    const int places = HalfLetter() ? k : 2 * k;
    const int divisor = k == 3 ? 6 : places;
    const int squadrons = int(SquadNumbers.size());
    K622Pages = (squadrons + divisor - 1) / divisor;
    K622Table.clear();
    int next = 0;
    for (long page = 0; page < K622Pages; ++page) {
        QStringList row;
        for (int place = 0; place < places; ++place)
            row << (next < squadrons ? QString::number(SquadNumbers[next++]) : QString());
        K622Table << row;
    }
    PageCount = K622Pages;
}

void PrintRoster::setK622tabs(double& t1, double& t2, double& t3, double& t4, double& t5)
{
    // Even pages move left for the binder, with either binder offset; a
    // sheet narrower than Letter moves them all (SetTruncationVal).
    const double shift = (optextpo[1]->isChecked() || CurPage % 2 != 0 ? 0.0 : 0.8) + TableShift;
    t1 = HS_5->value() / 20.0 - shift;
    t3 = HS_1->value() / 20.0 - shift;
    t4 = HS_2->value() / 20.0 - shift;
    t5 = HS_3->value() / 20.0 - shift;
    t2 = t1;
    if (PrintTarget == QLatin1String("P")) {
        for (double* t : {&t1, &t2, &t3, &t4, &t5})
            *t -= PrintOffsetX;
    }
}

void PrintRoster::PrintAt(
    PrintSurface& target, QString& text, double x, double y, const QString& key, int index, double room)
{
    if (!key.isEmpty())
        text = JobNames[index - 1].trimmed();
    double size = 0;
    if (FitToRoom(text, room, Printer(), size))
        PicPage().ForeColor = 255;
    target.CurrentX = x;
    target.CurrentY = PrintTarget == QLatin1String("S") ? y : y - PrintOffsetY;
    PrintFitted(target, text, size, room);
    PicPage().ForeColor = 0;
}

// The holder of an office in a squadron: the first in the source's order,
// so the lowest position code of the committee.
void PrintRoster::PrintOfficer(
    PrintSurface& target, double x, double y, const QString& committee, const QString& squadron, int column)
{
    MemberSet->FindFirst(
        QStringLiteral("MemberCom.Sqd_No = ? AND MemberCom.Committee = ?"), {squadron.toLongLong(), committee});
    if (MemberSet->NoMatch())
        return;
    QString text = FieldText(MemberSet, QStringLiteral("First")).trimmed() + QLatin1Char(' ')
        + FieldText(MemberSet, QStringLiteral("Last")).trimmed();
    const QString grade = FieldText(MemberSet, QStringLiteral("Grade")).trimmed().toUpper();
    if (!grade.isEmpty())
        text += QStringLiteral(", ") + grade;
    target.CurrentX = x;
    target.CurrentY = PrintTarget == QLatin1String("S") ? y : y - PrintOffsetY;
    double size = 0;
    TruncationTest(text, column, 0, size);
    PrintFitted(target, text, size, ColumnRoom(column, 0));
    PicPage().ForeColor = 0;
}

bool PrintRoster::Print_K622(PrintSurface& target)
{
    if (LayoutLoading)
        return true;
    try {
        if (!SetTarget(target))
            return renderFailed(QString());
        const bool half = HalfLetter();
        const double Y0 = half ? 0.8 : 1.0;
        // The lower block starts half way down the sheet, or below the upper
        // block's last office where the office list is longer than that.
        const double Y1 = std::max(5.5, Y0 + (JobCount + 1) * K622Pitch);
        const int k = ColumnCount;
        SetTruncationVal();
        std::array<double, 6> t {};
        setK622tabs(t[1], t[2], t[3], t[4], t[5]);
        HalfPageOutline(target);
        PageTop(target);
        // The office names stop short of the first squadron column, or at
        // the printable edge where that column is left of them.
        const double edge = PrintableRight() - (PrintTarget == QLatin1String("P") ? PrintOffsetX : 0);
        const double officeRoom = (t[3] > t[2] ? t[3] - ColumnGap : edge) - t[2];

        bool lowerBlock = false;
        for (int place = k; place < 2 * k && !half; ++place)
            lowerBlock = lowerBlock || !PageSquads[size_t(place)].isEmpty();
        QString positions = QStringLiteral("POSITIONS");
        target.FontUnderline = true;
        PrintAt(target, positions, t[1], Y0, QString(), 0);
        if (lowerBlock)
            PrintAt(target, positions, t[1], Y1, QString(), 0);
        const int places = half ? std::min(k, 2) : 2 * k;
        for (int place = 0; place < places; ++place) {
            if (PageSquads[size_t(place)].isEmpty())
                continue;
            QString name;
            FindSquadName(PageSquads[size_t(place)], name);
            PrintAt(target, name, t[size_t(3 + place % k)], place < k ? Y0 : Y1, QString(), 0,
                ColumnRoom(place % k + 1, 0));
        }
        target.FontUnderline = false;

        const auto block = [&](double top, int firstPlace) {
            double y = top;
            for (int i = 1; i <= JobCount; ++i) {
                y += K622Pitch;
                QString office;
                PrintAt(target, office, t[2], y, JobCodes[i - 1], i, officeRoom);
                for (int c = 1; c <= k; ++c) {
                    const QString& squadron = PageSquads[size_t(firstPlace + c - 1)];
                    if (!squadron.isEmpty())
                        PrintOfficer(target, t[size_t(2 + c)], y, JobCodes[i - 1], squadron, c);
                }
            }
        };
        block(Y0, 0);
        if (lowerBlock)
            block(Y1, k);
        PrintFooter(target);
        return true;
    } catch (const Error& error) {
        renderFailed(QString());
        MsgBox(QStringLiteral("Printing problem ") + error.Description());
        return false;
    }
}

} // namespace kb
