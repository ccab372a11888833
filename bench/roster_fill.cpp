// Filling the member roster: RosterGrid.FillGrid on the 10,000-member sample
// squadron against the raw work it stands on: the columns the roster opens
// stepped once through SQLite in name order, each found once, made into the
// same texts in a plain table model, checked cell by cell against the
// roster's grid. The roster should take at most twice as long. Makes its
// sample with the mkdb program of the same build tree (build everything
// first).
#include "bench/BenchSample.h"
#include "bench/RawMembers.h"
#include "core/DBcommon.h"
#include "core/ProgramPaths.h"
#include "members/GridDisplay.h"
#include "members/RosterGrid.h"
#include "platform/jet/Dao.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

benchprogram::SampleUnit& sample()
{
    static benchprogram::SampleUnit s;
    return s;
}

void RosterFillGrid(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::RosterGrid form;
    form.resize(1200, 700);
    for (auto _ : state) {
        form.FillGrid();
        benchmark::DoNotOptimize(form.Grid->TextMatrix(form.Grid->Rows() - 1, kb::RosterGrid::colMemType));
    }
    state.counters["rows"] = form.Grid->Rows() - 1;
}
BENCHMARK(RosterFillGrid)->Unit(benchmark::kMillisecond);

// The member columns the roster opens besides the fixed ones, in the
// order of its columns 5 to 25, and OtherMember, which its commands read.
const QStringList kShownColumns = {QStringLiteral("Rank"), QStringLiteral("SquadRank"), QStringLiteral("Grade"),
    QStringLiteral("SB_Status"), QStringLiteral("SB_Where"), QStringLiteral("Address"), QStringLiteral("Address2"),
    QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Phone"),
    QStringLiteral("Birthday"), QStringLiteral("Memsex"), QStringLiteral("Spouse"), QStringLiteral("SpoCert"),
    QStringLiteral("Sposex"), QStringLiteral("Wedding"), QStringLiteral("Nickname"), QStringLiteral("NickOK"),
    QStringLiteral("Seascout"), QStringLiteral("MemTypeStat")};

// The places of the shown columns in the raw statement, found once.
std::vector<int> shownPlaces(const benchprogram::RawMemberRows& rows)
{
    std::vector<int> at;
    for (const QString& name : kShownColumns)
        at.push_back(rows.column(name));
    return at;
}

// Columns 5 to 25 of a row as the roster shows them (the flags as "Y", the
// swap and the spouse's sex only beside a dual address and a spouse).
void fillShown(benchprogram::TextTable& table, int r, const benchprogram::RawMemberRows& rows,
    const std::vector<int>& at, benchprogram::ColumnWidths& widths)
{
    using RG = kb::RosterGrid;
    const auto field = [&](int c) { return rows.text(at[size_t(c - RG::colRank)]); };
    const auto put = [&](int c, const QString& text) {
        table.setText(r, c, text);
        widths.test(text, c);
    };
    put(RG::colRank, field(RG::colRank));
    put(RG::colSquadRank, field(RG::colSquadRank));
    const QString grade = field(RG::colGrade);
    put(RG::colGrade, grade == QLatin1String("FC") ? QStringLiteral("SN") : grade);
    const QString dual = kb::FlagDisplay(field(RG::colDual));
    put(RG::colDual, dual);
    put(RG::colSwap, dual.isEmpty() ? QString() : field(RG::colSwap));
    for (int c : {RG::colAddress, RG::colAddress2, RG::colCity, RG::colState})
        put(c, field(c));
    put(RG::colZip, kb::ZipDisplay(field(RG::colZip)));
    put(RG::colPhone, kb::PhoneDisplay(field(RG::colPhone)));
    put(RG::colBirthday, kb::DateDisplay(field(RG::colBirthday)));
    put(RG::colSex, field(RG::colSex));
    const QString spouse = field(RG::colSpouse);
    put(RG::colSpouse, spouse);
    put(RG::colSpoCert, field(RG::colSpoCert));
    put(RG::colSpoSex, spouse.isEmpty() ? QString() : field(RG::colSpoSex));
    put(RG::colWedding, kb::DateDisplay(field(RG::colWedding)));
    const QString nickname = field(RG::colNickname);
    put(RG::colNickname, nickname);
    put(RG::colUseNN, nickname.isEmpty() ? QString() : kb::FlagDisplay(field(RG::colUseNN)));
    put(RG::colSeascout, kb::FlagDisplay(field(RG::colSeascout)));
    put(RG::colMemType, field(RG::colMemType));
}

// The roster's raw work: the same columns of the same rows in name order,
// each found once and stepped once, made into the same texts in a plain
// table model with its header row, the columns sized to their widest texts
// and the swapped rows marked.
void rawRoster(sqlite3* db, benchprogram::TextTable& table, const QStringList& captions,
    const QHash<long, QString>& squadrons)
{
    using RG = kb::RosterGrid;
    benchprogram::RawMemberRows rows(db, benchprogram::fixedMemberColumns() + kShownColumns + QStringList {QStringLiteral("OtherMember")});
    const benchprogram::FixedMemberColumns fixed(rows);
    const std::vector<int> at = shownPlaces(rows);
    table.startFill(1, RG::colCount);
    benchprogram::ColumnWidths widths(RG::colCount);
    for (int c = 0; c < RG::colCount; ++c) {
        table.setText(0, c, captions[c]);
        widths.test(captions[c], c);
    }
    const QColor marked(0xC0, 0xFF, 0xC0);
    while (rows.next()) {
        const int r = table.addRow();
        fixed.fill(rows, table, r, squadrons);
        widths.test(table.text(r, 1), 1);
        widths.test(table.text(r, 2), 2);
        fillShown(table, r, rows, at, widths);
        if (table.text(r, RG::colSwap) == QLatin1String("A"))
            table.markCells(r, RG::colDual, RG::colPhone, marked);
    }
    widths.apply(table);
    table.finishFill();
}

void RawSelectIntoTable(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    kb::RosterGrid form;
    form.FillGrid();
    QStringList captions;
    for (int c = 0; c < kb::RosterGrid::colCount; ++c)
        captions << form.Grid->TextMatrix(0, c);
    const QHash<long, QString> squadrons = benchprogram::rawSquadronNames(sample().filePath(QStringLiteral("hqref.mdb")));
    // On a connection opened as the layer's: the name order is the name
    // index's, as the roster reads it.
    sqlite3* db = benchprogram::openRaw(sample().path);
    benchprogram::TextTable table;
    for (auto _ : state) {
        rawRoster(db, table, captions, squadrons);
        benchmark::DoNotOptimize(table.text(table.rowCount() - 1, kb::RosterGrid::colMemType));
    }
    sqlite3_close(db);
    state.counters["rows"] = table.rowCount() - 1;
    if (const QString differs = benchprogram::firstDifference(*form.Grid, table); !differs.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("the raw grid differs: ") + differs));
}
BENCHMARK(RawSelectIntoTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv, [] {}, [] { kb::CloseDBObjects(); });
}
