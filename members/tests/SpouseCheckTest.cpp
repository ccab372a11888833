/*
 * Checks the name helpers and the search for spouses among members. The helpers are tested on
 * plain text without a database. The other tests store members and either place gRS on one of them
 * to call IsListedAsSpouse and FindSpouse, or run SpouseCrossCheck over the whole table with an
 * answer queued for each message box. The results are then read back from the columns, so they
 * show what was really written. The last names are chosen with care, because the order of the
 * members decides the order of the questions.
 */
#include "members/SpouseCheck.h"
#include "core/DBcommon.h"
#include "members/tests/MembersFixture.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

using namespace kb;
using memberstest::MembersTest;

namespace {

class SpouseCheckTest : public MembersTest {
protected:
    // A Null column and a blank one both come back as an empty string, so tests that must tell
    // them apart ask column() directly.
    QString text(long id, const QString& name) { return column(id, name).toString().trimmed(); }
    bool flag(long id, const QString& name) { return column(id, name).toBool(); }
    // gRS over every member, as the cross-check opens it, on one member.
    void openOn(long id)
    {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Last, First"));
        // The functions under test work from the current row of gRS, so the recordset must stand
        // on the member before they are called.
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {QVariant::fromValue(id)});
    }
};

TEST(NameTextTest, StripInitialCutsOneShortWord)
{
    // A word of up to two characters counts as short, with its period: "J.", "J" and "Jo" go,
    // "Ann" and "Lee" stay. It may stand first or last, and blanks inside what remains are kept,
    // as in "Ann  Lee".
    const struct {
        const char* text;
        const char* result;
    } cases[] = {{"J. Robert", "Robert"}, {"Robert J", "Robert"}, {"Robert James", "Robert James"},
        {"Robert", "Robert"}, {"Mary Jo", "Mary"}, {" Ann  Lee", "Ann  Lee"}, {"Jo Ann", "Ann"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StripInitial(QString::fromLatin1(c.text)), QString::fromLatin1(c.result)) << c.text;
}

TEST(NameTextTest, ParseLastFirstSkipsTheFirstTitleFound)
{
    // The first name is what follows the title, so "Smith, John P/C" gives an empty one, and a
    // second comma ends it. The last name is everything before the first comma, with its trailing
    // blank. Waltraud and Walter contain the letters of a title but must stay whole.
    const struct {
        const char* text;
        const char* last;
        const char* first;
    } cases[] = {{"Smith, John", "Smith", "John"}, {"Smith, P/C John", "Smith", "John"},
        {"Smith, Lt/C John", "Smith", "John"}, {"Smith, John P/C", "Smith", ""},
        {"Smith, John, Jr", "Smith", "John"}, {"Smith , Cdr  Ann ", "Smith ", "Ann"},
        {"Ng, Waltraud", "Ng", "Waltraud"}, {"Ng, Walter", "Ng", "Walter"}, {"Ng, ALt/Cx Al", "Ng", "Al"}};
    for (const auto& c : cases) {
        QString last;
        QString first;
        ParseLastFirst(QString::fromLatin1(c.text), last, first);
        EXPECT_EQ(last, QString::fromLatin1(c.last)) << c.text;
        EXPECT_EQ(first, QString::fromLatin1(c.first)) << c.text;
    }
    // Both outputs start with a known text, which shows after the throw that a refused input
    // leaves them untouched.
    QString last = QStringLiteral("kept");
    QString first = QStringLiteral("kept");
    try {
        ParseLastFirst(QStringLiteral("Smith John"), last, first);
        ADD_FAILURE() << "a text without a comma is refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }
    EXPECT_EQ(last, QStringLiteral("kept"));
    EXPECT_EQ(first, QStringLiteral("kept"));
}

TEST_F(SpouseCheckTest, FindSpouseAndIsListedAsSpouseNeverTakeTheMemberHimself)
{
    // All three certificates of this member are his own, so each way of looking for a spouse would
    // lead back to him unless he is left out.
    const long self = addMember({{"Last", "Alder"}, {"Cert", "A000001"}, {"PCert", "A000001"},
        {"SpoCert", "A000001"}});
    const long named = addMember({{"Last", "Birch"}, {"Cert", "A000002"}});
    const long naming = addMember({{"Last", "Cedar"}, {"Cert", "A000003"}, {"SpoCert", "A000002"}});
    const long primary = addMember({{"Last", "Dogwood"}, {"Cert", "A000004"}, {"PCert", "A000005"}});
    const long holder = addMember({{"Last", "Elm"}, {"Cert", "A000005"}});
    const struct {
        long member;
        const char* kind;
        long found;
        bool listed;
    } cases[] = {{self, "", 0, false}, {named, "M", naming, true}, {naming, "S", named, false},
        {primary, "P", holder, false}, {holder, "P", primary, false}};
    // The kinds tell how the spouse was found: "S" by the member's own SpoCert, "M" by another
    // member's SpoCert that names him, "P" by PCert, from either side. Being listed as a spouse is
    // true just for the "M" case; a PCert link does not count.
    for (const auto& c : cases) {
        openOn(c.member);
        EXPECT_EQ(IsListedAsSpouse(), c.listed) << c.member;
        // IsListedAsSpouse has to put gRS back, because FindSpouse starts from the same current
        // row.
        EXPECT_EQ(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(), c.member) << "gRS stays put";
        QString kind;
        const QVariant found = FindSpouse(kind);
        EXPECT_EQ(kind, QString::fromLatin1(c.kind)) << c.member;
        // On success FindSpouse leaves gRS on the spouse's row, so a caller who still needs the
        // member must return to him; without a spouse it returns Null.
        if (c.found != 0)
            EXPECT_EQ(gRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong(), c.found) << c.member;
        else
            EXPECT_TRUE(found.isNull());
        // Each case opens the database anew in openOn, so it is closed before the next one.
        CloseDBObjects();
    }
}

TEST_F(SpouseCheckTest, CrossCheckLinksRepairsAsksAndTagsWhatItChanged)
{
    // Linked by certificate, last names similar: linked without a question.
    const long ann = addMember({{"Last", "Smith"}, {"First", "Ann"}, {"Cert", "A000001"}, {"Memsex", "F"},
        {"SpoCert", "A000002"}, {"Tag", true}});
    // Bob has the wedding date and no SpoCert, Ann has the SpoCert and no date, so the link has to
    // carry data in both directions.
    const long bob = addMember({{"Last", "Smith-Jones"}, {"First", "Bob"}, {"Cert", "A000002"}, {"Memsex", "M"},
        {"Wedding", "19900512"}});
    // A stale spouse certificate, and a member whose PCert is his own Cert.
    const long stale = addMember({{"Last", "Teal"}, {"Cert", "A000003"}, {"SpoCert", "A999999"}});
    const long self = addMember({{"Last", "Umber"}, {"Cert", "A000004"}, {"PCert", "A000004"}, {"Tag", true}});
    // Found only through PCert: asked, answered No.
    const long vic = addMember({{"Last", "Vance"}, {"First", "Vic"}, {"Cert", "A000005"}, {"Spouse", "Wyn"},
        {"Wedding", "20000101"}});
    // Vance sorts before Wren, so the question comes up at Vic's row and names him first, although
    // the PCert is on Wyn's row.
    const long wyn = addMember({{"Last", "Wren"}, {"First", "Wyn"}, {"Cert", "A000006"}, {"PCert", "A000005"}});
    // Linked by certificate with unlike last names: asked, answered Yes.
    const long xia = addMember({{"Last", "Xu"}, {"First", "Xia"}, {"Cert", "A000007"}, {"Memsex", "F"},
        {"SpoCert", "A000008"}});
    const long yul = addMember({{"Last", "Yates"}, {"First", "Yul"}, {"Cert", "A000008"}, {"Memsex", "M"}});

    // The boxes are queued in the order of the pass, Vance before Xu. There is one question for
    // each couple, so reaching the second partner must not ask again.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Clear existing tags and tag changes"), vbYes);
    script.msgBox(QStringLiteral("Vic Vance A000005\nWyn Wren A000006\nPossible spouse found by primary "
                                 "certificate holder.\nConfirm spousal association?"),
        vbNo);
    script.msgBox(QStringLiteral("The last name of member referenced as spouse is not similar."), vbYes);
    script.msgBox(QStringLiteral("X check complete."));
    SpouseCrossCheck();
    EXPECT_EQ(script.seen()[1].title, QStringLiteral("Spouse Record Inconsistencies"));
    EXPECT_EQ(script.seen()[1].flags & vbDefaultButton2, 0);
    // The box offers the previous answer as its default: the first question starts without the
    // second button as default, and after the No it has it.
    EXPECT_EQ(script.seen()[2].flags & vbDefaultButton2, vbDefaultButton2) << "No was the last answer";
    EXPECT_TRUE(gDBchanged);

    EXPECT_EQ(text(ann, "SpoCert"), QStringLiteral("A000002"));
    EXPECT_EQ(text(ann, "Spouse"), QStringLiteral("Bob"));
    EXPECT_EQ(text(ann, "Sposex"), QStringLiteral("M"));
    EXPECT_EQ(text(bob, "SpoCert"), QStringLiteral("A000001"));
    EXPECT_EQ(text(bob, "Spouse"), QStringLiteral("Ann"));
    EXPECT_EQ(text(bob, "Sposex"), QStringLiteral("F"));
    for (long id : {ann, bob}) {
        EXPECT_EQ(text(id, "Wedding"), QStringLiteral("19900512")) << id;
        EXPECT_TRUE(flag(id, "Partner")) << id;
        EXPECT_TRUE(flag(id, "BDUchange")) << id;
        EXPECT_TRUE(flag(id, "Xcheck")) << id;
    }
    EXPECT_TRUE(flag(ann, "Tag")) << "tagged by its own link";
    EXPECT_FALSE(flag(bob, "Tag")) << "tagged by its partner's link, untagged when the pass reached it";

    // Checked for Null itself, since the helper text() would accept an empty string as well.
    EXPECT_TRUE(column(stale, "SpoCert").isNull());
    EXPECT_TRUE(flag(stale, "BDUchange"));
    EXPECT_TRUE(flag(stale, "Tag"));
    EXPECT_FALSE(flag(self, "Partner")) << "never linked to himself";
    EXPECT_TRUE(flag(self, "Xcheck"));
    EXPECT_FALSE(flag(self, "BDUchange"));

    // No wipes the name and wedding date that Vic had, on top of leaving the two unlinked. Xcheck
    // is still set on both rows, but BDUchange is not.
    for (long id : {vic, wyn}) {
        EXPECT_EQ(text(id, "Spouse"), QString()) << id;
        EXPECT_EQ(text(id, "Wedding"), QString()) << id;
        EXPECT_FALSE(flag(id, "Partner")) << id;
        EXPECT_TRUE(flag(id, "Xcheck")) << id;
        EXPECT_FALSE(flag(id, "BDUchange")) << id;
    }
    EXPECT_EQ(text(xia, "SpoCert"), QStringLiteral("A000008"));
    // Yul had no spouse certificate at the start; the Yes on Xia's row writes the link back to
    // him.
    EXPECT_EQ(text(yul, "SpoCert"), QStringLiteral("A000007"));
    EXPECT_TRUE(flag(yul, "Partner"));

    // A second run has nothing left to ask.
    script.msgBox(QStringLiteral("Clear existing tags"), vbNo);
    // Vic and Wyn still share the PCert that raised the question in the first run, yet no box for
    // them is queued here.
    script.msgBox(QStringLiteral("X check complete."));
    SpouseCrossCheck();
    EXPECT_TRUE(flag(ann, "Tag")) << "No keeps the tags";
}

TEST_F(SpouseCheckTest, AFailedLinkLeavesBothRowsAsTheyWere)
{
    const long ann = addMember({{"Last", "Smith"}, {"First", "Ann"}, {"Cert", "A000001"}, {"SpoCert", "A000002"}});
    const long bob = addMember({{"Last", "Smith"}, {"First", "Bob"}, {"Cert", "A000002"}});
    // The spouse's row takes the write, the member's refuses it.
    refuseWrites(QStringLiteral("UPDATE OF Partner ON Members WHEN OLD.Mem_ID = %1").arg(ann));
    kbtest::DialogScript script;
    // The last names are equal, so no question about them stands between this answer and the error
    // box.
    script.msgBox(QStringLiteral("Clear existing tags"), vbNo);
    script.msgBox(QStringLiteral("Spouse X Check, SpouseCrossCheck"));
    SpouseCrossCheck();
    EXPECT_EQ(script.seen().back().title, QStringLiteral("Keelbook General error"));
    // Bob's row had already taken its changes when Ann's was refused, so empty columns here show
    // that both writes form one transaction.
    EXPECT_EQ(text(bob, "SpoCert"), QString());
    EXPECT_EQ(text(bob, "Spouse"), QString());
    EXPECT_FALSE(flag(bob, "Partner"));
    EXPECT_FALSE(flag(ann, "Partner"));
    EXPECT_FALSE(flag(ann, "Xcheck"));
}

TEST_F(SpouseCheckTest, CancelAtTheStartDoesNothing)
{
    // A full run would clear this stale certificate, as the cross-check test shows, so its
    // survival proves that Cancel ended the run before the pass.
    const long stale = addMember({{"Last", "Teal"}, {"Cert", "A000003"}, {"SpoCert", "A999999"}});
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Clear existing tags"), vbCancel);
    SpouseCrossCheck();
    EXPECT_EQ(text(stale, "SpoCert"), QStringLiteral("A999999"));
    EXPECT_FALSE(gDBchanged);
}

} // namespace
