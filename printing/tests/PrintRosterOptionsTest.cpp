// The roster printer's option controls: editing row definitions, the
// page-options reset, date menu, font, name formats, positions, columns and
// paper.
#include "printing/tests/PrintRosterFixture.h"

#include "core/ProgramPaths.h"
#include "platform/print/PrintSurface.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DropDownCombo.h"
#include "testsupport/ui/DialogScript.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

using namespace kb;
using namespace printtest;

// Items are added at the end of the chosen line and undone from its end. The row strings are
// checked exactly, because they are also what a layout stores.
TEST_F(PrintRosterTest, AddAndUndoEditTheCurrentKindsRow)
{
    addNumbered(3);
    kbtest::DialogScript script;
    auto form = open();
    // Empties the rows the window starts with, so the strings below hold only what this test adds.
    form->cmdClearall_Click();
    form->optLine[2]->setChecked(true);
    form->optContent[4]->setChecked(true);
    form->txtItem->setText(QStringLiteral("Tel."));
    form->cmdAdd_Click();
    form->optContent[0]->setChecked(true);
    form->Combo2->setCurrentIndex(1);
    form->cmdAdd_Click();
    // Literal text is stored with ~! in front, and a name as the index chosen in Combo2, here "1".
    // Row 1 stays empty because the line selected was 2.
    EXPECT_EQ(form->TableRows[2], QStringLiteral("\"~!Tel.\",\"1\","));
    EXPECT_TRUE(form->TableRows[1].isEmpty());
    // The two items are printed with nothing between them.
    EXPECT_EQ(texts(previewPage(*form)).first(), QStringLiteral("Tel.Pat Member001"));
    form->cmdUndo_Click();
    EXPECT_EQ(form->TableRows[2], QStringLiteral("\"~!Tel.\","));
    // An item with an empty value goes with the one before it.
    form->TableRows[2] += QStringLiteral("\"\",");
    // A single undo takes both the empty item and the literal before it, leaving the row empty.
    // The undo after that finds nothing to remove and must leave it so.
    form->cmdUndo_Click();
    EXPECT_TRUE(form->TableRows[2].isEmpty());
    form->cmdUndo_Click();
    EXPECT_TRUE(form->TableRows[2].isEmpty());

    // The list kinds share one line; "Clear All" there empties the notes too.
    choose(*form, KindRosterList);
    EXPECT_FALSE(form->optLine[2]->isEnabled());
    form->optContent[3]->setChecked(true);
    form->Combo6->setCurrentIndex(form->Combo6->findText(QStringLiteral("City")));
    form->cmdAdd_Click();
    EXPECT_EQ(form->ListRow, QStringLiteral("\"City\","));
    form->chkColHead->setChecked(true);
    form->cmdClearall_Click();
    EXPECT_TRUE(form->ListRow.isEmpty());
    EXPECT_FALSE(form->chkColHead->isChecked());
    // Nothing is stored while a kind without rows is chosen.
    form->SetOptPrint(KindK622);
    form->cmdAdd_Click();
    EXPECT_TRUE(form->ListRow.isEmpty());
}

