// Feeds arbitrary text to the reading of a saved query: the decomposition,
// the placing of its columns on two small sources, and the text built again
// from the design it gives. Any crash, hang or read past the text is a
// fault; a refused text is not.
#include "tabulo/querytext/QueryDecompose.h"

#include <cstdint>

namespace {

const std::vector<tabulo::QuerySource>& sources()
{
    static const std::vector<tabulo::QuerySource> list = [] {
        std::vector<tabulo::QuerySource> made {
            {QStringLiteral("Members"), {}}, {QStringLiteral("Boats"), {}}};
        for (const char* name : {"Mem_ID", "Cert", "DOB"})
            made[0].fields.push_back({QString::fromLatin1(name), 10, 50, {}});
        for (const char* name : {"Cert", "Name"})
            made[1].fields.push_back({QString::fromLatin1(name), 10, 50, {}});
        return made;
    }();
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool makeTable = data[0] & 1;
    const bool startedWithPath = data[0] & 2;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    tabulo::DecomposeHooks hooks;
    hooks.convertMembers = [] { return true; };
    hooks.expandStar = [] { return QStringLiteral("Mem_ID,Cert"); };
    tabulo::DecomposedQuery query = tabulo::DecomposeQuery(text, makeTable, hooks);
    if (!query.read)
        return 0;
    std::vector<tabulo::DesignColumn> design;
    tabulo::LoadFailure failure;
    if (!tabulo::LoadDesignColumns(query.columns, sources(), query.from, startedWithPath, design, failure))
        return 0;
    tabulo::QueryTextInput input {sources(),
        {{QStringLiteral("Members"), QStringLiteral("Boats"), QStringLiteral("Cert"),
            QStringLiteral("Cert")}},
        makeTable, query.into, query.fromClause};
    QString built;
    std::vector<tabulo::ResultColumn> results;
    tabulo::BuildQueryText(design, input, false, true, built, results);
    return 0;
}
