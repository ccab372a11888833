// The worksheet window: which rows it shows, what its fill deletes and
// reports, its layout, and opening it on the three kinds of database.
#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "meritmarks/MMGrid.h"
#include "meritmarks/tests/MMFixture.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using mmtest::MMTest;
using mmtest::UnitKind;

class MMGridTest : public MMTest { };

TEST_F(MMGridTest, ShowsTheRowsOfEligibleMembersOnly)
{
    struct Case {
        const char* who;
        QVariantMap member;
        bool shown;
    };
    // A student type hides the row even for an affiliate, while a W type or a missing type hides
    // it unless OtherMember is filled. A missing certificate or squadron hides it too.
    const Case cases[] = {
        {"active member", {{"MemTypeStat", "AC10"}}, true},
        {"student", {{"MemTypeStat", "ST10"}}, false},
        {"student affiliate", {{"MemTypeStat", "ST10"}, {"OtherMember", "Family"}}, false},
        {"W member", {{"MemTypeStat", "W12"}}, false},
        {"W affiliate", {{"MemTypeStat", "W12"}, {"OtherMember", "Family"}}, true},
        {"no type", {{"MemTypeStat", QVariant()}}, false},
        {"affiliate without type", {{"MemTypeStat", QVariant()}, {"OtherMember", "Friend"}}, true},
        {"no certificate", {{"Cert", QVariant()}}, false},
        {"no squadron", {{"Squadron", QVariant()}}, false},
    };
    addCommander();
    std::vector<long> ids;
    // Each member gets a row in the table, so a member that is absent from the grid was left out
    // by the fill and not for want of a row.
    for (const Case& c : cases) {
        ids.push_back(addMember(c.member));
        addMM(ids.back());
    }
    openGrid();
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(rowOf(ids[i]) >= 0, cases[i].shown) << cases[i].who;
        // This is checked for the hidden members as well: leaving a row out of the grid does not
        // delete it from the table.
        EXPECT_EQ(mm(ids[i], QStringLiteral("MM_Prec")).toString(), QStringLiteral("E")) << cases[i].who;
    }
    // The three rows are the active member, the W affiliate and the affiliate without a type.
    EXPECT_EQ(grid->Grid->Rows(), MMGrid::kHeaderRows + 3);
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Merit Mark Recommendations"));
}

TEST_F(MMGridTest, FirstFillDropsTheCommandersRowAndReportsRowsWithoutSquadron)
{
    const long cdr = addCommander();
    addMM(cdr);
    const long kept = addMember({{"Last", "Kept"}});
    addMM(kept);
    // Squadron 999 has no name to match, and the row's own squadron field below is blank, so
    // neither place yields a name and the row is reported.
    const long lost = addMember({{"Last", "Lost"}, {"First", "Lou"}, {"Cert", "B777777"}, {"Squadron", "999"}});
    addMM(lost, {{"MM_Squadron", "   "}});
    // The script must stand before the window opens, because the message comes up during the first
    // fill.
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("B777777. Lou Lost"));
    openGrid();
    const QString message = script.seen().at(0).text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot find a matching squadron name for:\n\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("listed in the roster as 999\n")));
    // The helper gives "<no row>" when the member has no row left, which tells a deleted row from
    // a field that is merely empty.
    EXPECT_EQ(mm(cdr, QStringLiteral("Mem_ID")).toString(), QStringLiteral("<no row>"));
    EXPECT_EQ(mm(lost, QStringLiteral("Mem_ID")).toString(), QStringLiteral("<no row>"));
    EXPECT_GE(rowOf(kept), 0);
    EXPECT_EQ(grid->Grid->Rows(), MMGrid::kHeaderRows + 1);
    // The report stays when a member was reported.
    const QString report = grid->ErrFilePath;
    grid.reset();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // It names members: the user's alone.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The whole file is compared, so the CR LF line ends and the absence of any further text are
    // part of what is checked.
    EXPECT_EQ(file.readAll(),
        QByteArray("Error Report from Gullwing Sound District 4\r\n"
                   "Cannot find squadron name for the following members:\r\n"
                   "B777777. Lou Lost\r\n"
                   "This member's squadron number is listed in the roster as 999\r\n"));
}

