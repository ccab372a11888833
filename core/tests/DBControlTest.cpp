#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/tests/CoreDbFixture.h"

using namespace kb;
using coretest::BoxRecorder;
using coretest::CoreDbTest;

namespace {

class UpdateDBTest : public CoreDbTest {
protected:
    // A member loaded and copied for an edit, as a member form does.
    long loadMember(const QVariantMap& values)
    {
        const long id = addMember(values);
        openMembersAt(id);
        LoadMemberRecord();
        CopyMemberToEdit();
        return id;
    }

    long userFieldRows(long memId)
    {
        jet::RecordsetPtr rs
            = gDB->OpenRecordset(QStringLiteral("SELECT * FROM UserFields WHERE Mem_ID = %1").arg(memId));
        return rs->EOF_() ? 0 : 1;
    }
};

const QVariantMap kPat {{"Cert", "B123456"}, {"Last", "Brown"}, {"First", "Pat"}, {"City", "Annapolis"},
    {"Email", "pat@example.org"}, {"BoatName", "Osprey"}, {"PinQuest", 2}};

} // namespace

TEST_F(UpdateDBTest, UnchangedRecordWritesNothingButStillAddsUserFieldRows)
{
    const long id = loadMember(kPat);
    gDB->Execute(QStringLiteral("DELETE * FROM UserFields"));
    EXPECT_TRUE(UpdateDB(false, kSectionNone));
    EXPECT_FALSE(gDBchanged);
    EXPECT_EQ(userFieldRows(id), 1);
    EXPECT_EQ(column(id, QStringLiteral("City")).toString().trimmed(), QStringLiteral("Annapolis"));
}

TEST_F(UpdateDBTest, WhileAGuardLivesUserFieldRowsWaitForItsEnd)
{
    const long id = loadMember(kPat);
    gDB->Execute(QStringLiteral("DELETE * FROM UserFields"));
    {
        UserFieldRowsAtEnd outer;
        {
            UserFieldRowsAtEnd inner;
            EXPECT_TRUE(UpdateDB(false, kSectionNone));
            inner.Finish();
        }
        EXPECT_EQ(userFieldRows(id), 0);
        outer.Finish();
        EXPECT_EQ(userFieldRows(id), 1);
    }
    // A guard that ends unfinished leaves the rows to its rolled-back
    // command, and UpdateDB adds them itself again afterwards.
    gDB->Execute(QStringLiteral("DELETE * FROM UserFields"));
    {
        const UserFieldRowsAtEnd failed;
        EXPECT_TRUE(UpdateDB(false, kSectionNone));
    }
    EXPECT_EQ(userFieldRows(id), 0);
    EXPECT_TRUE(UpdateDB(false, kSectionNone));
    EXPECT_EQ(userFieldRows(id), 1);
}

TEST_F(UpdateDBTest, SectionsChooseTheGroupsWritten)
{
    struct Case {
        int section;
        const char* field;
        bool written;
    };
    const Case cases[] = {
        {kSectionMember, "Cert", false},
        {kSectionMember, "City", true},
        {kSectionMember, "SB_City", true},
        {kSectionFull, "SB_City", false},
        {kSectionFull, "Cert", true},
        {kSectionBoat, "BoatName", true},
        {kSectionBoat, "BoatOAL", true},
        {kSectionBoat, "City", false},
        {kSectionNone, "BoatName", true},
        {kSectionNone, "BoatOAL", false},
        {kSectionNone, "Nickname", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.field);
        const long id = loadMember(kPat);
        const MemberField& field = MemberFieldNamed(name);
        gMemEdit.*field.text = QStringLiteral("X1");
        EXPECT_TRUE(UpdateDB(false, c.section));
        const QVariant stored = column(id, name);
        EXPECT_EQ(stored.toString().trimmed() == QStringLiteral("X1"), c.written)
            << c.field << " " << c.section;
        // What is not written keeps its loaded value in gMemOrig too.
        EXPECT_EQ((gMemOrig.*field.text).trimmed() == QStringLiteral("X1"), c.written) << c.field;
        CloseDBObjects();
    }
}

