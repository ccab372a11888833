// Opening Tabulo's data view on a query over EnhancedMembers that gives the
// 10,000 members of the sample in 30 columns (fill, widths, totals),
// against its raw work: the same query run in SQLite on a connection opened
// once (the view works on the open database), each value made the view's
// text and put with the header row and the totals into a new plain table
// model a pass, as each opening of the view makes a new dialog and grid (one
// array of texts, no item per cell), each shown text measured as the
// view's grid measures it to fit its columns (the sum of the characters'
// advances in the grid's font, from a table). The raw texts and the widest
// text of each column are checked to be the view's. The data view should
// take at most twice as long.
#include "bench/GridTexts.h"
#include "bench/RawSqlite.h"
#include "bench/TabuloSample.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/JetTypes.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/query/DataViewDlg.h"

#include <QApplication>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <sqlite3.h>

namespace {

QString querySql;

// The first 30 columns of EnhancedMembers, over the sample's 10,000 members
// (its affiliates, members of other units, left out as a designed query
// leaves them out).
QString thirtyColumns(tabulo::CWorkspaceWnd& workspace)
{
    jet::FieldCollection& fields = workspace.Database->TableDefs(QStringLiteral("EnhancedMembers"))->Fields();
    QStringList names;
    for (int i = 0; i < fields.Count() && names.size() < 30; ++i)
        names << QStringLiteral("[") + fields(i)->Name() + u']';
    return QStringLiteral("SELECT ") + names.join(u',')
        + QStringLiteral(" FROM EnhancedMembers WHERE (([OtherMember] Is Null))");
}

// Times `pass` on a workspace over the sample with EnhancedMembers built. A
// pass answers false when it went wrong.
void onSample(benchmark::State& state, const std::function<bool(tabulo::CWorkspaceWnd&)>& pass)
{
    benchprogram::SampleWorkspace sample;
    if (!benchprogram::buildEnhancedMembers(sample.workspace)) {
        state.SkipWithError("cannot build EnhancedMembers");
        return;
    }
    querySql = thirtyColumns(sample.workspace);
    bool done = true;
    benchprogram::timePasses(state, [&] { done = pass(sample.workspace) && done; });
    if (!done)
        state.SkipWithError("the pass went wrong");
}

// The cells' texts of a grid, header row first, row by row.
template<class Grid> std::vector<QString> cellTexts(const Grid& grid, int rows, int cols, int first)
{
    std::vector<QString> texts;
    for (int row = first; row < rows + first; ++row)
        for (int col = first; col < cols + first; ++col)
            texts.push_back(grid.TextAt(col, row));
    return texts;
}

// What the view shows: its texts, and the room the widest text of each
// column needs, in characters of the grid's font.
struct Shown {
    std::vector<QString> texts;
    std::vector<double> widths;
};

// Opens the data view on the query; `shown`, when given, takes what it shows.
bool openView(tabulo::CWorkspaceWnd& workspace, Shown* shown = nullptr)
{
    workspace.QueryRecordset = workspace.OpenSqlRecordset(querySql, workspace.QueryRecordset);
    tabulo::CDataViewDlg view(workspace, QStringLiteral("EnhancedMembers"));
    // The view opens on 10,000 rows.
    if (!view.OnInitDialog() || view.RecordCount != 10000)
        return false;
    if (shown) {
        shown->texts = cellTexts(*view.Grid, view.Grid->MaxRows(), view.Grid->MaxCols(), 1);
        for (int c = 1; c <= view.Grid->MaxCols(); ++c)
            shown->widths.push_back(view.Grid->MaxTextColWidth(c));
    }
    return true;
}

void DataViewOpen(benchmark::State& state)
{
    onSample(state, [](tabulo::CWorkspaceWnd& workspace) { return openView(workspace); });
}
TIMED_BENCHMARK(DataViewOpen, 10);

QString blanksAndCommasTrimmed(const char* bytes, int size)
{
    int start = 0, end = size;
    while (start < end && (bytes[start] == ' ' || bytes[start] == ','))
        ++start;
    while (end > start && (bytes[end - 1] == ' ' || bytes[end - 1] == ','))
        --end;
    return QString::fromUtf8(bytes + start, end - start);
}

// A day, kept as yyyy-MM-dd, shown as MM/dd/yyyy.
QString dayText(const char* bytes, int size)
{
    if (size < 10)
        return QString::fromUtf8(bytes, size);
    const char shown[10] = {bytes[5], bytes[6], '/', bytes[8], bytes[9], '/', bytes[0], bytes[1], bytes[2], bytes[3]};
    return QString::fromLatin1(shown, 10);
}

// The view's text of a value, by its column's type.
QString rawText(sqlite3_stmt* stmt, int column, jet::FieldType type)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    const auto bytes = [&] { return reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)); };
    switch (type) {
    case jet::dbBoolean:
        return sqlite3_column_int(stmt, column) != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case jet::dbByte:
    case jet::dbInteger:
    case jet::dbLong:
        return QString::number(sqlite3_column_int64(stmt, column));
    case jet::dbDate:
        return dayText(bytes(), sqlite3_column_bytes(stmt, column));
    case jet::dbSingle:
    case jet::dbDouble:
        return QString::asprintf("%f", sqlite3_column_double(stmt, column));
    default:
        return blanksAndCommasTrimmed(bytes(), sqlite3_column_bytes(stmt, column));
    }
}

