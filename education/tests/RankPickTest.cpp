/*
 * Runs the rank picker as a modal dialog against the Rank table and checks what it shows, draws
 * and hands back. The global gRankAbr carries the rank both ways: it is set before the picker
 * opens, preselects a cell, and is read again once the picker has closed. The dialog script is set
 * up first, because the picker is worked from inside showModal. Some tests change the Rank table
 * beforehand, to add, rename or remove ranks.
 */
#include "education/tests/EducationFixture.h"

#include "core/MouseWheel.h"
#include "education/RankFigures.h"
#include "education/RankPick.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/ShowModal.h"
#include "testsupport/ui/DialogScript.h"

#include <QLabel>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;

namespace educationtest {

namespace {

// The ground of the flag picture, Pix2, while the insignia picture, pix1, has a black one. inkIn
// counts the dots that differ from the ground it is given, so each picture needs its own.
constexpr QRgb kPaleCyan = 0xC0FFFF;
constexpr QRgb kBlue = 0x000080;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kGrey = 0xC0C0C0;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kBlack = 0x000000;

class RankPickTest : public EducationTest {
protected:
    // A member grid's side of the contract: the member's rank in gRankAbr,
    // the picker shown modally (driven by `drive`), the rank read back.
    QString pick(const QString& callerRank, const std::function<void(RankPick&)>& drive)
    {
        gRankAbr = callerRank;
        kbtest::DialogScript script;
        // The entry must be in place before showModal, which runs it. The class name it asks for
        // is what makes the cast to RankPick valid.
        script.modal(QStringLiteral("kb::RankPick"), [&](QWidget* w) { drive(*static_cast<RankPick*>(w)); });
        RankPick picker;
        showModal(&picker);
        return gRankAbr;
    }
    // Takes the column before the row, the reverse of TextMatrix and doubleClickCell. Tests read
    // the pictures and the label straight afterwards, so the picker has to redraw as part of the
    // cell change itself.
    static void moveTo(RankPick& picker, int col, int row)
    {
        picker.Grid->setCol(col);
        picker.Grid->setRow(row);
    }
};

TEST_F(RankPickTest, TheCallersRankIsPreselectedAndEnterReturnsTheCurrentCell)
{
    // The search goes through National, District and Squadron in turn, each from row 1 down.
    // National fills its ten rows and District seven, so the first empty cell is District row 8. A
    // rank that is not found leaves the search on its last cell, Squadron row 10.
    const struct {
        const char* caller;
        int col;
        int row;
        const char* name;
        const char* returned;
    } cases[] = {
        {" Lt ", RankPick::colSquadron, 5, "Lieutenant", "Lt"},
        {"D/C", RankPick::colDistrict, 1, "District Commander", "D/C"},
        {"NAide", RankPick::colNational, 10, "National Aide", "NAide"},
        // Letter case counts: not found, the search ends on an empty cell.
        {"cdr", RankPick::colSquadron, 10, "", ""},
        {"Zz", RankPick::colSquadron, 10, "", ""},
        // An empty rank is the first empty cell searched.
        {"", RankPick::colDistrict, 8, "", ""},
    };
    for (const auto& c : cases) {
        const QString result = pick(QString::fromLatin1(c.caller), [&](RankPick& picker) {
            EXPECT_EQ(picker.Grid->Col(), c.col) << c.caller;
            EXPECT_EQ(picker.Grid->Row(), c.row) << c.caller;
            EXPECT_EQ(picker.Label1->text(), QString::fromLatin1(c.name)) << c.caller;
            press(picker.Grid, Qt::Key_Return, QStringLiteral("\r"));
        });
        // What comes back is the text of the current cell, not the caller's own: " Lt " returns
        // without its spaces, and the unknown "Zz" returns empty.
        EXPECT_EQ(result, QString::fromLatin1(c.returned)) << c.caller;
    }
}

TEST_F(RankPickTest, TheGridHoldsTenSevenAndSevenRanksWhateverTheTableHoldsBeyond)
{
    // The grid takes 10 + 7 + 7 = 24 ranks in Rank_Order, so a rank with order 25 comes after the
    // last one it has a place for.
    execReference(QStringLiteral("INSERT INTO Rank (Rank_Code, Rank_Abr, Rank_Name, Rank_Order) "
                                 "VALUES ('25', 'Xtra', 'Extra Rank', 25)"));
    pick(QStringLiteral("Mbr"), [](RankPick& picker) {
        kbtest::grabShot(picker, QStringLiteral("rank_pick"));
        EXPECT_THAT(kbtest::layoutFaults(picker), IsEmpty());
        // The Squadron column is current, yet all three columns show.
        EXPECT_EQ(picker.Grid->LeftCol(), 0);
        EXPECT_FALSE(GridNeedsScroll(picker.Grid));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select rank from grid"));
        // A heading row and the ten rows of National, the longest column.
        EXPECT_EQ(picker.Grid->Rows(), 11);
        EXPECT_EQ(picker.Grid->TextMatrix(0, 1), QStringLiteral("District"));
        EXPECT_EQ(picker.Grid->TextMatrix(10, 0), QStringLiteral("NAide"));
        EXPECT_EQ(picker.Grid->TextMatrix(7, 1), QStringLiteral("DAide"));
        EXPECT_EQ(picker.Grid->TextMatrix(7, 2), QStringLiteral("Mbr"));
        // The added rank would come next after Mbr in row 7, so these cells show that it was left
        // out.
        for (int row = 8; row <= 10; ++row)
            EXPECT_TRUE(picker.Grid->TextMatrix(row, 2).isEmpty());
        EXPECT_EQ(picker.Grid->ColWidth(0), 1005);
        // RankNames is indexed by column and then row, the other way round from TextMatrix: this
        // is the full name of the Mbr in TextMatrix(7, 2).
        EXPECT_EQ(picker.RankNames[2][7], QStringLiteral("Member"));
        picker.cmdCancel_Click();
    });
}

TEST_F(RankPickTest, ARankInSeveralColumnsIsPreselectedLeftmostAndTopmost)
{
    // Orders 11 to 17 fill the District column, so 12 and 14 are its rows 2 and 4. Squadron row 1
    // holds Cdr already, which gives three cells to choose from.
    execReference(QStringLiteral("UPDATE Rank SET Rank_Abr = 'Cdr' WHERE Rank_Order IN (12, 14)"));
    pick(QStringLiteral("Cdr"), [](RankPick& picker) {
        EXPECT_EQ(picker.Grid->Col(), RankPick::colDistrict);
        EXPECT_EQ(picker.Grid->Row(), 2);
        picker.cmdOK_Click();
    });
}

TEST_F(RankPickTest, EachWayOutButOKLeavesTheCallersRank)
{
    const std::function<void(RankPick&)> ways[] = {
        [](RankPick& p) { p.cmdCancel->click(); },
        [](RankPick& p) { press(p.Grid, Qt::Key_Escape); },
        [](RankPick& p) { p.close(); },
    };
    for (const auto& way : ways) {
        const QString result = pick(QStringLiteral("Lt"), [&](RankPick& picker) {
            // The current cell is moved from Lt to R/C first. Otherwise confirming and cancelling
            // would both give Lt, and the test could not tell them apart.
            moveTo(picker, RankPick::colNational, 3);
            way(picker);
            EXPECT_FALSE(picker.isVisible());
        });
        EXPECT_EQ(result, QStringLiteral("Lt"));
    }
    const std::function<void(RankPick&)> confirms[] = {
        [](RankPick& p) { p.cmdOK->click(); },
        [](RankPick& p) { press(p.Grid, Qt::Key_Tab); },
        [](RankPick& p) { doubleClickCell(p.Grid, 3, RankPick::colNational); },
    };
    for (const auto& confirm : confirms) {
        const QString result = pick(QStringLiteral("Lt"), [&](RankPick& picker) {
            moveTo(picker, RankPick::colNational, 3);
            confirm(picker);
        });
        EXPECT_EQ(result, QStringLiteral("R/C"));
    }
}

// The handlers are called directly, so the order is fixed: the right press sets RightClick, the
// first double click clears it and leaves gRankAbr alone, and the second takes the current cell,
// Squadron row 1.
TEST_F(RankPickTest, ARightPressMakesTheNextDoubleClickOnlyClearIt)
{
    const QString result = pick(QStringLiteral("Lt"), [](RankPick& picker) {
        picker.Grid_MouseDown(vbRightButton, 0);
        moveTo(picker, RankPick::colSquadron, 1);
        picker.Grid_DblClick();
        EXPECT_FALSE(picker.RightClick);
        EXPECT_EQ(gRankAbr, QStringLiteral("Lt"));
        picker.Grid_DblClick();
    });
    EXPECT_EQ(result, QStringLiteral("Cdr"));
}

TEST_F(RankPickTest, AFailedLoadIsToldAndThePickerIsNotShown)
{
    // Leaves fewer than the 24 ranks the grid is filled from, which makes the load fail.
    execReference(QStringLiteral("DELETE FROM Rank WHERE Rank_Order > 20"));
    gRankAbr = QStringLiteral("Lt");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Rank Pick, form load"));
    script.modal(QStringLiteral("kb::RankPick"), [](QWidget* w) { EXPECT_FALSE(w->isVisible()); });
    RankPick picker;
    showModal(&picker);
    EXPECT_EQ(gRankAbr, QStringLiteral("Lt"));
    EXPECT_FALSE(picker.Loaded);
    // The first dialog seen is the error message, and the caller's rank has come through the
    // failed load unchanged.
    EXPECT_EQ(script.seen().at(0).title, QStringLiteral("Keelbook General error"));
}

TEST_F(RankPickTest, EachCellDrawsItsFlagAndInsignia)
{
    struct Probe {
        int x;
        int y;
        QRgb colour;
    };
    // Flag probes are dots of Pix2 and insignia probes dots of pix1. An empty list means that
    // picture is not checked for the cell.
    const struct {
        int col;
        int row;
        std::vector<Probe> flag;
        std::vector<Probe> insignia;
    } cases[] = {
        // A blue field with a white trident; the staff, its shading and rope.
        {RankPick::colNational, 1, {{82, 57, kBlue}, {54, 24, kWhite}, {5, 40, kWhite}, {6, 40, kGrey}, {12, 30, kGrey}},
            {{19, 18, kYellow}}},
        {RankPick::colNational, 6, {{15, 10, kBlue}, {56, 40, kWhite}, {76, 22, kRed}}, {{19, 18, kWhite}}},
        // A white burgee: white bands bounded by their own outline; the
        // swallowtail's notch stays the picture's colour.
        {RankPick::colNational, 4, {{15, 10, kWhite}, {56, 17, kWhite}, {76, 22, kWhite}, {92, 34, kPaleCyan}}, {}},
        {RankPick::colDistrict, 7, {{15, 10, kRed}, {56, 50, kWhite}, {76, 22, kBlue}}, {}},
        {RankPick::colSquadron, 3, {{54, 30, kBlue}, {30, 30, kWhite}}, {{19, 25, kYellow}}},
        {RankPick::colSquadron, 4, {}, {{19, 25, kRed}}},
    };
    pick(QStringLiteral("Lt"), [&](RankPick& picker) {
        for (const auto& c : cases) {
            moveTo(picker, c.col, c.row);
            const QImage flag = picker.Pix2->image();
            const QImage insignia = picker.pix1->image();
            // The enlarged copies are kept for looking at; the probes below read the pictures at
            // their own size.
            kbtest::keepShot(flag.scaled(flag.size() * 4), QStringLiteral("rank_flag_%1_%2").arg(c.col).arg(c.row));
            kbtest::keepShot(
                insignia.scaled(insignia.size() * 4), QStringLiteral("rank_insignia_%1_%2").arg(c.col).arg(c.row));
            for (const Probe& p : c.flag)
                EXPECT_EQ(dot(flag, p.x, p.y), p.colour) << c.col << "," << c.row << " flag " << p.x << "," << p.y;
            for (const Probe& p : c.insignia)
                EXPECT_EQ(dot(insignia, p.x, p.y), p.colour) << c.col << "," << c.row << " insignia";
        }
        // District and Squadron rows 8 to 10: no flag, no staff, no insignia.
        for (int col : {RankPick::colDistrict, RankPick::colSquadron}) {
            for (int row = 8; row <= 10; ++row) {
                moveTo(picker, col, row);
                EXPECT_EQ(inkIn(picker.Pix2->image(), QRect(0, 0, 105, 79), kPaleCyan), 0) << col << "," << row;
                EXPECT_EQ(inkIn(picker.pix1->image(), QRect(0, 0, 43, 79), kBlack), 0) << col << "," << row;
                EXPECT_TRUE(picker.Label1->text().isEmpty());
            }
        }
        picker.cmdCancel_Click();
    });
}

// The positions of a picture's dots that are not black.
QImage inkMask(const QImage& picture)
{
    // A new QImage has undefined contents, so the loop sets each dot, the black ones included.
    QImage mask(picture.size(), QImage::Format_Mono);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            mask.setPixel(x, y, dot(picture, x, y) != kBlack);
    return mask;
}

TEST_F(RankPickTest, RowsThatShareTheirFiguresDifferOnlyInColour)
{
    const struct {
        int col;
        int first;
        int second;
        QRgb firstColour;
        QRgb secondColour;
    } pairs[] = {
        {RankPick::colNational, 1, 6, kYellow, kWhite},
        {RankPick::colDistrict, 3, 5, kYellow, kRed},
        {RankPick::colSquadron, 3, 5, kYellow, kRed},
    };
    pick(QStringLiteral("Lt"), [&](RankPick& picker) {
        for (const auto& p : pairs) {
            moveTo(picker, p.col, p.first);
            // Kept in a variable of its own, because moving to the second row redraws the same
            // picture box.
            const QImage first = picker.pix1->image();
            moveTo(picker, p.col, p.second);
            const QImage second = picker.pix1->image();
            EXPECT_EQ(inkMask(first), inkMask(second)) << p.col;
            // Two blank pictures would have equal masks too, so there must be some ink.
            EXPECT_GT(inkIn(first, first.rect(), kBlack), 0);
            // All in one colour.
            EXPECT_EQ(inkIn(first, first.rect(), kBlack), countOf(first, p.firstColour)) << p.col;
            EXPECT_EQ(inkIn(second, second.rect(), kBlack), countOf(second, p.secondColour)) << p.col;
        }
        // The widest insignia, National row 1, stays within x 3 to 36.
        moveTo(picker, RankPick::colNational, 1);
        const QImage widest = picker.pix1->image();
        // Covers x 0 to 2, and the next rectangle x 37 to 42, which together are the columns
        // outside 3 to 36 in a picture 43 wide.
        EXPECT_EQ(inkIn(widest, QRect(0, 0, 3, 79), kBlack), 0);
        EXPECT_EQ(inkIn(widest, QRect(37, 0, 6, 79), kBlack), 0);
        picker.cmdCancel_Click();
    });
}

} // namespace

} // namespace educationtest
