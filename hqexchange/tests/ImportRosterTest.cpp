// The roster import over downloads handed to the window as bytes: the
// member rows a roster line makes, the merge with known members and
// affiliates, the course modules and job codes, the all-or-nothing run, and
// the window's options and files.
#include "hqexchange/tests/ImportFixture.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/ProgramPaths.h"
#include "hqexchange/ExchangeState.h"
#include "organization/DuplicateJob.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "testsupport/FullDisk.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/OfficerUpload.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kb;
using namespace importtest;

// Imports seven lines into an empty unit and checks for each just the columns its case names.
// Dates arrive as month, day and two-digit year: "070425" becomes 20250704, and "70495", without
// its leading zero, 19950704. The century of a birthday depends on the certificate date: beside a
// certificate of 2015, "010110" gives 2010, but "010120" would lie after it and gives 1920.
TEST_F(ImportTest, RosterValuesBecomeMemberFields)
{
    openUnit(0);
    // One line per case: the values it carries, the columns they give.
    struct Case {
        // Raw text by value number, counted from 1 as in rosterLine.
        std::map<int, QString> values;
        // Expected text by column. A flag is asked for through an IIf expression, which member
        // passes on unchanged, and "" stands for Null or blanks.
        std::map<QString, QString> expected;
    } cases[] = {
        {{{17, "070425"}, {18, "999999"}, {5, "FC"}, {7, "0412"}, {33, "05"}, {31, "00"}},
            {{"CertDate", "20250704"}, {"Birthday", ""}, {"Grade", "SN"}, {"Squadron", "412"}, {"OD", "5"},
                {"PD", ""}}},
        {{{17, "70495"}, {18, "010110"}, {5, "fc"}, {7, "1412"}},
            {{"CertDate", "19950704"}, {"Birthday", "19100101"}, {"Grade", "fc"}, {"Squadron", "1412"}}},
        {{{17, "010115"}, {18, "010110"}, {15, "12345"}, {16, "6789"}},
            {{"Birthday", "20100101"}, {"Zip", "12345-6789"}}},
        {{{17, "010115"}, {18, "010120"}, {15, "12345"}}, {{"Birthday", "19200101"}, {"Zip", "12345-0000"}}},
        {{{21, "5551234567"}, {64, "0"}, {24, "y"}, {25, ""}},
            {{"Phone", "555 123-4567"}, {"CellPhone", "000 000-0000"}, {"Phonetag", "Y"}, {"Fax", ""},
                {"Zip", ""}}},
        {{{4, "01"}, {40, "XX"}, {61, "y"}, {69, "Y"}, {35, "12.5"}, {43, "0"}, {44, "202001"}},
            {{"Rank", "C/C"}, {"SquadRank", ""}, {"IIf(NickOK, 'Y', 'N')", "N"},
                {"IIf(Seascout, 'Y', 'N')", "Y"}, {"TotYrs", "12"}, {"GH_S", ""}, {"GH_P", "202001"}}},
        {{{4, "1011"}, {8, "AC"}, {9, "10"}, {2, "\"Smith, Jr\""}},
            {{"Rank", "D/C"}, {"MemTypeStat", "AC10"}, {"Last", "Smith, Jr"}}},
    };
    QByteArray roster;
    int n = 0;
    for (Case& c : cases) {
        // A copy, because a case that brings its own last name in value 2 hands it to rosterLine
        // as the name argument and drops it from the map. The quotes around "Smith, Jr" keep its
        // comma from splitting the line.
        std::map<int, QString> values = c.values;
        QString last = QStringLiteral("Case%1").arg(++n);
        if (values.count(2)) {
            last = values[2];
            values.erase(2);
        }
        roster += rosterLine(QStringLiteral("B10000%1").arg(n), last, QStringLiteral("Ann"), values);
    }
    const auto form = runImport(roster);
    n = 0;
    for (const Case& c : cases) {
        const QString cert = QStringLiteral("B10000%1").arg(++n);
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(member(cert, column), value) << cert.toStdString() << " " << column.toStdString();
        // A new row made from a roster line is a full member, so the affiliate mark stays empty.
        EXPECT_EQ(member(cert, QStringLiteral("OtherMember")), QString());
    }
    // Every member is new to an empty database: none is listed as updated.
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Updated records = 0"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Import Complete"));
    // Each of the seven new members gets a row of user fields as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserFields")), 7);
    EXPECT_EQ(text(QStringLiteral("SELECT LastBDUdown FROM HomeSquad")), QStringLiteral("07-04-2026"));
    // No safety copy of an empty database.
    EXPECT_TRUE(
        QDir(dataFolder()).entryList({QStringLiteral("*.mdb")}).filter(QStringLiteral("070426")).isEmpty());
}

// Matches new certificates to affiliates by name. The first line takes the affiliate with
// certificate A000000 (Mem_ID 40), the second the one with Z000000 (Mem_ID 30), and the third
// finds none left. Mem_ID 50 has the same name but is no affiliate, so it must not be taken for
// any of them.
TEST_F(ImportTest, NewCertificatesTakeAffiliatesOfTheirNameOneEach)
{
    openUnit(5);
    // Two affiliates of one name as Jet compares it (case, blanks at the
    // ends), the one with the lower certificate first; a member of that
    // name who is no affiliate.
    exec(db,
        QStringLiteral("UPDATE Members SET Cert = 'Z000000', OtherMember = 'Friend', Last = ' KEEL', "
                       "First = 'avery  ' WHERE Mem_ID = 30"));
    exec(db,
        QStringLiteral("UPDATE Members SET Cert = 'A000000', OtherMember = 'Friend', Last = 'keel', "
                       "First = 'Avery' WHERE Mem_ID = 40"));
    exec(db, QStringLiteral("UPDATE Members SET Last = 'Keel', First = 'Avery' WHERE Mem_ID = 50"));
    const QString keel = QStringLiteral("Keel");
    const QString avery = QStringLiteral("Avery");
    runImport(rosterLine(QStringLiteral("N900001"), keel, avery)
        + rosterLine(QStringLiteral("N900002"), QStringLiteral("KEEL"), avery)
        + rosterLine(QStringLiteral("N900003"), keel, avery));
    // Each affiliate becomes a member once; the third line is a new member.
    EXPECT_EQ(member(QStringLiteral("N900001"), QStringLiteral("Mem_ID")), QStringLiteral("40"));
    EXPECT_EQ(member(QStringLiteral("N900002"), QStringLiteral("Mem_ID")), QStringLiteral("30"));
    // Ids run from 10 to 50 beforehand, so an id above 50 shows a newly added row and not a reused
    // one.
    EXPECT_GT(member(QStringLiteral("N900003"), QStringLiteral("Mem_ID")).toLong(), 50);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members WHERE OtherMember IS NOT NULL")), 0);
    // Five rows before, and one added for the third line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members")), 6);
}