// Everything is first moved away from its cleared state, so that the checks can tell what the
// reset clears from what it keeps.
TEST_F(PrintRosterTest, PageOptionsResetKeepsFontPaperAndColumns)
{
    addNumbered(3);
    kbtest::DialogScript script;
    auto form = open();
    form->OPcols[1]->setChecked(true);
    form->HS_1->setValue(30);
    for (QCheckBox* box : {form->CKHeader, form->CKFooter, form->CKPageNo, form->CKalpha, form->chkClean, form->chkColSep})
        box->setChecked(true);
    form->FooterBox->setText(QStringLiteral("Footer"));
    form->UpDown1->setValue(4);
    // This click is remembered after the reset has cleared the button, and decides what "Add"
    // inserts at the end of the test.
    form->optContent[2]->setChecked(true);
    // Set by hand to show that the reset empties the shared footer text and not only the box in
    // the window.
    gPrintFooter = QStringLiteral("Footer");
    form->cmdClearPage_Click();
    for (QCheckBox* box : {form->CKHeader, form->CKFooter, form->CKPageNo, form->CKalpha, form->chkClean, form->chkColSep})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(form->FooterBox->text().isEmpty());
    EXPECT_TRUE(form->HeaderBox->text().isEmpty());
    EXPECT_EQ(form->UpDown1->value(), 1);
    EXPECT_TRUE(form->TableRows[1].isEmpty());
    EXPECT_TRUE(gPrintFooter.isEmpty());
    EXPECT_TRUE(gRosterHeader.isEmpty());
    EXPECT_TRUE(form->OPcols[1]->isChecked());
    EXPECT_EQ(form->HS_1->value(), 30);
    EXPECT_EQ(form->PageFontName, QStringLiteral("Arial"));
    EXPECT_EQ(form->CurrentRow, 1);
    for (QRadioButton* option : form->optContent)
        EXPECT_FALSE(option->isChecked());
    // "Add" then takes the content kind last clicked.
    form->cmdAdd_Click();
    // The "S" item comes from content button 2, clicked before the reset, and goes into row 1, the
    // current row again.
    EXPECT_EQ(form->TableRows[1], QStringLiteral("\"S\","));
}

TEST_F(PrintRosterTest, TodayMenuOffersTenFormatsAndFillsTheDate)
{
    // A day and month of one digit each tell padded formats from plain ones, as in 3/5/04 against
    // 03/05/04. The fixed date keeps the expected texts independent of the day the test runs.
    EXPECT_EQ(PrintRoster::DateMenuCaptions(QDate(2004, 3, 5)),
        (QStringList {QStringLiteral("3/5/04"), QStringLiteral("03/05/04"), QStringLiteral("03/05/2004"),
            QStringLiteral("March 05, 2004"), QStringLiteral("05-Mar-2004"), QStringLiteral("5-Mar-04"),
            QStringLiteral("March 04"), QStringLiteral("March 2004"), QStringLiteral("Friday, March 5 2004"),
            QStringLiteral("2004")}));
    addNumbered(3);
    kbtest::DialogScript script;
    auto form = open();
    form->cmdToday_Click();
    form->MnuAnchor->hide();
    // Menu entries count from 1, so 10 is the last caption, the year alone.
    form->MnuDate_Click(10);
    EXPECT_EQ(form->DateBox->text(), QString::number(QDate::currentDate().year()));
    // Filled even when "Date" is off; printed only when it is on.
    EXPECT_FALSE(texts(previewPage(*form)).contains(form->DateBox->text()));
    form->CKdate->setChecked(true);
    EXPECT_TRUE(texts(previewPage(*form)).contains(form->DateBox->text()));
}

TEST_F(PrintRosterTest, FontDialogChangesThePageFontAndItsSettings)
{
    addNumbered(3);
    kbtest::DialogScript script;
    auto form = open();
    // Cancelling must leave the size at 9, the value the window opened with.
    script.cancel(QStringLiteral("Font"));
    form->cmdFont_Click();
    EXPECT_EQ(form->PageFontSize, 9);
    QFont chosen(QStringLiteral("Times New Roman"));
    // The page font has whole sizes, so 12.4 becomes 12.
    chosen.setPointSizeF(12.4);
    chosen.setBold(true);
    chosen.setItalic(true);
    script.font(QStringLiteral("Font"), chosen);
    // The second font button opens the same dialog, and both style labels must follow it.
    form->cmdFont2->click();
    EXPECT_EQ(form->PageFontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(form->PageFontSize, 12);
    EXPECT_EQ(form->Label21->text(), QStringLiteral("B Ital"));
    EXPECT_EQ(form->Label25->text(), QStringLiteral("B Ital"));
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Fsize")), QStringLiteral("12"));
    EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("Fbold")), QStringLiteral("True"));
    EXPECT_EQ(form->PicPage().FontName, QStringLiteral("Times New Roman"));
    // The first window is destroyed before the next opens, so the new one can only take the font
    // from the saved settings.
    form.reset();
    // The next window starts in it.
    auto again = open();
    EXPECT_EQ(again->Label19->text(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(again->Label20->text(), QStringLiteral("12"));
}

TEST_F(PrintRosterTest, NameFormatsAreRememberedAndTheUserFieldPickerCanBeCancelled)
{
    addNumbered(3);
    // One past the last format, 10, which the end of this test shows to be accepted.
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("NameFormat"), QStringLiteral("11"));
    {
        kbtest::DialogScript script;
        auto form = open();
        // Out of range: skipped.
        EXPECT_EQ(form->Combo2->currentIndex(), 0);
        form->Combo2->setCurrentIndex(1);
        EXPECT_EQ(GetSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("NameFormat")), QStringLiteral("1"));
        // No user field to offer: told, and the list goes back.
        script.msgBox(QStringLiteral("No suitable user field available"));
        // The handler makes no choice, so the picker closes without a field and the list returns
        // to format 1, the last one that was valid.
        script.modal(QStringLiteral("kb::ListUserField"), [](QWidget*) {});
        form->Combo2->setCurrentIndex(10);
        EXPECT_EQ(form->Combo2->currentIndex(), 1);
        EXPECT_TRUE(form->FormatUserField.isEmpty());
    }
    SaveSetting(gAppName, QStringLiteral("Startup"), QStringLiteral("NameFormat"), QStringLiteral("10"));
    kbtest::DialogScript script;
    // Restoring format 10 at start-up must not bring up the user field picker; no dialog is
    // scripted here.
    auto form = open();
    EXPECT_EQ(form->Combo2->currentIndex(), 10);
}

