/*
 * Checks which user fields a picker dialog offers and how it hands back the choice, working on a
 * real test database. Fields are added to the file first and the database is opened after that,
 * because the picker has its list and its NoFields flag ready once it is constructed. The choice
 * comes back through the global gFormResult, which is cleared beforehand.
 */
#include "core/DBcommon.h"
#include "testsupport/ui/DialogScript.h"
#include "userfields/ListUserField.h"
#include "userfields/tests/UserFieldsFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using userfieldstest::UserFieldsTest;

namespace {

class ListUserFieldTest : public UserFieldsTest { };

TEST_F(ListUserFieldTest, OffersTheNameAndMailingListFieldsAndHandsBackTheCaption)
{
    // The last argument is the fill option: 2 and 21 qualify, while 12 and a field without one do
    // not.
    addField(QStringLiteral("Badge"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"), 2);
    addField(QStringLiteral("Squadron"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"), 12);
    addField(QStringLiteral("Mail"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"), 21);
    addField(QStringLiteral("Plain"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"));
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gFormResult.clear();
    {
        ListUserField picker;
        QStringList offered;
        for (int i = 0; i < picker.cmbFieldlist->count(); ++i)
            offered << picker.cmbFieldlist->itemText(i);
        offered.sort();
        EXPECT_EQ(offered, QStringList({"Badge", "Mail"}));
        picker.cmbFieldlist->setCurrentIndex(picker.cmbFieldlist->findText(QStringLiteral("Mail")));
        picker.show();
        kbtest::grabShot(picker, QStringLiteral("list-user-field"));
        EXPECT_THAT(kbtest::layoutFaults(picker), IsEmpty());
        // Cancel must leave gFormResult empty, so the caption found after the click on OK in the
        // same picker can have come from OK alone.
        picker.cmdCancel->click();
        EXPECT_TRUE(gFormResult.isEmpty());
        picker.cmdOK->click();
        EXPECT_EQ(gFormResult, QStringLiteral("Mail"));
        EXPECT_FALSE(picker.isVisible());
    }
}

TEST_F(ListUserFieldTest, WithoutAQualifyingFieldItSaysSoAndClosesItself)
{
    addField(QStringLiteral("Plain"), QStringLiteral("TEXT(30)"), QStringLiteral("T30"), 12);
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("No suitable user field available"));
    ListUserField picker;
    EXPECT_TRUE(picker.NoFields);
    picker.show();
    // A close that is queued rather than done inside show() takes effect here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(picker.isVisible());
}

} // namespace
