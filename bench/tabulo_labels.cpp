// Printing a label report of the 10,000-member sample to a PDF file: Avery
// 5160, three lines a label (name, street, city with state and ZIP code),
// 334 sheets of 30 from a saved query of the members by name, through the label preview's Print (composing each label
// from the report's objects, centring it in its place, the device-context
// drawing of the print layer), against a plain loop that reads the same
// table through the database layer and draws the same texts at the same
// places with QPainter into a PDF of the same pages. Target: the labels at
// most 2x the plain loop.
#include "bench/TabuloSample.h"
#include "platform/Installation.h"
#include "platform/jet/Dao.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace {

const QString labelQuery = QStringLiteral("Members for labels");

// Each label line: the fields joined by one blank, or by the text between.
struct Piece {
    int line;
    const char* name; // a field, or null for text
    const char* text;
};
const Piece pieces[] = {{1, "First", nullptr}, {1, "Last", nullptr}, {2, "Address", nullptr}, {3, "City", nullptr},
    {3, nullptr, ", "}, {3, "State", nullptr}, {3, "Zip", nullptr}};

QString password()
{
    return QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword"));
}

QString prepare()
{
    tabulo::CTabuloApp app;
    app.DatabasePath = benchprogram::sampleFile();
    tabulo::CWorkspaceWnd workspace(app);
    if (!workspace.EnsureDatabaseOpen() || !workspace.OpenJoinRecordset() || !workspace.RebuildEnhancedMembers())
        return QStringLiteral("the enhanced members table was not built");
    // The members, not the affiliates kept beside them, by name.
    if (!workspace.SaveQueryDef(QStringLiteral("SELECT * FROM EnhancedMembers WHERE OtherMember Is Null ORDER BY Last, "
                                               "First"),
            labelQuery))
        return QStringLiteral("the members query was not saved");
    return {};
}

jet::RecordsetPtr openMembers(jet::Database& db)
{
    return db.QueryDefs(labelQuery)->OpenRecordset(jet::dbOpenDynaset);
}

int ordinal(jet::Database& db, const char* name)
{
    return db.TableDefs(QStringLiteral("EnhancedMembers"))->Fields(QString::fromLatin1(name)).OrdinalPosition();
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

void LabelReportToPdf(benchmark::State& state)
{
    tabulo::CTabuloApp app;
    app.DatabasePath = benchprogram::sampleFile();
    tabulo::CWorkspaceWnd workspace(app);
    if (!workspace.EnsureDatabaseOpen()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    tabulo::CReport report;
    report.SetFlag(tabulo::FF_LabelReport);
    report.Columns = tabulo::DefaultLabelStock;
    report.LoadLabelTypes();
    for (const Piece& p : pieces) {
        auto object = std::make_unique<tabulo::CReportObject>(p.name ? tabulo::KindField : tabulo::KindConstantText,
            QString::fromLatin1(p.name ? p.name : p.text));
        if (p.name)
            object->FieldIndex = ordinal(*workspace.Database, p.name);
        object->LabelLine = p.line;
        report.AddObject(tabulo::AreaDetail, std::move(object));
    }
    const QString pdf = benchprogram::sampleFile(QStringLiteral("labels.pdf"));
    kb::programPrinter().setOutputFileName(pdf);
    acceptDialogs();
    const jet::RecordsetPtr rs = openMembers(*workspace.Database);
    tabulo::CLabelPreviewDlg preview(&workspace, &report, rs.get(), false, false);
    preview.resize(1000, 800);
    preview.show();
    preview.PicPage->grab();
    workspace.PrintSetupDialog->printer().setOutputFileName(pdf);
    for (auto _ : state) {
        preview.Print();
        state.PauseTiming();
        if (QFileInfo(pdf).size() == 0)
            state.SkipWithError("no PDF was written");
        state.ResumeTiming();
    }
    state.counters["sheets"] = preview.PageCount;
    state.counters["labels"] = preview.RecordCount;
    kb::setDialogHandler({});
    kb::programPrinter().setOutputFileName({});
}
BENCHMARK(LabelReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same labels: the recordset read, each label's lines joined, measured
// and drawn centred in their places at the same resolution.
void PlainLoopToPdf(benchmark::State& state)
{
    const jet::DatabasePtr db = jet::OpenDatabase(benchprogram::sampleFile(), false, false, password());
    std::vector<int> fields;
    for (const Piece& p : pieces)
        fields.push_back(p.name ? ordinal(*db, p.name) : -1);
    const auto stock = tabulo::MakeLabelType(tabulo::DefaultLabelStock);
    const QString pdf = benchprogram::sampleFile(QStringLiteral("plain.pdf"));
    int sheets = 0;
    for (auto _ : state) {
        const jet::RecordsetPtr rs = openMembers(*db);
        QPdfWriter writer(pdf);
        writer.setResolution(kb::programPrinter().resolution());
        writer.setPageLayout(kb::programPrinter().pageLayout());
        QPainter painter(&writer);
        const int dpi = writer.resolution();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(std::lround(10.0 * dpi / 72)));
        painter.setFont(font);
        const QFontMetrics metrics(font, &writer);
        const int lineHeight = metrics.height();
        const int width = int(stock->LabelWidth * dpi), height = int(stock->LabelHeight * dpi);
        const QRect printable = writer.pageLayout().paintRectPixels(dpi);
        const int x0 = std::max(0, int(stock->LeftMargin * dpi) - printable.left());
        const int y0 = std::max(0, int(stock->TopMargin * dpi) - printable.top());
        const int down = stock->LabelsDown();
        sheets = 1;
        int j = 0;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            QStringList lines(3);
            for (size_t i = 0; i < fields.size(); ++i) {
                QString& line = lines[pieces[i].line - 1];
                if (fields[i] < 0) {
                    line += QString::fromLatin1(pieces[i].text);
                    continue;
                }
                const QString value = tabulo::FormatVariant(rs->Fields(fields[i]).Value()).trimmed();
                if (!value.isEmpty() && !line.isEmpty() && !line.endsWith(QLatin1Char(' ')))
                    line += QLatin1Char(' ');
                line += value;
            }
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, metrics.horizontalAdvance(line));
            const int x = x0 + (j / down) * (width + int(stock->HorizontalSpacing * dpi))
                + std::max(0, (width - widest) / 2);
            const int y = y0 + (j % down) * (height + int(stock->VerticalSpacing * dpi))
                + std::max(0, (height - 3 * lineHeight) / 2);
            for (int k = 0; k < 3; ++k)
                painter.drawText(QRect(x, y + k * lineHeight, width, lineHeight), Qt::AlignLeft, lines[k]);
            if (++j == stock->LabelsPerPage) {
                j = 0;
                rs->MoveNext();
                const bool more = !rs->EOF_();
                rs->MovePrevious();
                if (more) {
                    writer.newPage();
                    ++sheets;
                }
            }
        }
        painter.end();
        rs->Close();
    }
    state.counters["sheets"] = sheets;
    db->Close();
}
BENCHMARK(PlainLoopToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv, prepare);
}