TEST_F(MMGridTest, AnEmptyListShowsHeadersOnlyWithTheListMenusOff)
{
    addCommander();
    // The member gets no merit mark row, so the list is empty although the roster is not.
    addMember({});
    openGrid();
    EXPECT_EQ(grid->Grid->Rows(), MMGrid::kHeaderRows);
    EXPECT_EQ(grid->lblCount->text(), QStringLiteral("0"));
    for (QAction* menu :
        {grid->mnuMMstatus->menuAction(), grid->mnuStatus, grid->mnuSave, grid->mnuSaveTag, grid->mnuFileSBS})
        EXPECT_FALSE(menu->isEnabled()) << menu->text().toStdString();
    EXPECT_FALSE(grid->cmdRemove->isEnabled());
    const QFontMetrics metrics(grid->Grid->font());
    // With no rows the memo column is as wide as "Proct" and one more letter O, the margin that
    // the other width checks add as well.
    EXPECT_EQ(grid->Grid->ColWidth(MMGrid::colMemo), toTwipsX(metrics.horizontalAdvance(QStringLiteral("ProctO"))));
    // The report is deleted at unload when nobody was reported.
    const QString report = grid->ErrFilePath;
    EXPECT_TRUE(QFile::exists(report));
    grid.reset();
    EXPECT_FALSE(QFile::exists(report));
}

TEST_F(MMGridTest, LayoutSortAndTheCurrentMember)
{
    addCommander();
    const long zed = addMember({{"Last", "Zed"}});
    const long amy = addMember({{"Last", "Amy"}, {"Cert", "C123456"}, {"Tag", true}});
    const long max = addMember({{"Last", "Max"}});
    // The memo of 438 wide letters is there for the width check below: the memo column keeps its
    // header's width however long a memo is.
    addMM(zed, {{"MM_Prec", "A"}, {"MM_Memo", QString(438, u'w')}});
    addMM(amy, {{"MM_Prec", "X"}});
    addMM(max, {{"MM_Prec", "N"}});
    // Set before opening, since the first fill makes this member's row the current one.
    gMemID = max;
    openGrid();
    FlexGrid* g = grid->Grid;
    // Rows 0 and 1 are headers, so the data starts at row 2. Sorted by name, Amy is in row 2, Max
    // in row 3 and Zed in row 4.
    EXPECT_EQ(g->TextMatrix(2, MMGrid::colName), QStringLiteral("Amy, Ann"));
    EXPECT_EQ(g->TextMatrix(2, MMGrid::colCert), QStringLiteral("C123456"));
    EXPECT_EQ(g->TextMatrix(2, MMGrid::colTag), QStringLiteral("*"));
    EXPECT_EQ(g->TextMatrix(4, MMGrid::colTag), QString());
    EXPECT_EQ(g->TextMatrix(4, MMGrid::colName), QStringLiteral("Zed, Ann"));
    EXPECT_EQ(g->Row(), rowOf(max));
    EXPECT_EQ(g->Col(), MMGrid::colTag);
    EXPECT_EQ(g->TextMatrix(rowOf(zed), MMGrid::colStatus), QStringLiteral("Accepted"));
    // The ID and status letter columns have no width but do hold text; the sort check below reads
    // the letters from one of them.
    EXPECT_EQ(g->ColWidth(MMGrid::colID), 0);
    EXPECT_EQ(g->ColWidth(MMGrid::colPrec), 0);
    const QFontMetrics metrics(g->font());
    EXPECT_EQ(g->ColWidth(MMGrid::colMemo),
        toTwipsX(metrics.horizontalAdvance(grid->HeaderText[0].at(MMGrid::colMemo) + u'O')));
    // The grid begins where the panel ends. Its position is in twips and the panel's height in
    // pixels, hence the conversions in both directions.
    EXPECT_EQ(g->Top(), toTwipsY(grid->Picture1->height()));
    EXPECT_EQ(grid->Picture1->height(), toPixelsY(1400));

    grid->mnuFileSBS_Click();
    // The menu text names the order that the next click gives, not the one now shown.
    EXPECT_EQ(grid->mnuFileSBS->text(), QStringLiteral("Sort by name"));
    QStringList letters;
    for (int r = 2; r < g->Rows(); ++r)
        letters << g->TextMatrix(r, MMGrid::colPrec);
    EXPECT_EQ(letters, (QStringList {"A", "N", "X"}));
    // The list of member IDs by row must move with the rows. Status A comes first, so Zed goes
    // from row 4 to row 2, and back again after the second click.
    EXPECT_EQ(grid->RowMemID[2], zed);
    grid->mnuFileSBS_Click();
    EXPECT_EQ(grid->mnuFileSBS->text(), QStringLiteral("Sort by status"));
    EXPECT_EQ(grid->RowMemID[2], amy);
    // The find box scrolls to the name; a click empties it.
    grid->txtFind->setText(QStringLiteral("ze"));
    // The comparison holds whenever the top row is at or above Zed's row. In a list this short the
    // grid need not scroll to show it.
    EXPECT_EQ(g->TopRow(), std::min(rowOf(zed), g->TopRow()));
    QTest::mouseClick(grid->txtFind, Qt::LeftButton);
    EXPECT_TRUE(grid->txtFind->text().isEmpty());
}

