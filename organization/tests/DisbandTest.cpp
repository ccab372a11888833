// Marking the district's squadrons disbanded in the reference database.
#include "core/DBcommon.h"
#include "organization/Disband.h"
#include "organization/tests/OrgFixture.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QPushButton>
#include <gmock/gmock.h>

namespace {

using ::testing::IsEmpty;
using namespace kb;

// Checks the Disband form against AllSquadrons in the reference database, which the tests reach
// through the global gRefDB. The form fills its grid when it is built, Enter changes marks in the
// grid alone, and cmdClose_Click writes them all back. Database values must therefore be prepared
// before the form is built and read after it is closed.
class DisbandTest : public orgtest::OrgTest {
protected:
    // Gives "number|mark" for each squadron in number order, with Null spelled out so that it can
    // be told from 0.
    QStringList disbanded(long district)
    {
        const jet::RecordsetPtr rs = gRefDB->OpenRecordset(
            QStringLiteral("SELECT Squad_No, Squad_Disbanded FROM AllSquadrons WHERE Squad_District = %1 ORDER BY Squad_No")
                .arg(district),
            jet::dbOpenSnapshot);
        QStringList marks;
        for (; !rs->EOF_(); rs->MoveNext())
            marks << FieldText(rs, QStringLiteral("Squad_No")) + u'|'
                    + (rs->Fields(QStringLiteral("Squad_Disbanded")).Value().isNull()
                            ? QStringLiteral("null")
                            : QString::number(rs->Fields(QStringLiteral("Squad_Disbanded")).Value().toBool()));
        rs->Close();
        return marks;
    }

    // Makes the cell in the mark column current and sends it Enter, character 13. Row 0 holds the
    // headings, so squadrons start at row 1.
    void toggle(Disband& form, int row)
    {
        form.Grid1->setRow(row);
        form.Grid1->setCol(3);
        int enter = 13;
        form.Grid1_KeyPress(enter);
    }
};

TEST_F(DisbandTest, ListsTheDistrictsSquadronsByNameAndWritesEveryMarkOnClose)
{
    useDistrict();
    // The two updates give the grid a Null and a TRUE to load beside the plain FALSE marks.
    gRefDB->Execute(QStringLiteral("UPDATE AllSquadrons SET Squad_Disbanded = NULL WHERE Squad_No = 443"));
    gRefDB->Execute(QStringLiteral("UPDATE AllSquadrons SET Squad_Disbanded = TRUE WHERE Squad_No = 436"));
    Disband form;
    QStringList names;
    for (int r = 1; r < form.Grid1->Rows(); ++r)
        names << form.Grid1->TextMatrix(r, 0) + u'|' + form.Grid1->TextMatrix(r, 3);
    // Null and FALSE both show as an empty cell; TRUE shows as Yes. The rows stand in name order,
    // which fixes the row numbers used below.
    EXPECT_EQ(names, (QStringList {QStringLiteral("Gullwing Sound|"), QStringLiteral("Ketterwick|"),
                         QStringLiteral("Marrow Cove|"), QStringLiteral("Osprey Reach|Yes"), QStringLiteral("Pelling Bay|"),
                         QStringLiteral("Tern Harbor|")}));
    // Columns 0 to 2 are fixed, which leaves column 3, the mark, as the first that can be changed.
    EXPECT_EQ(form.Grid1->FixedCols(), 3);
    form.show();
    QApplication::processEvents();
    kbtest::grabShot(form, QStringLiteral("Disband"));
    EXPECT_THAT(kbtest::layoutFaults(form), IsEmpty());
    // The right edges may differ by 2 pixels. With a grid from 10 to 410 and a button 80 wide, the
    // button has to start at 328 or further right.
    EXPECT_GE(form.cmdClose->x(), form.Grid1->x() + form.Grid1->width() - form.cmdClose->width() - 2)
        << "Close stands under the last column";

    // An empty cell becomes Yes and the second Enter empties it again, so this squadron ends as it
    // began.
    toggle(form, 6); // Tern Harbor
    toggle(form, 6);
    EXPECT_EQ(form.Grid1->TextMatrix(6, 3), QString());
    toggle(form, 3); // Marrow Cove
    // Text that is neither empty nor Yes is planted to show that Enter writes Yes only into an
    // empty cell.
    form.Grid1->setTextMatrix(5, 3, QStringLiteral("yes?"));
    toggle(form, 5);
    EXPECT_EQ(form.Grid1->TextMatrix(5, 3), QString()) << "any other text empties the cell";
    form.cmdClose_Click();
    EXPECT_FALSE(form.isVisible());
    // 425 was marked here, 436 was marked before and is kept, and 443 goes from Null to 0 although
    // nobody touched its row.
    EXPECT_EQ(disbanded(4), (QStringList {QStringLiteral("412|0"), QStringLiteral("418|0"), QStringLiteral("425|1"),
                                QStringLiteral("431|0"), QStringLiteral("436|1"), QStringLiteral("443|0")}))
        << "a Null mark is written as not disbanded";
}

TEST_F(DisbandTest, ADistrictWithoutSquadronsShowsAnEmptyGrid)
{
    useDistrict();
    // Set after useDistrict, so that the district number it chose is replaced. No squadron of the
    // reference data belongs to 99, which leaves the heading row alone.
    gDistrict = 99;
    Disband form;
    EXPECT_EQ(form.Grid1->Rows(), 1);
    form.cmdClose_Click();
    // Closing an empty grid has to work and must leave the six squadrons of district 4 in place.
    EXPECT_EQ(disbanded(4).size(), 6);
}

} // namespace