// Merges four lines into four stored rows: a plain member, one with an away address, an affiliate
// known by name alone, and a cadet. A second run over the same roster then has to find nothing to
// do.
TEST_F(ImportTest, KnownMembersKeepWhatTheOptionsLeaveThem)
{
    openUnit(4);
    exec(db,
        QStringLiteral("UPDATE Members SET Address = 'Old Road', Email = 'old@x.org', BDUchange = TRUE, "
                       "Squadron = '9999' WHERE Cert = 'C000001'"));
    exec(db,
        QStringLiteral("UPDATE Members SET Address = 'Away Road', SB_Status = TRUE WHERE Cert = 'C000002'"));
    exec(db,
        QStringLiteral(
            "UPDATE Members SET Cert = NULL, OtherMember = 'Friend', Last = 'Keel', First = 'Avery' "
            "WHERE Mem_ID = 30"));
    // Values 11, 26 and 7 supply Address, Email and Squadron, so one map tests an option group
    // that is off, one that is on, and a column no option holds back.
    const std::map<int, QString> newStreet {{11, "New Road"}, {26, "new@x.org"}, {7, "0412"}};
    QByteArray roster
        = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"), newStreet)
        + rosterLine(QStringLiteral("C000002"), QStringLiteral("Sailor20"), QStringLiteral("Ann"), newStreet)
        + rosterLine(QStringLiteral("N900001"), QStringLiteral("Keel"), QStringLiteral("Avery"), newStreet)
        + rosterLine(QStringLiteral("C000004"), QStringLiteral("Sailor40"), QStringLiteral("Ann"),
            {{8, "ST"}, {9, "10"}});
    // window instead of runImport, because the box has to be cleared between building the form and
    // pressing Import.
    auto form = window(roster);
    form->chkUpdate[0]->setChecked(false);
    form->cmdImport_Click();
    // Unchecked address group kept, communications taken, squadron always.
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("Address")), QStringLiteral("Old Road"));
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("Email")), QStringLiteral("new@x.org"));
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("Squadron")), QStringLiteral("412"));
    EXPECT_EQ(
        member(QStringLiteral("C000001"), QStringLiteral("IIf(BDUchange, 'Y', 'N')")), QStringLiteral("Y"));
    // A member with an away address keeps address and communications.
    EXPECT_EQ(member(QStringLiteral("C000002"), QStringLiteral("Address")), QStringLiteral("Away Road"));
    EXPECT_EQ(member(QStringLiteral("C000002"), QStringLiteral("Email")), QString());
    // The affiliate of the same name becomes the member, keeping its id.
    EXPECT_EQ(member(QStringLiteral("N900001"), QStringLiteral("Mem_ID")), QStringLiteral("30"));
    EXPECT_EQ(member(QStringLiteral("N900001"), QStringLiteral("OtherMember")), QString());
    EXPECT_EQ(member(QStringLiteral("N900001"), QStringLiteral("Email")), QStringLiteral("new@x.org"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members")), 4);
    // The affiliate already had its user fields; turning it into a member must not add a second
    // row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserFields WHERE Mem_ID = 30")), 1);
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Roster Updates = 4"));
    EXPECT_EQ(form->Grid1->TextMatrix(1, 3), QStringLiteral("C000001"));
    // The list names the member and shows a cadet's certificate in small letters.
    EXPECT_EQ(form->Grid1->TextMatrix(4, 2), QStringLiteral("Sailor40, Ann"));
    EXPECT_EQ(form->Grid1->TextMatrix(4, 3), QStringLiteral("c000004"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Non-Listed Members = 0"));
    // The safety copy of the database as it was.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("A070426GWS.mdb")));
    form->cmdClose_Click();

    // The same roster again: nothing differs, nothing is written or listed.
    const QString before = tables();
    // The dump is taken after the first import, so it is the state the second run has to leave
    // alone.
    auto again = window(roster);
    again->chkUpdate[0]->setChecked(false);
    again->cmdImport_Click();
    EXPECT_EQ(again->Label4->text(), QStringLiteral("Updated records = 0"));
    // Dates such as 07-04-2026 are cut from both dumps, so a download date that is written again
    // does not count as a difference.
    EXPECT_EQ(tables().remove(QRegularExpression(QStringLiteral("\\d\\d-\\d\\d-2026"))),
        QString(before).remove(QRegularExpression(QStringLiteral("\\d\\d-\\d\\d-2026"))));
    // The copy with letter A from the first run is still there, so the second copy of the day
    // takes B.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("B070426GWS.mdb")));
}

// Checks one difference at a time, in three ways that have to agree: RosterFieldsDiffer on the
// stored row, IsMemberChanged on the loaded member record, and a real import compared by table
// dumps. Each case first imports the base line, then may alter the stored row, and then offers the
// base line with its changes laid over it.
TEST_F(ImportTest, AMemberIsWrittenOnlyWhenALineChangesARosterField)
{
    openUnit(1);
    // The values the first import of each case stores. Offering them again unchanged is the case
    // "nothing".
    const std::map<int, QString> base {{5, "JN"}, {6, "04"}, {7, "0412"}, {8, "AC"}, {9, "10"}, {10, "F"},
        {11, "1 Main St"}, {13, "Harbor"}, {14, "ME"}, {15, "04101"}, {16, "1234"}, {17, "070415"},
        {18, "010180"}, {21, "2075551234"}, {26, "ann@x.org"}, {35, "12.5"}, {44, "202001"}, {60, "Annie"},
        {61, "Y"}};
    // Lays the changes over the base values, so a case lists just the value that differs. An empty
    // text replaces the base value too, as {35, ""} does to make a line without a number.
    const auto line = [&](const std::map<int, QString>& changes) {
        std::map<int, QString> values = base;
        for (const auto& [k, value] : changes)
            values[k] = value;
        return rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"), values);
    };
    // One roster field differs at most, in the line or in the stored row.
    struct Case {
        // Shown by SCOPED_TRACE when an expectation of this case fails.
        const char* name;
        std::map<int, QString> changes;
        // A SET clause run on the stored row after the base import; null leaves the row as
        // imported.
        const char* stored;
        // Clears the first option box in both windows, so a changed address must not count.
        bool addressUnchecked;
        // What the member record and the real run have to say. Text is compared within the length
        // of its field: the 34 letters ending in "town" match the 30 stored ones. A whole number
        // is compared after rounding: "12.5" was stored as 12, so "12.4" is no change and "13" is.
        bool differs;
        // The row holds what the record would not load: the record decides.
        bool leftToRecord = false;
    } cases[] = {
        {"nothing", {}, nullptr, false, false},
        {"a text", {{13, "Harbour"}}, nullptr, false, true},
        {"a text stored in capitals", {}, "City = 'HARBOR'", false, true},
        {"a text stored with blanks after it", {}, "City = 'Harbor   '", false, false},
        {"a text stored with a blank before it", {}, "City = ' Harbor'", false, false},
        {"a text with blanks after it in the line", {{60, "Annie  "}}, nullptr, false, false},
        {"a text longer than its field, the same within it", {{13, "HarborHarborHarborHarborHarbortown"}},
            "City = 'HarborHarborHarborHarborHarbor'", false, false},
        {"a certificate stored in small letters", {}, "Cert = 'c000001'", false, true},
        {"a date", {{17, "070416"}}, nullptr, false, true},
        {"no birthday, none stored", {{18, "999999"}}, "Birthday = NULL", false, false},
        {"a grade", {{44, "202002"}}, nullptr, false, true},
        {"a grade of 0, none stored", {{45, "0"}}, nullptr, false, false},
        {"a zip stored without its dash", {}, "Zip = '041011234'", false, true},
        {"a phone stored without its layout", {}, "Phone = '2075551234'", false, true},
        {"a whole number", {{35, "13"}}, nullptr, false, true},
        {"a number rounding to the stored one", {{35, "12.4"}}, nullptr, false, false},
        {"no number, none stored", {{35, ""}}, "TotYrs = NULL", false, false},
        {"a number stored beyond its field", {{35, ""}}, "TotYrs = 99999", false, false, true},
        {"a flag", {{61, "N"}}, nullptr, false, true},
        {"an address group left unchecked", {{11, "2 Main St"}}, nullptr, true, false},
        {"an away address", {{11, "2 Main St"}}, "SB_Status = TRUE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two safety copies a case: a day's letters would run out.
        for (const QString& copy : QDir(dataFolder()).entryList({QStringLiteral("?070426GWS.mdb")}))
            QFile::remove(dataFolder() + copy);
        // Puts back what the case before may have left. An away mark that stayed on would keep the
        // base line from restoring the address. There is one member, so the statement needs no
        // WHERE.
        exec(db, QStringLiteral("UPDATE Members SET Cert = 'C000001', SB_Status = FALSE"));
        // This window stays open after its import, because its own methods parse and compare the
        // changed line further down.
        const auto first = runImport(line({}));
        if (c.stored)
            exec(db, QStringLiteral("UPDATE Members SET %1").arg(QLatin1String(c.stored)));
        const QByteArray changed = line(c.changes);

        // The row read straight decides as the whole member record does.
        first->chkUpdate[0]->setChecked(!c.addressUnchecked);
        // Drops the line feed alone; the carriage return before it stays in CurrentLine.
        first->CurrentLine = QString::fromLatin1(changed.chopped(1));
        const RosterValues values = first->RosterLineValues();
        // RosterFieldsDiffer is handed just the values, so gRS must stand on the member's row
        // before the call.
        gRS->MoveFirst();
        gRS->FindFirst(QStringLiteral("Cert = ?"), {QStringLiteral("C000001")});
        ASSERT_FALSE(gRS->NoMatch());
        // Asked before the member record is loaded and edited, so the answer comes from the row
        // alone.
        const bool direct = first->RosterFieldsDiffer(values);
        LoadMemberRecord();
        // The longer way to the same answer: the record is loaded, copied for editing, overlaid
        // with the line's values and then compared. The overlay has to follow the copy, or the
        // copy would replace it.
        CopyMemberToEdit();
        first->Newdat2NewArray(values, false);
        EXPECT_EQ(IsMemberChanged(), c.differs);
        // The quick check may report a difference that the record denies, but not the reverse.
        // With TotYrs = 99999 it says true while the record says unchanged, and the run below
        // writes nothing.
        EXPECT_EQ(direct, c.differs || c.leftToRecord);
        // Closed before window puts the next roster into the shared globals.
        first->cmdClose_Click();

        // And the run writes the member exactly then; one it leaves alone
        // is not listed either.
        const auto stripped = [](QString dump) {
            return dump.remove(QRegularExpression(QStringLiteral("\\d\\d-\\d\\d-2026")));
        };
        // Taken after the stored change, so the comparison below shows what the run wrote and not
        // what the case prepared.
        const QString before = stripped(tables());
        auto form = window(changed);
        form->chkUpdate[0]->setChecked(!c.addressUnchecked);
        form->cmdImport_Click();
        EXPECT_EQ(stripped(tables()) != before, c.differs);
        if (!c.differs) {
            EXPECT_EQ(form->Label4->text(), QStringLiteral("Updated records = 0"));
        }
        form->cmdClose_Click();
    }
}

// A changed City forces the member to be written, and the other columns, set straight in the
// database, have to survive that write. If the write filled columns the roster does not carry with
// defaults, Wedding or BoatOAL would come back empty.
TEST_F(ImportTest, AWrittenMemberKeepsTheColumnsNoRosterLineSets)
{
    openUnit(1);
    exec(db,
        QStringLiteral("UPDATE Members SET City = 'Harbor', Wedding = '20000101', Partner = TRUE, Xcheck = TRUE, "
                       "ED_PRO = 'AP', SB_Address = 'Away Road', BoatOAL = '30', Tag = TRUE WHERE Cert = 'C000001'"));
    const auto form
        = runImport(rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"),
            {{13, "Harbour"}}));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Roster Updates = 1"));
    // City carries the new spelling, which proves the row was written; the rest repeat the stored
    // values. Flags go through IIf to read as Y or N.
    const std::pair<const char*, const char*> kept[] = {{"City", "Harbour"}, {"Wedding", "20000101"},
        {"IIf(Partner, 'Y', 'N')", "Y"}, {"IIf(Xcheck, 'Y', 'N')", "Y"}, {"ED_PRO", "AP"},
        {"SB_Address", "Away Road"}, {"BoatOAL", "30"}, {"IIf(Tag, 'Y', 'N')", "Y"}};
    for (const auto& [column, value] : kept)
        EXPECT_EQ(member(QStringLiteral("C000001"), QLatin1String(column)), QLatin1String(value)) << column;
}

// Sends eight module lines: one repeats the stored value, three write something and four are
// skipped. In a column name the first dash of the module turns into an underscore and later ones
// stay, so "JN-9-B" fills JN_9-B.
TEST_F(ImportTest, CourseModulesFillTheirColumnsAndMakeNewOnes)
{
    openUnit(2);
    exec(db, QStringLiteral("UPDATE Members SET AP_102A = '20200101' WHERE Cert = 'C000001'"));
    // Counted before the run, because new modules are placed after the existing grade columns:
    // JN_9-B at grades + 1 and SN_77 at grades + 2.
    const int grades = count(QStringLiteral("SELECT COUNT(*) FROM FieldNames WHERE GridLocation = 'Grade'"));
    const QByteArray roster
        = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"))
        + rosterLine(QStringLiteral("C000002"), QStringLiteral("Sailor20"), QStringLiteral("Ann"));
    const QByteArray modules = "\"C000001\",\"AP-102A\",20200101\r\n" // as stored: not written
                               "\"C000002\",\"AP-102A\",\"20210303\"\r\n" // quoted last value
                               "\"C000001\",\"JN-9-B\",20220202\r\n" // a new module
                               "\"C000002\",\"SN-77\",X\r\n" // another new one
                               "\"C000001\",\"Email\",evil@x.org\r\n" // not a module
                               "\"C000001\",\"AP-1; DROP TABLE Members\",1\r\n"
                               "\"C999999\",\"AP-102A\",20200101\r\n" // nobody
                               "\"C000002\",\"\",20200101\r\n";
    const auto form = runImport(roster, modules);
    EXPECT_EQ(member(QStringLiteral("C000002"), QStringLiteral("AP_102A")), QStringLiteral("20210303"));
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("JN_9-B")), QStringLiteral("20220202"));
    EXPECT_EQ(member(QStringLiteral("C000002"), QStringLiteral("SN_77")), QStringLiteral("X"));
    // Email is a real column of Members, but no course module, so a module line must not reach it.
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("Email")), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT GridOrder & ' ' & BDUType & ' ' & UserFieldName FROM FieldNames "
                                  "WHERE MyFieldName = 'JN_9-B'")),
        QStringLiteral("%1 T8 JN_9-B").arg(grades + 1));
    EXPECT_EQ(text(QStringLiteral("SELECT GridOrder FROM FieldNames WHERE MyFieldName = 'SN_77'")),
        QString::number(grades + 2));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FieldNames WHERE GridLocation = 'Grade'")), grades + 2);
    // Both members took the roster's values; then three module changes,
    // red; four lines skipped.
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Roster Updates = 2"));
    // The updates are AP-102A for C000002, JN-9-B and SN-77. The skipped lines are Email, the name
    // with a semicolon, the unknown certificate and the empty name. The line equal to the stored
    // value is in neither number.
    EXPECT_EQ(form->Label6->text(), QStringLiteral("Module Updates = 3\nModule lines skipped = 4"));
    // One heading row, two roster updates and three module updates.
    ASSERT_EQ(form->Grid1->Rows(), 6);
    // CellForeColor reads the current cell, so row and column are set first. Row 3 is the first
    // module line and row 2 the last roster line.
    form->Grid1->setRow(3);
    form->Grid1->setCol(2);
    EXPECT_EQ(form->Grid1->CellForeColor(), RGB(255, 0, 0));
    form->Grid1->setRow(2);
    EXPECT_NE(form->Grid1->CellForeColor(), RGB(255, 0, 0));
}

