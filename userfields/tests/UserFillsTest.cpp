/*
 * Checks how member columns are filled, at two levels. The first tests call the text helpers
 * directly with plain strings: name styles, the stripping of rank and grade, and city lines. The
 * later ones add members to a test database and go through FillMembers, through the buttons of the
 * grid form, or through the refresh that runs outside the form. Results are read back from the
 * stored columns, the field dictionary and the grid cells. Forms and member lists read the
 * database when they are opened or loaded, so a test adds its fields and members first.
 */
#include "core/DBcommon.h"
#include "members/MemberFlags.h"
#include "members/SpouseCheck.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/UserFieldFills.h"
#include "userfields/tests/UserFieldsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace kb;
using userfieldstest::UserFieldsTest;

namespace {

// Adds to the shared fixture the ways into the fill code that these tests need: a loaded member
// list for direct calls, the form's Fill button, and the refresh.
class UserFillsTest : public UserFieldsTest {
protected:
    // The members as the fills read them, from all of Members.
    void loadMembers()
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        // The recordset goes into the global gRS before Load, which takes no argument. It stays
        // open afterwards, and the spouse test walks it again from the first record.
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First"));
        members.Load();
    }
    // The id must belong to a member that loadMembers has read, since the pointer from byId is
    // dereferenced without a test.
    QString mailName(long id) { return MailListName(*members.byId(id), members); }
    // Fills the column of a caption with the option at a list position.
    void fill(UserGrid* form, const QString& caption, int position)
    {
        // The fill acts on the column of the current cell, so the cell is moved and the option
        // chosen before the click. The position counts entries in cmbOpt and can differ from the
        // number stored as StufferIndex: position 8 is stored as 8, but position 22 as 20.
        goTo(form->Grid, UserGrid::rowFirstMember, colOf(form->Grid, caption));
        form->cmbOpt->setCurrentIndex(position);
        form->cmdFill->click();
    }
    // Runs the refresh as the main window does.
    void refresh()
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        RefreshUserFields();
        gDB->Close();
    }
    FillMembers members;
};

