// The printer's settings: paper codes to page sizes and back, the inches
// reports are laid out on, and the printer keeping paper and duplex.
#include "platform/print/PrinterSettings.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace kb;

namespace {

TEST(PaperCodes, CodesNameTheirPaperAndThePaperItsFirstCode)
{
    const struct {
        int code;
        QPageSize::PageSizeId size;
        int back; // the code the size gives back
        double width, height;
    } cases[] = {
        {1, QPageSize::Letter, 1, 8.5, 11},
        {5, QPageSize::Legal, 5, 8.5, 14},
        {9, QPageSize::A4, 9, 8.4, 11.88}, // millimetres over 25
        {55, QPageSize::A4, 9, 8.4, 11.88},
        {17, QPageSize::Tabloid, 3, 11, 17},
        {4, QPageSize::Ledger, 4, 17, 11},
        {20, QPageSize::Envelope10, 20, 4.125, 9.5},
        {67, QPageSize::A3, 8, 11.88, 16.8},
        {43, QPageSize::Postcard, 43, 8.5, 11}, // a paper the table does not size
        {999, QPageSize::Letter, 1, 8.5, 11}, // no paper at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageSizeOfPaperCode(c.code).id(), c.size) << c.code;
        EXPECT_EQ(paperCodeOf(pageSizeOfPaperCode(c.code)), c.back) << c.code;
        EXPECT_EQ(paperCodeInches(c.code), QSizeF(c.width, c.height)) << c.code;
    }
}

TEST(PaperCodes, SizesByMeasureFindTheirCodeAndOthersAreTheUsersOwn)
{
    EXPECT_EQ(paperCodeOf(QPageSize(QSizeF(210, 297), QPageSize::Millimeter)), DMPAPER_A4);
    EXPECT_EQ(paperCodeOf(pageSizeOfPaperCode(DMPAPER_INDEX_3X5)), DMPAPER_INDEX_3X5);
    EXPECT_EQ(paperCodeInches(DMPAPER_INDEX_3X5), QSizeF(3, 5));
    EXPECT_EQ(paperCodeOf(QPageSize(QSizeF(123, 77), QPageSize::Millimeter)), DMPAPER_USER);
}

TEST(PrinterSettings, ThePrinterKeepsPaperAndTheTargetsDuplex)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    setPrinterPaperCode(printer, DMPAPER_LEGAL);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(printerPaperCode(printer), DMPAPER_LEGAL);

    // A PDF file has one side, but keeps what was asked for the paper it
    // will be printed on; so does the recording.
    PrinterTarget target(printer);
    SurfaceRecording recording;
    EXPECT_EQ(target.duplex(), DMDUP_SIMPLEX);
    EXPECT_EQ(recording.duplex(), DMDUP_SIMPLEX);
    for (int mode : {DMDUP_HORIZONTAL, DMDUP_VERTICAL, DMDUP_SIMPLEX}) {
        target.setDuplex(mode);
        recording.setDuplex(mode);
        EXPECT_EQ(target.duplex(), mode);
        EXPECT_EQ(recording.duplex(), mode);
        EXPECT_EQ(printerDuplex(printer), DMDUP_SIMPLEX);
    }
}

} // namespace