// Runs a job file against old assignments and an old queue of officer changes. Two lines claim the
// commander's office, so the run stops at a modal dialog, and the script answers it for the second
// member. The assertions then look at one kind of office at a time, and at the queue.
TEST_F(ImportTest, JobCodesMakeTheCurrentWatchAndAskAboutASecondHolder)
{
    openUnit(5);
    // An office headquarters keeps (the commander) is erased before the
    // file is read; a national row of a national office too; the queue of
    // officer changes is emptied. A committee seat (not kept at
    // headquarters) held by member 50 stays and is marked.
    exec(db,
        QStringLiteral(
            "INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
            "VALUES (30, 412, '1', '101', '7', 'S', FALSE, FALSE)"));
    exec(db,
        QStringLiteral(
            "INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
            "VALUES (20, 0, '1', '101', '7', 'N', FALSE, FALSE)"));
    exec(db,
        QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                       "VALUES ('51702', '2026', '00000000', 'C000003', '1', TRUE)"));
    QByteArray roster;
    // All five members are on the roster, with the names the dialog is expected to show.
    for (int i = 1; i <= 5; ++i)
        roster += rosterLine(
            QStringLiteral("C00000%1").arg(i), QStringLiteral("Sailor%1").arg(i * 10), QStringLiteral("Ann"));
    const QByteArray jobs = "\"51701\",\"C000001\",412\r\n" // commander
                            "\"51701\",\"C000002\",412\r\n" // a second commander: asked
                            "51702,C000003,412\r\n" // executive officer, bare layout
                            "\"41701\",\"C000004\",412\r\n" // district commander
                            "\"51703\",\"C999999\",412\r\n" // nobody
                            "\"11001\",\"C000005\",999\r\n" // national, of another unit
                            "\"99999\",\"C000001\",412\r\n"; // no such office
    // Cleared first, so that finding it set at the end is the doing of this run.
    gODChanged = false;
    kbtest::DialogScript script;
    QString office;
    // Runs while the dialog is open inside the import. The globals describe the conflict at that
    // moment, so they are checked here, and the office text is copied out for the check after the
    // run.
    script.modal(QStringLiteral("kb::DuplicateJob"), [&](QWidget* w) {
        office = gDupOffice;
        EXPECT_EQ(gDupNewName, QStringLiteral("Ann Sailor20"));
        EXPECT_EQ(gDupOldName, QStringLiteral("Ann Sailor10"));
        EXPECT_EQ(gDupNatCode, QStringLiteral("51701"));
        kbtest::grabShot(*w, QStringLiteral("import-duplicate-job"));
        // Chooses the new holder, Ann Sailor20; the commander's row below therefore belongs to
        // Mem_ID 20.
        static_cast<DuplicateJob*>(w)->cmdH2_Click();
    });
    const auto form = runImport(roster, {}, jobs);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(office, QStringLiteral("Gullwing Sound: Cdr Commander\n"));
    // Lists the matching assignments as "Mem_ID Sqd_No HQ" or "Mem_ID Sqd_No -", ordered by
    // member. It opens the file anew on each call, and an empty list means that nobody holds the
    // office.
    const auto rows = [&](const QString& where) {
        QStringList found;
        const jet::DatabasePtr file = jet::OpenDatabase(db, false, true, SystemConnect());
        const jet::RecordsetPtr rs
            = file->OpenRecordset(QStringLiteral("SELECT * FROM MemberCom WHERE NewOD = FALSE AND ") + where
                + QStringLiteral(" ORDER BY Mem_ID"));
        for (; !rs->EOF_(); rs->MoveNext())
            found << QStringLiteral("%1 %2 %3")
                         .arg(rs->Fields(QStringLiteral("Mem_ID")).Value().toInt())
                         .arg(rs->Fields(QStringLiteral("Sqd_No")).Value().toInt())
                         .arg(rs->Fields(QStringLiteral("HQ_OD")).Value().toBool() ? "HQ" : "-");
        file->Close();
        return found;
    };
    // The commander the user kept, on the one row of the office.
    EXPECT_EQ(rows(QStringLiteral("Committee = '101' AND SDN = 'S'")), QStringList({"20 412 HQ"}));
    EXPECT_EQ(rows(QStringLiteral("Committee = '102' AND SDN = 'S'")), QStringList({"30 412 HQ"}));
    // A district office is stored with squadron number 0, although its job line says 412.
    EXPECT_EQ(rows(QStringLiteral("Committee = '101' AND SDN = 'D'")), QStringList({"40 0 HQ"}));
    // The old national row is gone, and the national line for unit 999 adds none to a squadron
    // numbered 412.
    EXPECT_EQ(rows(QStringLiteral("SDN = 'N'")), QStringList());
    // The old queue went; the choice is queued for headquarters.
    EXPECT_EQ(text(QStringLiteral("SELECT NatCode & ' ' & Cert & ' ' & [Date] FROM ODupload")),
        QStringLiteral("51701 C000002 00000000"));
    // text reads a single row, so the count is needed to show that the old entry for 51702 is
    // gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ODupload")), 1);
    EXPECT_TRUE(gODChanged);
}

