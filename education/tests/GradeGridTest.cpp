/*
 * Drives the grade window through its grid, list, buttons and emblem, and checks the cells shown,
 * the stored member rows and the shared globals. SetUp puts three members in the database, and a
 * test makes its further changes to rows, dictionary or stored display mode before open(), because
 * opening is what fills the grid. After that, keys and clicks go through the fixture's helpers,
 * while some handlers, such as cmdInsig_Click and FindGrade, are called directly. Results are read
 * back from the grid, from the database through column(), and from globals such as gMemID,
 * gEmblemIndex and gDBchanged, which the window shares with the rest of the program.
 */
#include "education/tests/EducationFixture.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/MemberRecord.h"
#include "core/ProgramPaths.h"
#include "education/GradeGrid.h"
#include "platform/print/DrawingBox.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <sqlite3.h>
#include <gmock/gmock.h>

using namespace kb;
using ::testing::IsEmpty;

namespace educationtest {

namespace {

// The three members differ in grade, merit count and squadron, and the expected lists in the tests
// below are built on exactly these values. Changing one here shifts row orders, tag counts and
// emblem numbers there.
class GradeGridTest : public EducationTest {
protected:
    void SetUp() override
    {
        // The base class must run first: it makes the database that addMember writes to.
        EducationTest::SetUp();
        // Ann carries the odd values: grade "FC", which shows as another text, "0" and "n/a" where
        // a completion date would stand, and the one tag set at the start, so the tag count opens
        // at 1.
        ann = addMember({{QStringLiteral("Last"), QStringLiteral("Abbot")}, {QStringLiteral("First"), QStringLiteral("Ann")},
            {QStringLiteral("Cert"), QStringLiteral("A100001")}, {QStringLiteral("Grade"), QStringLiteral("FC")},
            {QStringLiteral("GH_Merit"), 12}, {QStringLiteral("GH_S"), QStringLiteral("200305")},
            {QStringLiteral("GH_P"), QStringLiteral("0")}, {QStringLiteral("GH_AP"), QStringLiteral("n/a")},
            {QStringLiteral("Tag"), true}});
        bob = addMember({{QStringLiteral("Last"), QStringLiteral("Baker")}, {QStringLiteral("First"), QStringLiteral("Bob")},
            {QStringLiteral("Cert"), QStringLiteral("B200002")}, {QStringLiteral("Grade"), QStringLiteral("AP")},
            {QStringLiteral("GH_Merit"), 3}, {QStringLiteral("Squadron"), QStringLiteral("418")}});
        // Squadron 9999 has no name to show, so Cy's squadron cell stays empty. The 30 merits make
        // Cy first in a descending merit sort and last in an ascending one.
        cy = addMember({{QStringLiteral("Last"), QStringLiteral("Carver")}, {QStringLiteral("First"), QStringLiteral("Cy")},
            {QStringLiteral("Cert"), QStringLiteral("C300003")}, {QStringLiteral("Grade"), QStringLiteral("S")},
            {QStringLiteral("GH_Merit"), 30}, {QStringLiteral("Squadron"), QStringLiteral("9999")}});
    }
    // Call this before open(): the window takes its display mode from this setting when it opens.
    // The value is the position in the display list, kept as text.
    void storeMode(const QString& mode)
    {
        SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Grade"), mode);
    }
    QString storedMode() { return GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Grade")); }
    // The Members columns of the field columns, left to right.
    static QStringList fieldColumns(GradeGrid& form)
    {
        // FieldNames is indexed by grid column, so cutting off the first colFirstField entries
        // leaves just the columns that depend on the display mode.
        return form.FieldNames.mid(GradeGrid::colFirstField);
    }
    // Finds a column by its header text in row 0, because the place of a field column changes with
    // the display mode. Returns -1 when no header matches, so check the result before using it as
    // a column.
    static int columnOf(GradeGrid& form, const QString& caption)
    {
        for (int c = 0; c < form.Grid->Cols(); ++c) {
            if (form.Grid->TextMatrix(0, c) == caption)
                return c;
        }
        return -1;
    }
    // Mem_ID values handed out by the database in SetUp. Tests find rows through them, since row
    // numbers change with sorting and added members.
    long ann = 0;
    long bob = 0;
    long cy = 0;
};

TEST_F(GradeGridTest, ShowsEachMemberWithStandardColumnsAndFieldCellsByTheirRules)
{
    // Adds only the dictionary entry; the Members table already has the Seascout column, as the
    // update after it relies on. The grid takes the column's caption from UserFieldName, so it is
    // looked up as "Sea Scout".
    exec(QStringLiteral("INSERT INTO FieldNames (MyFieldName, UserFieldName, FieldTable, GridLocation, GridOrder, "
                        "BDUType) VALUES ('Seascout', 'Sea Scout', 'Members', 'Grade', 40, 'B')"));
    exec(QStringLiteral("UPDATE Members SET Seascout = True WHERE Mem_ID = %1").arg(ann));
    storeMode(QStringLiteral("3"));
    auto form = open<GradeGrid>();
    FlexGrid* grid = form->Grid;
    // At the main window's start width, which the grid windows take.
    form->resize(1024, 730);
    // Lets the resize and the layout it causes take effect before the picture is taken and the
    // layout is checked.
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("grade_grid"));
    EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty());
    // One header row and three members.
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->ColWidth(0), 0);
    EXPECT_EQ(columnTexts(grid, GradeGrid::colName),
        (QStringList {QStringLiteral("Abbot, Ann"), QStringLiteral("Baker, Bob"), QStringLiteral("Carver, Cy")}));
    EXPECT_EQ(columnTexts(grid, GradeGrid::colSquadron),
        (QStringList {QStringLiteral("Gullwing Sound"), QStringLiteral("Tern Harbor"), QString()}));
    EXPECT_EQ(columnTexts(grid, GradeGrid::colTag), (QStringList {QStringLiteral("*"), QString(), QString()}));
    EXPECT_EQ(columnTexts(grid, GradeGrid::colMM),
        (QStringList {QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("30")}));
    // "FC" shows as "SN".
    EXPECT_EQ(columnTexts(grid, GradeGrid::colGrade),
        (QStringList {QStringLiteral("SN"), QStringLiteral("AP"), QStringLiteral("S")}));
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->ColAlignment(GradeGrid::colTag), flexAlignCenterCenter);

    const int row = rowOf(grid, ann);
    // Ann's stored "0" and "n/a" come out empty under P and AP, just like JN, for which nothing
    // was stored. A true yes/no field shows "Yes"; for Bob, whose flag was not set, the cell is
    // empty and not "No".
    const struct {
        const char* caption;
        const char* shown;
    } cells[] = {{"S", "200305"}, {"P", ""}, {"AP", ""}, {"JN", ""}, {"Sea Scout", "Yes"}};
    for (const auto& c : cells) {
        const int col = columnOf(*form, QString::fromLatin1(c.caption));
        ASSERT_GE(col, GradeGrid::colFirstField) << c.caption;
        EXPECT_EQ(grid->TextMatrix(row, col), QString::fromLatin1(c.shown)) << c.caption;
    }
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, bob), columnOf(*form, QStringLiteral("Sea Scout"))), QString());
    // Header colours: light red from the certificate on, the tag light yellow.
    grid->setRow(0);
    // CellBackColor and CellForeColor answer for the current cell, so row and column have to be
    // set before each reading.
    grid->setCol(GradeGrid::colCert);
    EXPECT_EQ(grid->CellBackColor(), RGB(255, 192, 192));
    grid->setCol(GradeGrid::colTag);
    EXPECT_EQ(grid->CellBackColor(), RGB(255, 255, 192));
    EXPECT_EQ(grid->CellForeColor(), RGB(0, 0, 192));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("KORV Gullwing Sound Primary database")));
}