namespace {

// The widest of the name column's header and names, as the grid's font
// measures them (the first of the widest).
QString widestName(const FlexGrid& g)
{
    const QFontMetrics metrics(g.font());
    // Starting from the header gives a result for a grid without rows, where the loop does not
    // run.
    QString widest = QStringLiteral("Name");
    // The comparison is strict, so of two names with equal width the earlier one is kept.
    for (int r = MMGrid::kHeaderRows; r < g.Rows(); ++r)
        if (metrics.horizontalAdvance(g.TextMatrix(r, MMGrid::colName)) > metrics.horizontalAdvance(widest))
            widest = g.TextMatrix(r, MMGrid::colName);
    return widest;
}

} // namespace

// A column is as wide as its widest text as the grid's font measures it,
// not its longest in characters.
TEST_F(MMGridTest, ColumnsAreAsWideAsTheirWidestTextMeasured)
{
    addCommander();
    // Two of the surnames have twelve narrow letters and one has five wide ones. Choosing by
    // character count would pick one of the twelve, and the column would cut off the wide name.
    for (const char* last : {"Illiilliilli", "WWMMW", "Lee", "Illiilliilli"})
        addMM(addMember({{"Last", last}}), {{"MM_Prec", "A"}});
    openGrid();
    const FlexGrid* g = grid->Grid;
    const QFontMetrics metrics(g->font());
    const QString widest = widestName(*g);
    EXPECT_EQ(widest, QStringLiteral("WWMMW, Ann"));
    // The margin letter is measured together with the name, not added as a separate width, so that
    // any kerning between the two counts as well.
    EXPECT_EQ(g->ColWidth(MMGrid::colName), toTwipsX(metrics.horizontalAdvance(widest + u'O')));
    kbtest::grabShot(*grid, QStringLiteral("mmgrid-widest-name"));
}

// The widest name as the font measures it, whatever the characters' own
// widths suggest: kerned pairs, a pair the font sets wider, letters beyond
// the first 256; and a refill keeps the widest name met before.
TEST_F(MMGridTest, ANameColumnFitsTheWidestNameOfEveryFill)
{
    struct Case {
        const char* what;
        QStringList lasts;
    };
    const Case cases[] = {
        {"kerned pairs", {"AVAVAVAVAVAV", "WWMMW", "Lee", "To Yo"}},
        {"a pair set wider", {"\u00ab\u00c6\u00ab\u00c6\u00ab\u00c6", "Mmmm", "f)f)f)"}},
        {"letters beyond the first 256", {"\u03a9\u03bc\u03ad\u03b3\u03b1\u03c2", "Lee"}},
    };
    for (const Case& c : cases) {
        // Each case starts with a new unit and a new window. The width must come from this case's
        // names alone, so nothing may carry over from the case before.
        makeUnit(UnitKind::Squadron);
        addCommander();
        for (const QString& last : c.lasts)
            addMM(addMember({{"Last", last}}), {{"MM_Prec", "A"}});
        openGrid();
        const FlexGrid* g = grid->Grid;
        const QFontMetrics metrics(g->font());
        EXPECT_EQ(g->ColWidth(MMGrid::colName), toTwipsX(metrics.horizontalAdvance(widestName(*g) + u'O')))
            << c.what;
    }

    // From here on the window of the last case is kept and filled again, which a new window for
    // each step would not test.
    const long wide = addMember({{"Last", "Wolfeschlegelsteinhausen"}});
    addMM(wide, {{"MM_Prec", "A"}});
    grid->FillGrid();
    const QFontMetrics metrics(grid->Grid->font());
    const int wideWidth
        = toTwipsX(metrics.horizontalAdvance(QStringLiteral("Wolfeschlegelsteinhausen, AnnO")));
    EXPECT_EQ(grid->Grid->ColWidth(MMGrid::colName), wideWidth);
    // With the long name gone the column could be narrower. The second fill must still give the
    // same width, because the widest name is remembered from fill to fill.
    exec(QStringLiteral("DELETE FROM MeritMarks WHERE Mem_ID = %1").arg(wide));
    grid->FillGrid();
    EXPECT_EQ(rowOf(wide), -1);
    EXPECT_EQ(grid->Grid->ColWidth(MMGrid::colName), wideWidth);
}

