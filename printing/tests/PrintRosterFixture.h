#pragma once

// A squadron database made from the template with the reference database
// open, the shared state of a started program, and helpers that open the
// roster printer over its members and read back what a page draws.

#include "platform/print/SurfaceRecording.h"
#include "printing/PrintRoster.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <ostream>
#include <vector>

namespace printtest {

// One text of a page: the text and where its top-left corner lies on the
// sheet, in inches. Two pages are equal when their texts are, within what
// the preview's smaller font measures differently.
struct PageText {
    QString Text;
    double X = 0;
    double Y = 0;
    bool operator==(const PageText& other) const;
};

void PrintTo(const PageText& text, std::ostream* os);

using kbtest::PdfPrinter;
using kbtest::pdfPage;

// The statement the main window's "Complete Roster" opens.
QString wholeRoster();

class PrintRosterTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds members in one connection; returns their Mem_IDs.
    std::vector<long> addMembers(const std::vector<QVariantMap>& members);
    // n members named Member001, Member002, ... with first names.
    std::vector<long> addNumbered(int n, const QString& last = QStringLiteral("Member"));
    void exec(const QString& sql);
    void becomeDistrict(long squadron);

    // The printer window over gQuerySQL (the whole roster unless a test
    // set another), with a roster-table row 1 of "Last, First".
    std::unique_ptr<kb::PrintRoster> open();
    // The window on the label kind, with rows of name, address and
    // city-state-zip and the bar code.
    std::unique_ptr<kb::PrintRoster> openLabels();
    // Chooses a kind by its entry.
    static void choose(kb::PrintRoster& form, int kind);
    // Prints every page of the report from page 1 to the PDF file `pdf`,
    // through the printer dialog.
    static void printEveryPage(kb::PrintRoster& form, const QString& pdf);

    // The shown page drawn again on a recording of the sheet.
    static std::vector<PageText> previewPage(kb::PrintRoster& form);
    // Page `page` of the last printed document, moved back to sheet inches.
    static std::vector<PageText> printedPage(const kb::SurfaceRecording& printed, int page);
    static QStringList texts(const std::vector<PageText>& page);
    // The left edge of the first text that is exactly `text`; -1 if none.
    static double xOf(const std::vector<PageText>& page, const QString& text);
    static double yOf(const std::vector<PageText>& page, const QString& text);

    QString dbPath;
};

} // namespace printtest
