// Opening a report over Tabulo's enhanced members table of the 10,000-member
// sample (File > Open > Report: reading the file, opening the table,
// validating the fields, measuring every field of every record), against
// stepping the same table through SQLite, formatting each value as the
// report does and measuring it with the program's own text measure (the
// sum of the characters' advances that its GetTextExtent takes), the
// widest values checked equal to the open's. The open should take at most
// twice as long, and so should the new report's field selection step,
// which lists and measures every field of the same table.
#include "bench/RawSqlite.h"
#include "bench/TabuloSample.h"
#include "platform/jet/Dao.h"
#include "platform/print/PrintFonts.h"
#include "platform/ui/DialogService.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/FormatValue.h"
#include "tabulo/report/ReportSnapshot.h"

#include <QFile>
#include <cmath>
#include <sqlite3.h>

namespace {

QString reportPath;

// Builds the enhanced members table once and a report over it with a few
// of its fields.
QString prepare()
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    if (!benchprogram::buildEnhancedMembers(workspace))
        return QStringLiteral("the enhanced members table was not built");
    tabulo::CReport report;
    report.DatabasePath = benchprogram::sampleFile();
    report.SetDataSource(QStringLiteral("EnhancedMembers"), 0);
    int left = 0;
    for (const char* name : {"Last", "First", "Cert", "City"}) {
        auto field = std::make_unique<tabulo::CReportObject>(tabulo::KindField, QString::fromLatin1(name));
        field->FieldType = 10;
        field->FieldIndex = workspace.Database->TableDefs(QStringLiteral("EnhancedMembers"))
                                ->Fields(QString::fromLatin1(name))
                                .OrdinalPosition();
        field->Rect = {left, 0, left + 100, 16};
        left += 110;
        report.AddObject(tabulo::AreaDetail, std::move(field));
    }
    qsizetype records = 0, texts = 0;
    report.GetBlockSizes(records, texts);
    QByteArray r(records, '\0'), t(texts, '\0');
    report.WriteBlocks(r, t);
    tabulo::WriteInt32(r, tabulo::HeaderDpiX, 96);
    tabulo::WriteInt32(r, tabulo::HeaderDpiY, 96);
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(r + t) != r.size() + t.size())
        return QStringLiteral("the report file was not written");
    return {};
}

// Every dialog is accepted, the file dialog choosing the report.
void answerWithTheReport()
{
    kb::setDialogHandler([](const kb::DialogRequest&) {
        kb::DialogAnswer answer;
        answer.accepted = true;
        answer.files = {reportPath};
        answer.button = 1;
        return answer;
    });
}

void OpenReportOverEnhancedMembers(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    answerWithTheReport();
    benchprogram::timePasses(
        state,
        [&] {
            workspace.ReportRecordset.reset();
            workspace.DeleteCurrentReport();
            workspace.ReportOpen = false;
        },
        [&] {
            workspace.OpenReport();
            if (!workspace.ReportOpen)
                state.SkipWithError("the report did not open");
        });
    kb::setDialogHandler({});
}
TIMED_BENCHMARK(OpenReportOverEnhancedMembers, 5);

void FieldSelectionOverEnhancedMembers(benchmark::State& state)
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    if (!workspace.EnsureDatabaseOpen()) {
        state.SkipWithError("the sample did not open");
        return;
    }
    workspace.CurrentReport = std::make_unique<tabulo::CReport>();
    benchprogram::timePasses(state, [&] {
        tabulo::CFieldSelectionDlg step(workspace, QStringLiteral("EnhancedMembers"), false, 0);
        if (!step.Init())
            return state.SkipWithError("the field selection did not open");
        benchmark::DoNotOptimize(workspace.SourceFields.back()->MeasuredWidth);
    });
}
TIMED_BENCHMARK(FieldSelectionOverEnhancedMembers, 5);

// What the open and the field selection keep of every field: its widest
// value in characters and in pixels.
struct Measured {
    std::vector<int> lengths;
    std::vector<int> widths;
    bool operator==(const Measured&) const = default;
};

Measured measuredOf(const std::vector<std::unique_ptr<tabulo::CReportObject>>& fields)
{
    Measured m;
    for (const auto& field : fields) {
        m.lengths.push_back(field->TextLength);
        m.widths.push_back(field->MeasuredWidth);
    }
    return m;
}

