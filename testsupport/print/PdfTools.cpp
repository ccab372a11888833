// PDF printing and reading for tests.
#include "testsupport/print/PdfTools.h"

#include "platform/print/PrintSurface.h"
#include "platform/ui/PrintDialog.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace kbtest {

PdfPrinter::PdfPrinter(const QString& path)
    : saved_(kb::programPrinter().outputFileName())
{
    kb::programPrinter().setOutputFileName(path);
    savedStandIn_ = kb::setPrinterStandIn([path](QPrinter& printer) {
        printer.setOutputFileName(path);
        return std::make_unique<kb::PrinterTarget>(printer);
    });
}

PdfPrinter::~PdfPrinter()
{
    kb::setPrinterStandIn(std::move(savedStandIn_));
    kb::Printer().KillDoc();
    kb::programPrinter().setOutputFileName(saved_);
}

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfSheet(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString pdfText(const QString& pdf)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QImage pdfPage(const QString& pdf, int page, int dpi, const QString& scratch)
{
    runTool(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf,
            scratch});
    return QImage(scratch + QStringLiteral(".png"));
}

} // namespace kbtest
