// The member CSV export: its openers, the field grid and list, saved
// selections, the values and bytes of the file, and a write that fails.

#include "query/ExportCSV.h"

#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "query/QueryCompose.h"
#include "query/tests/QueryFixture.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using querytest::items;
using querytest::QueryDbTest;

namespace {

// Returns the raw bytes, opened without text mode, so line ends and encoding reach the comparison
// unchanged. A file that cannot be opened gives "(missing)", which keeps an absent file apart from
// one written with no content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Captions in the form CSVfields stores them: a comma follows each one, the last included.
const char* const Fields = "Last Name,Home Phone,Zip,MMSI No,Mbr Yrs,Dual,Boat Name,MM,Cert,Away Zip,City,";

// Text stands in double quotes, numbers are bare and a missing value leaves nothing between its
// commas. \xE9 is a single byte, so the file is not UTF-8. Traced from SetUp: phone 000 555-1234
// loses its area code and 000 000-0000 vanishes; zip 12345-0000 becomes 12345, while 00000 and
// 99999 come out empty; the quotes inside the boat name turn into apostrophes. City Route 10000
// keeps its zeros, because the zip rule goes by field and not by content.
const QByteArray Expected = "\"Last Name\",\"Home Phone\",\"Zip\",\"MMSI No\",\"Mbr Yrs\",\"Dual\",\"Boat Name\",\"MM\","
                            "\"Cert\",\"Away Zip\",\"City\"\r\n"
                            "\"Abl\xE9\",\"555-1234\",\"12345\",1230000,7,\"True\",\"The 'Fern'\",12,\"1234567\",,"
                            "\"Route 10000\"\r\n"
                            "\"Baker\",,,,,\"False\",,,,\"12345\",\r\n"
                            "\"Cole\",\"212 555-0100\",,,,\"False\",,,,\"12345-6789\",\"Bay\"\r\n";

} // namespace

// Gives each test three members and, in gQuerySQL, the statement the form exports. The helpers
// read and write CSVfields directly, so the form's own saving and loading are checked against the
// table.
class ExportCSVTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        addMember({{"Last", QStringLiteral("Abl\u00E9")}, {"Phone", "000 555-1234"}, {"Zip", "12345-0000"},
            {"mmsinum", 1230000}, {"TotYrs", 7}, {"SB_Status", true}, {"BoatName", "The \"Fern\""},
            {"GH_Merit", 12}, {"Cert", "1234567"}, {"City", "Route 10000"}, {"MemTypeStat", "AC11"},
            {"Squadron", "418"}, {"Tag", true}});
        addMember({{"Last", "Baker"}, {"Phone", "000 000-0000"}, {"Zip", "00000"}, {"SB_Status", false},
            {"SB_Zip", "123450000"}, {"MemTypeStat", "ZZ99"}, {"Squadron", "9999"}});
        addMember({{"Last", "Cole"}, {"Phone", "212 555-0100"}, {"Zip", "99999"}, {"SB_Status", false},
            {"SB_Zip", "12345-6789"}, {"City", "Bay"}, {"Tag", true}});
        // The order is fixed because the files are compared byte for byte.
        gQuerySQL = QueryBaseSQL + QStringLiteral("ORDER BY Last, First");
    }
    // Adds a row without looking for one of the same name. The text is stored as given, so the
    // caller supplies the comma after each caption.
    void saveSelection(const QString& name, const QString& fields)
    {
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, false, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("CSVfields"), jet::dbOpenDynaset);
        rs->AddNew();
        rs->Fields(QStringLiteral("ReportName")) = name;
        rs->Fields(QStringLiteral("FieldList")) = fields;
        rs->Update();
        rs->Close();
        db->Close();
    }
    // Lists the rows as name=fields in the order the table returns them, with no ORDER BY. The
    // expected lists depend on this: a selection that was deleted and inserted again moves to the
    // end.
    QStringList selections()
    {
        QStringList rows;
        const jet::DatabasePtr db = jet::OpenDatabase(dbPath, false, true, SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM CSVfields"));
        for (; !rs->EOF_(); rs->MoveNext())
            rows << rs->Fields(QStringLiteral("ReportName")).Value().toString() + u'='
                    + rs->Fields(QStringLiteral("FieldList")).Value().toString();
        rs->Close();
        db->Close();
        return rows;
    }
    static void get(ExportCSV& form, const QString& name)
    {
        form.Combo1->setEditText(name);
        form.cmdGet_Click();
    }
    // Writes the file through the save dialog; `answers` adds what comes
    // after the dialog.
    static void write(ExportCSV& form, const QString& path,
        const std::function<void(kbtest::DialogScript&)>& answers = [](kbtest::DialogScript& s) {
            s.msgBox(QStringLiteral("File saved"));
        })
    {
        // The script has to exist before the click, since the dialogs open and are answered inside
        // click(). The file dialog is queued first, then the boxes that follow it. click() does
        // nothing on a disabled button, so fields must have been chosen by then.
        kbtest::DialogScript script;
        script.file(QStringLiteral("Excel Files (*.csv)|*.csv|Text files (*.txt)|*.txt|All Files (*.*)|*.*"), {path});
        answers(script);
        form.cmdCSV->click();
    }
};

