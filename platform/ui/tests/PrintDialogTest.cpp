// The printer dialog as the user meets it: printing to a PDF file on a
// machine without a printer, the paper the program starts with, and the
// paper of a job on a CUPS printer whose own paper is another.
#include "platform/ui/PrintDialog.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/CupsQueue.h"
#include "testsupport/ui/PrinterDialogWalk.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real dialogs, not the scripted ones.
class RealPrintDialog : public ::testing::Test {
protected:
    void SetUp() override { qunsetenv("KB_TEST_DIALOGS"); }
    void TearDown() override { qputenv("KB_TEST_DIALOGS", "1"); }
};

// Runs `drive` on the print dialog once it shows.
void whenShown(const std::function<void(QPrintDialog&)>& drive)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        drive(*dialog);
    });
    poll->start(20);
}

TEST_F(RealPrintDialog, APdfFileIsOfferedEvenWhereTheWindowAsksToHideItAndThePaperHolds)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("roster.pdf"));
    QStringList offered;
    whenShown([&](QPrintDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && file);
        for (int i = 0; i < printers->count(); ++i)
            offered << printers->itemText(i);
        printers->setCurrentIndex(printers->count() - 1);
        file->setText(pdf);
        // What a printer's driver does when the dialog sets up its
        // properties: its own default paper.
        kb::programPrinter().setPageSize(QPageSize(QPageSize::A4));
        kbtest::grabShot(dialog, QStringLiteral("print-dialog-no-printer"));
        dialog.accept();
    });
    // The first paper is the system's (Letter in the tests).
    EXPECT_EQ(kb::programPrinter().pageLayout().pageSize().id(), QPageSize::Letter);
    kb::PrintDialog dialog;
    dialog.CancelError = true;
    dialog.Flags = kb::cdlPDNoSelection | kb::cdlPDNoPageNums | kb::cdlPDUseDevModeCopies | kb::cdlPDHidePrintToFile;
    ASSERT_TRUE(dialog.ShowPrinter());
    EXPECT_EQ(offered, QStringList {QStringLiteral("Print to File (PDF)")});

    QPrinter& printer = kb::programPrinter();
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);
    // The paper held, the properties not having been opened.
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    QPainter page(&printer);
    page.drawText(100, 100, QStringLiteral("Gullwing Sound"));
    page.end();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    printer.setOutputFileName(QString());
}

// The real dialogs on a CUPS queue whose own paper is A4, for jobs on the
// system's Letter.
class QueuePrintDialog : public RealPrintDialog {
protected:
    void SetUp() override
    {
        RealPrintDialog::SetUp();
        QString why;
        if (kbtest::CupsQueue::shared(&why) == nullptr)
            GTEST_SKIP() << why.toStdString();
        if (QPrinterInfo::defaultPrinterName() != kbtest::CupsQueue::name())
            GTEST_SKIP() << "CUPS was asked before the test's scheduler started: run the test in a program of its "
                            "own, as ctest does";
    }
};

TEST_F(QueuePrintDialog, ThePropertiesShowTheJobsPaperAndOnlyAPaperAcceptedThereChangesIt)
{
    using kbtest::PropertiesVisit;
    const int printing = kb::cdlPDNoSelection | kb::cdlPDNoPageNums | kb::cdlPDUseDevModeCopies;
    const struct {
        const char* walk;
        int flags;
        std::vector<PropertiesVisit> visits;
        QStringList shown;
        QPageSize::PageSizeId paper;
    } cases[] = {
        {"not opened", printing, {}, {}, QPageSize::Letter},
        {"cancelled", printing, {{QPageSize::Custom, false, "print-properties-job-paper"}}, {"Letter"},
            QPageSize::Letter},
        {"A4 chosen and cancelled, opened again and cancelled", printing,
            {{QPageSize::A4, false, {}}, {QPageSize::Custom, false, {}}}, {"Letter", "Letter"}, QPageSize::Letter},
        {"A4 accepted", printing, {{QPageSize::A4, true, {}}}, {"Letter"}, QPageSize::A4},
        {"A4 accepted, opened again and cancelled", printing, {{QPageSize::A4, true, {}}, {QPageSize::Custom, false, {}}},
            {"Letter", "A4"}, QPageSize::A4},
        {"print set-up, cancelled", kb::cdlPDPrintSetup, {{QPageSize::Custom, false, {}}}, {"Letter"},
            QPageSize::Letter},
        {"print set-up, A4 accepted", kb::cdlPDPrintSetup, {{QPageSize::A4, true, {}}}, {"Letter"}, QPageSize::A4},
    };
    for (const auto& c : cases) {
        // A printer of the dialog's own, on the program's printer and paper.
        kb::PrintDialog dialog;
        dialog.PrinterDefault = false;
        dialog.Flags = c.flags;
        ASSERT_EQ(dialog.printer().printerName(), kbtest::CupsQueue::name());
        ASSERT_EQ(dialog.printer().pageLayout().pageSize().id(), QPageSize::Letter);
        bool accepted = false;
        const kbtest::PrinterDialogWalk walk
            = kbtest::walkPrinterDialog(c.visits, [&] { accepted = dialog.ShowPrinter(); });
        EXPECT_EQ(walk.fault, QString()) << c.walk;
        EXPECT_TRUE(accepted) << c.walk;
        EXPECT_EQ(walk.shown, c.shown) << c.walk;
        EXPECT_EQ(dialog.printer().pageLayout().pageSize().id(), c.paper) << c.walk;
        EXPECT_EQ(kb::programPrinter().pageLayout().pageSize().id(), QPageSize::Letter) << c.walk;
    }
}

TEST(SystemPaper, TheSettingNamesThePaperElseLetter)
{
    const QByteArray saved = qgetenv("PAPERSIZE");
    const struct {
        const char* setting;
        QPageSize::PageSizeId paper;
    } cases[] = {{"a4", QPageSize::A4}, {"Letter", QPageSize::Letter}, {" legal\n", QPageSize::Legal},
        {"A5", QPageSize::A5}};
    for (const auto& c : cases) {
        qputenv("PAPERSIZE", c.setting);
        EXPECT_EQ(kb::systemPaper().id(), c.paper) << c.setting;
    }
    // With no setting and the C locale, the reports' own paper.
    if (!QFile::exists(QStringLiteral("/etc/papersize"))) {
        qputenv("PAPERSIZE", "no such paper");
        EXPECT_EQ(kb::systemPaper().id(), QPageSize::Letter);
    }
    qputenv("PAPERSIZE", saved);
}

} // namespace
