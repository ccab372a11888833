// The FROM text of a Tabulo query design whose tables' order cannot be kept:
// a chain of 8, 12, 16 and 24 related tables listed as its two halves
// interleaved (T0, T4, T1, T5, ... for 8), so that no split of the list
// joins it and the text is built in the order the tables relate. The search
// for a split remembers each run of the list it tried; without it the
// tries grew exponentially with the tables. No raw side: the figure is the
// program's own, the text checked to name every table once.
#include "bench/BenchProgram.h"
#include "tabulo/querytext/QuerySql.h"

#include <QRegularExpression>
#include <string>
#include <utility>

namespace {

struct Design {
    QStringList sources;
    std::vector<tabulo::RelationLink> relations;
};

Design interleavedChain(int tables)
{
    Design design;
    const auto name = [](int i) { return QStringLiteral("T%1").arg(i); };
    for (int i = 0; i + 1 < tables; ++i)
        design.relations.push_back(
            {name(i), name(i + 1), QStringLiteral("k%1").arg(i), QStringLiteral("f%1").arg(i)});
    for (int i = 0; i < tables / 2; ++i)
        design.sources << name(i) << name(tables / 2 + i);
    return design;
}

void JoinOrderCannotBeKept(benchmark::State& state, int tables)
{
    const Design design = interleavedChain(tables);
    QString text;
    benchprogram::timePasses(
        state, [&] { text = tabulo::BuildJoinClause(design.sources, design.relations); });
    state.counters["tables"] = tables;
    for (const QString& source : design.sources)
        if (text.count(QRegularExpression(QStringLiteral("\\[%1\\](?!\\.)").arg(source))) != 1)
            return state.SkipWithError(
                qPrintable(QStringLiteral("%1 is not joined once: %2").arg(source, text)));
}

// Passes a repetition: some hundreds of milliseconds of each size.
[[maybe_unused]] const bool registered = [] {
    for (const auto& [tables, passes] : {std::pair {8, 2000}, {12, 300}, {16, 100}, {24, 15}})
        benchprogram::timed(
            "JoinOrderCannotBeKept/" + std::to_string(tables),
            [tables = tables](benchmark::State& state) { JoinOrderCannotBeKept(state, tables); }, passes);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return benchprogram::run(argc, argv);
}