TEST_F(GradeGridTest, EachDisplayModeShowsItsFieldsInCaptionOrder)
{
    // Compares the field captions with a sorted copy of themselves, ignoring case, so the check
    // holds for any set of fields a mode brings.
    const auto captionsSorted = [](GradeGrid& form) {
        QStringList captions = form.Captions.mid(GradeGrid::colFirstField);
        QStringList sorted = captions;
        std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return captions == sorted;
    };
    // Exam module columns have an underscore as their third character. "GH_Merit" has one too and
    // would pass this test, which is why its absence is checked separately below; "VSC_01" has it
    // one place later and does not pass.
    const auto thirdIsUnderscore = [](const QString& name) { return name.size() > 2 && name[2] == u'_'; };
    {
        storeMode(QStringLiteral("0"));
        auto form = open<GradeGrid>();
        const QStringList fields = fieldColumns(*form);
        EXPECT_EQ(fields.size(), 15);
        EXPECT_TRUE(fields.contains(QStringLiteral("GH_Life")));
        EXPECT_FALSE(fields.contains(QStringLiteral("ED_PRO"))); // no upload name
        EXPECT_TRUE(captionsSorted(*form));
    }
    {
        storeMode(QStringLiteral("2"));
        auto form = open<GradeGrid>();
        // The order is that of the captions, not of these column names. The column count that
        // follows shows that nothing but the three fields comes after the standard columns.
        EXPECT_EQ(fieldColumns(*form),
            (QStringList {QStringLiteral("IDEXPR"), QStringLiteral("LDP"), QStringLiteral("VSC_01")}));
        EXPECT_EQ(form->Grid->Cols(), GradeGrid::colFirstField + 3);

        // Switching the list refills with the exam modules, and the choice
        // is kept for the next opening.
        form->cmbDisplay->setCurrentIndex(GradeGrid::dmExamModules);
        const QStringList modules = fieldColumns(*form);
        EXPECT_GT(modules.size(), 5);
        EXPECT_TRUE(std::all_of(modules.begin(), modules.end(), thirdIsUnderscore));
        EXPECT_FALSE(modules.contains(QStringLiteral("GH_Merit")));
        EXPECT_TRUE(captionsSorted(*form));
        // Still the header and three members: the refill replaces the rows and does not add to
        // them.
        EXPECT_EQ(form->Grid->Rows(), 4);
        form->cmdClose_Click();
        EXPECT_EQ(storedMode(), QStringLiteral("1"));
    }
    // A new window object, so the mode can only have come from the stored setting.
    auto again = open<GradeGrid>();
    EXPECT_EQ(again->cmbDisplay->currentIndex(), GradeGrid::dmExamModules);
}

