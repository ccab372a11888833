/*
 * Runs the message, input, file, print, font and colour dialogs with scripted answers, so that no
 * test waits for a person. A test queues its answers on a DialogScript in the order the dialogs
 * will ask, calls the dialogs, then checks what they return, the fields they leave and what the
 * script recorded in seen(). One message box is shown for real and clicked by a timer, to look at
 * its label. The last tests turn to the script itself: a dialog without an answer ends the
 * process, and an answer that does not fit, or is left over, fails the test.
 */
#include "platform/Error.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using kbtest::DialogScript;

TEST(MsgBox, ReturnsTheScriptedButtonAndShowsTheProgramTitleByDefault)
{
    QCoreApplication::setApplicationName(QStringLiteral("Keelbookv3"));
    DialogScript script;
    // The first answer is found by the box's prompt, the second by its title: the second box asks
    // "Go on?" and is named "BDU Export".
    script.msgBox(QStringLiteral("Overwrite existing file?"), kb::vbNo)
        .msgBox(QStringLiteral("BDU Export"), kb::vbCancel);
    EXPECT_EQ(kb::MsgBox(QStringLiteral("Overwrite existing file?"), kb::vbYesNo + kb::vbQuestion), kb::vbNo);
    EXPECT_EQ(kb::MsgBox(QStringLiteral("Go on?"), kb::vbOKCancel + kb::vbExclamation + kb::vbDefaultButton2,
                  QStringLiteral("BDU Export")),
        kb::vbCancel);
    ASSERT_EQ(script.seen().size(), 2u);
    EXPECT_EQ(script.seen()[0].title, QStringLiteral("Keelbookv3"));
    // The flags are recorded as passed, here the sum of vbOKCancel (1), vbExclamation (48) and
    // vbDefaultButton2 (256).
    EXPECT_EQ(script.seen()[1].flags, 1 + 48 + 256);
}

TEST(MsgBox, CancelOnABoxWithoutCancelGivesItsClosingButton)
{
    DialogScript script;
    // The same scripted cancel gives three results, by the buttons on the box: OK alone gives
    // vbOK, Yes and No give vbNo, and a box with Cancel gives vbCancel.
    script.cancel(QStringLiteral("a")).cancel(QStringLiteral("b")).cancel(QStringLiteral("c"));
    EXPECT_EQ(kb::MsgBox(QStringLiteral("a")), kb::vbOK);
    EXPECT_EQ(kb::MsgBox(QStringLiteral("b"), kb::vbYesNo), kb::vbNo);
    EXPECT_EQ(kb::MsgBox(QStringLiteral("c"), kb::vbYesNoCancel), kb::vbCancel);
}

// A name or an e-mail address from a download is shown as it is: markup in
// it neither formats the box nor makes it fetch a file.
TEST(MsgBox, ShowsOutsideTextAsPlainText)
{
    const QString prompt = QStringLiteral("<b>Ann</b> <img src=\"file:///etc/hostname\"> ann@example.test");
    // Without this variable the box opens for real instead of asking a script; the old value is
    // put back after the call, so that later tests are scripted again.
    const QByteArray saved = qgetenv("KB_TEST_DIALOGS");
    qunsetenv("KB_TEST_DIALOGS");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // MsgBox does not return until the box is answered, so the timer is set before the call and
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            // This is the object name Qt gives the text label of a QMessageBox. Were it not found,
            // the format would stay AutoText and the last check would fail.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown = label ? label->text() : QString();
            format = label ? label->textFormat() : Qt::AutoText;
            kbtest::grabShot(*box, QStringLiteral("msgbox-outside-text"));
            // The click closes the box and lets MsgBox return; without it the test would hang.
            box->defaultButton()->click();
        }
    });
    EXPECT_EQ(kb::MsgBox(prompt, kb::vbInformation), kb::vbOK);
    qputenv("KB_TEST_DIALOGS", saved);
    EXPECT_EQ(shown, prompt);
    EXPECT_EQ(format, Qt::PlainText);
}