// From option 2 to 11 an even number puts the last name first and the odd number after it puts the
// first name first. Option 22 sets the rank between the two names. A missing grade or rank leaves
// no stray comma or blank: option 4 without a grade gives "Smith, John, Lt/C". Option 12 is no
// name style and yields an empty text.
TEST(NameFormats, TheWorkedExample)
{
    const struct {
        int option;
        const char* grade;
        const char* rank;
        const char* name;
    } cases[] = {
        {2, "AP", "Lt/C", "Smith, John"},
        {3, "AP", "Lt/C", "John Smith"},
        {4, "AP", "Lt/C", "Smith, John, AP Lt/C"},
        {5, "AP", "Lt/C", "John Smith, AP Lt/C"},
        {6, "AP", "Lt/C", "Smith, John, AP"},
        {7, "AP", "Lt/C", "John Smith, AP"},
        {8, "AP", "Lt/C", "Lt/C Smith, John"},
        {9, "AP", "Lt/C", "Lt/C John Smith"},
        {10, "AP", "Lt/C", "Lt/C Smith, John, AP"},
        {11, "AP", "Lt/C", "Lt/C John Smith, AP"},
        {22, "AP", "Lt/C", "Smith, Lt/C John, AP"},
        {4, "", "Lt/C", "Smith, John, Lt/C"},
        {22, "AP", "", "Smith, John, AP"},
        {12, "AP", "Lt/C", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFormat(c.option, "Smith", "John", c.grade, c.rank), QString::fromLatin1(c.name)) << c.option;
}

// Rank and grade are found both before and after the name. The delicate case is a word in
// capitals: in "Smith, JAN" it follows the first comma, so it is the first name and stays, while
// in "Smith, John, SN" it follows a second comma and goes. A name that carries neither comes back
// unchanged.
TEST(StoredNames, RankAndGradeComeOffButACapitalFirstNameStays)
{
    const struct {
        const char* stored;
        const char* stripped;
    } cases[] = {
        {"Lt/C Smith, John, AP", "Smith, John"},
        {"John Smith, AP P/C", "John Smith"},
        {"D/Lt John Smith", "John Smith"},
        {"Smith, John", "Smith, John"},
        {"Smith, JOHN", "Smith, JOHN"},
        {"Smith, JAN", "Smith, JAN"},
        {"Smith, John, SN", "Smith, John"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripRankGrade(QString::fromLatin1(c.stored)), QString::fromLatin1(c.stripped)) << c.stored;
}

// The zips 00000 and 99999 count as no zip, and the second takes its extension 1234 with it. An
// extension of 0000 is cut while the five digits stay. With all parts empty the line is empty too,
// without the comma that normally parts city and state.
TEST(CityLines, PlaceholderZipsAndEmptyExtensionsGo)
{
    const struct {
        const char* city;
        const char* state;
        const char* zip;
        const char* line;
    } cases[] = {
        {"Camden", "ME", "04843", "Camden, ME 04843"},
        {"Camden", "ME", "00000", "Camden, ME"},
        {"Camden", "ME", "99999-1234", "Camden, ME"},
        {"Camden", "ME", "12345-0000", "Camden, ME 12345"},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CityLine(c.city, c.state, c.zip), QString::fromLatin1(c.line)) << c.zip;
}

TEST_F(UserFillsTest, MailingListNamesJoinTheCouple)
{
    // A couple is linked by certificate: the SpoCert of one holds the Cert of the other. John and
    // Mary name each other, while Ted and Bill name wives whose own SpoCert is empty, so a link
    // from the husband's side is enough.
    const long john = addMember({{"Last", "Smith"}, {"First", "John"}, {"Cert", "A1"}, {"SpoCert", "A2"},
        {"MemTypeStat", "AC10"}});
    const long mary = addMember({{"Last", "Smith"}, {"First", "Mary"}, {"Cert", "A2"}, {"SpoCert", "A1"},
        {"MemTypeStat", "WC10"}});
    const long ted = addMember({{"Last", "Brown"}, {"First", "Ted"}, {"Cert", "A3"}, {"SpoCert", "A4"},
        {"MemTypeStat", "AC10"}});
    addMember({{"Last", "Jones"}, {"First", "Ann"}, {"Cert", "A4"}, {"MemTypeStat", "AC11"}});
    // Sue's last name, Jones-Hale, contains Bill's, so the pair is expected under the single name
    // Hale. Ted Brown and Ann Jones share no name and are written out in full.
    const long bill = addMember({{"Last", "Hale"}, {"First", "Bill"}, {"Cert", "A5"}, {"SpoCert", "A6"},
        {"MemTypeStat", "AC10"}});
    addMember({{"Last", "Jones-Hale"}, {"First", "Sue"}, {"Cert", "A6"}, {"MemTypeStat", "AC11"}});
    // Dora stands in the Spouse text without a certificate link, so she is not joined to the name.
    // The leading initial of "J. Carl" is dropped as well, which leaves "Carl Reed".
    const long lone = addMember({{"Last", "Reed"}, {"First", "J. Carl"}, {"Spouse", "Dora"}, {"MemTypeStat", "AC10"}});
    const long family = addMember({{"Last", "Cole"}, {"First", "Amy"}, {"MemTypeStat", "AC12"}});
    loadMembers();
    EXPECT_EQ(mailName(john), QStringLiteral("John & Mary Smith"));
    // An empty name is the expected answer for a member whose spouse's line already includes her;
    // the couple would otherwise be listed twice.
    EXPECT_EQ(mailName(mary), QString());
    EXPECT_EQ(mailName(ted), QStringLiteral("Ted Brown & Ann Jones"));
    EXPECT_EQ(mailName(bill), QStringLiteral("Bill & Sue Hale"));
    EXPECT_EQ(mailName(lone), QStringLiteral("Carl Reed"));
    EXPECT_EQ(mailName(family), QString());
}

TEST_F(UserFillsTest, ListedAsSpouseFindsWhatTheSearchOnTheMembersFinds)
{
    // Case and trailing blanks do not count, a hyphen and a leading blank
    // do, and a member naming himself is not listed.
    const struct {
        const char* cert;
        const char* spoCert;
    } rows[] = {{"B7", nullptr}, {"X1", "b7"}, {"C8", nullptr}, {"X2", "C8  "}, {"D9", "D9"}, {"G3", nullptr},
        {"X3", "G-3"}, {"E1", nullptr}, {"X4", " E1"}, {"H5", nullptr}, {"X5", "H5"}, {"X6", "H5"}};
    // A null spoCert leaves the column out of the new record instead of storing an empty text.
    for (const auto& r : rows) {
        QVariantMap values {{QStringLiteral("Last"), QStringLiteral("Pine")}, {QStringLiteral("Cert"), r.cert}};
        if (r.spoCert)
            values.insert(QStringLiteral("SpoCert"), r.spoCert);
        addMember(values);
    }
    loadMembers();
    QStringList listed;
    // IsListedAsSpouse takes no argument, so gRS has to stand on the same member that is looked up
    // in the list. The test compares both answers record by record.
    for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
        const FillMember* member = members.byId(static_cast<long>(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong()));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(members.listedAsSpouse(*member), IsListedAsSpouse()) << member->cert.toStdString();
        if (members.listedAsSpouse(*member))
            listed << member->cert;
    }
    // The members share the last name Pine and have no first name, so the recordset's ORDER BY
    // does not fix their order. H5 is named by both X5 and X6 and still appears once.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"B7", "C8", "H5"}));
}

// Kind 1 lists all three courses, kind 2 leaves out EM, and kind 3 lists EM alone. Kinds count
// from 1, hence the index kind - 1 into the expected texts.
TEST_F(UserFillsTest, CourseListsByKind)
{
    const long id = addMember({{"Last", "Avery"}, {"GH_S", "202001"}, {"GH_P", "202101"},
        {"GH_EM", "202201"}});
    loadMembers();
    const FillMember& m = *members.byId(id);
    const QStringList lists = {"S, P, EM", "S, P", "EM"};
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_EQ(CourseList(kind, "Cert", m, members), lists[kind - 1]) << kind;
}

TEST_F(UserFillsTest, ANameFillKeepsFilledCellsAndBindsTheField)
{
    // Badge is 30 characters wide, and the fill stores its name padded to that width, which the
    // leftJustified(30) below allows for. The grid shows the same name without the padding.
    addField(QStringLiteral("Badge"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"));
    // The nickname is used because NickOK is set here and chkUseNN is ticked before the fill.
    // Option 8 then builds "Lt Avery, Annie".
    const long a = addMember({{"Last", "Avery"}, {"First", "Ann"}, {"Nickname", "Annie"}, {"NickOK", true},
        {"SquadRank", "Lt"}});
    const long b = addMember({{"Last", "Baker"}, {"First", "Bob"}});
    setUser(b, "Badge", "Bobby B");
    const auto form = open<UserGrid>();
    form->chkUseNN->setChecked(true);
    fill(form.get(), QStringLiteral("Badge"), 8);
    EXPECT_EQ(user(a, "Badge").toString(), QStringLiteral("Lt Avery, Annie").leftJustified(30));
    EXPECT_EQ(user(b, "Badge").toString(), QStringLiteral("Bobby B"));
    EXPECT_EQ(form->Grid->TextMatrix(2, 7), QStringLiteral("Lt Avery, Annie"));
    // A successful fill records its option and the nickname choice in the dictionary, where the
    // refresh can find them, and clears the option list.
    EXPECT_EQ(dictionary("Badge", "StufferIndex").toInt(), 8);
    EXPECT_TRUE(dictionary("Badge", "UseNN").toBool());
    EXPECT_EQ(form->cmbOpt->currentIndex(), -1);
    EXPECT_TRUE(gDBchanged);
}

TEST_F(UserFillsTest, TaggedOnlyFillsTheTaggedAndCourseListsWidenTheField)
{
    addField(QStringLiteral("Courses"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"));
    // The fifteen courses make a list of 54 characters: 26 letters and 14 separators of two. The
    // field is widened from 30 to 50, which is still short, so the message appears and the last
    // four characters, ", OT", are cut.
    QVariantMap all {{"Last", "Avery"}, {"Tag", true}, {"Grade", "AP"}};
    for (const char* course : {"GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N", "GH_CP", "GH_EM", "ID_001", "GH_IQ",
             "GH_IT", "GH_IA", "GH_ME", "GH_Sail", "GH_W", "GH_OT"})
        all.insert(QString::fromLatin1(course), "202001");
    const long a = addMember(all);
    const long b = addMember({{"Last", "Baker"}, {"GH_S", "202001"}});
    const long n = addMember({{"Last", "Clark"}, {"Grade", "SN"}, {"Tag", true}, {"GH_S", "202001"}});
    const auto form = open<UserGrid>();
    form->chkTagged->setChecked(true);
    // The two SN boxes exclude each other: ticking the first clears the second. With the first
    // ticked, Clark's grade SN gives "Senior Navigator" in place of the course list.
    form->chkSN[1]->setChecked(true);
    form->chkSN[0]->setChecked(true);
    EXPECT_FALSE(form->chkSN[1]->isChecked());
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Target field is too small, data will be truncated."));
    fill(form.get(), QStringLiteral("Courses"), 16);
    EXPECT_EQ(dictionary("Courses", "BDUType").toString(), QStringLiteral("T50"));
    EXPECT_EQ(user(a, "Courses").toString(),
        QStringLiteral("S, P, AP, JN, N, CP, EM, ID, IQ, IT, IA, ME, SL, W, OT").left(50));
    // Baker has a course but no tag, so with chkTagged on the cell is left null.
    EXPECT_TRUE(user(b, "Courses").isNull());
    EXPECT_EQ(user(n, "Courses").toString().trimmed(), QStringLiteral("Senior Navigator"));
    EXPECT_TRUE(dictionary("Courses", "UserSN").toBool());
}

// The messages are queued in the order of the attempts below: a yes/no option on text, a name on a
// yes/no column, a name on a memo, and the tag command on text. A refusal leaves the chosen option
// in the list and writes no binding.
TEST_F(UserFillsTest, AFillRefusesAColumnOfTheWrongType)
{
    addEveryType();
    addMember({{"Last", "Avery"}});
    const auto form = open<UserGrid>();
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Field for transfer must be Boolean (yes/no)"))
        .msgBox(QStringLiteral("Field for transfer must be text"))
        .msgBox(QStringLiteral("Selected field is unsuitable for this purpose."))
        .msgBox(QStringLiteral("Field for transfer must be Boolean (yes/no)"));
    fill(form.get(), QStringLiteral("Note"), 22);
    fill(form.get(), QStringLiteral("Paid"), 2);
    fill(form.get(), QStringLiteral("Remarks"), 2);
    goTo(form->Grid, 2, colOf(form->Grid, QStringLiteral("Note")));
    form->cmdT2C->click();
    EXPECT_EQ(form->cmbOpt->currentIndex(), 2);
    EXPECT_TRUE(dictionary("Note", "StufferIndex").isNull());
}

TEST_F(UserFillsTest, MeritMarksAndTheTagListOnlyEverSetYes)
{
    addEveryType();
    const long a = addMember({{"Last", "Avery"}, {"Tag", true}});
    const long b = addMember({{"Last", "Baker"}});
    setUser(b, "Paid", true);
    const auto form = open<UserGrid>();
    // No merit mark is recorded yet, so nothing is set and the option stays selected, although the
    // dictionary already has the binding. The second attempt, after the insert, marks Avery and
    // leaves Baker's earlier Yes alone.
    fill(form.get(), QStringLiteral("Paid"), 22);
    EXPECT_EQ(dictionary("Paid", "StufferIndex").toInt(), 20);
    EXPECT_FALSE(user(a, "Paid").toBool());
    EXPECT_EQ(form->cmbOpt->currentIndex(), 22);
    exec(QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Prec) VALUES (%1, 'A')").arg(a));
    fill(form.get(), QStringLiteral("Paid"), 22);
    EXPECT_TRUE(user(a, "Paid").toBool());
    EXPECT_TRUE(user(b, "Paid").toBool());

    // This update goes past the form, so cmdRefresh rereads the grid before the tag command runs.
    // The tag list then sets Avery, who is tagged, and not Baker.
    exec(QStringLiteral("UPDATE UserFields SET Paid = False"));
    form->cmdRefresh->click();
    goTo(form->Grid, 2, 7);
    form->cmdT2C->click();
    EXPECT_TRUE(user(a, "Paid").toBool());
    EXPECT_FALSE(user(b, "Paid").toBool());
    EXPECT_EQ(form->Grid->TextMatrix(2, 7), QStringLiteral("Yes"));
}

TEST_F(UserFillsTest, UserTextAndSquadronNamesFillEveryListedMember)
{
    addField(QStringLiteral("Group"), QStringLiteral("TEXT(40)"), QStringLiteral("T40"));
    const long a = addMember({{"Last", "Avery"}});
    const auto form = open<UserGrid>();
    kbtest::DialogScript script;
    // The first answer is empty, which writes nothing; the second is stored. Option 14 afterwards
    // replaces "Crew A" with the squadron name from grid column 1, so these fills overwrite filled
    // cells, unlike the name fill above.
    script.input(QStringLiteral("Enter the text required"), QString())
        .input(QStringLiteral("Enter the text required"), QStringLiteral("Crew A"));
    fill(form.get(), QStringLiteral("Group"), 29);
    EXPECT_TRUE(user(a, "Group").isNull());
    fill(form.get(), QStringLiteral("Group"), 29);
    EXPECT_EQ(user(a, "Group").toString().trimmed(), QStringLiteral("Crew A"));
    fill(form.get(), QStringLiteral("Group"), 14);
    EXPECT_EQ(user(a, "Group").toString().trimmed(), form->Grid->TextMatrix(2, 1));
}

TEST_F(UserFillsTest, TheRefreshRedecoratesNamesAndKeepsWhatUsersTyped)
{
    // The last argument binds a column to a fill option, as if the user had filled it before. The
    // refresh works from these bindings.
    addField(QStringLiteral("Name8"), QStringLiteral("TEXT(40)"), QStringLiteral("T40"), 8);
    addField(QStringLiteral("Name2"), QStringLiteral("TEXT(40)"), QStringLiteral("T40"), 2);
    addField(QStringLiteral("Mail"), QStringLiteral("TEXT(40)"), QStringLiteral("T40"), 21);
    addField(QStringLiteral("Since"), QStringLiteral("TEXT(10)"), QStringLiteral("T10"), 26);
    const long a = addMember({{"Last", "Smith"}, {"First", "John"}, {"SquadRank", "Lt/C"}, {"MemTypeStat", "AC10"},
        {"CertDate", "19950612"}});
    const long b = addMember({{"Last", "Jones"}, {"First", "John"}, {"SquadRank", "Lt/C"}, {"MemTypeStat", "AC10"}});
    const long c = addMember({{"Last", "Smith"}, {"First", "Johnny"}, {"SquadRank", "Lt/C"}});
    // These stored names are out of date in different ways: Smith's and Johnny's carry an old
    // rank, and Jones's an old last name too. The refresh rebuilds all three. "Smith, JOHN"
    // differs from the built name in case alone and counts as typed by the user.
    setUser(a, "Name8", "Lt Smith, John");
    setUser(c, "Name8", "Lt Smith, Johnny");
    setUser(b, "Name8", "Lt Smith, John");
    setUser(a, "Name2", "Smith, JOHN");
    setUser(a, "Mail", "The Smiths");
    refresh();
    EXPECT_EQ(user(a, "Name8").toString(), QStringLiteral("Lt/C Smith, John"));
    EXPECT_EQ(user(c, "Name8").toString(), QStringLiteral("Lt/C Smith, Johnny"));
    EXPECT_EQ(user(b, "Name8").toString(), QStringLiteral("Lt/C Jones, John"));
    EXPECT_EQ(user(a, "Name2").toString(), QStringLiteral("Smith, JOHN"));
    EXPECT_EQ(user(a, "Mail").toString(), QStringLiteral("The Smiths"));
    // An empty mailing name is filled while "The Smiths" is kept. The Since column stays null even
    // though Smith has a CertDate, so the refresh does not fill option 26.
    EXPECT_EQ(user(b, "Mail").toString(), QStringLiteral("John Jones"));
    EXPECT_TRUE(user(a, "Since").isNull());
    EXPECT_FALSE(gDBchanged);
}

TEST_F(UserFillsTest, TheRefreshRebuildsChangedAddressesAndMeritMarks)
{
    addField(QStringLiteral("Street"), QStringLiteral("TEXT(40)"), QStringLiteral("T40"), 27);
    addField(QStringLiteral("Town"), QStringLiteral("TEXT(40)"), QStringLiteral("T40"), 28);
    addField(QStringLiteral("MM"), QStringLiteral("YESNO"), QStringLiteral("B"), 20);
    addField(QStringLiteral("Born"), QStringLiteral("TEXT(5)"), QStringLiteral("T5"), 23);
    const long a = addMember({{"Last", "Avery"}, {"Address", "1 Main St"}, {"City", "Camden"}, {"State", "ME"},
        {"Zip", "04843"}, {"Birthday", "19600704"}});
    const long b = addMember({{"Last", "Baker"}, {"Address", "2 Elm St"}, {"City", "Rockland"}, {"State", "ME"}});
    for (long id : {a, b}) {
        setUser(id, "Street", "old street");
        setUser(id, "MM", true);
        setUser(id, "Born", "01/01");
    }
    // The mark tells the refresh that Avery's home street has changed. Baker's street also differs
    // from his address but has no mark, so "old street" stays.
    MemberAddressFlags.Mark(MemberAddressFlags.homeStreet, a);
    refresh();
    EXPECT_EQ(user(a, "Street").toString().trimmed(), QStringLiteral("1 Main St"));
    EXPECT_EQ(user(b, "Street").toString(), QStringLiteral("old street"));
    EXPECT_EQ(user(a, "Town").toString(), QStringLiteral("Camden, ME 04843"));
    EXPECT_EQ(user(b, "Town").toString(), QStringLiteral("Rockland, ME"));
    // With MeritMarks empty the refresh leaves the marks alone. Once one row exists, the second
    // refresh sets Avery and clears Baker, which the Fill button would not do.
    EXPECT_TRUE(user(b, "MM").toBool());
    // The birthday 19600704 becomes 07/04. Baker has none recorded, so his 01/01 is kept.
    EXPECT_EQ(user(a, "Born").toString(), QStringLiteral("07/04"));
    EXPECT_EQ(user(b, "Born").toString(), QStringLiteral("01/01"));
    exec(QStringLiteral("INSERT INTO MeritMarks (Mem_ID, MM_Prec) VALUES (%1, 'A')").arg(a));
    refresh();
    EXPECT_TRUE(user(a, "MM").toBool());
    EXPECT_FALSE(user(b, "MM").toBool());
}

} // namespace
