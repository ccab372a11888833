// The worksheet's bulk status commands, removal of tagged rows and
// headquarters' status file.
#include "core/DBcommon.h"
#include "meritmarks/MMGrid.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/FlexGrid.h"
#include "testsupport/ui/DialogScript.h"

#include <QFile>
#include <QLabel>

using namespace kb;
using mmtest::MMTest;

// Checks the commands that change many rows at once: bulk status changes, removal of tagged rows
// and the update from a status file. listStatuses creates one member per letter and remembers the
// ids in order, and statuses reads the letters back in that same order, so a result can be
// compared as one line of text. The certificates are numbered from C100001, and the status file
// tests rely on that. The ids pile up, so a test that lists rows twice must clear them in between.
class MMGridMenusTest : public MMTest {
protected:
    // One listed member for each status letter given ("-" for none).
    void listStatuses(const QStringList& statuses)
    {
        addCommander();
        for (const QString& status : statuses) {
            // The number comes from how many ids are held so far: the first member is Crew0 with
            // C100001, the second Crew1 with C100002.
            const long id = addMember({{"Last", QStringLiteral("Crew%1").arg(ids.size())},
                {"Cert", QStringLiteral("C%1").arg(ids.size() + 100001)}});
            addMM(id, {{"MM_Prec", status == QStringLiteral("-") ? QVariant() : QVariant(status)}});
            ids.push_back(id);
        }
        openGrid();
    }
    QStringList statuses()
    {
        QStringList letters;
        for (const long id : ids) {
            const QVariant v = mm(id, QStringLiteral("MM_Prec"));
            letters << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        return letters;
    }
    std::vector<long> ids;
};

TEST_F(MMGridMenusTest, BulkStatusChangesTouchEveryQualifyingRow)
{
    struct Case {
        void (MMGrid::*command)();
        const char* after;
    };
    // Null and a lower-case s are included because they are no regular status. The first three
    // commands match one exact letter and leave both alone, while clearing turns everything but E
    // into N.
    const QStringList before {"E", "N", "S", "X", "A", "-", "s"};
    const Case cases[] = {
        {&MMGrid::mnuStatusOrg_Click, "E S S X A - s"},
        {&MMGrid::mnuStatusResub_Click, "E N S R A - s"},
        {&MMGrid::mnuSubmit2Accept_Click, "E N A X A - s"},
        {&MMGrid::mnuClearStatus_Click, "E N N N N N N"},
    };
    for (const Case& c : cases) {
        // Each command gets a fresh unit, since the one before has altered the rows.
        makeUnit(mmtest::UnitKind::Squadron);
        ids.clear();
        listStatuses(before);
        // The filter starts away from 0, so that its return to 0 after the command can be seen.
        grid->cmbCount->setCurrentIndex(2);
        (grid.get()->*c.command)();
        EXPECT_EQ(statuses().join(u' '), QLatin1String(c.after));
        EXPECT_EQ(grid->cmbCount->currentIndex(), 0);
        EXPECT_EQ(grid->lblCount->text(), QString::number(before.size()));
        EXPECT_TRUE(gMMChanged && gDBchanged);
    }
}

TEST_F(MMGridMenusTest, RemoveAllTaggedRecords)
{
    listStatuses({"N", "S", "A"});
    exec(QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID IN (%1, %2)").arg(ids[0]).arg(ids[2]));
    grid->FillGrid();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Remove all tagged MM records?"), vbNo)
        .msgBox(QStringLiteral("Remove all tagged MM records?"), vbYes);
    grid->mnuStatRemTag_Click();
    EXPECT_EQ(statuses().join(u' '), QStringLiteral("N S A"));
    grid->mnuStatRemTag_Click();
    EXPECT_EQ(statuses().join(u' '), QStringLiteral("<no row> S <no row>"));
    // Two header rows and the one member left.
    EXPECT_EQ(grid->Grid->Rows(), 3);
    EXPECT_TRUE(grid->Grid->isVisibleTo(grid.get()));
}

class StatusFileTest : public MMGridMenusTest {
protected:
    QString statusFile(const QByteArray& content)
    {
        const QString path = dataFolder() + QStringLiteral("status.txt");
        QFile file(path);
        // The tests reuse one path, so the file is truncated. It is closed when the function
        // returns, before the command reads it.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
};

TEST_F(StatusFileTest, LinesOfAValidFileSetTheirMembersStatuses)
{
    listStatuses({"S", "S", "S", "S"});
    // The six-character and the seven-character certificate give lines of 7 and 8 characters, the
    // two lengths the reader has to tell apart.
    exec(QStringLiteral("UPDATE Members SET Cert = 'AP1234' WHERE Mem_ID = %1").arg(ids[2]));
    exec(QStringLiteral("UPDATE Members SET Cert = 'AP12345' WHERE Mem_ID = %1").arg(ids[3]));
    grid->FillGrid();
    gMMChanged = gDBchanged = false;
    kbtest::DialogScript script;
    // The first line has 8 characters, but its first seven match no certificate; its quotes count
    // as plain text and change no row. Letters match in either case, so ap1234a accepts the third
    // member, and C100002x rejects the second though no line end follows it.
    script.file(QStringLiteral("Files (*.txt)"),
        {statusFile("'OR''='X\r\n"
                    "Q999999A\r\n"
                    "SKIPPED\r\n"
                    "ap1234a\r\n"
                    "AP12345R\r\n"
                    "C100002x")});
    grid->mnuSubStatUpdate_Click();
    // 8 characters: certificate and letter; 7 beginning "AP": a 6-character
    // certificate; another 7-character line is skipped; unknown members too.
    EXPECT_EQ(statuses().join(u' '), QStringLiteral("S X A R"));
    EXPECT_TRUE(gMMChanged && gDBchanged);
    EXPECT_EQ(grid->Grid->TextMatrix(rowOf(ids[1]), MMGrid::colStatus), QStringLiteral("Rejected"));
}

TEST_F(StatusFileTest, AnInvalidFileChangesNothing)
{
    listStatuses({"S", "S"});
    // The first file opens with two good lines before one of 12 characters, so the whole file must
    // be checked before anything is written. An empty file and a blank line in the middle are
    // refused as well.
    const QByteArray invalid[] = {
        "C100001X\r\nC100002A\r\nC100003A1234\r\n",
        "",
        "C100001X\r\n\r\nC100002A\r\n",
    };
    for (const QByteArray& content : invalid) {
        kbtest::DialogScript script;
        script.file(QStringLiteral("Files (*.txt)"), {statusFile(content)})
            .msgBox(QStringLiteral("The file chosen is not a valid status update file."));
        grid->mnuSubStatUpdate_Click();
        EXPECT_EQ(statuses().join(u' '), QStringLiteral("S S")) << content.constData();
        EXPECT_FALSE(gMMChanged);
    }
    kbtest::DialogScript script;
    script.cancel(QStringLiteral("Files (*.txt)"));
    grid->mnuSubStatUpdate_Click();
    // Cancelling ends the command quietly: the file dialog is the one box seen.
    EXPECT_EQ(script.seen().size(), 1u);
}