// Resolves certificates to members where several rows could match. Case and outer blanks do not
// matter, an affiliate is passed over, and among equals the first member wins: C000003 goes to
// Mem_ID 40 because 30 is an affiliate, and c000005 to 50 ahead of 60.
TEST_F(ImportTest, AJobLineTakesTheFirstMemberOfItsCertificateThatIsNoAffiliate)
{
    openUnit(7);
    // Stored certificates the roster does not rewrite: in another case and
    // padded with blanks, shared by an affiliate and a member, shared by
    // two members (the one with blanks for an affiliate mark counts as
    // none), and missing.
    for (const char* change : {"Cert = ' c0002 ' WHERE Mem_ID = 20", "OtherMember = 'Y' WHERE Mem_ID = 30",
             "Cert = 'C000003' WHERE Mem_ID = 40", "Cert = 'c000005', OtherMember = '  ' WHERE Mem_ID = 60",
             "Cert = 'C000005' WHERE Mem_ID = 50", "Cert = NULL WHERE Mem_ID = 70"})
        exec(db, QStringLiteral("UPDATE Members SET ") + QLatin1String(change));
    // The last line has blanks for a certificate and matches Mem_ID 70, whose certificate is Null.
    // Its unit is 412, this squadron's own number, so the national office is taken here.
    const QByteArray jobs = "51701,C0002  ,412\r\n" // squadron commander
                            "\"51702\",\"C000003\",412\r\n" // squadron executive officer
                            "\"41701\",\"c000005\",412\r\n" // district commander
                            "11001,       ,412\r\n"; // a national office, no certificate
    // The roster names just C000001, so the certificates prepared above reach the job step as they
    // are.
    const auto form = runImport(
        rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann")), {}, jobs);
    const struct {
        // Condition that picks the one assignment row of the office.
        const char* office;
        // Mem_ID expected in that row, as text.
        const char* holder;
    } cases[] = {{"SDN = 'S' AND Committee = '101'", "20"}, {"SDN = 'S' AND Committee = '102'", "40"},
        {"SDN = 'D' AND Committee = '101'", "50"}, {"SDN = 'N' AND Committee = '102'", "70"}};
    for (const auto& c : cases)
        EXPECT_EQ(
            text(QStringLiteral("SELECT Mem_ID FROM MemberCom WHERE NewOD = FALSE AND HQ_OD = TRUE AND ")
                + QLatin1String(c.office)),
            QLatin1String(c.holder))
            << c.office;
}

// Opens the unit as district 4 itself. A job line for squadron 418 is then taken as well as one
// for 412, where a squadron leaves another unit's national job alone.
TEST_F(ImportTest, ADistrictTakesEveryJobAndNamesItsSquadrons)
{
    openUnit(2, QStringLiteral("District"), 4);
    const QByteArray roster = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"),
                                  QStringLiteral("Ann"), {{7, "0418"}})
        + rosterLine(
            QStringLiteral("C000002"), QStringLiteral("Sailor20"), QStringLiteral("Ann"), {{7, "0412"}});
    const auto form = runImport(roster, {}, "\"11001\",\"C000001\",418\r\n\"41701\",\"C000002\",412\r\n");
    // National and district offices both carry squadron number 0, whatever number the job line
    // had.
    EXPECT_EQ(
        text(QStringLiteral("SELECT Mem_ID & ' ' & Sqd_No & ' ' & Committee FROM MemberCom WHERE SDN = 'N'")),
        QStringLiteral("10 0 102"));
    EXPECT_EQ(
        text(QStringLiteral("SELECT Mem_ID & ' ' & Sqd_No & ' ' & Committee FROM MemberCom WHERE SDN = 'D'")),
        QStringLiteral("20 0 101"));
    // The list names each member's squadron from value 7: "0418" reads as Tern Harbor and "0412"
    // as Gullwing Sound.
    EXPECT_EQ(form->Grid1->TextMatrix(1, 1), QStringLiteral("Tern Harbor"));
    EXPECT_EQ(form->Grid1->TextMatrix(2, 1), QStringLiteral("Gullwing Sound"));
}