TEST_F(GradeGridTest, AStoredModeThatIsNoListPositionShowsEveryFieldButTheMeritCount)
{
    // With -1 no list entry is selected and no mode narrows the fields, which gives 27 columns
    // against 15 in mode 0. Closing writes the same -1 back and does not turn it into a valid
    // position.
    storeMode(QStringLiteral("-1"));
    auto form = open<GradeGrid>();
    EXPECT_EQ(form->cmbDisplay->currentIndex(), -1);
    const QStringList fields = fieldColumns(*form);
    EXPECT_EQ(fields.size(), 27);
    EXPECT_FALSE(fields.contains(QStringLiteral("GH_Merit")));
    form->cmdClose_Click();
    EXPECT_EQ(storedMode(), QStringLiteral("-1"));
}

TEST_F(GradeGridTest, WithoutAStoredModeTheFirstModeIsStoredAndShown)
{
    // Nothing was stored beforehand. The setting is checked with the window still open, so it is
    // the opening that writes "0", not the close.
    auto form = open<GradeGrid>();
    EXPECT_EQ(storedMode(), QStringLiteral("0"));
    EXPECT_EQ(form->cmbDisplay->currentIndex(), GradeGrid::dmCompletions);
}

TEST_F(GradeGridTest, EnterOrADoubleClickOnTheTagCellTogglesTheStoredTag)
{
    auto form = open<GradeGrid>();
    FlexGrid* grid = form->Grid;
    const int row = rowOf(grid, ann);
    // First Enter on a cell outside the tag column, which must leave the stored tag alone.
    goTo(grid, row, GradeGrid::colCert);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(column(ann, QStringLiteral("Tag")).toBool());

    goTo(grid, row, GradeGrid::colTag);
    press(grid, Qt::Key_Return, QStringLiteral("\r"));
    // One toggle has to reach four places: the cell, the stored row, the tag count and the
    // button's caption, which reads "T" once the current member is untagged. It also sets
    // gDBchanged.
    EXPECT_EQ(grid->TextMatrix(row, GradeGrid::colTag), QString());
    EXPECT_FALSE(column(ann, QStringLiteral("Tag")).toBool());
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("0"));
    EXPECT_EQ(form->cmdTag[6]->text(), QStringLiteral("T"));
    EXPECT_TRUE(gDBchanged);

    const int bobRow = rowOf(grid, bob);
    // The double click lands on another row than the current one, so it must first make Bob's cell
    // current and then toggle that member. The count goes from 0 back to 1.
    doubleClickCell(grid, bobRow, GradeGrid::colTag);
    EXPECT_EQ(grid->TextMatrix(bobRow, GradeGrid::colTag), QStringLiteral("*"));
    EXPECT_TRUE(column(bob, QStringLiteral("Tag")).toBool());
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->Row(), bobRow);
    EXPECT_EQ(grid->Col(), GradeGrid::colTag);
}

