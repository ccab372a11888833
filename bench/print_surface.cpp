// The drawing surface: 100 roster-like pages (60 lines of 6 tab-aligned
// columns each) drawn through the layer into a PDF file, against the same
// texts drawn with plain QPainter::drawText into a QPdfWriter kept between
// files, as the program keeps its printer (target: the
// layer at most 1.5x), each file's pages and texts checked (pdftotext), and
// the same pages into the recording target (target: under 50 ms).
#include "bench/BenchReport.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/PrintDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

constexpr int pages = 100;
constexpr int lines = 60;
constexpr int columns = 6;
constexpr double tabs[columns] = {0.5, 1.3, 3.3, 3.8, 5.7, 7.0}; // inches

const std::vector<QString>& texts()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> t;
        t.reserve(pages * lines * columns);
        for (int i = 0; i < pages * lines; ++i) {
            t.push_back(QStringLiteral("%1").arg(1000000 + i * 7));
            t.push_back(QStringLiteral("Member%1, Pat Q").arg(i));
            t.push_back(i % 3 ? QStringLiteral("AP") : QStringLiteral("SN"));
            t.push_back(QStringLiteral("Harbor Point, MD %1").arg(20000 + i % 900));
            t.push_back(QStringLiteral("410 555-%1").arg(1000 + i % 9000));
            t.push_back(QStringLiteral("Sq %1").arg(100 + i % 40));
        }
        return t;
    }();
    return all;
}

QString pdfPath(const char* name)
{
    return QDir::temp().filePath(QString::fromLatin1(name));
}

QString withoutSpaces(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// Whether a file holds the pages and, line by line, the texts drawn: its
// text as pdftotext lays it out, pages apart (a form feed ends each), the
// spaces between the columns aside.
bool holdsTheTexts(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return false;
    const QString shown = QString::fromUtf8(tool.readAllStandardOutput());
    QString drawn;
    for (const QString& text : texts())
        drawn += text;
    return shown.count(u'\f') == pages && withoutSpaces(shown) == withoutSpaces(drawn);
}

// The pages through the layer: each line's columns at their tabs, the last
// one ending the line.
void drawRoster(kb::PrintSurface& target)
{
    const std::vector<QString>& t = texts();
    target.setScaleMode(kb::vbInches);
    target.FontName = QStringLiteral("Arial");
    target.FontSize = 9;
    size_t i = 0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            target.NewPage();
        target.CurrentY = 0.5;
        for (int line = 0; line < lines; ++line) {
            for (int c = 0; c < columns; ++c) {
                target.CurrentX = tabs[c];
                target.Print(t[i++], c < columns - 1 ? kb::Stay : kb::NewLine);
            }
        }
    }
    target.EndDoc();
}

void LayerToPdf(benchmark::State& state)
{
    QPrinter& printer = kb::programPrinter();
    const QString path = pdfPath("bench_print_surface_layer.pdf");
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    benchprogram::timePasses(state, [] { drawRoster(kb::Printer()); });
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
    if (!holdsTheTexts(path))
        state.SkipWithError("the layer's file does not hold the pages drawn");
    QFile::remove(path);
}
TIMED_BENCHMARK(LayerToPdf, 10);

void PlainQPainterToPdf(benchmark::State& state)
{
    const std::vector<QString>& t = texts();
    const QString path = pdfPath("bench_print_surface_plain.pdf");
    // One writer for every file, as the program keeps its printer: a pass
    // starts a new document on it.
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9);
    const QFontMetricsF metrics(font, &writer);
    const double dpi = writer.resolution();
    benchprogram::timePasses(state, [&] {
        QPainter painter(&writer);
        painter.setFont(font);
        size_t i = 0;
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            double top = 0.5 * dpi;
            for (int line = 0; line < lines; ++line) {
                for (int c = 0; c < columns; ++c)
                    painter.drawText(QPointF(tabs[c] * dpi, top + metrics.ascent()), t[i++]);
                top += metrics.lineSpacing();
            }
        }
        painter.end();
    });
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
    if (!holdsTheTexts(path))
        state.SkipWithError("the plain file does not hold the pages drawn");
    QFile::remove(path);
}
TIMED_BENCHMARK(PlainQPainterToPdf, 10);

void LayerToRecording(benchmark::State& state)
{
    benchprogram::timePasses(state, [] {
        auto* recording = new kb::SurfaceRecording();
        kb::PrintSurface surface {std::unique_ptr<kb::SurfaceTarget>(recording)};
        drawRoster(surface);
        benchmark::DoNotOptimize(recording->pagesPrinted());
    });
}
TIMED_BENCHMARK(LayerToRecording, 100);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int code = benchprogram::runBenchmarks(argc, argv);
    return code;
}
