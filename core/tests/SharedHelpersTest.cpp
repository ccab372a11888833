#include "core/SharedHelpers.h"
#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/tests/CoreDbFixture.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QPrinterInfo>
#include <QWidget>

using namespace kb;
using coretest::BoxRecorder;
using coretest::CoreDbTest;

TEST(GeneralError, ShowsTheCaughtErrorAndTheContext)
{
    BoxRecorder boxes;
    try {
        throw Error(3022, QStringLiteral("Duplicate key."));
    } catch (const Error&) {
        GeneralError(QStringLiteral("UserField, cannot make new field."));
    }
    try {
        throw Error(482, QStringLiteral("Printer error"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("not shown"));
    }
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Keelbook General error"));
    EXPECT_EQ(
        boxes.boxes()[0].text, QStringLiteral("3022: Duplicate key.\nUserField, cannot make new field."));
    EXPECT_EQ(boxes.boxes()[0].flags & vbExclamation, vbExclamation);
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("PrintRoster Load error"));
    EXPECT_EQ(boxes.boxes()[1].text,
        QStringLiteral("482: Cannot find Windows default printer.\n"
                       "PrintRoster must have this to define its operating parameters."));
}

TEST(SetDBCaption, NamesTheKindAndTheFile)
{
    coretest::resetCoreState();
    QWidget form;
    gDataFolder = QStringLiteral("/home/u/Documents/Keelbookv3/");
    gPrimaryDBPath = gDataFolder + QStringLiteral("DB012.mdb");
    gCurDBPath = gDataFolder + QStringLiteral("A122524012.mdb");
    gUnitName = QStringLiteral("District");
    gDistrict = 12;
    SetDBCaption(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KORV DISTRICT 12 Backup database, A122524012.mdb"));
    gDistrictDirectory = true;
    gCurDBPath = gPrimaryDBPath;
    SetDBCaption(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KORV DISTRICT 12 Primary directory database, DB012.mdb"));
    gUnitName = QStringLiteral("Severn River");
    SetDBCaption(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KORV Severn River Primary database, DB012.mdb"));
    gUnitName = QStringLiteral("MM Only");
    SetDBCaption(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KORV National Merit Marks Database, DB012.mdb"));
    coretest::resetCoreState();
}

TEST_F(CoreDbTest, MakeBackupNameTakesTheFirstFreeLetter)
{
    Clock::setFixed(QDateTime(QDate(2024, 12, 25), QTime(10, 0)));
    gUnitKind = QStringLiteral("QZX");
    for (const char* taken : {"A122524QZX.mdb", "b122524qzx.MDB", "C122524QZX.mdb"}) {
        QFile f(dataFolder() + QString::fromLatin1(taken));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(MakeBackupName(QString()), QStringLiteral("D122524QZX.mdb"));
    EXPECT_EQ(MakeBackupName(QStringLiteral("ABC")), QStringLiteral("A122524ABC.mdb"));
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        QFile f(dataFolder() + QChar::fromLatin1(letter) + QStringLiteral("122524QZX.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    BoxRecorder boxes;
    EXPECT_EQ(MakeBackupName(QString()), QString());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Too many backup files with today's date."));
}

TEST(CheckAuthorization, NeedsASevenCharacterIdAndAFourCharacterPassword)
{
    struct Case {
        const char* id;
        const char* pw;
        bool ok;
    };
    const Case cases[] = {{"B12345  ", "SECRET  ", false}, {"B123456 ", "ABC     ", false},
        {"B123456 ", "ABCD    ", true}, {" B123456", "  ABCD  ", true}};
    for (const Case& c : cases) {
        gUserID = QString::fromLatin1(c.id);
        gUserPW = QString::fromLatin1(c.pw);
        BoxRecorder boxes;
        EXPECT_EQ(CheckAuthorization(QStringLiteral("U")), c.ok) << c.id;
        EXPECT_EQ(boxes.boxes().empty(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(
                boxes.boxes()[0].text.endsWith(QStringLiteral("Make sure you check the updater checkbox.")));
        }
    }
    gUserID = QStringLiteral("B1");
    BoxRecorder boxes;
    EXPECT_FALSE(CheckAuthorization(QStringLiteral("D")));
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Before you can download from HQ")));
    gUserID = gUserPW = QString(8, u' ');
}

TEST(FixPassword, UpperCaseWithLettersForOneAndZero)
{
    QString pw = QStringLiteral("abc1d0-92");
    FixPassword(pw);
    EXPECT_EQ(pw, QStringLiteral("ABCIDO-92"));
}

TEST(EnableControls, TouchesTheFrameAndItsOwnControlsOnly)
{
    QWidget form;
    auto* frame = new QWidget(&form);
    auto* inFrame = new QWidget(frame);
    auto* nested = new QWidget(new QWidget(frame));
    auto* elsewhere = new QWidget(&form);
    EnableControls(&form, frame, false);
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_TRUE(inFrame->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_FALSE(nested->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(elsewhere->isEnabled());
    EnableControls(&form, frame, true);
    EXPECT_TRUE(inFrame->isEnabled());
}

TEST(SizeComboList, ListReachesNearTheFormsBottom)
{
    for (int formHeight : {300, 600}) {
        QWidget form;
        form.resize(400, formHeight);
        QWidget frame(&form);
        frame.setGeometry(10, 20, 300, 200);
        QComboBox combo(&frame);
        combo.move(10, 50);
        for (int i = 0; i < 200; ++i)
            combo.addItem(QString::number(i));
        SizeComboList(&frame, &form, &combo);
        const int row = combo.view()->sizeHintForRow(0);
        const int below = formHeight - 70 - 5;
        EXPECT_LE(combo.maxVisibleItems() * row, below) << formHeight;
        EXPECT_GT((combo.maxVisibleItems() + 1) * row, below) << formHeight;
    }
}

TEST(PrinterOffsetInches, WithoutADefaultPrinterTheCallerGetsThePrinterError)
{
    double left = -1;
    double top = -1;
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        PrinterOffsetInches(left, top);
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        return;
    }
    try {
        PrinterOffsetInches(left, top);
        FAIL() << "no error without a printer";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 482);
    }
}