TEST_F(UpdateDBTest, TextsAreTrimmedThenFittedOrNulled)
{
    const long id = loadMember(kPat);
    gMemEdit.Address = QStringLiteral("12 Harbor");
    gMemEdit.City = QString(30, u' ');
    EXPECT_TRUE(UpdateDB(false, kSectionMember));
    EXPECT_EQ(
        column(id, QStringLiteral("Address")).toString(), QStringLiteral("12 Harbor").leftJustified(30));
    EXPECT_TRUE(column(id, QStringLiteral("City")).isNull());
    EXPECT_TRUE(gDBchanged);
    EXPECT_FALSE(MemberFieldNamed(QStringLiteral("Address")).differs(gMemOrig, gMemEdit));
}

TEST_F(UpdateDBTest, PinTextDoesNotMarkTheDatabaseChangedButPinQuestionDoes)
{
    const long id = loadMember(kPat);
    gMemEdit.PinNumber = QStringLiteral("4321");
    EXPECT_TRUE(UpdateDB(false, kSectionMember));
    EXPECT_EQ(column(id, QStringLiteral("PinNumber")).toString(), QStringLiteral("4321    "));
    EXPECT_FALSE(gDBchanged);

    gMemEdit.PinQuest = 5;
    EXPECT_TRUE(UpdateDB(false, kSectionMember));
    EXPECT_EQ(column(id, QStringLiteral("PinQuest")).toInt(), 5);
    EXPECT_TRUE(gDBchanged);
}

TEST_F(UpdateDBTest, TagChangeMarksTheDatabaseChangedAtOnce)
{
    const long id = loadMember(kPat);
    gMemEdit.Tag = true;
    gMemOrig.Tag = false;
    EXPECT_TRUE(UpdateDB(false, kSectionNone));
    EXPECT_TRUE(gDBchanged);
    EXPECT_TRUE(column(id, QStringLiteral("Tag")).toBool());
}

TEST_F(UpdateDBTest, NewRowGetsItsIdAndUserFieldRow)
{
    addMember(kPat);
    openMembersAt(0);
    ClearMemberRecord(gMemOrig);
    ClearMemberRecord(gMemEdit);
    gMemEdit.Last = QStringLiteral("Green");
    gMemEdit.Cert = QStringLiteral("C765432");
    EXPECT_TRUE(UpdateDB(true, kSectionFull));
    ASSERT_GT(gMemID, 0);
    EXPECT_EQ(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(), gMemID);
    EXPECT_EQ(column(gMemID, QStringLiteral("Last")).toString().trimmed(), QStringLiteral("Green"));
    EXPECT_EQ(gMemOrig.Mem_ID, 0);
    EXPECT_EQ(userFieldRows(gMemID), 1);
}

TEST_F(UpdateDBTest, FailedWriteRollsBackAndRestoresTheLoadedCopy)
{
    // A database without the CallSign column: the personal group fails after
    // the contact group has written Partner and City.
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gDB->TableDefs(QStringLiteral("Members"))->Fields().Delete(QStringLiteral("CallSign"));
    CloseDBObjects();
    const long id = loadMember(kPat);
    const MemberRecord loaded = gMemOrig;
    gMemEdit.City = QStringLiteral("Baltimore");
    gMemEdit.Partner = true;
    gMemEdit.CallSign = QStringLiteral("W3ABC");
    BoxRecorder boxes;
    EXPECT_FALSE(UpdateDB(false, kSectionMember));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Keelbook General error"));
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith(QStringLiteral("\nDB Control, UpdateDB")));
    EXPECT_EQ(column(id, QStringLiteral("City")).toString().trimmed(), QStringLiteral("Annapolis"));
    EXPECT_FALSE(column(id, QStringLiteral("Partner")).toBool());
    for (const MemberField& f : MemberFields())
        EXPECT_FALSE(f.differs(gMemOrig, loaded)) << f.name.toStdString();
    EXPECT_FALSE(gDBchanged);
    // The recordset is usable again and a later write-back stores the change.
    gMemEdit.CallSign = gMemOrig.CallSign;
    EXPECT_TRUE(UpdateDB(false, kSectionMember));
    EXPECT_EQ(column(id, QStringLiteral("City")).toString().trimmed(), QStringLiteral("Baltimore"));
}

