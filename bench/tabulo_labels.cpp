// Printing a label report of the 10,000-member sample to a PDF file: Avery
// 5160, three lines a label (name, street, city with state and ZIP code),
// 334 sheets of 30 from a saved query of the members by name, through the
// label preview's Print (composing each label from the report's objects,
// centring it in its place, the device-context drawing of the print layer),
// against the same labels drawn straight: the six fields stepped in SQLite
// in the query's order, each label's lines joined, measured and drawn
// centred in their places with QPainter into a PDF of the same pages. The
// straight labels' pages and texts are checked equal to what the preview
// printed, as a recording printer kept it, each within two dots of its place
// (the preview places a label in thousandths of an inch, the straight drawing
// in dots). Target: the labels at most 2x the straight drawing.
#include "bench/PlainReplay.h"
#include "bench/RawSqlite.h"
#include "bench/TabuloSample.h"
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintFonts.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>
#include <sqlite3.h>

namespace {

const QString labelQuery = QStringLiteral("Members for labels");
const char* const labelSql = "SELECT * FROM EnhancedMembers WHERE OtherMember Is Null ORDER BY Last, First";

// Each label line: the fields joined by one blank, or by the text between.
struct Piece {
    int line;
    const char* name; // a field, or null for text
    const char* text;
};
const Piece pieces[] = {{1, "First", nullptr}, {1, "Last", nullptr}, {2, "Address", nullptr},
    {3, "City", nullptr}, {3, nullptr, ", "}, {3, "State", nullptr}, {3, "Zip", nullptr}};

// What the preview printed, kept by a recording printer: the texts the
// straight labels are checked against, in their font at their resolution.
struct Printed {
    int resolution = 600;
    int sheets = 0;
    kb::TextStyle font;
    std::vector<kb::RecordedOp> texts;
} printed;

int ordinal(jet::Database& db, const char* name)
{
    return db.TableDefs(QStringLiteral("EnhancedMembers"))
        ->Fields(QString::fromLatin1(name))
        .OrdinalPosition();
}

// Every dialog is answered OK: the printer set-up and the printer.
void acceptDialogs()
{
    kb::setDialogHandler([](const kb::DialogRequest&) {
        kb::DialogAnswer answer;
        answer.accepted = true;
        answer.button = 1;
        return answer;
    });
}

// The label report: the pieces on their lines in the default stock.
std::unique_ptr<tabulo::CReport> labelReport(jet::Database& db)
{
    auto report = std::make_unique<tabulo::CReport>();
    report->SetFlag(tabulo::FF_LabelReport);
    report->Columns = tabulo::DefaultLabelStock;
    report->LoadLabelTypes();
    for (const Piece& p : pieces) {
        auto object
            = std::make_unique<tabulo::CReportObject>(p.name ? tabulo::KindField : tabulo::KindConstantText,
                QString::fromLatin1(p.name ? p.name : p.text));
        if (p.name)
            object->FieldIndex = ordinal(db, p.name);
        object->LabelLine = p.line;
        report->AddObject(tabulo::AreaDetail, std::move(object));
    }
    return report;
}

// The label preview of the members, shown and painted once, as the user
// has it before choosing Print.
struct LabelPreview {
    explicit LabelPreview(tabulo::CWorkspaceWnd& workspace)
        : report(labelReport(*workspace.Database))
        , members(workspace.Database->QueryDefs(labelQuery)->OpenRecordset(jet::dbOpenDynaset))
        , preview(&workspace, report.get(), members.get(), false, false)
    {
        preview.resize(1000, 800);
        preview.show();
        preview.PicPage->grab();
    }
    std::unique_ptr<tabulo::CReport> report;
    jet::RecordsetPtr members;
    tabulo::CLabelPreviewDlg preview;
};

// The labels printed once on a recording printer of the program's
// printer's resolution and margins.
void recordLabels(tabulo::CWorkspaceWnd& workspace)
{
    printed.resolution = kb::programPrinter().resolution();
    kb::PrinterRecorder printer(kb::letterPage(printed.resolution, 0.25));
    LabelPreview(workspace).preview.Print();
    printed.sheets = printer.recording().pagesPrinted();
    printed.texts = printer.recording().texts();
    if (!printed.texts.empty())
        printed.font = printed.texts.front().Font;
    workspace.FreePrintSetup();
}

QString prepare()
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    if (!benchprogram::buildEnhancedMembers(workspace))
        return QStringLiteral("the enhanced members table was not built");
    // The members, not the affiliates kept beside them, by name.
    if (!workspace.SaveQueryDef(QString::fromLatin1(labelSql), labelQuery))
        return QStringLiteral("the members query was not saved");
    acceptDialogs();
    recordLabels(workspace);
    kb::setDialogHandler({});
    return {};
}

