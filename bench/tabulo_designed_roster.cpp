// A designed roster report over Tabulo's enhanced members table of the
// 10,000-member sample printed from its preview to a PDF file (laying the
// pages out, reading every record, drawing every field), against the same
// pages drawn straight: the four fields stepped in SQLite in the table's
// order and drawn with QPainter into a PDF at the places the report put them,
// with the title, the captions and the page numbers. The straight drawing's
// pages and texts (each at its place) are checked equal to what the report
// drew, as a recording printer kept it. The report should take at most twice
// as long.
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
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>
#include <sqlite3.h>

namespace {

const char* const fieldNames[] = {"Last", "First", "Cert", "City"};

// Where the report put things on the printer, read back after a print, and
// what it drew there, for the straight drawing to draw at the same places
// and be checked against.
struct Places {
    int resolution = 600;
    int left = 0, top = 0, reportHeader = 0, pageHeader = 0, detail = 0, footerTop = 0;
    int firstRows = 0, middleRows = 0, pages = 0;
    double ratioX = 1, ratioY = 1;
    kb::TextStyle font;
    std::vector<kb::RecordedOp> texts;
} places;

std::vector<int> fieldIndexes;

void band(tabulo::CReport& report, int type, double height)
{
    tabulo::CReportArea* area = report.GetArea(type);
    area->Height = height;
    area->Width = 7.5;
}

void text(tabulo::CReport& report, int type, int kind, const QString& caption, tabulo::ObjRect rect)
{
    auto object = std::make_unique<tabulo::CReportObject>(kind, caption);
    object->InheritFromArea(report, type);
    object->Rect = rect;
    if (kind == tabulo::KindPagination)
        object->FormatKey = 1092;
    report.AddObject(type, std::move(object));
}

// The places of the texts in design pixels.
const tabulo::ObjRect titleRect {10, 10, 400, 34};
tabulo::ObjRect columnRect(int i)
{
    return {10 + 170 * i, 2, 170 + 170 * i, 22};
}
const tabulo::ObjRect pageNumberRect {10, 2, 200, 22};

// The roster: a title on the first page, captions on every page, one row
// of four fields per member, the page number at the foot.
std::unique_ptr<tabulo::CReport> rosterReport()
{
    auto report = std::make_unique<tabulo::CReport>();
    report->DatabasePath = benchprogram::sampleFile();
    report->Title = QStringLiteral("Roster");
    band(*report, tabulo::AreaReportHeader, 0.5);
    report->GetArea(tabulo::AreaReportHeader)->EveryPage = 0;
    band(*report, tabulo::AreaPageHeader, 0.25);
    band(*report, tabulo::AreaDetail, 0.25);
    band(*report, tabulo::AreaPageFooter, 0.25);
    text(*report, tabulo::AreaReportHeader, tabulo::KindConstantText, QStringLiteral("GWS SQUADRON ROSTER"),
        titleRect);
    for (int i = 0; i < 4; ++i) {
        text(*report, tabulo::AreaPageHeader, tabulo::KindConstantText, QString::fromLatin1(fieldNames[i]),
            columnRect(i));
        auto field
            = std::make_unique<tabulo::CReportObject>(tabulo::KindField, QString::fromLatin1(fieldNames[i]));
        field->InheritFromArea(*report, tabulo::AreaDetail);
        field->FieldName = QString::fromLatin1(fieldNames[i]);
        field->FieldType = 10;
        field->FieldIndex = fieldIndexes[size_t(i)];
        field->Rect = columnRect(i);
        report->AddObject(tabulo::AreaDetail, std::move(field));
    }
    text(*report, tabulo::AreaPageFooter, tabulo::KindPagination, QStringLiteral("Page 1 of nnnn"),
        pageNumberRect);
    return report;
}

void printTo(const QString& pdf)
{
    QPrinter& printer = kb::programPrinter();
    printer.setOutputFileName(pdf);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

// Prints the designed roster through its preview, as the preview's Print
// does, and notes where it placed the texts.
void printDesigned(tabulo::CWorkspaceWnd& workspace, const QString& pdf)
{
    workspace.FreePrintSetup();
    auto report = rosterReport();
    const jet::RecordsetPtr rs
        = workspace.Database->TableDefs(QStringLiteral("EnhancedMembers"))->OpenRecordset(jet::dbOpenTable);
    tabulo::CReportPreviewDlg preview(&workspace, report.get(), rs.get(), false);
    preview.resize(1000, 800);
    preview.show();
    preview.PicPage->grab();
    workspace.PrintSetupDialog->printer().setOutputFileName(pdf);
    preview.Print();
    places.resolution = workspace.PrintSetupDialog->printer().resolution();
    places.left = preview.OddPageLeft;
    places.top = preview.OriginY;
    places.reportHeader = preview.ReportHeaderHeight;
    places.pageHeader = preview.PageHeaderHeight;
    places.detail = preview.DetailHeight;
    places.footerTop = preview.OriginY + preview.UsableHeight - preview.PageFooterHeight;
    places.firstRows = preview.FirstPageRows;
    places.middleRows = preview.MiddlePageRows;
    places.pages = preview.PageCount;
    places.ratioX = preview.RatioX;
    places.ratioY = preview.RatioY;
    rs->Close();
}

// The same print kept by a recording printer of the same paper and
// resolution: the texts the straight drawing is checked against.
void recordDesigned(tabulo::CWorkspaceWnd& workspace, const QString& pdf)
{
    kb::PrinterRecorder printer(kb::letterPage(places.resolution, 0.25));
    printDesigned(workspace, pdf);
    places.texts = printer.recording().texts();
    if (!places.texts.empty())
        places.font = places.texts.front().Font;
}

// Builds the enhanced members table once and finds the roster's fields.
QString prepare()
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    if (!benchprogram::buildEnhancedMembers(workspace))
        return QStringLiteral("the enhanced members table was not built");
    for (const char* name : fieldNames)
        fieldIndexes.push_back(workspace.Database->TableDefs(QStringLiteral("EnhancedMembers"))
                                   ->Fields(QString::fromLatin1(name))
                                   .OrdinalPosition());
    kb::setDialogHandler([](const kb::DialogRequest&) {
        kb::DialogAnswer answer;
        answer.accepted = true;
        answer.button = 1;
        return answer;
    });
    // The straight drawing draws where the report placed its texts, whichever
    // of the two runs first when their repetitions are interleaved.
    const QString pdf = benchprogram::sampleFile(QStringLiteral("designed.pdf"));
    printTo(pdf);
    printDesigned(workspace, pdf);
    recordDesigned(workspace, pdf);
    return {};
}

void DesignedRosterToPdf(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample(false);
    if (!sample.workspace.EnsureDatabaseOpen()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    const QString pdf = benchprogram::sampleFile(QStringLiteral("designed.pdf"));
    printTo(pdf);
    benchprogram::timePasses(state, [&] { printDesigned(sample.workspace, pdf); });
    state.counters["pages"] = places.pages;
    state.counters["bytes"] = double(QFile(pdf).size());
}
TIMED_BENCHMARK(DesignedRosterToPdf, 3);

// Draws the roster straight on `writer`, a new document: the rows stepped
// from `db`, each text from the top left corner of its place; what it drew
// goes to `drawn` when given.
int drawStraight(sqlite3* db, QPdfWriter& writer, std::vector<benchprogram::PlacedText>* drawn)
{
    sqlite3_stmt* stmt
        = benchprogram::prepareRaw(db, "SELECT Last, First, Cert, City FROM EnhancedMembers ORDER BY rowid");
    QPainter painter(&writer);
    QFont font(kb::resolveFontFamily(places.font.Name));
    font.setPointSizeF(places.font.Size);
    painter.setFont(font);
    const double ascent = QFontMetricsF(font, &writer).ascent();
    const auto draw = [&](int page, const tabulo::ObjRect& design, int areaTop, const QString& text) {
        const QPointF at(places.left + std::trunc(design.left * places.ratioX),
            areaTop + std::trunc(design.top * places.ratioY));
        painter.drawText(at + QPointF(0, ascent), text);
        if (drawn)
            drawn->push_back({page, text, at});
    };
    const auto column = [stmt](int c) {
        QString text = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        return text;
    };
    bool more = sqlite3_step(stmt) == SQLITE_ROW;
    for (int page = 1; page <= places.pages; ++page) {
        if (page > 1)
            writer.newPage();
        int top = places.top;
        if (page == 1) {
            draw(page, titleRect, top, QStringLiteral("GWS SQUADRON ROSTER"));
            top += places.reportHeader;
        }
        for (int i = 0; i < 4; ++i)
            draw(page, columnRect(i), top, QString::fromLatin1(fieldNames[i]));
        top += places.pageHeader;
        const int rows = page == 1 ? places.firstRows : places.middleRows;
        for (int row = 0; row < rows && more; ++row, more = sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < 4; ++i)
                if (const QString text = column(i); !text.isEmpty())
                    draw(page, columnRect(i), top, text);
            top += places.detail;
        }
        draw(page, pageNumberRect, places.footerTop,
            QStringLiteral("Page %1 of %2").arg(page).arg(places.pages));
    }
    painter.end();
    sqlite3_finalize(stmt);
    return places.pages;
}

void StraightToPdf(benchmark::State& state)
{
    if (places.pages == 0 || places.texts.empty()) {
        state.SkipWithError("the designed roster placed no texts");
        return;
    }
    sqlite3* db = benchprogram::openRaw(benchprogram::sampleFile());
    const QString pdf = benchprogram::sampleFile(QStringLiteral("plain.pdf"));
    int pages = 0;
    const auto writer = benchprogram::letterWriter(pdf, places.resolution);
    benchprogram::timePasses(state, [&] { pages = drawStraight(db, *writer, nullptr); });
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(QFile(pdf).size());
    std::vector<benchprogram::PlacedText> drawn;
    drawStraight(db, *writer, &drawn);
    sqlite3_close(db);
    state.counters["texts"] = double(drawn.size());
    if (const QString difference
        = benchprogram::firstDifference(benchprogram::placedTexts(places.texts), drawn);
        !difference.isEmpty())
        state.SkipWithError(qPrintable(difference));
}
TIMED_BENCHMARK(StraightToPdf, 3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv, prepare);
}