TEST_F(GradeGridTest, ATagToggleOnALockedDatabaseIsToldAndChangesNothing)
{
    auto form = open<GradeGrid>();
    FlexGrid* grid = form->Grid;
    const int row = rowOf(grid, bob);
    goTo(grid, row, GradeGrid::colTag);
    // Another program holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without a change being made, so the
    // window's update fails while this connection holds it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // The expected message has to be scripted before the key press, because the box opens
        // while the press is being handled.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("UpdateDB"));
        press(grid, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Keelbook General error"));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The cell and the count must not run ahead of the database: Bob stays untagged, and the 1 is
    // still Ann's tag.
    EXPECT_EQ(grid->TextMatrix(row, GradeGrid::colTag), QString());
    EXPECT_EQ(form->lblTag->text(), QStringLiteral("1"));
    EXPECT_FALSE(column(bob, QStringLiteral("Tag")).toBool());
}

TEST_F(GradeGridTest, RightClickingAHeaderSortsDescendingThenAscendingAndALeftClickDoesNot)
{
    addMember({{QStringLiteral("Last"), QStringLiteral("Abbot")}, {QStringLiteral("First"), QStringLiteral("Zed")},
        {QStringLiteral("Squadron"), QStringLiteral("418")}, {QStringLiteral("GH_Merit"), 7}});
    storeMode(QStringLiteral("0"));
    auto form = open<GradeGrid>();
    FlexGrid* grid = form->Grid;
    // The rows are in name order here, so 12, Ann's count, is on top. A sort by merit would have
    // put 30 or 3 there.
    clickCell(grid, 0, GradeGrid::colMM, Qt::LeftButton);
    EXPECT_EQ(columnTexts(grid, GradeGrid::colMM).first(), QStringLiteral("12"));

    // The counts sort as numbers. As text, descending order would be 7, 30, 3, 12.
    clickCell(grid, 0, GradeGrid::colMM, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, GradeGrid::colMM),
        (QStringList {QStringLiteral("30"), QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("3")}));
    clickCell(grid, 0, GradeGrid::colMM, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, GradeGrid::colMM),
        (QStringList {QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("30")}));
    // Row 1's member is the current one, and the ids follow their rows.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(gMemID, bob);
    for (int r = 1; r < grid->Rows(); ++r)
        EXPECT_EQ(QString::number(form->State.MemIDs[r]), grid->TextMatrix(r, GradeGrid::colId));

    // By squadron, then by name within it (the flag stays ascending).
    clickCell(grid, 0, GradeGrid::colSquadron, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, GradeGrid::colName),
        (QStringList {QStringLiteral("Carver, Cy"), QStringLiteral("Abbot, Ann"), QStringLiteral("Abbot, Zed"),
            QStringLiteral("Baker, Bob")}));
    // The grade sorts by the text shown: "SN" after "S".
    clickCell(grid, 0, GradeGrid::colGrade, Qt::RightButton);
    EXPECT_EQ(columnTexts(grid, GradeGrid::colGrade),
        (QStringList {QString(), QStringLiteral("AP"), QStringLiteral("S"), QStringLiteral("SN")}));
}