// Stores seven assignments and expects five after the run. One of two chairs of committee 216 in
// squadron 412 goes, and so does the second seat of member 30 in committee 304, though its
// position differs. The two members of 306 and the chair in squadron 418 stay.
TEST_F(ImportTest, DuplicateAssignmentsAreRemoved)
{
    openUnit(4);
    // Two chairs of one committee (the first kept), a member twice in one
    // committee, two members of a committee (both kept), a chair of the
    // same committee in another squadron (kept).
    const char* rows[] = {"10, 412, '2', '216', '0', 'S'", "20, 412, '2', '216', '0', 'S'",
        "30, 412, '3', '304', '5', 'S'", "30, 412, '3', '304', '3', 'S'", "10, 412, '3', '306', '5', 'S'",
        "20, 412, '3', '306', '5', 'S'", "30, 418, '2', '216', '0', 'S'"};
    for (const char* values : rows)
        exec(db,
            QStringLiteral(
                "INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, "
                "NewOD) VALUES (%1, FALSE, FALSE)")
                .arg(QLatin1String(values)));
    QByteArray roster;
    for (int i = 1; i <= 4; ++i)
        roster += rosterLine(
            QStringLiteral("C00000%1").arg(i), QStringLiteral("Sailor%1").arg(i * 10), QStringLiteral("Ann"));
    // Office 99999 does not exist, so this job line adds no assignment that would disturb the
    // counts.
    runImport(roster, {}, "\"99999\",\"C000001\",412\r\n");
    EXPECT_EQ(text(QStringLiteral("SELECT Mem_ID FROM MemberCom WHERE Committee = '216' AND Sqd_No = 412")),
        QStringLiteral("10"));
    // The remaining chair of squadron 412 and the one of squadron 418.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MemberCom WHERE Committee = '216'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MemberCom WHERE Committee = '304'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MemberCom WHERE Committee = '306'")), 2);
}