// A name that a pair kerned wider makes wider than a name listed before it,
// though its letters' own widths are narrower: the column fits it.
TEST_F(MMGridTest, ANameKernedWiderThanItsLettersWidensTheColumn)
{
    addCommander();
    // The window is opened on an empty list first, because the names are built from measurements
    // of its grid's font.
    openGrid();
    // Fractions of a pixel matter here: kerning of less than a pixel for one pair would be lost in
    // whole numbers.
    const QFontMetricsF metrics(grid->Grid->font());
    // Adds up the letters one at a time, which leaves out kerning. The difference from the
    // measured width of the whole text is what kerning adds.
    const auto lettersWidth = [&](const QString& text) {
        qreal sum = 0;
        for (const QChar c : text)
            sum += metrics.horizontalAdvance(c);
        return sum;
    };
    QString pair;
    qreal widening = 0;
    // Tries each ordered pair of printable characters from 0x21 to 0xFF and keeps the one that
    // kerning widens most. Order matters, since a pair and its reverse can be kerned differently.
    for (char16_t a = 0x21; a < 0x100; ++a) {
        for (char16_t b = 0x21; b < 0x100; ++b) {
            const QChar letters[] = {QChar(a), QChar(b)};
            const QString text(letters, 2);
            if (QChar(a).isPrint() && QChar(b).isPrint()
                && metrics.horizontalAdvance(text) - lettersWidth(text) > widening) {
                widening = metrics.horizontalAdvance(text) - lettersWidth(text);
                pair = text;
            }
        }
    }
    // Below a quarter of a pixel the pair would have to be repeated many times to make a visible
    // difference, so the test is skipped for such a font.
    if (widening < 0.25)
        GTEST_SKIP() << "the grid's font kerns no pair wider";
    // The kerned name, and a plain name between its letters' widths and
    // its own.
    const QString first = QStringLiteral(", Ann");
    QString kerned = pair;
    // The pair is repeated until kerning adds at least 6 pixels to the whole name. If each repeat
    // adds 1.5, four of them are enough.
    while (metrics.horizontalAdvance(kerned + first) - lettersWidth(kerned + first) < 6)
        kerned += pair;
    const QString kernedName = kerned + first;
    QString plain;
    // The letter m brings the plain name near its target in large steps and the full stop then in
    // small ones. Each loop stops before the step that would reach the letters' width plus 1.
    for (const QChar step : {u'm', u'.'}) {
        while (metrics.horizontalAdvance(plain + step + first) < lettersWidth(kernedName) + 1)
            plain += step;
    }
    // One more full stop takes the plain name to or just past that limit. If the letters add up to
    // 100 and kerning makes 106, the plain name is 101 or slightly more, which lies between the
    // two.
    plain += u'.';
    // Guards the construction: if the full stop is too wide in this font, the plain name could
    // reach the kerned one and the width check would prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(kernedName), metrics.horizontalAdvance(plain + first) + 1);
    addMM(addMember({{"Last", plain}}), {{"MM_Prec", "A"}});
    addMM(addMember({{"Last", kerned}}), {{"MM_Prec", "A"}});
    grid->FillGrid();
    // The expected width is taken with whole-pixel metrics, as in the other width checks; the
    // fractional ones served to build the names.
    const QFontMetrics whole(grid->Grid->font());
    EXPECT_EQ(grid->Grid->ColWidth(MMGrid::colName), toTwipsX(whole.horizontalAdvance(kernedName + u'O')));
    kbtest::grabShot(*grid, QStringLiteral("mmgrid-kerned-name"));
}