// The ways to open the form differ in the globals they leave behind, and so in the label and the
// text of cmdExit. The set comes from gQuerySQL each time: the tagged opener also counts 3
// records, although two members are tagged.
TEST_F(ExportCSVTest, EachOpenerWritesTheSameBytes)
{
    saveSelection(QStringLiteral("Mailing"), QString::fromLatin1(Fields));
    struct Opener {
        const char* what;
        const char* queryName;
        const char* formResult;
        bool fromMain;
        const char* source;
    };
    const Opener openers[] = {
        {"query builder", "Filtered List", "", false, "Records from query Filtered List"},
        {"main window, tagged", "", "tags", true, "Tagged Records"},
        {"organization grid", "", "", false, "Records"},
    };
    int n = 0;
    for (const Opener& o : openers) {
        gQueryName = QString::fromLatin1(o.queryName);
        gFormResult = QString::fromLatin1(o.formResult);
        gExportFromMain = o.fromMain;
        // Built after the globals are set, and anew for each opener. gExportFromMain holds for one
        // opening: it is false again once the form is up, so a later opening does not inherit the
        // <Main button.
        ExportCSV form;
        form.show();
        EXPECT_EQ(form.Label1->text(), QString::fromLatin1(o.source)) << o.what;
        EXPECT_EQ(form.Label2->text(), QStringLiteral("3"));
        EXPECT_EQ(form.cmdExit->text(), o.fromMain ? QStringLiteral("<Main") : QStringLiteral("Exit")) << o.what;
        EXPECT_FALSE(gExportFromMain);
        get(form, QStringLiteral("Mailing"));
        form.ChkHeaders->setChecked(true);
        const QString path = dataFolder() + QStringLiteral("members%1.csv").arg(++n);
        write(form, path);
        EXPECT_EQ(readFile(path), Expected) << o.what;
        if (n == 1) {
            // A second file of the same opening, without the names line.
            form.ChkHeaders->setChecked(false);
            write(form, path + QStringLiteral(".txt"));
            EXPECT_EQ(readFile(path + QStringLiteral(".txt")), Expected.mid(Expected.indexOf('\n') + 1));
            kbtest::grabShot(form, QStringLiteral("ExportCSV"));
            EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());
        }
    }
}

