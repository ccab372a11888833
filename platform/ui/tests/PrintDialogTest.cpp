// The printer dialog as the user meets it: printing to a PDF file on a
// machine without a printer, and the paper the program starts with.
#include "platform/ui/PrintDialog.h"
#include "testsupport/KbTest.h"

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