void LabelReportToPdf(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample(false);
    if (!sample.workspace.EnsureDatabaseOpen()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    const QString pdf = benchprogram::sampleFile(QStringLiteral("labels.pdf"));
    kb::programPrinter().setOutputFileName(pdf);
    acceptDialogs();
    LabelPreview labels(sample.workspace);
    sample.workspace.PrintSetupDialog->printer().setOutputFileName(pdf);
    benchprogram::timePasses(state, [&] { labels.preview.Print(); });
    if (QFileInfo(pdf).size() == 0)
        state.SkipWithError("no PDF was written");
    state.counters["sheets"] = labels.preview.PageCount;
    state.counters["labels"] = labels.preview.RecordCount;
    kb::setDialogHandler({});
    kb::programPrinter().setOutputFileName({});
}
TIMED_BENCHMARK(LabelReportToPdf, 3);

void trimRight(QString& text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

// A label's lines as the preview composes them: the fields of a line joined
// by a blank, a text between them as it stands, blanks cut from each line's
// end, empty lines left out.
QStringList labelLines(sqlite3_stmt* stmt)
{
    QStringList lines;
    QString line;
    int lineNo = 1;
    bool lineStart = true;
    int column = 0;
    const auto flush = [&] {
        trimRight(line);
        if (!line.isEmpty())
            lines << line;
        line.clear();
    };
    for (const Piece& p : pieces) {
        if (p.line != lineNo) {
            flush();
            lineNo = p.line;
            lineStart = true;
        }
        if (!p.name) {
            line += QString::fromLatin1(p.text);
            lineStart = true;
            continue;
        }
        QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
            sqlite3_column_bytes(stmt, column));
        ++column;
        trimRight(value);
        if (value.isEmpty())
            continue;
        if (!lineStart)
            line += QLatin1Char(' ');
        lineStart = false;
        line += value;
    }
    flush();
    return lines;
}

// Draws the labels straight on `writer`, a new document: the members
// stepped from `db`, each label's lines centred in its place; what it drew
// goes to `drawn` when given. Gives the sheets drawn.
int drawStraight(sqlite3* db, QPdfWriter& writer, std::vector<benchprogram::PlacedText>* drawn)
{
    sqlite3_stmt* stmt = benchprogram::prepareRaw(db,
        "SELECT First, Last, Address, City, State, Zip FROM EnhancedMembers WHERE OtherMember Is Null "
        "ORDER BY Last, First");
    const auto stock = tabulo::MakeLabelType(tabulo::DefaultLabelStock);
    const int dpi = printed.resolution;
    QPainter painter(&writer);
    QFont font(kb::resolveFontFamily(printed.font.Name));
    font.setPointSizeF(printed.font.Size);
    font.setStretch(printed.font.Stretch);
    painter.setFont(font);
    const double ascent = QFontMetricsF(font, &writer).ascent();
    // The program's measure of a text, so that both centre a label alike.
    const kb::FontMetrics& metrics = kb::fontMetrics(printed.font, dpi, dpi);
    const double lineHeight = metrics.lineSpacing();
    const double width = stock->LabelWidth * dpi, height = stock->LabelHeight * dpi;
    const double margin = 0.25 * dpi;
    const double x0 = std::max(0.0, stock->LeftMargin * dpi - margin);
    const double y0 = std::max(0.0, stock->TopMargin * dpi - margin);
    const int down = stock->LabelsDown();
    int sheets = 1;
    int j = 0;
    for (bool more = sqlite3_step(stmt) == SQLITE_ROW; more;) {
        const QStringList lines = labelLines(stmt);
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.width(line));
        const double x = x0 + (j / down) * (width + stock->HorizontalSpacing * dpi)
            + std::max(0.0, (width - widest) / 2);
        const double y = y0 + (j % down) * (height + stock->VerticalSpacing * dpi)
            + std::max(0.0, (height - lines.size() * lineHeight) / 2);
        // A line's trailing commas are measured but not drawn.
        int k = 0;
        for (QString line : lines) {
            while (line.endsWith(QLatin1Char(',')))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QPointF at(x, y + k * lineHeight);
            painter.drawText(at + QPointF(0, ascent), line);
            if (drawn)
                drawn->push_back({sheets, line, at});
            ++k;
        }
        more = sqlite3_step(stmt) == SQLITE_ROW;
        if (++j == stock->LabelsPerPage && more) {
            j = 0;
            writer.newPage();
            ++sheets;
        }
    }
    painter.end();
    sqlite3_finalize(stmt);
    return sheets;
}

void StraightToPdf(benchmark::State& state)
{
    if (printed.texts.empty()) {
        state.SkipWithError("the label report printed no texts");
        return;
    }
    sqlite3* db = benchprogram::openRaw(benchprogram::sampleFile());
    const QString pdf = benchprogram::sampleFile(QStringLiteral("plain.pdf"));
    int sheets = 0;
    const auto writer = benchprogram::letterWriter(pdf, printed.resolution);
    benchprogram::timePasses(state, [&] { sheets = drawStraight(db, *writer, nullptr); });
    state.counters["sheets"] = sheets;
    std::vector<benchprogram::PlacedText> drawn;
    drawStraight(db, *writer, &drawn);
    sqlite3_close(db);
    state.counters["texts"] = double(drawn.size());
    if (sheets != printed.sheets)
        state.SkipWithError(qPrintable(
            QStringLiteral("%1 sheets drawn straight, %2 printed").arg(sheets).arg(printed.sheets)));
    else if (const QString difference
             = benchprogram::firstDifference(benchprogram::placedTexts(printed.texts), drawn, 2);
             !difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
}
TIMED_BENCHMARK(StraightToPdf, 3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv, prepare);
}