TEST_F(UpdateDBTest, FlagBDUchangeFollowsTheUploadFields)
{
    struct Case {
        bool updater;
        bool before;
        const char* field;
        const char* value;
        bool after;
    };
    const Case cases[] = {
        {false, false, "Email", "new@example.org", false},
        {false, true, "Cert", "B999999", true},
        {true, false, "Email", "new@example.org", true},
        {true, false, "Cert", "B999999", false},
        {true, false, "Transfer", "20240101", false},
        {true, false, "City", "  Annapolis", false},
        {true, true, "Last", "Smith", false},
        {true, false, "BoatName", "Heron", true},
    };
    loadMember(kPat);
    const MemberRecord loaded = gMemOrig;
    for (const Case& c : cases) {
        gMemEdit = loaded;
        gUpdater = c.updater;
        gBDUflagged = false;
        gMemEdit.BDUchange = c.before;
        gMemEdit.*MemberFieldNamed(QString::fromLatin1(c.field)).text = QString::fromLatin1(c.value);
        FlagBDUchange();
        EXPECT_EQ(gMemEdit.BDUchange, c.after) << c.field;
        EXPECT_EQ(gBDUflagged, c.updater && c.after) << c.field;
    }
    gMemEdit = loaded;
    gUpdater = true;
    gMemEdit.mmsinum = 12;
    FlagBDUchange();
    EXPECT_TRUE(gMemEdit.BDUchange);
}

TEST_F(UpdateDBTest, IsMemberChangedLooksAtRosterFieldsOnly)
{
    loadMember(kPat);
    gFieldChanged = true;
    gMemEdit.SB_Address = QStringLiteral("1 Winter Way");
    gMemEdit.Tag = true;
    EXPECT_FALSE(IsMemberChanged());
    EXPECT_FALSE(gFieldChanged);
    gMemEdit.Last = QStringLiteral("Brown ");
    EXPECT_FALSE(IsMemberChanged());
    gMemEdit.GH_Merit = 3;
    EXPECT_TRUE(IsMemberChanged());
}

TEST_F(UpdateDBTest, SpouseLinkWeddingAloneMarksCrossCheckButNotUpload)
{
    const long id = loadMember(kPat);
    SpouseRecord stored;
    stored.Mem_ID = id;
    stored.Bookmark = gRS->Bookmark();
    SpouseRecord edited = stored;
    edited.Wedding = QStringLiteral("20010601");
    gRS->MoveFirst();
    EXPECT_TRUE(UpdateSpouseLink(stored, edited));
    EXPECT_EQ(column(id, QStringLiteral("Wedding")).toString(), QStringLiteral("20010601"));
    EXPECT_TRUE(column(id, QStringLiteral("Xcheck")).toBool());
    EXPECT_FALSE(column(id, QStringLiteral("BDUchange")).toBool());
    EXPECT_EQ(stored.Wedding, edited.Wedding);
    EXPECT_FALSE(UpdateSpouseLink(stored, edited)) << "nothing left to write";

    edited.Spouse = QStringLiteral("Chris Brown");
    edited.Partner = true;
    UpdateSpouseLink(stored, edited);
    EXPECT_TRUE(column(id, QStringLiteral("BDUchange")).toBool());
    EXPECT_TRUE(column(id, QStringLiteral("Partner")).toBool());
    EXPECT_EQ(column(id, QStringLiteral("Spouse")).toString().trimmed(), QStringLiteral("Chris Brown"));
}