// Stops an import at a chosen step with a trigger in the unit's file. Roster, modules and job
// codes are all handed over in one run, so whichever table the trigger guards, work meant for the
// others must not remain either.
class FailingImportTest : public ImportTest {
protected:
    // Runs an import that a trigger makes fail at one step: every table
    // stays as it was, the user is told the step.
    void expectNothingChanged(const QString& trigger, const QString& step)
    {
        openUnit(3);
        exec(db,
            QStringLiteral("INSERT INTO ODupload (NatCode, [Year], [Date], Cert, Action, IsCurrent) "
                           "VALUES ('51702', '2026', '00000000', 'C000003', '1', TRUE)"));
        // The trigger goes in after the setup, so it cannot stop the rows the test itself needs.
        sqlite(trigger);
        const QString before = tables();
        // Both flags are cleared after the setup. A failed run must leave them false, or the
        // program would take the database for changed.
        gDBchanged = false;
        gODChanged = false;
        // One line changes a known member and one adds a new one, so a run has both an update and
        // an insert to make in Members.
        const QByteArray roster = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"),
                                      QStringLiteral("Ann"), {{11, "New Road"}})
            + rosterLine(QStringLiteral("N900001"), QStringLiteral("Fairwind"), QStringLiteral("Morgan"));
        kbtest::DialogScript script;
        // A failed merge shows two boxes, first the one of the database layer and then the
        // import's own. The script has to expect them in that order.
        if (step.startsWith(QLatin1String("merging")))
            script.msgBox(QStringLiteral("DB Control, UpdateDB"));
        script.msgBox(QStringLiteral("The import stopped while ") + step);
        // XY-1 is a module without a column yet. tables selects every column, so a column left
        // over from the failed run would show in the dump.
        const auto form
            = runImport(roster, "\"C000001\",\"XY-1\",20200101\r\n", "\"51701\",\"C000001\",412\r\n");
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(tables(), before);
        EXPECT_FALSE(gDBchanged);
        EXPECT_FALSE(gODChanged);
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Import failed. Nothing was changed."));
        // Just the heading row is left: updates already listed before the failure are taken off
        // again.
        EXPECT_EQ(form->Grid1->Rows(), 1);
        EXPECT_FALSE(form->cmdImport->isEnabled());
        // The safety copy stays.
        EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("A070426GWS.mdb")));
    }
};

TEST_F(FailingImportTest, AtTheDownloadDate)
{
    // The download date is stored in HomeSquad, so a trigger on its update stops that step.
    expectNothingChanged(
        QStringLiteral(
            "CREATE TRIGGER stop BEFORE UPDATE ON HomeSquad BEGIN SELECT RAISE(ABORT, 'locked'); END"),
        QStringLiteral("storing the date of the download"));
}

TEST_F(FailingImportTest, AtAMemberMerge)
{
    expectNothingChanged(
        QStringLiteral(
            "CREATE TRIGGER stop BEFORE INSERT ON Members BEGIN SELECT RAISE(ABORT, 'locked'); END"),
        QStringLiteral("merging roster line 2 (certificate N900001)"));
}

TEST_F(FailingImportTest, AtTheNewMembersUserFields)
{
    // The new member N900001 needs a row in UserFields, which is where this trigger stops the run.
    expectNothingChanged(
        QStringLiteral(
            "CREATE TRIGGER stop BEFORE INSERT ON UserFields BEGIN SELECT RAISE(ABORT, 'locked'); END"),
        QStringLiteral("adding the user fields of the new members"));
}

// The run always writes (the download date at least), so the database is
// changed even when no member was.
TEST_F(ImportTest, AnImportThatChangesNoMemberStillMarksTheDatabaseChanged)
{
    openUnit(1);
    const QByteArray roster = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"));
    // Brings the member to the roster's values, so the second run finds no difference in it.
    runImport(roster);
    // Emptied so that the date found after the second run must have been written by it. The flag
    // is cleared afterwards, since the first run has set it.
    exec(db, QStringLiteral("UPDATE HomeSquad SET LastBDUdown = Null"));
    gDBchanged = false;
    const auto form = runImport(roster);
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Updated records = 0"));
    EXPECT_EQ(text(QStringLiteral("SELECT LastBDUdown FROM HomeSquad")), QStringLiteral("07-04-2026"));
    EXPECT_TRUE(gDBchanged);
}

TEST_F(FailingImportTest, AtTheJobCodes)
{
    // The commander's line in the job file has to insert an assignment, which sets off this
    // trigger.
    expectNothingChanged(
        QStringLiteral(
            "CREATE TRIGGER stop BEFORE INSERT ON MemberCom BEGIN SELECT RAISE(ABORT, 'locked'); END"),
        QStringLiteral("importing the job codes"));
}