// Every label of the programs shows its text as plain text, unless it asks
// for rich text to draw markup of its own.
TEST(Labels, ShowTheirTextAsPlainTextUnlessTheyAskForRichText)
{
    QWidget window;
    // A QLabel starts as AutoText, which would take this text for markup. No format is set here,
    // so the PlainText expected below has to come from outside the label.
    auto* outside = new QLabel(QStringLiteral("<h1>Fay</h1><img src=\"file:///etc/hostname\">"), &window);
    auto* own = new QLabel(&window);
    own->setTextFormat(Qt::RichText);
    own->setText(QStringLiteral("<b>own</b>"));
    window.show();
    EXPECT_EQ(outside->textFormat(), Qt::PlainText);
    EXPECT_EQ(own->textFormat(), Qt::RichText);
    // A text set after it was shown is plain too: as wide as its characters.
    outside->setText(QStringLiteral("<u>Gus</u>"));
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setText(outside->text());
    // Read as markup, the text would be only the three letters of "Gus" wide; as plain text it is
    // all ten characters, like the label it is compared with.
    EXPECT_EQ(outside->sizeHint(), plain.sizeHint());
}

TEST(InputBox, GivesTheTextOrEmptyOnCancel)
{
    DialogScript script;
    // Both answers are matched by the title of the input box, not by its prompt.
    script.input(QStringLiteral("District Website"), QStringLiteral("http://d5.example.org"))
        .cancel(QStringLiteral("Mark as affiliate"));
    EXPECT_EQ(
        kb::InputBox(QStringLiteral("Enter your district website URL"), QStringLiteral("District Website")),
        QStringLiteral("http://d5.example.org"));
    // Cancel gives an empty string and not the proposed "Other", which the box did receive, as the
    // check of defaultText shows.
    EXPECT_EQ(kb::InputBox(QStringLiteral("Enter new affiliation"), QStringLiteral("Mark as affiliate"),
                  QStringLiteral("Other")),
        QString());
    EXPECT_EQ(script.seen()[1].defaultText, QStringLiteral("Other"));
}

