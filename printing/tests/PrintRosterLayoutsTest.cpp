// The roster printer's named page layouts (saved, applied and deleted by
// name in the unit's database) and its two example pages.
#include "printing/tests/PrintRosterFixture.h"

#include "core/DBcommon.h"
#include "core/OrgSetup.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "printing/PageSample.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <sqlite3.h>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace printtest;

namespace {

// Gives the array index of the first checked button, or -1 when none is checked. Empty slots are
// skipped but still counted, so with slot 0 empty and slot 1 checked the result is 1, the same
// index the tests use to click the button.
int checkedOf(const auto& options)
{
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] && options[i]->isChecked())
            return int(i);
    return -1;
}

// A box's state as text, so that it can stand in the string list options() builds and be strung
// together, as the sample test does with the chkorg boxes.
QString on(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The tests work by comparing snapshots: options() turns the window into a list of strings before
// a save, and the same call after loading must give the same list. stored() and sqlite() go to the
// database file themselves, past the window.
class LayoutTest : public PrintRosterTest {
protected:
    // The base set-up comes first, and the members are added before the committee row, because
    // that row needs the id of an existing member.
    void SetUp() override
    {
        PrintRosterTest::SetUp();
        const std::vector<long> ids = addNumbered(3);
        exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
                            "VALUES (%1, 412, '1', '101', '0', 'S', True, False)")
                 .arg(ids[0]));
        // options() compares this global query as text after it has been saved and loaded, so it
        // starts without blanks at its ends.
        gOrgSQL = wholeRoster().trimmed();
    }

    // What a layout keeps of the window for the kind shown.
    static QStringList options(const PrintRoster& f)
    {
        // The kind stands first, followed by the settings read for every kind; the blocks below
        // add what only some kinds have. An option that is not listed here is not checked by the
        // round trip, so a newly stored setting has to be added.
        QStringList o = {QString::number(f.ChosenKind()), f.PageFontName, QString::number(f.PageFontSize),
            QString::number(f.PageFontBold), QString::number(f.PageFontItalic), QString::number(checkedOf(f.OPcols)),
            QString::number(checkedOf(f.optextpo)), QString::number(f.HS_1->value()), QString::number(f.HS_2->value()),
            QString::number(f.HS_3->value()), QString::number(f.HS_5->value()), f.FormatUserField,
            QString::number(checkedOf(f.optSize)), on(f.chkLSP), on(f.chkHeadLine), on(f.chkFootLine), on(f.chkColSep),
            on(f.chkClean)};
        const int kind = f.ChosenKind();
        // Labels are left out here just as the round-trip test skips pageOptions() for them.
        if (kind != KindLabel)
            o << on(f.CKPageNo) << QString::number(f.UpDown1->value()) << on(f.CKHeader) << f.HeaderBox->text()
              << on(f.ckHeadBold) << on(f.chkHLF) << on(f.CKHeadUnder) << on(f.CKFooter) << f.FooterBox->text()
              << on(f.CKdate) << f.DateBox->text() << on(f.CKalpha) << on(f.chkFlip);
        if (kind == KindRosterTable)
            o << QStringList(f.TableRows.begin(), f.TableRows.end()) << on(f.chkSquadonly);
        if (kind == KindLabel)
            o << QStringList(f.LabelRows.begin(), f.LabelRows.end()) << on(f.chkBarcode);
        if (kind == KindOrgTable) {
            // Boxes are read from index 1; slot 0 of chkT3 is not touched.
            for (int n = 1; n <= 9; ++n)
                o << on(f.chkT3[n]);
            for (const QCheckBox* box : f.chkorg)
                o << on(box);
            o << QString::number(f.Combo3->currentIndex());
        }
        // Column heads are compared only up to the maximum of UpDown6, and that maximum is added
        // as well. With a maximum of 3 the list takes heads 0 to 2 and then "3", so a changed
        // count shows even when the texts agree.
        if (kind == KindRosterList || kind == KindOrgList)
            o << f.ListRow << on(f.chkListNoteUp) << on(f.chkListNoteDn) << on(f.chkLNUbold) << on(f.chkLNUbig)
              << on(f.chkLNDbold) << f.txtListNoteUp->text() << f.txtListNoteDn->text() << on(f.chkColHead)
              << on(f.chkColH_B) << on(f.chkColH_UL) << on(f.chkSS)
              << QStringList(f.ColumnHeads.begin(), f.ColumnHeads.begin() + f.UpDown6->maximum())
              << QString::number(f.UpDown6->maximum());
        // Only an organization list keeps its query.
        if (kind == KindOrgList)
            o << gOrgSQL;
        return o;
    }

    // Only selects the name. Loading or deleting is a separate click by the caller.
    static void pick(PrintRoster& form, const QString& name)
    {
        form.Combo1->setCurrentIndex(form.Combo1->findText(name));
    }
    // Types the name instead of selecting an entry, so new names and other spellings of a stored
    // one can be tried. The save runs at once, so any question it will ask must be scripted before
    // this call.
    static void saveAs(PrintRoster& form, const QString& name)
    {
        form.Combo1->setEditText(name);
        form.cmdPLsave_Click();
    }

    // Names and font sizes of the stored layouts.
    QStringList stored()
    {
        QStringList rows;
        // Opens the database afresh, so the result shows what was really written and not what the
        // window holds.
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM PageLayout"));
        // Each row becomes name and size, as in "Keep/9". The query has no ORDER BY, so a test
        // that expects several rows relies on the order the database returns them in.
        for (; !rs->EOF_(); rs->MoveNext())
            rows << FieldText(rs, QStringLiteral("PageName")).trimmed() + QLatin1Char('/')
                    + FieldText(rs, QStringLiteral("Fontsize"));
        rs->Close();
        db->Close();
        return rows;
    }

    // Hands the statement directly to SQLite's own interface, which the trigger below needs
    // because it is written in SQLite's syntax.
    void sqlite(const char* statement)
    {
        sqlite3* db = nullptr;
        // sqlite3_open takes the file name in UTF-8. A failed ASSERT leaves only this helper; the
        // calling test goes on and has to fail on its own expectations.
        ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

} // namespace

