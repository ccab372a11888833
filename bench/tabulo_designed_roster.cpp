// A designed roster report over Tabulo's enhanced members table of the
// 10,000-member sample printed from its preview to a PDF file (laying the
// pages out, reading every record, drawing every field), against a plain
// loop that reads the same recordset and draws the same texts at the same
// places with QPainter into a PDF of the same pages. The report should take
// at most twice as long.
#include "bench/TabuloSample.h"
#include "platform/Installation.h"
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/report/CReport.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

const char* const fieldNames[] = {"Last", "First", "Cert", "City"};

// Where the report put things on the printer, read back after a print, for
// the plain loop to draw at the same places.
struct Places {
    int resolution = 600;
    int left = 0, top = 0, headerHeight = 0, detailHeight = 0;
    int firstRows = 0, middleRows = 0, pages = 0;
    double ratioX = 1, ratioY = 1;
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
        {10, 10, 400, 34});
    for (int i = 0; i < 4; ++i) {
        const tabulo::ObjRect rect {10 + 170 * i, 2, 170 + 170 * i, 22};
        text(*report, tabulo::AreaPageHeader, tabulo::KindConstantText, QString::fromLatin1(fieldNames[i]), rect);
        auto field = std::make_unique<tabulo::CReportObject>(tabulo::KindField, QString::fromLatin1(fieldNames[i]));
        field->InheritFromArea(*report, tabulo::AreaDetail);
        field->FieldName = QString::fromLatin1(fieldNames[i]);
        field->FieldType = 10;
        field->FieldIndex = fieldIndexes[size_t(i)];
        field->Rect = rect;
        report->AddObject(tabulo::AreaDetail, std::move(field));
    }
    text(*report, tabulo::AreaPageFooter, tabulo::KindPagination, QStringLiteral("Page 1 of nnnn"), {10, 2, 200, 22});
    return report;
}

jet::DatabasePtr openSample()
{
    return jet::OpenDatabase(
        benchprogram::sampleFile(), false, false, QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword")));
}

void printTo(const QString& pdf)
{
    QPrinter& printer = kb::programPrinter();
    printer.setOutputFileName(pdf);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

// Prints the designed roster through its preview, as the preview's Print
// does, and notes where it placed the texts for the plain loop.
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
    places.headerHeight = preview.PageHeaderHeight;
    places.detailHeight = preview.DetailHeight;
    places.firstRows = preview.FirstPageRows;
    places.middleRows = preview.MiddlePageRows;
    places.pages = preview.PageCount;
    places.ratioX = preview.RatioX;
    places.ratioY = preview.RatioY;
    rs->Close();
}

// Builds the enhanced members table once and finds the roster's fields.
QString prepare()
{
    tabulo::CTabuloApp app;
    app.DatabasePath = benchprogram::sampleFile();
    tabulo::CWorkspaceWnd workspace(app);
    if (!workspace.EnsureDatabaseOpen() || !workspace.OpenJoinRecordset() || !workspace.RebuildEnhancedMembers())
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
    // The plain loop draws where the report placed its texts, whichever of
    // the two runs first when their repetitions are interleaved.
    const QString pdf = benchprogram::sampleFile(QStringLiteral("designed.pdf"));
    printTo(pdf);
    printDesigned(workspace, pdf);
    return {};
}

void DesignedRosterToPdf(benchmark::State& state)
{
    tabulo::CTabuloApp app;
    app.DatabasePath = benchprogram::sampleFile();
    tabulo::CWorkspaceWnd workspace(app);
    if (!workspace.EnsureDatabaseOpen()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    const QString pdf = benchprogram::sampleFile(QStringLiteral("designed.pdf"));
    printTo(pdf);
    for (auto _ : state)
        printDesigned(workspace, pdf);
    state.counters["pages"] = places.pages;
    state.counters["bytes"] = double(QFile(pdf).size());
}
BENCHMARK(DesignedRosterToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages by hand: the title on the first page, the captions, the
// rows at the report's row height, the page number at the foot.
void PlainLoopToPdf(benchmark::State& state)
{
    const jet::DatabasePtr db = openSample();
    if (!db || places.pages == 0) {
        state.SkipWithError("the designed roster placed no texts");
        return;
    }
    const QString pdf = benchprogram::sampleFile(QStringLiteral("plain.pdf"));
    const auto x = [](int designLeft) { return places.left + int(designLeft * places.ratioX); };
    const auto y = [](int designTop) { return int(designTop * places.ratioY); };
    for (auto _ : state) {
        const jet::RecordsetPtr rs = db->TableDefs(QStringLiteral("EnhancedMembers"))->OpenRecordset(jet::dbOpenTable);
        QPdfWriter writer(pdf);
        writer.setResolution(places.resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
            QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(10);
        painter.setFont(font);
        const int footerTop = writer.height() - y(24);
        int page = 1;
        rs->MoveFirst();
        while (page <= places.pages) {
            if (page > 1)
                writer.newPage();
            int top = places.top;
            if (page == 1) {
                painter.drawText(QRect(x(10), top + y(10), x(400) - x(10), y(24)), Qt::AlignLeft,
                    QStringLiteral("GWS SQUADRON ROSTER"));
                top += y(48);
            }
            for (int i = 0; i < 4; ++i)
                painter.drawText(QRect(x(10 + 170 * i), top + y(2), int(160 * places.ratioX), y(20)), Qt::AlignLeft,
                    QString::fromLatin1(fieldNames[i]));
            top += places.headerHeight;
            const int rows = page == 1 ? places.firstRows : places.middleRows;
            for (int row = 0; row < rows && !rs->EOF_(); ++row, rs->MoveNext()) {
                for (int i = 0; i < 4; ++i)
                    painter.drawText(QRect(x(10 + 170 * i), top + y(2), int(160 * places.ratioX), y(20)),
                        Qt::AlignLeft, rs->Fields(fieldIndexes[size_t(i)]).Value().toString().trimmed());
                top += places.detailHeight;
            }
            painter.drawText(QRect(x(10), footerTop, x(200) - x(10), y(20)), Qt::AlignLeft,
                QStringLiteral("Page %1 of %2").arg(page).arg(places.pages));
            ++page;
        }
        painter.end();
        rs->Close();
    }
    state.counters["bytes"] = double(QFile(pdf).size());
    db->Close();
}
BENCHMARK(PlainLoopToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv, prepare);
}