TEST(FileDialog, ChosenFileAndCancelThatRaisesOrNot)
{
    DialogScript script;
    // File answers are matched by a pattern of the dialog's filter. The 2 is the filter the user
    // picked, and comes back as FilterIndex.
    script.file(QStringLiteral("*.csv"), {QStringLiteral("/tmp/out.csv")}, 2)
        .cancel(QStringLiteral("*.csv"))
        .cancel(QStringLiteral("*.org"));
    kb::FileDialog dialog;
    dialog.CancelError = true;
    dialog.Filter = QStringLiteral("Excel Files (*.csv)|*.csv|All Files (*.*)|*.*");
    dialog.InitDir = QStringLiteral("/data");
    dialog.FileName = QStringLiteral("Boats");
    ASSERT_TRUE(dialog.ShowSave());
    // FileName serves both ways: the proposed "Boats" goes in and is recorded as defaultText, and
    // the chosen full path replaces it.
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/out.csv"));
    EXPECT_EQ(dialog.FileTitle(), QStringLiteral("out.csv"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(script.seen()[0].kind, kb::DialogKind::SaveFile);
    EXPECT_EQ(script.seen()[0].initDir, QStringLiteral("/data"));
    EXPECT_EQ(script.seen()[0].defaultText, QStringLiteral("Boats"));

    // The dialog still has CancelError set, so the second scripted answer raises. FAIL() returns
    // from the test, so the part below runs only if the error came.
    try {
        dialog.ShowOpen();
        FAIL() << "Cancel did not raise";
    } catch (const kb::Error& e) {
        EXPECT_EQ(e.Number(), kb::cdlCancel);
    }

    // With CancelError left at its default, the same cancel is just a false result, and FileName
    // stays empty.
    kb::FileDialog quiet;
    quiet.Filter = QStringLiteral("KORV job file (*.org)|*.org");
    EXPECT_FALSE(quiet.ShowOpen());
    EXPECT_TRUE(quiet.FileName.isEmpty());
}

TEST(FileDialog, ProposedNameThatCannotNameAFileRaisesBeforeShowing)
{
    kb::FileDialog dialog;
    // No DialogScript is made here: the colon and the question mark must raise the error before a
    // dialog asks for an answer.
    dialog.FileName = QStringLiteral("Dues: 2024?");
    try {
        dialog.ShowSave();
        FAIL() << "Invalid name accepted";
    } catch (const kb::Error& e) {
        EXPECT_EQ(e.Number(), kb::cdlInvalidFileName);
    }
}

TEST(FileDialog, FilterStringsBecomeDialogFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // A filter is a row of description and pattern pairs parted by bars. Each pair becomes the
    // description with its patterns in brackets, semicolons turned to spaces: "Text|*.txt;*.dat"
    // gives "Text (*.txt *.dat)". Descriptions with an unclosed bracket are kept as they are,
    // blanks before a description go, a bar at the end starts no further pair, and an empty filter
    // gives an empty list.
    const Case cases[] = {
        {"Files (*.exe)|*.exe|All Files (*.*)|*.*", {"Files (*.exe) (*.exe)", "All Files (*.*) (*.*)"}},
        {"Excel Files (*.csv)|*.csv|All (*.*|*.*|", {"Excel Files (*.csv) (*.csv)", "All (*.* (*.*)"}},
        {"KORV job file (*Jobs*.org|*Jobs*.org| job backup (*Jobs*.bak|*Jobs*.bak",
            {"KORV job file (*Jobs*.org (*Jobs*.org)", "job backup (*Jobs*.bak (*Jobs*.bak)"}},
        {"Text|*.txt;*.dat", {"Text (*.txt *.dat)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kb::FileDialog::filterList(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(PrintDialog, CopiesComeBackAndCancelRaisesWhenAsked)
{
    DialogScript script;
    script.printer(QStringLiteral("Print"), 3).cancel(QStringLiteral("Print"));
    kb::PrintDialog dialog;
    dialog.CancelError = true;
    dialog.Flags
        = kb::cdlPDNoSelection | kb::cdlPDNoPageNums | kb::cdlPDUseDevModeCopies | kb::cdlPDHidePrintToFile;
    EXPECT_EQ(dialog.Flags, 0x14000C);
    ASSERT_TRUE(dialog.ShowPrinter());
    EXPECT_EQ(dialog.Copies, 3);
    EXPECT_THROW(dialog.ShowPrinter(), kb::Error);
}

TEST(PrintDialog, PagesAndCollationComeBackAndStayWithThePrinter)
{
    DialogScript script;
    // After the title come the copies, the first and last page and collation. The second answer
    // names neither pages nor collation, which means all pages, not collated.
    script.printer(QStringLiteral("Print"), 2, 3, 5, true).printer(QStringLiteral("Print"), 1);
    kb::PrintDialog dialog;
    dialog.PrinterDefault = false;
    dialog.Flags = kb::cdlPDNoSelection | kb::cdlPDCollate;
    dialog.Min = 1;
    dialog.Max = 9;
    ASSERT_TRUE(dialog.ShowPrinter());
    // Only cdlPDCollate was set beforehand; cdlPDPageNums is added because the answer gave a page
    // range.
    EXPECT_EQ(dialog.Flags & (kb::cdlPDCollate | kb::cdlPDPageNums), kb::cdlPDCollate | kb::cdlPDPageNums);
    EXPECT_EQ(dialog.FromPage, 3);
    EXPECT_EQ(dialog.ToPage, 5);
    QPrinter& printer = dialog.printer();
    EXPECT_TRUE(printer.collateCopies());
    EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
    EXPECT_EQ(printer.fromPage(), 3);
    EXPECT_EQ(printer.toPage(), 5);
    EXPECT_EQ(printer.copyCount(), 2);

    // All pages, not collated: both marks go.
    ASSERT_TRUE(dialog.ShowPrinter());
    EXPECT_EQ(dialog.Flags & (kb::cdlPDCollate | kb::cdlPDPageNums), 0);
    EXPECT_FALSE(printer.collateCopies());
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
    // The dialog keeps one printer from call to call, so the reference taken after the first call
    // is still the one to read.
    EXPECT_EQ(&dialog.printer(), &printer);
}

TEST(FontDialog, ChoiceIsKeptWithinTheSizeLimits)
{
    DialogScript script;
    QFont big(QStringLiteral("Liberation Serif"));
    // 36 points is above the Max of 24 set below, so with cdlCFLimitSize the choice comes back as
    // 24, while its name and weight are taken over unchanged.
    big.setPointSize(36);
    big.setBold(true);
    script.font(QStringLiteral("Font"), big).cancel(QStringLiteral("Font"));
    kb::FontDialog dialog;
    dialog.Flags = kb::cdlCFPrinterFonts | kb::cdlCFLimitSize;
    dialog.Min = 6;
    dialog.Max = 24;
    dialog.FontName = QStringLiteral("Liberation Sans");
    ASSERT_TRUE(dialog.ShowFont());
    EXPECT_EQ(dialog.FontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(dialog.FontSize, 24);
    EXPECT_TRUE(dialog.FontBold);
    EXPECT_FALSE(dialog.FontItalic);
    EXPECT_FALSE(dialog.ShowFont());
    EXPECT_EQ(dialog.FontName, QStringLiteral("Liberation Serif"));
}

TEST(ColorDialog, ChosenColourAndCancelLeavesIt)
{
    DialogScript script;
    script.color(QStringLiteral("Color"), 0x00AAD6FA).cancel(QStringLiteral("Color"));
    kb::ColorDialog dialog;
    ASSERT_TRUE(dialog.ShowColor());
    EXPECT_EQ(dialog.Color, 0x00AAD6FA);
    // A cancel returns false and leaves the colour of the earlier choice in place.
    EXPECT_FALSE(dialog.ShowColor());
    EXPECT_EQ(dialog.Color, 0x00AAD6FA);
}

TEST(DialogScriptDeathTest, AnUnscriptedBoxStopsTheTestWithItsText)
{
    // In this style the child process starts the test program anew and does not go on from a fork,
    // which matters in a program that may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        kb::MsgBox(QStringLiteral("No records in this selection.")), "No records in this selection.");
    // Here a script exists but holds no answer, which ends the process just as having no script
    // does.
    EXPECT_DEATH(
        {
            DialogScript script;
            kb::InputBox(QStringLiteral("Name Query."));
        },
        "Name Query.");
}

TEST(DialogScript, AnAnswerThatDoesNotFitFailsTheTest)
{
    // Each block must produce exactly one failure holding the given text. The script is made
    // inside the block, so that what its destructor reports is caught as well. In this first block
    // the box has only an OK button, so Yes cannot be pressed.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript s;
            s.msgBox(QStringLiteral("Saved"), kb::vbYes);
            kb::MsgBox(QStringLiteral("Saved"));
        },
        "is not on");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript s;
            s.msgBox(QStringLiteral("Other text"));
            kb::MsgBox(QStringLiteral("Saved"));
        },
        "Expected \"Other text\"");
    // The text fits but the kind does not: an input answer is not accepted by a message box.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript s;
            s.input(QStringLiteral("Saved"), QStringLiteral("x"));
            kb::MsgBox(QStringLiteral("Saved"));
        },
        "Expected \"Saved\"");
    // No dialog is opened at all; the unused answer is reported when the script goes out of scope
    // at the end of the block.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript s;
            s.msgBox(QStringLiteral("never shown"));
        },
        "never asked");
}