bool totalled(jet::FieldType type)
{
    return type == jet::dbInteger || type == jet::dbLong || type == jet::dbDouble;
}

// The grid's text measure in a plain table view's font: the sum of the
// characters' advances, kept in 64ths of a pixel in a table of the first
// characters, the font system measuring the others; 6 pixels of padding.
class TextMeasure {
public:
    int width(const QString& text)
    {
        int sum = 0;
        for (const QChar ch : text) {
            if (ch.unicode() >= kTabled)
                return metrics_.horizontalAdvance(text) + 6;
            int& advance = advances_[ch.unicode()];
            if (advance < 0)
                advance = int(std::ceil(exact_.horizontalAdvance(ch) * 64));
            sum += advance;
        }
        return (sum + 63) / 64 + 6;
    }
    // Pixels in characters of the font, as the view gives a width.
    double characters(int pixels) const { return double(pixels) / metrics_.horizontalAdvance(QLatin1Char('0')); }

private:
    static constexpr char16_t kTabled = 0x0250;
    QFont font_ = QApplication::font("QTableView");
    QFontMetrics metrics_ {font_};
    QFontMetricsF exact_ {font_};
    std::vector<int> advances_ = std::vector<int>(kTabled, -1);
};

// The raw work's table and the widest text of each column, in pixels.
struct RawTable : benchprogram::TextTable {
    QString TextAt(int col, int row) const { return text(row, col); }
    std::vector<int> widest;
    TextMeasure measure;
    void put(int row, int col, const QString& shown)
    {
        setText(row, col, shown);
        widest[size_t(col)] = std::max(widest[size_t(col)], measure.width(shown));
    }
};

// Runs the query into `table` in one pass: the header row, a row a record
// and, below two records or more, the sums of the numeric columns, each
// text measured (the query's numbers are keys and counts, shown as they are
// written, with neither groups nor decimals). The record count, or -1 when
// the query fails.
int rawFill(sqlite3* db, const QByteArray& sql, RawTable& table)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    const int columns = sqlite3_column_count(stmt);
    std::vector<jet::FieldType> types;
    for (int c = 0; c < columns; ++c) {
        const char* declared = sqlite3_column_decltype(stmt, c);
        types.push_back(jet::kindOfDeclared(QString::fromUtf8(declared ? declared : ""), false).type);
    }
    table.startFill(1, columns);
    table.widest.assign(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        table.put(0, c, QString::fromUtf8(sqlite3_column_name(stmt, c)));
    std::vector<double> totals(size_t(columns), 0.0);
    int records = 0;
    for (; sqlite3_step(stmt) == SQLITE_ROW; ++records) {
        const int row = table.addRow();
        for (int c = 0; c < columns; ++c) {
            if (totalled(types[size_t(c)]))
                totals[size_t(c)] += sqlite3_column_double(stmt, c);
            table.put(row, c, rawText(stmt, c, types[size_t(c)]));
        }
    }
    sqlite3_finalize(stmt);
    if (records >= 2 && std::any_of(types.begin(), types.end(), totalled)) {
        const int row = table.addRow();
        for (int c = 0; c < columns; ++c)
            if (totalled(types[size_t(c)]))
                table.put(row, c, QString::number(totals[size_t(c)], 'g', 15));
    }
    table.finishFill();
    return records;
}

void RawIntoTableModel(benchmark::State& state)
{
    sqlite3* db = benchprogram::openRaw(benchprogram::sampleFile());
    QByteArray sql;
    Shown expected;
    // A new table a pass, as each opening of the view makes a new dialog
    // and grid.
    std::unique_ptr<RawTable> table;
    onSample(state, [&](tabulo::CWorkspaceWnd& workspace) {
        if (sql.isEmpty()) {
            sql = jet::translateSql(querySql).toUtf8();
            if (!openView(workspace, &expected))
                return false;
        }
        table = std::make_unique<RawTable>();
        return rawFill(db, sql, *table) == 10000;
    });
    sqlite3_close(db);
    if (!table)
        return;
    Shown shown;
    shown.texts = cellTexts(*table, table->rowCount(), table->columnCount(), 0);
    for (const int pixels : table->widest)
        shown.widths.push_back(table->measure.characters(pixels));
    if (shown.texts != expected.texts)
        state.SkipWithError("the raw texts differ from the view's");
    else if (shown.widths != expected.widths)
        state.SkipWithError("the raw widths differ from the view's");
}
TIMED_BENCHMARK(RawIntoTableModel, 10);

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::runOnSample(argc, argv);
}
