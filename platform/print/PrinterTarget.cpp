// The printer target: documents on a QPrinter, PDF files written whole or
// not at all.
#include "platform/print/PrinterTarget.h"

#include "platform/Error.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cmath>
#include <filesystem>

namespace kb {

namespace {

int dots(double value)
{
    return static_cast<int>(std::lround(value));
}

Error noPrinter()
{
    return Error(482, QStringLiteral("No printer is installed, and no file was chosen to print to."),
        QStringLiteral("Printer"));
}

Error printerFailed()
{
    return Error(482, QStringLiteral("The printer reported an error; the document was not printed."),
        QStringLiteral("Printer"));
}

Error cannotWrite(const QString& path)
{
    return Error(75, QStringLiteral("Cannot write the file %1.").arg(QDir::toNativeSeparators(path)),
        QStringLiteral("Printer"));
}

} // namespace

PageGeometry letterPage(int dpi, double margin)
{
    PageGeometry g;
    g.DpiX = dpi;
    g.DpiY = dpi;
    g.Page = QSize(dots(8.5 * dpi), dots(11 * dpi));
    const int m = dots(margin * dpi);
    g.Printable = QRect(m, m, g.Page.width() - 2 * m, g.Page.height() - 2 * m);
    return g;
}

PageGeometry printerGeometry(const QPrinter& printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    if (paper.isEmpty() || page.isEmpty())
        return letterPage();
    PageGeometry g;
    g.DpiX = printer.logicalDpiX();
    g.DpiY = printer.logicalDpiY();
    g.Page = QSize(dots(paper.width()), dots(paper.height()));
    g.Printable = QRect(dots(page.x()), dots(page.y()), dots(page.width()), dots(page.height()));
    return g;
}

bool printerAvailable(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

PrinterTarget::PrinterTarget(QPrinter& printer)
    : printer_(printer)
{
}

PrinterTarget::~PrinterTarget()
{
    if (painter_.isActive())
        killDoc();
}

PageGeometry PrinterTarget::geometry() const
{
    return painter_.isActive() ? geometry_ : printerGeometry(printer_);
}

void PrinterTarget::startDoc(const QString& title)
{
    if (painter_.isActive())
        return;
    if (!printerAvailable(printer_))
        throw noPrinter();
    printer_.setDocName(title.isEmpty() ? QStringLiteral("Keelbook") : title);
    finalPath_.clear();
    partPath_.clear();
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        finalPath_ = printer_.outputFileName();
        const QFileInfo info(finalPath_);
        QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName()
            + QStringLiteral("-XXXXXX.pdf"));
        part.setAutoRemove(false);
        if (!info.absoluteDir().exists() || !part.open())
            throw cannotWrite(finalPath_);
        partPath_ = part.fileName();
        part.close();
        printer_.setOutputFileName(partPath_);
    }
    if (!painter_.begin(&printer_)) {
        discardFile();
        throw partPath_.isEmpty() ? printerFailed() : cannotWrite(finalPath_);
    }
    geometry_ = printerGeometry(printer_);
    painterBegun();
}

void PrinterTarget::newPage()
{
    if (!printer_.newPage())
        throw printerFailed();
    geometry_ = printerGeometry(printer_);
}

void PrinterTarget::endDoc()
{
    if (!painter_.isActive())
        return;
    if (!painter_.end()) {
        discardFile();
        throw printerFailed();
    }
    if (partPath_.isEmpty())
        return;
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(partPath_).toStdString(), QFile::encodeName(finalPath_).toStdString(), failed);
    const QString path = finalPath_;
    if (failed) {
        discardFile();
        throw cannotWrite(path);
    }
    printer_.setOutputFileName(finalPath_);
    partPath_.clear();
}

void PrinterTarget::killDoc()
{
    if (!painter_.isActive())
        return;
    printer_.abort();
    painter_.end();
    discardFile();
}

void PrinterTarget::discardFile()
{
    if (partPath_.isEmpty())
        return;
    QFile::remove(partPath_);
    printer_.setOutputFileName(finalPath_);
    partPath_.clear();
}

void PrinterTarget::setOrientation(int orientation)
{
    printer_.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrinterTarget::orientation() const
{
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

} // namespace kb