// For each of five kinds: set the options, take a snapshot, save, spoil the window, load, and
// compare. One window serves all the cases, so a layout must also replace what the earlier ones
// left behind.
TEST_F(LayoutTest, EachKindComesBackAsSaved)
{
    kbtest::DialogScript script;
    auto form = open();
    // These values differ from what the spoiling step leaves, for example size 11 against 8, so a
    // setting that is not restored shows up.
    const auto common = [&](PrintRoster& f) {
        f.PageFontSize = 11;
        f.PageFontBold = true;
        f.chkHeadLine->setChecked(true);
        f.chkClean->setChecked(true);
        f.HS_5->setValue(3);
        f.FormatUserField = QStringLiteral("Boat");
    };
    // Page options that a label sheet lacks. The apostrophe in the header text checks that a quote
    // character survives being stored.
    const auto pageOptions = [&](PrintRoster& f) {
        f.CKPageNo->setChecked(true);
        f.UpDown1->setValue(5);
        f.CKHeader->setChecked(true);
        f.HeaderBox->setText(QStringLiteral("Club's roster"));
        f.chkHLF->setChecked(true);
        f.CKdate->setChecked(true);
        f.DateBox->setText(QStringLiteral("May 2026"));
        f.chkFlip->setChecked(true);
    };
    // The function runs after the shared settings and adds what is particular to the kind.
    struct Case {
        int kind;
        std::function<void(PrintRoster&)> set;
    };
    const Case cases[] = {
        {KindRosterTable,
            [&](PrintRoster& f) {
                f.OPcols[1]->setChecked(true);
                f.optextpo[2]->setChecked(true);
                f.HS_1->setValue(21);
                f.TableRows[1] = QStringLiteral("\"0\",");
                // A row is a string of quoted items, each followed by a comma. An item starting
                // with ~! is literal text: "~! x" prints a blank and an x, while "Phone" stands
                // for a field.
                f.TableRows[4] = QStringLiteral("\"Phone\",\"~! x\",");
                f.CKalpha->setChecked(true);
                f.chkSquadonly->setChecked(true);
                f.optSize[1]->setChecked(true);
                f.chkLSP->setChecked(true);
            }},
        {KindOrgTable,
            [&](PrintRoster& f) {
                f.OPcols[0]->setChecked(true);
                // The first and last boxes are among those ticked here and in the next loop, so a
                // shift by one in storing or reading them would show.
                for (int n : {1, 3, 9})
                    f.chkT3[n]->setChecked(true);
                for (int n : {0, 5, 7})
                    f.chkorg[size_t(n)]->setChecked(true);
                f.Combo3->setCurrentIndex(4);
                f.chkColSep->setChecked(true);
            }},
        {KindLabel,
            [&](PrintRoster& f) {
                f.LabelRows[1] = QStringLiteral("\"1\",");
                f.LabelRows[3] = QStringLiteral("\"S\",");
                // The bar code takes rows 4 to 6 of a label, so this case fills only rows 1 and 3.
                f.chkBarcode->setChecked(true);
                f.HS_2->setValue(70);
            }},
        {KindRosterList,
            [&](PrintRoster& f) {
                f.ListRow = QStringLiteral("\"0\",\"City\",\"Phone\",");
                f.chkListNoteUp->setChecked(true);
                f.txtListNoteUp->setText(QStringLiteral("Above"));
                f.chkLNDbold->setChecked(true);
                f.chkColHead->setChecked(true);
                f.chkSS->setChecked(true);
                // The maximum decides how many heads options() reads. Heads 0 and 2 are set and
                // head 1 is passed over, so "Tel." must come back in its own place and not move
                // up.
                f.UpDown6->setMaximum(3);
                f.ColumnHeads[0] = QStringLiteral("Name");
                f.ColumnHeads[2] = QStringLiteral("Tel.");
            }},
        {KindOrgList,
            [&](PrintRoster& f) {
                f.ListRow = QStringLiteral("\"Com_Title\",");
                f.chkListNoteDn->setChecked(true);
                f.txtListNoteDn->setText(QStringLiteral("Below"));
                f.UpDown6->setMaximum(1);
                f.ColumnHeads[0] = QStringLiteral("Committee");
            }},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Kind %1").arg(c.kind);
        // The kind is chosen before any option is set, because the snapshot reads a different set
        // of options for each kind.
        choose(*form, c.kind);
        ASSERT_EQ(form->ChosenKind(), c.kind);
        common(*form);
        if (c.kind != KindLabel)
            pageOptions(*form);
        c.set(*form);
        // Taken before the save, so that anything the save itself changes in the window cannot
        // slip into the expected values.
        const QStringList before = options(*form);
        saveAs(*form, name);
        // Entry 0 of the list is not a stored layout, so a saved name is found at 1 or later, and
        // the list returns to entry 0 after saving.
        EXPECT_GE(form->Combo1->findText(name), 1);
        EXPECT_EQ(form->Combo1->currentIndex(), 0);

        // Another kind with everything cleared, then the layout again.
        form->cmdClearPage_Click();
        // The kind has to differ from the saved one, so the roster table is spoiled with labels
        // and the other kinds with the roster table.
        choose(*form, c.kind == KindRosterTable ? KindLabel : KindRosterTable);
        form->PageFontSize = 8;
        form->optSize[0]->setChecked(true);
        // A different query, so that an organization list must bring back its own to match the
        // snapshot.
        gOrgSQL = QStringLiteral("SELECT * FROM Members");
        pick(*form, name);
        form->cmdPLget_Click();
        // Joined into one string so that a failure prints both sides readably.
        EXPECT_EQ(options(*form).join(QLatin1Char('|')).toStdString(), before.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(form->CurrentLayout, name);
        // Put back because loading may have changed the global, and the next case must save the
        // full query again.
        gOrgSQL = wholeRoster().trimmed();
    }
    // A roster-table layout empties the organization query.
    pick(*form, QStringLiteral("Kind 0"));
    // The loop ended with the full query in gOrgSQL, so an empty one can only come from this load.
    form->cmdPLget_Click();
    EXPECT_TRUE(gOrgSQL.isEmpty());
}

// Follows one name through saving, overwriting and deleting. Every message box is scripted just
// before the click that raises it, with the answer it gets.
TEST_F(LayoutTest, NamesAreFoundWhateverTheirCharactersAndOverwritesAsk)
{
    kbtest::DialogScript script;
    auto form = open();
    EXPECT_EQ(form->Combo1->count(), 1);
    // With nothing stored the list holds only entry 0. Both clicks must then pass without a
    // message, as none is scripted.
    form->cmdPLget_Click();
    form->cmdPLdelete_Click();

    saveAs(*form, QStringLiteral("Club's Own"));
    EXPECT_EQ(stored(), QStringList {"Club's Own/9"});
    // The same name in another case, with blanks after it: found, and
    // kept when the question is answered No.
    form->PageFontSize = 10;
    // The question repeats the name as typed, blanks included. After No, the new size 10 must not
    // reach the table, which still shows 9.
    script.msgBox(QStringLiteral("Overwrite existing layout 'club's own  '"), vbNo);
    saveAs(*form, QStringLiteral("club's own  "));
    EXPECT_EQ(stored(), QStringList {"Club's Own/9"});

    pick(*form, QStringLiteral("Club's Own"));
    // Loading sets CurrentLayout, and the next question is worded differently for it: it names
    // both the typed and the loaded layout. Answering Yes replaces the spelling of the name as
    // well as the size.
    form->cmdPLget_Click();
    EXPECT_EQ(form->CurrentLayout, QStringLiteral("Club's Own"));
    form->PageFontSize = 12;
    script.msgBox(QStringLiteral("Overwrite CLUB'S OWN with Club's Own"), vbYes);
    saveAs(*form, QStringLiteral("CLUB'S OWN"));
    EXPECT_EQ(stored(), QStringList {"CLUB'S OWN/12"});

    // A name longer than the column is cut to it.
    saveAs(*form, QStringLiteral("A layout name far longer than thirty"));
    // The expected name is 29 characters long; the thirtieth character typed is the blank before
    // "thirty".
    EXPECT_GE(form->Combo1->findText(QStringLiteral("A layout name far longer than")), 1);

    script.msgBox(QStringLiteral("Delete CLUB'S OWN"), vbNo);
    pick(*form, QStringLiteral("CLUB'S OWN"));
    form->cmdPLdelete_Click();
    script.msgBox(QStringLiteral("Delete CLUB'S OWN"), vbYes);
    // Selected again for the second attempt, since the first one was answered No and the layout
    // must still be there to delete.
    pick(*form, QStringLiteral("CLUB'S OWN"));
    form->cmdPLdelete_Click();
    EXPECT_EQ(stored(), QStringList {"A layout name far longer than/12"});
    // Entry 0 and the one layout left.
    EXPECT_EQ(form->Combo1->count(), 2);

    // A layout gone meanwhile is told and changes nothing.
    pick(*form, QStringLiteral("A layout name far longer than"));
    // Removes the row while the window's list still offers its name.
    exec(QStringLiteral("DELETE FROM PageLayout"));
    form->PageFontSize = 7;
    script.msgBox(QStringLiteral("Cannot find selected layout A layout name far longer than"));
    form->cmdPLget_Click();
    // The layout was stored with size 12, so 7 shows that nothing was applied.
    EXPECT_EQ(form->PageFontSize, 7);
}

// Covers two database errors: an insert that is refused halfway through an overwrite, and a table
// without one of its columns.
TEST_F(LayoutTest, AFailedSaveKeepsTheOldLayoutAndAMissingColumnIsTold)
{
    // Only size 13 is refused. The first save at size 9 succeeds, and the overwrite fails at its
    // insert, after which the old row must still be there.
    sqlite("CREATE TRIGGER refuse_big BEFORE INSERT ON PageLayout WHEN NEW.Fontsize = 13 "
           "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Dropped before the window opens. The saves of "Keep" do not mention it; the organization
    // list further down is the kind that stores the query.
    exec(QStringLiteral("ALTER TABLE PageLayout DROP COLUMN org4_sql"));
    kbtest::DialogScript script;
    auto form = open();
    saveAs(*form, QStringLiteral("Keep"));
    form->PageFontSize = 13;
    script.msgBox(QStringLiteral("Overwrite existing layout 'Keep'"), vbYes);
    // Scripted in the order they appear: first the question, then the error, recognized by the end
    // of its text.
    script.msgBox(QStringLiteral(": 3317"));
    saveAs(*form, QStringLiteral("Keep"));
    EXPECT_EQ(stored(), QStringList {"Keep/9"});

    // Without the organization query's column the rest is stored.
    choose(*form, KindOrgList);
    form->PageFontSize = 10;
    // The message is shown, yet the row is stored: "Old table/10" appears beside "Keep/9" below.
    script.msgBox(QStringLiteral("Item not found in this collection.: 3265"));
    saveAs(*form, QStringLiteral("Old table"));
    EXPECT_EQ(stored(), (QStringList {"Keep/9", "Old table/10"}));
}

TEST_F(LayoutTest, LayoutsOfAnotherDatabaseFallBackAndHeaderTextsAreCapped)
{
    // An officer-listing layout in a squadron database, and a list layout
    // with more header texts than the window holds.
    QStringList heads;
    // Two more than the window's 20 heads: H1 to H20 land in ColumnHeads 0 to 19, and H21 and H22
    // are dropped.
    for (int i = 1; i <= 22; ++i)
        heads << QStringLiteral("H%1").arg(i);
    // Written directly into the table, as this window does not offer mode 5. Loading turns it into
    // a roster table but still applies the rest, such as Tab1 = 33 to HS_1.
    exec(QStringLiteral("INSERT INTO PageLayout (PageName, Fontname, Fontsize, PrintMode, Col_No, Col_Pos, Tab1, Row1) "
                        "VALUES ('Officers', 'Arial', 10, 5, 0, 1, 33, '\"0\",')"));
    exec(QStringLiteral("INSERT INTO PageLayout (PageName, Fontname, Fontsize, PrintMode, Col_No, Col_Pos, Row1, ColH_Txt) "
                        "VALUES ('Wide list', 'Arial', 9, 3, 0, 1, '\"0\",', '%1')")
             .arg(heads.join(QLatin1Char(','))));
    kbtest::DialogScript script;
    auto form = open();
    pick(*form, QStringLiteral("Officers"));
    form->cmdPLget_Click();
    EXPECT_EQ(form->ChosenKind(), int(KindRosterTable));
    EXPECT_TRUE(form->ReportKind[KindRosterTable]);
    EXPECT_EQ(form->HS_1->value(), 33);
    pick(*form, QStringLiteral("Wide list"));
    form->cmdPLget_Click();
    EXPECT_EQ(form->ChosenKind(), int(KindRosterList));
    EXPECT_EQ(form->ColumnHeads[0], QStringLiteral("H1"));
    EXPECT_EQ(form->ColumnHeads[19], QStringLiteral("H20"));
}

TEST_F(LayoutTest, SamplesSetTheWindowUpAndCancelChangesNothing)
{
    kbtest::DialogScript script;
    auto form = open();
    // Hides the fixture's own choose() within this test. It only prepares the answer to the next
    // sample dialog, which opens later, at cmdSample_Click.
    const auto choose = [&](int entry) {
        // The entry is captured by value because the handler runs after this call has returned.
        script.modal(QStringLiteral("PageSample"), [entry](QWidget* w) {
            auto* picker = static_cast<PageSample*>(w);
            picker->Combo1->setCurrentIndex(entry);
            kbtest::grabShot(*picker, QStringLiteral("pagesample"));
            EXPECT_THAT(kbtest::layoutFaults(*picker), IsEmpty());
            if (entry == 0)
                picker->cmdCancel_Click();
            else
                picker->cmdOK_Click();
        });
    };
    const QStringList untouched = options(*form);
    choose(0);
    form->cmdSample_Click();
    EXPECT_EQ(options(*form), untouched);

    choose(1);
    // Appears after the dialog is accepted. The cancelled run above scripts no such message.
    script.msgBox(QStringLiteral("Edit page layout to suit the need.\nName and save it for future use."));
    form->cmdSample_Click();
    EXPECT_EQ(form->ChosenKind(), int(KindRosterTable));
    EXPECT_EQ(form->PageFontSize, 9);
    EXPECT_EQ(checkedOf(form->OPcols), 2);
    EXPECT_TRUE(form->optextpo[1]->isChecked());
    EXPECT_EQ(form->HeaderBox->text(), QStringLiteral("DIRECTORY OF OFFICERS & COMMITTEES"));
    EXPECT_TRUE(form->ckHeadBold->isChecked() && form->chkHLF->isChecked() && form->CKHeader->isChecked());
    EXPECT_EQ(form->FooterBox->text(), QStringLiteral("2015-16 Watch Year"));
    EXPECT_TRUE(form->chkClean->isChecked() && form->CKalpha->isChecked() && form->chkFootLine->isChecked());
    EXPECT_EQ(form->TableRows[1], QStringLiteral("\"4\","));
    // Literal items put the parentheses around a field, so the row reads as the phone and then the
    // spouse in brackets.
    EXPECT_EQ(form->TableRows[4], QStringLiteral("\"Phone\",\"~! (\",\"Spouse\",\"~!)\","));
    EXPECT_EQ(form->TableRows[5], QStringLiteral("\"Squadron\",\"~! (\",\"Cert\",\"~!)\","));
    EXPECT_EQ((std::array {form->HS_1->value(), form->HS_2->value(), form->HS_3->value(), form->HS_5->value()}),
        (std::array {17, 66, 118, 0}));
    // The two positions were set to 66 and 118 although their bars are hidden. isHidden() reads
    // the widget's own flag and so does not depend on the window being on screen.
    EXPECT_TRUE(form->HS_2->isHidden() && form->HS_3->isHidden());

    // A mark left in the roster table, to show that the second sample clears the rows of the kind
    // it replaces.
    form->TableRows[2] = QStringLiteral("\"A\",");
    choose(2);
    script.msgBox(QStringLiteral("Edit page layout"));
    form->cmdSample_Click();
    EXPECT_EQ(form->ChosenKind(), int(KindOrgTable));
    EXPECT_TRUE(form->TableRows[2].isEmpty()); // cleared for the kind shown before
    EXPECT_EQ(form->PageFontSize, 11);
    EXPECT_EQ(checkedOf(form->OPcols), 1);
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(form->chkT3[n]->isChecked()) << n;
    QString org;
    for (const QCheckBox* box : form->chkorg)
        org += on(box);
    // One digit for each box from index 0: boxes 1, 4, 6 and 7 are ticked.
    EXPECT_EQ(org, QStringLiteral("01001011"));
    EXPECT_TRUE(form->optSize[0]->isChecked() && form->chkLSP->isEnabled());
    EXPECT_EQ((std::array {form->HS_1->value(), form->HS_2->value(), form->HS_5->value()}), (std::array {18, 100, 4}));
    EXPECT_FALSE(form->HS_2->isHidden());
    EXPECT_TRUE(form->HS_3->isHidden());
    EXPECT_TRUE(form->FormatUserField.isEmpty());
    EXPECT_GT(form->OrgCount, 0);
    // Every scripted dialog must have been used, so a message that failed to appear is caught
    // here.
    EXPECT_EQ(script.pending(), 0u);
}
