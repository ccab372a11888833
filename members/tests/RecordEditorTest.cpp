// What the two one-record editors, Update Members and Update Affiliates,
// share: their value lists as the keyboard works them.
#include "members/Affiliates.h"
#include "members/BDUfields.h"
#include "core/DBcommon.h"
#include "members/RosterGrid.h"
#include "members/tests/MembersFixture.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <vector>

using namespace kb;
using memberstest::MembersTest;

namespace {

class RecordEditorTest : public MembersTest {
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        gSquadNo = 412;
    }
};

// The rank list opens on the record's rank, or on its first rank when the
// record has none or one the list lacks. Keys that moved the list are a
// choice, even back where it opened, taken by Enter, Tab or by OK with the
// list still open; a list left as it opened chooses nothing.
TEST_F(RecordEditorTest, ARankMovedToByKeyIsChosenEvenWhereTheListOpened)
{
    const long ann = addMember({{"Last", "Avery"}, {"Squadron", "412"}});
    const long fay = addMember({{"Last", "Fay"}, {"OtherMember", "Family"}});
    const auto roster = open<RosterGrid>();
    const struct {
        const char* name;
        long memId;
        int rankRow;
        std::function<std::unique_ptr<RecordEditor>(QComboBox*&)> make;
    } editors[] = {
        {"Update Members", ann, BDUfields::kRankRow,
            [](QComboBox*& ranks) {
                auto form = std::make_unique<BDUfields>();
                ranks = form->Combo4;
                return std::unique_ptr<RecordEditor>(std::move(form));
            }},
        {"Update Affiliates", fay, Affiliates::rowRank,
            [](QComboBox*& ranks) {
                auto form = std::make_unique<Affiliates>();
                ranks = form->Combo4;
                return std::unique_ptr<RecordEditor>(std::move(form));
            }},
    };
    const QString first = QStringLiteral("(first rank)");
    const struct {
        const char* stored;
        std::vector<Qt::Key> keys;
        bool okWithTheListOpen;
        QString expected;
    } cases[] = {
        {"", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, false, first},
        {"Xyz", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Tab}, false, first},
        {"", {Qt::Key_Down, Qt::Key_Up}, true, first},
        {"Lt", {Qt::Key_C}, true, QStringLiteral("Cdr")},
        {"", {Qt::Key_Return}, false, QString()},
        {"Xyz", {}, true, QStringLiteral("Xyz")},
    };
    for (const auto& editor : editors) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(editor.name) + ", stored '" + c.stored + "', " + std::to_string(c.keys.size())
                + " keys" + (c.okWithTheListOpen ? ", OK" : ""));
            exec(QStringLiteral("UPDATE Members SET SquadRank = '%1' WHERE Mem_ID = %2")
                    .arg(QLatin1String(c.stored))
                    .arg(editor.memId));
            gMemID = editor.memId;
            QComboBox* ranks = nullptr;
            const auto form = editor.make(ranks);
            form->show();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            form->Grid->setRow(editor.rankRow);
            QTest::mouseClick(form->Button1[5], Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), ranks);
            const QString expected = c.expected == first ? ranks->itemText(0) : c.expected;
            for (const Qt::Key key : c.keys)
                QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(ranks->isVisible(), c.okWithTheListOpen);
            QTest::mouseClick(form->Button1[6], Qt::LeftButton);
            EXPECT_EQ(column(editor.memId, "SquadRank").toString().trimmed(), expected);
            EXPECT_EQ(form->Grid->TextMatrix(editor.rankRow, 1).trimmed(), expected);
        }
    }
}

} // namespace
