// The query builder's FIND (grade and member-type boxes, with its result
// list) and the member CSV export of 20 fields of every member, each against
// the same work done directly through the database layer: opening the
// statement and reading the listed columns; reading the same fields and
// writing the same bytes. On the 10,000-member sample of `mkdb` (build
// everything first: the benchmark runs the build tree's mkdb).

#include "bench/BenchSample.h"
#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "platform/Codepage.h"
#include "platform/jet/Dao.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MsgBox.h"
#include "query/ExportCSV.h"
#include "query/QueryDB.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QStringList ExportCaptions {QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Cert"),
    QStringLiteral("Address"), QStringLiteral("Address 2"), QStringLiteral("City"), QStringLiteral("State"),
    QStringLiteral("Zip"), QStringLiteral("Home Phone"), QStringLiteral("Email"), QStringLiteral("Birthday"),
    QStringLiteral("Grade"), QStringLiteral("SQ Rank"), QStringLiteral("Status"), QStringLiteral("Squadron"),
    QStringLiteral("District"), QStringLiteral("Spouse"), QStringLiteral("Cell Phone"), QStringLiteral("Boat Name"),
    QStringLiteral("MM")};

// The sample, with every save dialog choosing the export file.
struct Sample : benchprogram::SampleUnit {
    QString csvPath = filePath(QStringLiteral("members.csv"));

    Sample()
    {
        // Every save dialog chooses the file; every box says yes.
        kb::setDialogHandler([this](const kb::DialogRequest&) {
            kb::DialogAnswer answer;
            answer.accepted = true;
            answer.button = kb::vbYes;
            answer.files = {csvPath};
            return answer;
        });
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

// A FIND of active members of the grades AP and JN.
std::unique_ptr<kb::QueryDB> findWindow()
{
    auto form = std::make_unique<kb::QueryDB>();
    for (QCheckBox* box : {form->CKG[3], form->CKG[4], form->ChkMem[0]})
        box->setChecked(true);
    return form;
}

void FindThroughWindow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = findWindow();
    for ([[maybe_unused]] auto _ : state)
        form->Button1_Click(2);
    state.counters["rows"] = form->List1->count();
}

void FindThroughLayer(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    QString sql;
    {
        const auto form = findWindow();
        form->Button1_Click(2);
        sql = kb::gQuerySQL;
    }
    kb::CloseDBObjects();
    const QStringList columns {QStringLiteral("SquadRank"), QStringLiteral("Last"), QStringLiteral("First"),
        QStringLiteral("Grade")};
    long rows = 0;
    for ([[maybe_unused]] auto _ : state) {
        const jet::DatabasePtr db = jet::OpenDatabase(kb::gCurDBPath, false, false, kb::SystemConnect());
        const jet::RecordsetPtr rs = db->OpenRecordset(sql);
        rs->MoveLast();
        rows = rs->RecordCount();
        QStringList lines;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            QString line;
            for (const QString& column : columns)
                line += kb::FieldText(rs, column);
            lines << line;
        }
        benchmark::DoNotOptimize(lines);
        rs->Close();
        db->Close();
    }
    state.counters["rows"] = rows;
}

// The export window of every member with the 20 fields chosen.
std::unique_ptr<kb::ExportCSV> exportWindow()
{
    kb::gQuerySQL = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = UserFields.Mem_ID  "
                                   "ORDER BY Last, First ");
    auto form = std::make_unique<kb::ExportCSV>();
    form->show();
    form->ExportFields = ExportCaptions;
    return form;
}

void ExportThroughWindow(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = exportWindow();
    for ([[maybe_unused]] auto _ : state)
        form->MakeFile();
    state.counters["bytes"] = QFileInfo(sample().csvPath).size();
}

void ExportThroughLayer(benchmark::State& state)
{
    if (!sample().ready(state))
        return;
    const auto form = exportWindow();
    // The columns behind the captions, and which of them are written bare.
    const jet::RecordsetPtr names = kb::gDB->OpenRecordset(QStringLiteral("SELECT * FROM FieldNames"));
    std::vector<int> fields;
    std::vector<bool> bare;
    for (const QString& caption : ExportCaptions) {
        names->FindFirst(QStringLiteral("UserFieldName = ?"), {caption});
        const jet::Field& field = kb::gRS->Fields(kb::FieldText(names, QStringLiteral("MyFieldName")));
        fields.push_back(field.OrdinalPosition());
        bare.push_back(field.Type() == jet::dbLong || field.Type() == jet::dbInteger);
    }
    const QString path = sample().csvPath + QStringLiteral(".plain");
    for ([[maybe_unused]] auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (kb::gRS->MoveFirst(); !kb::gRS->EOF_(); kb::gRS->MoveNext()) {
            QString line;
            for (size_t k = 0; k < fields.size(); ++k) {
                const QString value = kb::gRS->Fields(fields[k]).Value().toString().trimmed();
                if (!value.isEmpty())
                    line += bare[k] ? value : u'"' + QString(value).replace(u'"', u'\'') + u'"';
                line += u',';
            }
            line.chop(1);
            file.write(kb::encodeWindows1252(line + QStringLiteral("\r\n")));
        }
    }
    state.counters["bytes"] = QFileInfo(path).size();
    QFile plain(path), window(sample().csvPath);
    const bool same = plain.open(QIODevice::ReadOnly) && window.open(QIODevice::ReadOnly)
        && plain.readAll() == window.readAll();
    state.SetLabel(same ? "same bytes as the window's file" : "bytes differ from the window's file");
}

} // namespace

BENCHMARK(FindThroughWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(FindThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportThroughWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportThroughLayer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