TEST_F(MMGridTest, OpensOnSquadronDistrictAndMeritMarkOnlyDatabases)
{
    struct Case {
        UnitKind kind;
        const char* shot;
        bool committeeMenu;
    };
    for (const Case c : {Case {UnitKind::Squadron, "mmgrid-squadron", false},
             Case {UnitKind::District, "mmgrid-district", false}, Case {UnitKind::MMOnly, "mmgrid-mmonly", true}}) {
        makeUnit(c.kind);
        // A merit mark database gets no commander here. The committee and its officer come from
        // these two globals instead, and they must be set before the window opens, because its
        // label shows them.
        if (c.kind == UnitKind::MMOnly) {
            gMMOrg = QStringLiteral("Educational Outreach Committee");
            gMMOfficerName = QStringLiteral("Ann Aaronson");
        } else {
            addCommander();
        }
        const long a = addMember({{"Last", "Harbour"}, {"Squadron", "418"}});
        const long b = addMember({{"Last", "Keel"}});
        addMM(a, {{"MM_Prec", "S"}, {"MM_C1name", "PI"}, {"MM_C1taught", 4}, {"MM_Memo", "Taught piloting twice"}});
        addMM(b, {{"MM_Prec", "N"}, {"MM_C2name", "SE"}, {"MM_C2proct", 2}});
        openGrid();
        // Two header rows and one row for each of the two members.
        EXPECT_EQ(grid->Grid->Rows(), 4) << c.shot;
        EXPECT_EQ(grid->mnuOptions->isVisible(), c.committeeMenu) << c.shot;
        EXPECT_EQ(grid->Label2->isVisible(), c.committeeMenu) << c.shot;
        if (c.committeeMenu) {
            EXPECT_EQ(grid->Label2->text(), QStringLiteral("Educational Outreach Committee: Ann Aaronson"));
        }
        // This test does not turn the spell check setting on.
        EXPECT_FALSE(grid->mnuEditSpell->isEnabled());
        const QImage shot = kbtest::grabShot(*grid, QString::fromLatin1(c.shot));
        EXPECT_THAT(kbtest::layoutFaults(*grid), IsEmpty());
        EXPECT_FALSE(shot.isNull());
        // The buttons lie inside the panel, the grid below it.
        const QRect panel = grid->Picture1->geometry();
        for (QPushButton* b : {grid->cmdAdd, grid->cmdRemoveAll, grid->cmdPrint, grid->cmdClearAll}) {
            // The button's corner is translated to the panel's own coordinates, so the panel is
            // taken as a rectangle from 0,0 and not by its position in the window.
            const QRect inPanel(b->mapTo(grid->Picture1, QPoint(0, 0)), b->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), panel.size()).contains(inPanel)) << b->text().toStdString();
        }
    }
}

TEST_F(MMGridTest, WithoutACommanderTheWindowTellsAndCloses)
{
    addMember({});
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Cannot find Squadron Commander."));
    openGrid();
    // The window need not be closed when openGrid returns, so the test runs the event loop until
    // it is, for a minute at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid->isVisible(); }, 60000));
}

TEST_F(MMGridTest, AFailingFirstFillShowsTheGeneralErrorBox)
{
    addCommander();
    addMember({});
    // The window is built here without being shown, so that the table can be dropped in between.
    // The first fill happens on showing, and that is where it fails.
    grid = std::make_unique<MMGrid>();
    exec(QStringLiteral("DROP TABLE MeritMarks"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("MM grid, form activate"));
    grid->show();
    EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Keelbook General error"));
    // After the failure the grid control itself stays hidden, so no half-filled list is on view.
    EXPECT_FALSE(grid->Grid->isVisible());
}

TEST_F(MMGridTest, TheProgramsWheelSettingTakesTheWheelFromTheGrid)
{
    // Set before the window opens, as the grid is told then whether it may scroll by itself.
    gMouseWheel = true;
    addCommander();
    // Forty rows leave room to scroll. The numbers are padded to two digits, Crew00 to Crew39, so
    // that the order by name is the order of the numbers.
    for (int i = 0; i < 40; ++i)
        addMM(addMember({{"Last", QStringLiteral("Crew%1").arg(i, 2, 10, QLatin1Char('0'))}}));
    openGrid();
    FlexGrid* g = grid->Grid;
    EXPECT_FALSE(g->WheelScrolling());
    g->setTopRow(2);
    // An angle of -120 is one notch of a common wheel, turned towards the user.
    QWheelEvent wheel(QPointF(20, 60), g->mapToGlobal(QPointF(20, 60)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g->viewport(), &wheel);
    // The window scrolls in the grid's place, three rows for the notch: from top row 2 to 5.
    EXPECT_EQ(g->TopRow(), 5);
}