// How a code is written follows the caption, not the column: Squadron stands in the dictionary
// twice, and 418 comes out as Tern Harbor under Squad. Name and as TNH under Squad. Code.
TEST_F(ExportCSVTest, LookUpsAndCaptionsTheDictionaryLacks)
{
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, GridLocation, GridOrder) "
                        "VALUES ('MemTypeStat', 'Type / Status Desc.', 'Misc', 40)"));
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, GridLocation, GridOrder) "
                        "VALUES ('Squadron', 'Squad. Name', 'Misc', 41)"));
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, GridLocation, GridOrder) "
                        "VALUES ('Squadron', 'Squad. Code', 'Misc', 42)"));
    // A caption whose column does not exist. Its entry keeps its place in the file with an empty
    // value, as does Old, which is not among the captions added here.
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, GridLocation, GridOrder) "
                        "VALUES ('NoColumn', 'Gone', 'Misc', 43)"));
    saveSelection(QStringLiteral("Codes"), QStringLiteral("Type / Status Desc.,Squad. Name,Squad. Code,Gone,Old,"));
    ExportCSV form;
    form.show();
    get(form, QStringLiteral("Codes"));
    const QString path = dataFolder() + QStringLiteral("codes.csv");
    write(form, path);
    // Five entries give four commas in each line, whatever is missing. Known codes are replaced by
    // their text, the unknown ZZ99 and 9999 are written as they are, and Cole's nulls leave the
    // commas alone.
    EXPECT_EQ(readFile(path),
        QByteArray("\"Additional Active\",\"Tern Harbor\",\"TNH\",,\r\n"
                   "\"ZZ99\",\"9999\",\"9999\",,\r\n"
                   ",,,,\r\n"));
}