// A damaged or empty roster, or one the disk cannot take, imports nothing.
TEST_F(ImportTest, ADamagedOrEmptyRosterImportsNothing)
{
    openUnit(2);
    const QString before = tables();
    const QByteArray one = rosterLine(
        QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"), {{11, "X"}});
    {
        kbtest::DialogScript script;
        script.msgBox(
            QStringLiteral("The roster file is damaged: line 3 follows a line that ends the roster."));
        runImport(one + "short\r\n" + one);
        EXPECT_EQ(script.pending(), 0u);
    }
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Data file is empty. Update cancelled."));
        const auto form = runImport("ABC");
        EXPECT_EQ(script.pending(), 0u);
        // An empty roster leaves Import usable, while a run that failed halfway disables it.
        EXPECT_TRUE(form->cmdImport->isEnabled());
    }
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The downloaded files cannot be saved in the data folder"));
        kbtest::FullDisk full(100);
        runImport(one + one);
    }
    // A single comparison covers the three attempts, since none of them may have written a thing.
    EXPECT_EQ(tables(), before);
    // Hidden files are listed too, so a partly saved download cannot stay behind unseen.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("*NEW*")}, QDir::Files | QDir::Hidden).isEmpty());

    // The downloads hold the unit's members: the user's alone from the start.
    const auto form = window(one);
    form->MakeRosterFile();
    EXPECT_EQ(QFile::permissions(form->RosterDownloadFile) & (QFile::ReadGroup | QFile::ReadOther),
        QFile::Permissions());
}

// Follows the option boxes through two windows. Closing the first stores them, the second still
// opens with its boxes checked, and the stored state comes back when "Last Setting" is pressed.
TEST_F(ImportTest, OptionsAreStoredOnCloseAndRestoredOnRequest)
{
    openUnit(1);
    {
        // One letter is enough of a roster, because this test does not press Import.
        auto form = window("x");
        for (QCheckBox* box : form->chkUpdate)
            EXPECT_TRUE(box->isChecked());
        // Never closed: "Last Setting" checks nothing.
        form->cmdSettings_Click();
        EXPECT_FALSE(form->chkUpdate[0]->isChecked());
        EXPECT_EQ(form->CmdChkAll->text(), QStringLiteral("Check All"));
        // Checks the boxes again after "Last Setting" cleared them, so the two unchecked next are
        // the ones stored as off.
        form->CmdChkAll_Click();
        form->chkUpdate[2]->setChecked(false);
        form->chkUpdate[5]->setChecked(false);
        // Files left in the data folder go when the window closes.
        QFile stray(dataFolder() + QStringLiteral("SQUADGWS.crr"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.close();
        form->cmdClose_Click();
    }
    EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("SQUADGWS.crr")));
    // Closing without an import keeps the downloads.
    EXPECT_FALSE(gRosterBytes.isEmpty());
    EXPECT_EQ(GetSetting(gAppName, gDBSection, QStringLiteral("ImportOption2")), QStringLiteral("0"));
    auto form = window("x");
    // Box 2 was stored as "0", yet a new window shows it checked until the stored options are
    // asked for.
    EXPECT_TRUE(form->chkUpdate[2]->isChecked());
    form->cmdSettings_Click();
    EXPECT_FALSE(form->chkUpdate[2]->isChecked());
    EXPECT_FALSE(form->chkUpdate[5]->isChecked());
    // A box stored as on is checked after the restore, so the button did not simply clear them
    // all.
    EXPECT_TRUE(form->chkUpdate[6]->isChecked());
}

namespace {

// A right click on the heading of a grid column.
void rightClickHeading(FlexGrid* grid, int column)
{
    // Adds up the pixel widths of the columns before the wanted one; half its own width then puts
    // the click in the middle of the heading. This assumes a grid that is not scrolled sideways.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += toPixelsX(grid->ColWidth(c));
    const QPoint at(left + toPixelsX(grid->ColWidth(column)) / 2, toPixelsY(grid->RowHeight(0)) / 2);
    // The position is relative to the viewport, so the click goes there and not to the grid widget
    // around it.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
}

QStringList column(FlexGrid* grid, int col)
{
    // Row 0 is the heading, so reading starts at row 1, and a grid with no entries gives an empty
    // list.
    QStringList texts;
    for (int r = 1; r < grid->Rows(); ++r)
        texts << grid->TextMatrix(r, col);
    return texts;
}

} // namespace