TEST_F(GradeGridTest, TheEmblemShowsOnARightPressAndHidesOnAnotherRowOrAClick)
{
    auto form = open<GradeGrid>();
    FlexGrid* grid = form->Grid;
    goTo(grid, rowOf(grid, ann), GradeGrid::colName);
    EXPECT_FALSE(form->Gpix->isVisible());
    clickCell(grid, rowOf(grid, ann), GradeGrid::colName, Qt::RightButton);
    ASSERT_TRUE(form->Gpix->isVisible());
    EXPECT_EQ(form->Gpix->geometry(), QRect(207, 63, 245, 125));
    // Ann's "FC" leads to emblem 6. Her 12 merits earn the arrow but not the wreath, so the two
    // flags must differ.
    EXPECT_EQ(gEmblemIndex, 6);
    EXPECT_FALSE(form->MeritArrow == form->MeritWreath);
    // The strip lays itself out again once the grown display list has asked.
    QApplication::processEvents();
    QApplication::processEvents();
    kbtest::grabShot(*form, QStringLiteral("grade_grid_emblem"));
    // The emblem is shown over the grid.
    EXPECT_THAT(kbtest::layoutFaults(*form, {form->Gpix}), IsEmpty());

    // Moving to another row hides the emblem, which would otherwise still show Ann's. The button
    // then draws it afresh for the current row: Bob's "AP" gives emblem 3.
    goTo(grid, rowOf(grid, bob), GradeGrid::colName);
    EXPECT_FALSE(form->Gpix->isVisible());
    form->cmdInsig_Click();
    EXPECT_TRUE(form->Gpix->isVisible());
    EXPECT_EQ(gEmblemIndex, 3);
    form->Gpix_Click();
    EXPECT_FALSE(form->Gpix->isVisible());
}

// What FindGrade makes of a member's grade, ED_PRO date and merit count.
struct EmblemCase {
    const char* grade;
    const char* edPro;
    int merits;
    int emblem;
    bool underline;
    bool arrow;
    bool wreath;
};

TEST_F(GradeGridTest, TheEmblemFollowsTheGradeTheProficiencyDateAndTheMeritCount)
{
    // The grade picks emblem 1 to 6, with "SN" and "FC" sharing 6. Spaces around it are ignored,
    // but case counts: "fc" gives 0, as do empty and unknown grades. Merits change the ornament at
    // 5 and 25: 4 gives none, 5 and 24 the arrow, 25 and 40 the wreath. A date of blanks gives no
    // underline. The cases run in one window, so each must also clear what the one before it set.
    const EmblemCase cases[] = {
        {"S", "", 0, 1, false, false, false},
        {" P ", "", 4, 2, false, false, false},
        {"AP", "20010101", 5, 3, true, true, false},
        {"JN", "", 24, 4, false, true, false},
        {"N", "19990312", 25, 5, true, false, true},
        {"SN", "", 40, 6, false, false, true},
        {"FC", "", 12, 6, false, true, false},
        {"fc", "", 0, 0, false, false, false},
        {"", "", 7, 0, false, true, false},
        {"XX", "  ", 0, 0, false, false, false},
    };
    auto form = open<GradeGrid>();
    for (const EmblemCase& c : cases) {
        SCOPED_TRACE(c.grade);
        // FindGrade works from the shared member record, so the cases can be set there without
        // writing to the database.
        gMemOrig.Grade = QString::fromLatin1(c.grade);
        gMemOrig.ED_PRO = QString::fromLatin1(c.edPro);
        gMemOrig.GH_Merit = static_cast<qint16>(c.merits);
        form->FindGrade();
        EXPECT_EQ(gEmblemIndex, c.emblem);
        EXPECT_EQ(gEdProBar, c.underline);
        EXPECT_EQ(form->MeritArrow, c.arrow);
        EXPECT_EQ(form->MeritWreath, c.wreath);
    }
}