TEST_F(ExportCSVTest, TheGridOffersFieldsAndTheListKeepsTheirOrder)
{
    exec(QStringLiteral("DELETE FROM FieldNames WHERE GridLocation = 'User'"));
    ExportCSV form;
    form.show();
    FlexGrid& grid = *form.Grid;
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Roster Grid"));
    EXPECT_EQ(grid.TextMatrix(0, 4), QStringLiteral("User Grid"));
    // The count includes the heading row: 1 means a heading with no field, and the last field of a
    // group stands in row count - 1.
    EXPECT_EQ(form.GroupFieldCount[4], 1);
    EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("Cert"));
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.LeftCol(), 0);
    EXPECT_EQ(grid.TopRow(), 0);
    EXPECT_FALSE(form.cmdCSV->isEnabled());

    // An empty cell below a group's fields leads to its first field; a
    // selection stays in its column and within its fields.
    grid.setCol(3);
    grid.setRow(grid.Rows() - 1);
    EXPECT_EQ(grid.Row(), 1);
    grid.setRow(2);
    grid.setRowSel(grid.Rows() - 1);
    grid.setColSel(5);
    EXPECT_EQ(grid.ColSel(), 3);
    EXPECT_EQ(grid.RowSel(), int(form.GroupFieldCount[3]) - 1);

    // Three cells of which one is listed already add the other two.
    grid.setCol(5);
    // Row 2 of column 5 is Last Name. The block from row 1 to row 3 then covers Cert, Last Name
    // and First Name; Last Name keeps its place and the other two are appended in grid order.
    grid.setRow(2);
    form.cmdLeft_Click();
    grid.setRow(1);
    grid.setRowSel(3);
    form.cmdLeft_Click();
    EXPECT_EQ(items(form.List1), (QStringList {QStringLiteral("Last Name"), QStringLiteral("Cert"), QStringLiteral("First Name")}));
    EXPECT_TRUE(form.cmdCSV->isEnabled());
    // The moved entry stays current, at 1 after the move up, so repeated clicks carry the same
    // entry along. The first move down takes First Name from 1 to 2; the second finds it last and
    // leaves it there.
    form.List1->setCurrentRow(2);
    form.cmdUp_Click();
    EXPECT_EQ(form.ExportFields, (QStringList {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Cert")}));
    EXPECT_EQ(form.List1->currentRow(), 1);
    form.cmdDn_Click();
    form.cmdDn_Click();
    EXPECT_EQ(form.ExportFields.last(), QStringLiteral("First Name"));
    // With no current entry cmdRight_Click takes the last one, here First Name; otherwise it takes
    // the current one.
    form.List1->setCurrentRow(-1);
    form.cmdRight_Click();
    EXPECT_EQ(form.ExportFields, (QStringList {QStringLiteral("Last Name"), QStringLiteral("Cert")}));
    form.List1->setCurrentRow(0);
    form.cmdRight_Click();
    EXPECT_EQ(items(form.List1), (QStringList {QStringLiteral("Cert")}));

    // A group without fields gives one empty entry, written as an empty value.
    grid.setCol(4);
    form.cmdLeft_Click();
    EXPECT_EQ(form.ExportFields, (QStringList {QStringLiteral("Cert"), QString()}));
    form.ChkHeaders->setChecked(true);
    const QString path = dataFolder() + QStringLiteral("two.csv");
    write(form, path);
    EXPECT_EQ(readFile(path), QByteArray("\"Cert\",\r\n\"1234567\",\r\n,\r\n,\r\n"));
    form.cmdClear_Click();
    EXPECT_TRUE(form.ExportFields.isEmpty());
    EXPECT_FALSE(form.cmdCSV->isEnabled());
}

TEST_F(ExportCSVTest, SavedSelectionsAreReplacedWholeAndFoundByTheirExactName)
{
    // One name holds an apostrophe and begins with the other. A search that did not quote the
    // name, or that matched its beginning, would fail or hit the wrong row.
    saveSelection(QStringLiteral("Sam's list"), QStringLiteral("Cert,"));
    saveSelection(QStringLiteral("Sam"), QStringLiteral("City,"));
    ExportCSV form;
    form.show();
    EXPECT_EQ(form.Combo1->count(), 3);
    get(form, QStringLiteral("Sam's list"));
    EXPECT_EQ(form.ExportFields, QStringList {QStringLiteral("Cert")});

    // Nothing chosen: told before anything changes, the stored list stays.
    form.cmdClear_Click();
    form.Combo1->setEditText(QStringLiteral("Sam's list"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("No fields are selected"));
        form.cmdSave_Click();
    }
    // 31 characters are one too many. The field list is still empty here, yet the message is about
    // the name, so the name is checked before the fields. Blanks alone count as no name.
    form.Combo1->setEditText(QString(31, u'x'));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("at most 30 characters"));
        form.cmdSave_Click();
        form.Combo1->setEditText(QStringLiteral("  "));
        script.msgBox(QStringLiteral("Enter a report name"));
        form.cmdSave_Click();
    }
    EXPECT_EQ(selections(), (QStringList {QStringLiteral("Sam's list=Cert,"), QStringLiteral("Sam=City,")}));
    EXPECT_FALSE(gDBchanged);

    // A caption holding a comma comes back as two entries.
    form.ExportFields = QStringList {QStringLiteral("Zip"), QStringLiteral("A, B")};
    form.List1->addItems(form.ExportFields);
    form.Combo1->setEditText(QStringLiteral("Sam's list"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Overwrite existing report 'Sam's list'"), vbNo);
        form.cmdSave_Click();
        script.msgBox(QStringLiteral("Overwrite existing report 'Sam's list'"), vbYes);
        script.msgBox(QStringLiteral("Field Selection Saved"));
        form.cmdSave_Click();
    }
    EXPECT_TRUE(gDBchanged);
    // The replaced selection now comes after Sam: its old row was deleted and a new one inserted,
    // not updated in place.
    EXPECT_EQ(selections(), (QStringList {QStringLiteral("Sam=City,"), QStringLiteral("Sam's list=Zip,A, B,")}));
    get(form, QStringLiteral("Sam's list"));
    EXPECT_EQ(form.ExportFields, (QStringList {QStringLiteral("Zip"), QStringLiteral("A"), QStringLiteral(" B")}));

    // A replacement that cannot be stored keeps the stored one.
    sqlite3* raw = nullptr;
    // The trigger is stored in the database file, so it also acts on the form's connection. It
    // refuses inserts and lets deletes through. Were the old row deleted on its own, Sam would be
    // gone after the failed insert; deletion and insertion have to succeed or be undone together.
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                  "CREATE TRIGGER refuse BEFORE INSERT ON CSVfields BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    form.Combo1->setEditText(QStringLiteral("Sam"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Overwrite existing report 'Sam'"), vbYes);
        script.msgBox(QStringLiteral("ExportCSV, Save"));
        form.cmdSave_Click();
    }
    EXPECT_EQ(selections(), (QStringList {QStringLiteral("Sam=City,"), QStringLiteral("Sam's list=Zip,A, B,")}));

    form.Combo1->setEditText(QStringLiteral("Sam"));
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Confirm deleting Sam"), vbCancel);
        form.cmdDelete_Click();
        form.Combo1->setEditText(QStringLiteral("Sam"));
        script.msgBox(QStringLiteral("Confirm deleting Sam"), vbOK);
        form.cmdDelete_Click();
        form.Combo1->setEditText(QString());
        script.msgBox(QStringLiteral("Select a report name"));
        form.cmdGet_Click();
    }
    EXPECT_EQ(selections(), (QStringList {QStringLiteral("Sam's list=Zip,A, B,")}));
    EXPECT_EQ(form.Combo1->count(), 2);
}