TEST_F(PrintRosterTest, PositionsTextPositionColumnsAndPaperMoveTheColumns)
{
    addNumbered(3);
    kbtest::DialogScript script;
    auto form = open();
    // Positions count in twentieths of an inch: 25 / 20 is shown as 1.25, and whole values keep
    // one decimal, as 20 gives 1.0.
    const struct {
        int value;
        const char* shown;
    } labels[] = {{1, "0.05"}, {20, "1.0"}, {25, "1.25"}, {0, "0.0"}};
    for (const auto& c : labels) {
        form->HS_2->setValue(c.value);
        EXPECT_EQ(form->Label6->text(), QString::fromLatin1(c.shown));
    }
    form->cmdResetTabs_Click();
    EXPECT_EQ(form->HS_2->value(), 68);
    form->HS_1->setValue(20);
    form->HS_2->setValue(60);
    form->HS_3->setValue(100);
    // This text position adds 8 units, or 0.4 in, to all three columns: 20, 60 and 100 become 28,
    // 68 and 108. Choosing option 1 afterwards takes the shift off again.
    form->optextpo[2]->setChecked(true);
    EXPECT_EQ(form->HS_1->value(), 28);
    EXPECT_EQ(form->HS_2->value(), 68);
    EXPECT_EQ(form->HS_3->value(), 108);
    form->optextpo[1]->setChecked(true);
    EXPECT_EQ(form->HS_3->value(), 100);
    // A binder offset stops at the last position.
    form->HS_3->setValue(168);
    form->optextpo[0]->setChecked(true);
    // 170 units are 8.5 in. The shift from 168 is cut there and does not run past it.
    EXPECT_EQ(form->HS_3->value(), 170);

    form->OPcols[0]->setChecked(true);
    EXPECT_EQ(form->ColumnCount, 1);
    EXPECT_EQ(form->HS_1->value(), 60);
    // isVisibleTo() asks whether the bar would show if the window did, so the test need not
    // display it.
    EXPECT_FALSE(form->HS_2->isVisibleTo(form.get()));
    form->optSize[1]->setChecked(true);
    EXPECT_TRUE(form->chkLSP->isEnabled());
    // Changing the paper moves the single column from 60 to 46, that is from 3 in to 2.3 in.
    EXPECT_EQ(form->HS_1->value(), 46);
    form->optSize[0]->setChecked(true);
    EXPECT_FALSE(form->chkLSP->isEnabled());
    // Choosing labels selects the column option by itself, locks the second paper size, and gives
    // a position control a new caption.
    choose(*form, KindLabel);
    EXPECT_TRUE(form->OPcols[2]->isChecked());
    EXPECT_FALSE(form->optSize[1]->isEnabled());
    EXPECT_EQ(form->Label14->text(), QStringLiteral("Vert. Pos'n."));
}