// Deletes members the roster no longer lists, first the marked ones and then the rest. Names and
// squadrons are chosen so that sorting changes the order of the rows, which shows whether a mark
// stays with its member. Member 30 has ties to other records that must be cleared along with it.
TEST_F(ImportTest, PastMembersAreDeletedAsMarkedAfterASort)
{
    openUnit(6);
    // Members 10..60; the roster keeps 10 and 20. Member 30 is the spouse
    // of 10 and the merit-mark submitting officer; 60 an affiliate.
    exec(db, QStringLiteral("UPDATE Members SET Squadron = '412'"));
    exec(db, QStringLiteral("UPDATE Members SET Last = 'Zed', Squadron = '418' WHERE Mem_ID = 40"));
    exec(db, QStringLiteral("UPDATE Members SET Last = 'Able', Squadron = '9999' WHERE Mem_ID = 50"));
    exec(db, QStringLiteral("UPDATE Members SET OtherMember = 'Friend' WHERE Mem_ID = 60"));
    exec(db, QStringLiteral("UPDATE Members SET SpoCert = 'C000001', Spouse = 'Ann' WHERE Mem_ID = 30"));
    exec(db,
        QStringLiteral(
            "UPDATE Members SET SpoCert = 'C000003', Spouse = 'Ann', Sposex = 'F' WHERE Mem_ID = 10"));
    exec(db, QStringLiteral("UPDATE HomeSquad SET MM_Officer = 30, MM_Org = 'Gullwing'"));
    for (int id : {30, 40})
        exec(db, QStringLiteral("INSERT INTO MeritMarks (Mem_ID) VALUES (%1)").arg(id));
    exec(db,
        QStringLiteral(
            "INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
            "VALUES (30, 412, '3', '304', '5', 'S', FALSE, FALSE)"));
    // The program also keeps the submitting officer in globals. They are set by hand to match the
    // row, because the SQL above changes just the database.
    gMMOfficerID = 30;
    gMMOfficerCert = QStringLiteral("C000003");
    const QByteArray roster = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"),
                                  QStringLiteral("Ann"), {{11, "New Road"}})
        + rosterLine(
            QStringLiteral("C000002"), QStringLiteral("Sailor20"), QStringLiteral("Ann"), {{11, "New Road"}});
    // Spouses stay as they are in the database.
    const auto form = window(roster);
    form->chkUpdate[4]->setChecked(false);
    form->cmdImport_Click();
    // The window has to be visible for the mouse clicks on the grid headings.
    form->show();
    FlexGrid* grid = form->Grid2;
    // Of six members, 10 and 20 are on the roster and 60 is an affiliate, which leaves 30, 40 and
    // 50.
    ASSERT_EQ(form->Label5->text(), QStringLiteral("Non-Listed Members = 3"));
    // The squadron's name, or its number when the district has no such.
    EXPECT_EQ(column(grid, 1), QStringList({"Gullwing Sound", "Tern Harbor", "9999"}));
    // By name, descending at first, then ascending.
    rightClickHeading(grid, 2);
    EXPECT_EQ(column(grid, 2), QStringList({"Zed, Ann", "Sailor30, Ann", "Able, Ann"}));
    // Mark Zed and Able (rows 1 and 3), then sort the other way.
    grid->setCol(4);
    grid->setRow(1);
    // 13 is the Enter key. The handler takes it from a variable, and it marks the current row just
    // as the double click does on row 3.
    int enter = 13;
    form->Grid2_KeyPress(enter);
    grid->setRow(3);
    form->Grid2_DblClick();
    rightClickHeading(grid, 2);
    // The order is reversed, yet Able and Zed are still the ones marked: the mark moves with its
    // row. Had it stayed with the row number, the deletion would pick the wrong members after
    // another sort.
    EXPECT_EQ(column(grid, 2), QStringList({"Able, Ann", "Sailor30, Ann", "Zed, Ann"}));
    EXPECT_EQ(column(grid, 4), QStringList({"Yes", "No", "Yes"}));
    kbtest::grabShot(*form, QStringLiteral("import-past-members"));
    form->cmdDelTag_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members WHERE Mem_ID IN (40, 50)")), 0);
    // The merit marks of a deleted member go with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MeritMarks WHERE Mem_ID = 40")), 0);
    EXPECT_EQ(column(grid, 2), QStringList({"Sailor30, Ann"}));
    EXPECT_EQ(column(grid, 4), QStringList({"No"}));

    // The rest: the spouse link and the submitting officer go with it.
    form->cmdDelete_Click();
    EXPECT_EQ(form->Label5->text(), QStringLiteral("Non-Listed Members = 0"));
    EXPECT_FALSE(form->cmdInactive->isEnabled());
    // Members 10, 20 and the affiliate 60 remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserFields WHERE Mem_ID = 30")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MemberCom WHERE Mem_ID = 30")), 0);
    // Member 10 pointed at the deleted C000003, so the spouse's certificate and name are cleared,
    // while Sposex stays.
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("SpoCert")), QString());
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("Spouse")), QString());
    EXPECT_EQ(member(QStringLiteral("C000001"), QStringLiteral("Sposex")), QStringLiteral("F"));
    // MM_Org is left as a single blank. The bar after it protects that blank, since text trims the
    // ends of what it reads.
    EXPECT_EQ(text(QStringLiteral("SELECT MM_Officer & '|' & MM_Org & '|' FROM HomeSquad")),
        QStringLiteral("0| |"));
    EXPECT_EQ(gMMOfficerID, 0);
    EXPECT_TRUE(gMMOfficerCert.trimmed().isEmpty());

    // "Tag Updated" tags exactly the updated members.
    exec(db, QStringLiteral("UPDATE Members SET Tag = TRUE WHERE Mem_ID = 60"));
    form->cmdTag_Click();
    // text gives the first row and the count the number of rows. Together they show that the old
    // tag on member 60 was removed.
    EXPECT_EQ(text(QStringLiteral("SELECT Mem_ID FROM Members WHERE Tag = TRUE ORDER BY Mem_ID")),
        QStringLiteral("10"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members WHERE Tag = TRUE")), 2);
    EXPECT_EQ(column(form->Grid1, 4), QStringList({"*", "*"}));
}

// Turns the unlisted members into affiliates marked "Inactive" instead of deleting them. Their
// pending-change flag is cleared too, which is why member 30 starts with it set.
TEST_F(ImportTest, PastMembersCanBeKeptAsInactiveAffiliates)
{
    openUnit(4);
    exec(db, QStringLiteral("UPDATE Members SET BDUchange = TRUE WHERE Mem_ID = 30"));
    const QByteArray roster
        = rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann"));
    const auto form = runImport(roster);
    ASSERT_EQ(form->Label5->text(), QStringLiteral("Non-Listed Members = 3"));
    form->cmdInactive_Click();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM Members WHERE OtherMember = 'Inactive' AND BDUchange = FALSE")),
        3);
    EXPECT_EQ(column(form->Grid2, 4), QStringList({"InAct", "InAct", "InAct"}));
    // The list has been dealt with, so none of the three actions can be run on it again.
    for (QPushButton* b : {form->cmdDelete, form->cmdDelTag, form->cmdInactive})
        EXPECT_FALSE(b->isEnabled());
}

// Blocks member 40 alone and compares how the two actions fail. Marking as inactive is one unit
// for the whole list, so 20 and 30 stay unmarked too. Deletion is a unit for each member, so 20
// and 30 go while 40 keeps its row and everything attached to it.
TEST_F(ImportTest, AFailedDeletionOrInactiveSaveKeepsItsMembersWhole)
{
    openUnit(4);
    for (int id : {30, 40})
        exec(db, QStringLiteral("INSERT INTO MeritMarks (Mem_ID) VALUES (%1)").arg(id));
    const auto form
        = runImport(rosterLine(QStringLiteral("C000001"), QStringLiteral("Sailor10"), QStringLiteral("Ann")));
    ASSERT_EQ(form->Label5->text(), QStringLiteral("Non-Listed Members = 3"));
    sqlite(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON Members WHEN OLD.Mem_ID = 40 "
                          "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // Fires just for updates that set OtherMember, so other writes to member 40 still pass.
    sqlite(QStringLiteral("CREATE TRIGGER still BEFORE UPDATE OF OtherMember ON Members WHEN NEW.Mem_ID = 40 "
                          "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Import roster, Save Inactive"));
        form->cmdInactive_Click();
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members WHERE OtherMember IS NOT NULL")), 0);
    // The marks in the list follow the database: after the failure no row shows "InAct", and the
    // button stays usable for another try.
    EXPECT_EQ(column(form->Grid2, 4), QStringList({"No", "No", "No"}));
    EXPECT_TRUE(form->cmdInactive->isEnabled());
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Import roster, deleting Sailor40, Ann"));
        form->cmdDelete_Click();
        EXPECT_EQ(script.pending(), 0u);
    }
    // Member 40 stays whole and listed; the others went.
    EXPECT_EQ(column(form->Grid2, 3), QStringList({"C000004"}));
    // The merit marks and user fields of member 40 are still there, so a deletion that fails at
    // the Members row does not cost the member its other rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MeritMarks WHERE Mem_ID = 40")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserFields WHERE Mem_ID = 40")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Members WHERE Mem_ID IN (20, 30)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MeritMarks WHERE Mem_ID = 30")), 0);
}
