// Filling the grade grid in "All Data" mode and the member history grid,
// each against the same work done straight through SQLite and a plain table
// model: the grid's member selection stepped once for the columns the grid
// opens, each found once, made into the same texts and checked cell by cell
// against the window's. On the 10,000-member sample of `mkdb` (build
// everything first: the benchmark runs the build tree's mkdb).

#include "bench/BenchSample.h"
#include "bench/RawMembers.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "education/GradeGrid.h"
#include "education/HistoryGrid.h"
#include "core/TextHelpers.h"
#include "platform/Val.h"
#include "platform/jet/JetSql.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

// A grid window loaded and filled once, as its first activation leaves it.
template<typename Form> std::unique_ptr<Form> openedGrid()
{
    auto form = std::make_unique<Form>();
    form->resize(1100, 600);
    form->show();
    form->Form_Activate();
    return form;
}

std::unique_ptr<kb::GradeGrid> allDataGrid()
{
    auto form = openedGrid<kb::GradeGrid>();
    form->cmbDisplay->setCurrentIndex(kb::GradeGrid::dmAllData);
    return form;
}

template<typename Form> void FillThroughWindow(benchmark::State& state, std::unique_ptr<Form> form)
{
    benchprogram::timePasses(state, [&] { form->FillGrid(); });
    state.counters["rows"] = form->Grid->Rows() - 1;
    state.counters["cols"] = form->Grid->Cols();
}

// The part of a window's member statement from FROM on, as SQLite runs it.
QString fromOn(const QString& memberSql)
{
    const QString sql = jet::translateSql(memberSql);
    return sql.mid(sql.indexOf(QStringLiteral("FROM"), 0, Qt::CaseInsensitive));
}

// A grid's caption row, as the raw fills write it.
QStringList captionsOf(const kb::FlexGrid& grid)
{
    QStringList captions;
    for (int c = 0; c < grid.Cols(); ++c)
        captions << grid.TextMatrix(0, c);
    return captions;
}

// The start of a raw fill: the table emptied, its caption row written and
// measured.
void startRawFill(benchprogram::TextTable& table, const QStringList& captions, benchprogram::ColumnWidths& widths)
{
    table.startFill(1, int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        table.setText(0, c, captions[c]);
        widths.test(captions[c], c);
    }
}

void finishRawFill(benchprogram::TextTable& table, const benchprogram::ColumnWidths& widths)
{
    widths.apply(table);
    table.finishFill();
}

// The places of the grid's field columns in the raw statement, found once.
std::vector<int> fieldPlaces(const benchprogram::RawMemberRows& rows, const QStringList& fieldNames)
{
    std::vector<int> at;
    for (const QString& name : fieldNames)
        at.push_back(rows.column(name));
    return at;
}

// What a raw fill needs of the window: its statement, its columns and
// their types, its captions, and the grid it filled to check against.
struct GridInputs {
    QString fromOn;
    QStringList fieldNames; // from the first field column on
    QStringList types;
    QStringList captions;
    kb::FlexGrid expected;
};

template<typename Form> void takeInputs(Form& form, int firstField, GridInputs& in)
{
    in.fromOn = fromOn(form.MemberSQL);
    in.fieldNames = form.FieldNames.mid(firstField, form.Grid->Cols() - firstField);
    in.captions = captionsOf(*form.Grid);
    in.expected.setCols(form.Grid->Cols());
    in.expected.setRows(form.Grid->Rows());
    for (int r = 0; r < form.Grid->Rows(); ++r)
        for (int c = 0; c < form.Grid->Cols(); ++c)
            in.expected.setTextMatrix(r, c, form.Grid->TextMatrix(r, c));
}

// Runs a raw fill and checks the table it leaves against the window's grid.
template<typename Fill> void RawFill(benchmark::State& state, const GridInputs& in, Fill fill)
{
    const QHash<long, QString> squadrons = benchprogram::rawSquadronNames(sample().filePath(QStringLiteral("hqref.mdb")));
    sqlite3* db = benchprogram::openRaw(kb::gCurDBPath);
    sqlite3* ref = benchprogram::openRaw(sample().filePath(QStringLiteral("hqref.mdb")));
    benchprogram::TextTable table;
    benchprogram::timePasses(state, [&] { fill(db, ref, table, squadrons); });
    sqlite3_close(ref);
    sqlite3_close(db);
    state.counters["rows"] = table.rowCount() - 1;
    state.counters["cols"] = table.columnCount();
    if (const QString differs = benchprogram::firstDifference(in.expected, table); !differs.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("the raw grid differs: ") + differs));
}

const QStringList kGradeColumns = {QStringLiteral("GH_Merit"), QStringLiteral("Grade")};