TEST_F(ExportCSVTest, AFailedWriteLeavesTheOldFileAndNoPartOfTheNew)
{
    saveSelection(QStringLiteral("Mailing"), QString::fromLatin1(Fields));
    const QString path = dataFolder() + QStringLiteral("members.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    ExportCSV form;
    form.show();
    get(form, QStringLiteral("Mailing"));

    write(form, path, [](kbtest::DialogScript& s) { s.msgBox(QStringLiteral("File already exists, overwrite it?"), vbNo); });
    EXPECT_EQ(readFile(path), QByteArray("kept"));
    {
        kbtest::DialogScript script;
        script.cancel(QStringLiteral("Excel Files"));
        form.cmdCSV->click();
    }

    // Files may grow to 100 bytes only: the export fails part way.
    rlimit saved {};
    // The records without a names line need more than 100 bytes: the first line takes 85 and the
    // second 33, so the limit is met inside the second.
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error the form can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit and leaves the hard one, so the old value can be put back without
    // privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    write(form, path, [](kbtest::DialogScript& s) {
        s.msgBox(QStringLiteral("File already exists, overwrite it?"), vbYes);
        s.msgBox(QStringLiteral("ExportCSV, Makefile"));
    });
    // Put back before the checks, as the limit holds for each file this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(path), QByteArray("kept"));
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("members*")}, QDir::Files), QStringList {QStringLiteral("members.csv")});
}

TEST_F(ExportCSVTest, ASetThatCannotBeReadOrIsEmptyWritesNothing)
{
    saveSelection(QStringLiteral("Mailing"), QString::fromLatin1(Fields));
    // NoSuchColumn makes the statement itself fail, while Nobody below gives a valid one without
    // rows. The first is told as the form opens; the second opens quietly with a count of 0.
    gQuerySQL = QueryBaseSQL + QStringLiteral("AND [NoSuchColumn] = 1");
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("The records to export cannot be read"));
        ExportCSV form;
        form.show();
        EXPECT_FALSE(form.Grid->isVisible());
        get(form, QStringLiteral("Mailing"));
        // A field selection can still be loaded, so cmdCSV is enabled. The check for records comes
        // before the file dialog, as none is scripted here.
        script.msgBox(QStringLiteral("There are no records to write"));
        form.cmdCSV->click();
    }
    gQuerySQL = QueryBaseSQL + QStringLiteral("AND Last = 'Nobody'");
    ExportCSV form;
    form.show();
    EXPECT_EQ(form.Label2->text(), QStringLiteral("0"));
    get(form, QStringLiteral("Mailing"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("There are no records to write"));
    form.cmdCSV->click();
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("*.csv")}).isEmpty());
}
