// PDF printing and reading for tests.
#include "testsupport/print/PdfTools.h"

#include "platform/print/PrintSurface.h"
#include "platform/ui/PrintDialog.h"

#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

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

namespace {

// The text of an XML element as it was before the tools escaped it.
QString unescaped(QString text)
{
    static const std::pair<const char*, const char*> entities[]
        = {{"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character));
    return text;
}

// A run of text of one font as pdftohtml finds it, and that font's size.
struct FontRun {
    int Page = 0;
    QRectF Box; // points
    double Size = 0;
};

// pdftotext tells no sizes; pdftohtml tells the size of each run of text,
// in whole units of the page drawn larger: three times larger (its most),
// the sizes come to a third of a point.
std::vector<FontRun> fontRuns(const QString& pdf)
{
    constexpr double zoom = 3;
    const QString xml = runTool(QStringLiteral("pdftohtml"),
        {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-q"),
            QStringLiteral("-zoom"), QString::number(zoom), pdf});
    static const QRegularExpression element(QStringLiteral(
        "<page number=\"(\\d+)\"|<fontspec id=\"(\\d+)\" size=\"(-?\\d+)\"|<text top=\"(-?\\d+)\" left=\"(-?\\d+)\" "
        "width=\"(\\d+)\" height=\"(\\d+)\" font=\"(\\d+)\""));
    QHash<QString, double> sizes;
    std::vector<FontRun> runs;
    int page = 0;
    for (const QRegularExpressionMatch& m : element.globalMatch(xml)) {
        if (m.capturedLength(1) > 0)
            page = m.captured(1).toInt();
        else if (m.capturedLength(2) > 0)
            sizes[m.captured(2)] = m.captured(3).toDouble() / zoom;
        else
            runs.push_back({page,
                QRectF(m.captured(5).toDouble(), m.captured(4).toDouble(), m.captured(6).toDouble(),
                    m.captured(7).toDouble())
                    .adjusted(0, 0, 1, 1),
                sizes.value(m.captured(8))});
    }
    for (FontRun& run : runs)
        run.Box = QRectF(run.Box.topLeft() / zoom, run.Box.size() / zoom);
    return runs;
}

// The size of the run a word stands in: the run of its page that holds its
// middle, or else the nearest.
double sizeOf(const PdfWord& word, const std::vector<FontRun>& runs)
{
    const QPointF middle((word.Left + word.Right) / 2, (word.Top + word.Bottom) / 2);
    double nearest = std::numeric_limits<double>::max();
    double size = 0;
    for (const FontRun& run : runs) {
        if (run.Page != word.Page)
            continue;
        if (run.Box.contains(middle))
            return run.Size;
        const QPointF apart = run.Box.center() - middle;
        const double distance = apart.manhattanLength();
        if (distance < nearest) {
            nearest = distance;
            size = run.Size;
        }
    }
    return size;
}

// The words' lines: words of one page whose bottoms stand within half a
// point of each other are on one baseline; along it, a word in the size of
// the word before it and less than 0.6 of its size after it (or over it)
// goes on in that word's line.
void joinLines(PdfWords& read)
{
    std::vector<int> order(read.Words.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const PdfWord& x = read.Words[size_t(a)];
        const PdfWord& y = read.Words[size_t(b)];
        return std::tie(x.Page, x.Bottom, x.Left) < std::tie(y.Page, y.Bottom, y.Left);
    });
    for (size_t first = 0; first < order.size();) {
        const PdfWord& opening = read.Words[size_t(order[first])];
        size_t end = first;
        while (end < order.size() && read.Words[size_t(order[end])].Page == opening.Page
            && read.Words[size_t(order[end])].Bottom - opening.Bottom <= 0.5)
            ++end;
        std::sort(order.begin() + qsizetype(first), order.begin() + qsizetype(end),
            [&](int a, int b) { return read.Words[size_t(a)].Left < read.Words[size_t(b)].Left; });
        PdfLine* line = nullptr;
        for (size_t k = first; k < end; ++k) {
            PdfWord& word = read.Words[size_t(order[k])];
            if (line && std::abs(line->Size - word.Size) <= 0.2
                && word.Left - line->Right < 0.6 * word.Size) {
                line->Text += u' ' + word.Text;
                line->Right = std::max(line->Right, word.Right);
                line->Top = std::min(line->Top, word.Top);
                line->Bottom = std::max(line->Bottom, word.Bottom);
            } else {
                read.Lines.push_back({word, {}});
                line = &read.Lines.back();
            }
            line->Words.push_back(order[k]);
            word.Line = int(read.Lines.size()) - 1;
        }
        first = end;
    }
}

} // namespace

PdfWords PdfWords::only(const std::vector<int>& lines) const
{
    std::vector<int> words;
    for (const int line : lines)
        words.insert(words.end(), Lines[size_t(line)].Words.begin(), Lines[size_t(line)].Words.end());
    std::sort(words.begin(), words.end());
    PdfWords part;
    part.Sheet = Sheet;
    part.Pages = Pages;
    QHash<int, int> renumbered; // a word's index here, by its index in this read
    for (const int w : words) {
        renumbered.insert(w, int(part.Words.size()));
        part.Words.push_back(Words[size_t(w)]);
    }
    for (const int line : lines) {
        PdfLine copy = Lines[size_t(line)];
        for (int& w : copy.Words) {
            w = renumbered.value(w);
            part.Words[size_t(w)].Line = int(part.Lines.size());
        }
        part.Lines.push_back(copy);
    }
    return part;
}

QStringList PdfWords::texts() const
{
    QStringList all;
    for (const PdfWord& word : Words)
        all << word.Text;
    return all;
}

QList<double> PdfWords::sizes() const
{
    QList<double> all;
    for (const PdfWord& word : Words)
        if (!all.contains(word.Size))
            all << word.Size;
    std::sort(all.begin(), all.end());
    return all;
}

PdfWords readWords(const QString& pdf)
{
    // In the order drawn (-raw), so that the words of one text follow each
    // other wherever it lies on the page.
    const QString html = runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"(-?[\\d.]+)\" "
                       "yMin=\"(-?[\\d.]+)\" xMax=\"(-?[\\d.]+)\" yMax=\"(-?[\\d.]+)\">([^<]*)</word>"));
    PdfWords read;
    for (const QRegularExpressionMatch& m : pageOrWord.globalMatch(html)) {
        if (m.capturedLength(1) > 0) {
            if (++read.Pages == 1)
                read.Sheet = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        read.Words.push_back({{unescaped(m.captured(7)), read.Pages, m.captured(3).toDouble(),
            m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble()}});
    }
    const std::vector<FontRun> runs = fontRuns(pdf);
    for (PdfWord& word : read.Words)
        word.Size = sizeOf(word, runs);
    joinLines(read);
    return read;
}

} // namespace kbtest