// The grade grid's raw work: the fixed columns, the merit marks, the grade
// and the dictionary's course columns of the selection, a yes/no course as
// "Yes" and a course date that is no number as nothing.
void rawGradeFill(
    const GridInputs& in, sqlite3* db, benchprogram::TextTable& table, const QHash<long, QString>& squadrons)
{
    using GG = kb::GradeGrid;
    benchprogram::RawMemberRows rows(db, benchprogram::fixedMemberColumns() + kGradeColumns + in.fieldNames, in.fromOn);
    const benchprogram::FixedMemberColumns fixed(rows);
    const int merit = rows.column(QStringLiteral("GH_Merit"));
    const int gradeAt = rows.column(QStringLiteral("Grade"));
    const std::vector<int> at = fieldPlaces(rows, in.fieldNames);
    benchprogram::ColumnWidths widths(int(in.captions.size()));
    startRawFill(table, in.captions, widths);
    while (rows.next()) {
        const int r = table.addRow();
        fixed.fill(rows, table, r, squadrons);
        table.setText(r, GG::colMM, rows.text(merit));
        const QString grade = rows.text(gradeAt);
        table.setText(r, GG::colGrade, grade == QLatin1String("FC") ? QStringLiteral("SN") : grade);
        for (int c = GG::colFirstField; c < int(in.captions.size()); ++c) {
            const int i = at[size_t(c - GG::colFirstField)];
            QString text;
            if (in.types[c].startsWith(u'B'))
                text = sqlite3_column_int64(rows.stmt, i) != 0 ? QStringLiteral("Yes") : QString();
            else {
                text = rows.text(i);
                if (!text.isEmpty() && kb::Val(text) == 0)
                    text.clear();
            }
            table.setText(r, c, text);
        }
    }
    finishRawFill(table, widths);
}

// The history grid's raw work: the fixed columns and the history columns
// of the selection, stored dates as mm/dd/yyyy, the member status by its
// description in the reference file, each status looked up once a fill.
void rawHistoryFill(const GridInputs& in, sqlite3* db, sqlite3* ref, benchprogram::TextTable& table,
    const QHash<long, QString>& squadrons)
{
    using HG = kb::HistoryGrid;
    benchprogram::RawMemberRows rows(db, benchprogram::fixedMemberColumns() + in.fieldNames, in.fromOn);
    const benchprogram::FixedMemberColumns fixed(rows);
    const std::vector<int> at = fieldPlaces(rows, in.fieldNames);
    benchprogram::ColumnWidths widths(int(in.captions.size()));
    startRawFill(table, in.captions, widths);
    sqlite3_stmt* status = benchprogram::prepareRaw(ref, "SELECT Description FROM MemberType WHERE Status = ?");
    QHash<QString, QString> descriptions;
    static const QRegularExpression date(QStringLiteral("^\\d{8}$"));
    while (rows.next()) {
        const int r = table.addRow();
        fixed.fill(rows, table, r, squadrons);
        for (int c = HG::colFirstField; c < int(in.captions.size()); ++c) {
            QString text = rows.text(at[size_t(c - HG::colFirstField)]);
            if (HG::IsDateColumn(c)) {
                if (date.match(text).hasMatch())
                    text = kb::FormatDBDate(text);
            } else if (c == HG::colStatus && !text.isEmpty()) {
                auto known = descriptions.constFind(text);
                if (known == descriptions.constEnd()) {
                    const QByteArray utf8 = text.toUtf8();
                    sqlite3_bind_text(status, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                    QString description = text;
                    if (sqlite3_step(status) == SQLITE_ROW)
                        description = kb::TrimBlanks(
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(status, 0))));
                    sqlite3_reset(status);
                    known = descriptions.insert(text, description);
                }
                text = *known;
            }
            table.setText(r, c, text);
        }
    }
    sqlite3_finalize(status);
    finishRawFill(table, widths);
}

void GradeGridAllData(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    FillThroughWindow(state, allDataGrid());
}

void GradeGridAllDataRaw(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    GridInputs in;
    {
        const auto form = allDataGrid();
        form->FillGrid();
        takeInputs(*form, kb::GradeGrid::colFirstField, in);
        in.types = form->Types;
    }
    RawFill(state, in, [&](sqlite3* db, sqlite3*, benchprogram::TextTable& table, const QHash<long, QString>& squadrons) {
        rawGradeFill(in, db, table, squadrons);
    });
}

void HistoryGridFill(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    FillThroughWindow(state, openedGrid<kb::HistoryGrid>());
}

void HistoryGridRaw(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    GridInputs in;
    {
        const auto form = openedGrid<kb::HistoryGrid>();
        takeInputs(*form, kb::HistoryGrid::colFirstField, in);
    }
    RawFill(state, in, [&](sqlite3* db, sqlite3* ref, benchprogram::TextTable& table, const QHash<long, QString>& squadrons) {
        rawHistoryFill(in, db, ref, table, squadrons);
    });
}

} // namespace

TIMED_BENCHMARK(GradeGridAllData, 10);
TIMED_BENCHMARK(GradeGridAllDataRaw, 10);
TIMED_BENCHMARK(HistoryGridFill, 10);
TIMED_BENCHMARK(HistoryGridRaw, 10);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