TEST_F(GradeGridTest, TheEmblemsStarsAreFilledAndItsOrnamentsDrawnYellowOnBlack)
{
    auto form = open<GradeGrid>();
    // Colours as RGB without alpha.
    const QRgb yellow = 0xFFFF00;
    const QRgb black = 0x000000;
    // Puts the values straight into the shared member record and has the button draw from it, then
    // returns the finished picture. Each call draws anew, so nothing of the emblem before may
    // remain.
    auto paint = [&](const char* grade, const char* edPro, int merits) {
        gMemOrig.Grade = QString::fromLatin1(grade);
        gMemOrig.ED_PRO = QString::fromLatin1(edPro);
        gMemOrig.GH_Merit = static_cast<qint16>(merits);
        form->cmdInsig_Click();
        return form->Gpix->image();
    };
    // Masks off the alpha byte, so that a pixel compares equal to the plain colours above.
    auto at = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };

    // Grade N, proficient, 7 marks: the middle star is filled at its centre
    // and in its points, the underline runs from 10 to 230, the arrow's
    // shaft reaches x 101.
    QImage image = paint("N", "19990312", 7);
    for (const QPoint p : {QPoint(120, 32), QPoint(120, 17), QPoint(105, 27), QPoint(135, 27), QPoint(110, 46),
             QPoint(130, 46), QPoint(12, 56), QPoint(228, 56), QPoint(85, 88)})
        EXPECT_EQ(at(image, p.x(), p.y()), yellow) << p.x() << "," << p.y();
    // Black points next to the yellow ones pin down the shapes: below the middle star's centre,
    // and just beyond both ends of the underline, at x 5 and 235.
    for (const QPoint p : {QPoint(120, 50), QPoint(5, 56), QPoint(235, 56), QPoint(120, 110)})
        EXPECT_EQ(at(image, p.x(), p.y()), black) << p.x() << "," << p.y();

    // 25 marks: the wreath's shorter shaft leaves that point black.
    image = paint("N", "", 25);
    // The second check is on the underline, which must be gone as well, because this call passes
    // no proficiency date.
    EXPECT_EQ(at(image, 85, 88), black);
    EXPECT_EQ(at(image, 12, 56), black);

    // The senior grades' frame is five pixels of yellow around black.
    image = paint("FC", "", 0);
    EXPECT_EQ(at(image, 4, 30), yellow);
    EXPECT_EQ(at(image, 10, 30), black);
    EXPECT_EQ(at(image, 30, 32), yellow);
}

TEST_F(GradeGridTest, TheFindBoxBringsTheNameToTheTopAndAClickEmptiesIt)
{
    // The sailors sort after Carver and give the grid enough rows below to scroll Carver to the
    // top. With three members there would be nothing to scroll.
    addSailors(40);
    auto form = open<GradeGrid>();
    // Lower-case "car" finds "Carver, Cy", so the search ignores case and needs just the start of
    // the name.
    form->txtFind->setText(QStringLiteral("car"));
    EXPECT_EQ(form->Grid->TopRow(), rowOf(form->Grid, cy));
    form->txtFind_Click();
    EXPECT_TRUE(form->txtFind->text().isEmpty());
}

TEST_F(GradeGridTest, AnEmptySelectionIsToldAndClosesTheWindow)
{
    exec(QStringLiteral("DELETE FROM Members"));
    // The message comes up inside open(), during the first activation, so the script must be in
    // place before it. open() still returns the form, by then hidden and with its database closed.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No records in this selection."));
    auto form = open<GradeGrid>();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dbClosed());
}

TEST_F(GradeGridTest, TheCourseCodeButtonAsksBeforeGoingOnline)
{
    kbtest::DialogScript script;
    // Answers No, so the test stays offline. The script names the first line of the message; the
    // full text is compared afterwards.
    script.msgBox(QStringLiteral("Go online to KORV Course Code page."), vbNo);
    auto form = open<GradeGrid>();
    form->cmdCcodes_Click();
    EXPECT_EQ(script.seen().at(0).text,
        QStringLiteral("Go online to KORV Course Code page.\nYou may need to log in using your\n"
                       "KORV Certificate # and PIN"));
}

} // namespace

} // namespace educationtest