// What a program's open measured, with the decimals it gave each field.
struct ProgramOpen {
    Measured measured;
    std::vector<int> decimals;
    int dpiX = 96;
    int dpiY = 96;
};

ProgramOpen programOpen()
{
    benchprogram::SampleWorkspace sample(false);
    tabulo::CWorkspaceWnd& workspace = sample.workspace;
    answerWithTheReport();
    workspace.OpenReport();
    kb::setDialogHandler({});
    ProgramOpen open;
    open.measured = measuredOf(workspace.SourceFields);
    for (const auto& field : workspace.SourceFields)
        open.decimals.push_back(field->DecimalPlaces);
    open.dpiX = workspace.logicalDpiX();
    open.dpiY = workspace.logicalDpiY();
    workspace.ReportRecordset.reset();
    workspace.DeleteCurrentReport();
    return open;
}

// A stored value as the database layer gives it by the column's declared
// type: yes/no as a truth value, dates as days, whole numbers and
// fractions as numbers, the rest as text.
QVariant storedValue(sqlite3_stmt* stmt, int i, const QByteArray& type)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        if (type == "YESNO")
            return QVariant(sqlite3_column_int64(stmt, i) != 0);
        if (type == "DOUBLE" || type == "CURRENCY" || type == "SINGLE")
            return QVariant(sqlite3_column_double(stmt, i));
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    default: {
        const QString text = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
        if (type == "DATETIME" && text.size() >= 10 && text[4] == u'-' && text[7] == u'-') {
            const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
            if (day.isValid())
                return QVariant(day);
        }
        return QVariant(text);
    }
    }
}

// The open's and the field selection's raw work: every row of the table
// stepped through SQLite, each field's value formatted as the report shows
// it and measured in Arial 10 points with the program's text measure.
Measured rawMeasure(sqlite3_stmt* rows, const std::vector<int>& decimals, const kb::FontMetrics& arial)
{
    const int count = sqlite3_column_count(rows);
    std::vector<QByteArray> types;
    for (int i = 0; i < count; ++i) {
        const char* type = sqlite3_column_decltype(rows, i);
        types.push_back(QByteArray(type ? type : "").toUpper());
    }
    Measured m {std::vector<int>(size_t(count), 2), std::vector<int>(size_t(count), 0)};
    sqlite3_reset(rows);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            QString text = tabulo::FormatVariant(storedValue(rows, i, types[size_t(i)]), decimals[size_t(i)]);
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            if (text == QLatin1String("NULL"))
                text.clear();
            m.lengths[size_t(i)] = std::max(m.lengths[size_t(i)], int(text.size()));
            m.widths[size_t(i)] = std::max(m.widths[size_t(i)], int(std::floor(arial.width(text) + 0.5)));
        }
    }
    return m;
}

void ReadAndMeasureRaw(benchmark::State& state)
{
    const ProgramOpen expected = programOpen();
    // Arial 10 points as the open selects it: a cell height of 10 points
    // in whole pixels.
    kb::TextStyle style;
    style.Size = double(std::lround(10.0 * expected.dpiY / 72)) * 72.0 / expected.dpiY;
    const kb::FontMetrics& arial = kb::fontMetrics(style, expected.dpiX, expected.dpiY);
    sqlite3* db = benchprogram::openRaw(benchprogram::sampleFile());
    sqlite3_stmt* rows = benchprogram::prepareRaw(db, "SELECT * FROM EnhancedMembers");
    Measured measured;
    benchprogram::timePasses(state, [&] {
        measured = rawMeasure(rows, expected.decimals, arial);
        benchmark::DoNotOptimize(measured);
    });
    sqlite3_finalize(rows);
    sqlite3_close(db);
    state.counters["fields"] = double(measured.widths.size());
    if (!(measured == expected.measured))
        state.SkipWithError("the raw measure differs from the open's");
}
TIMED_BENCHMARK(ReadAndMeasureRaw, 5);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv, [] {
        reportPath = benchprogram::sampleFile(QStringLiteral("Roster.tbr"));
        return prepare();
    });
}
