// The designer's commands on an opened saved query, as a user reaches them
// through File > Open > Query: Create a File proposes a name a file can
// have and writes the saved text's rows; Data View says which field the
// engine cannot place.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/MsgBox.h"
#include "tabulo/app/WorkspaceWnd.h"

#include <QFile>
#include <QPushButton>
#include <algorithm>

namespace {

using namespace tabulo;
using querytest::queries;
using QueryCommands = querytest::QueryTest;

// The lines a CSV export with a header writes for these rows, sorted.
QStringList csvLines(const QStringList& rows)
{
    QStringList lines;
    for (const QString& row : rows)
        lines << u'"' + row.split(u'|').join(QStringLiteral("\",\"")) + u'"';
    lines.sort();
    return lines;
}

// Opened queries whose FROM text holds what no file name may (a join's
// comparison, a wildcard, a quoted value) and a query whose own name does:
// Create a File proposes the query's name, made a file's where it must,
// and the file holds the saved text's rows.
TEST_F(QueryCommands, CreateAFileProposesTheQuerysNameAndWritesItsRows)
{
    const struct {
        const char* name;
        const char* sql;
        const char* proposed;
    } cases[] = {
        {"Lesser", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K < TB.K", "Lesser"},
        {"Greater", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K > TB.K", "Greater"},
        {"Doubled", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K * 2 = TB.K", "Doubled"},
        {"Wildcard", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K AND TB.Rank Like \"A?\"",
            "Wildcard"},
        {"Rank \"P\" or <AP>", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON TA.K = TB.K",
            "Rank _P_ or _AP_"},
    };
    startWithQueries(queries(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString file = path(QString::fromLatin1(c.proposed) + QStringLiteral(".csv"));
        kbtest::DialogScript script;
        openQuery(script, name, [&](CQueryDesignerDlg& dlg) {
            script.file(QString(), {file});
            script.msgBox(QStringLiteral("Create column header record"), kb::vbYes);
            dlg.CreateFileButton->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        const auto request = std::find_if(script.seen().begin(), script.seen().end(),
            [](const kb::DialogRequest& r) { return r.kind == kb::DialogKind::SaveFile; });
        ASSERT_NE(request, script.seen().end());
        EXPECT_EQ(request->defaultText, QString::fromLatin1(c.proposed));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeFirst(), QStringLiteral("\"TA.Name\",\"TB.Rank\""));
        lines.sort();
        EXPECT_EQ(lines, csvLines(rows(stored(name))));
        EXPECT_FALSE(lines.isEmpty());
    }
}

// A field that more than one table of an opened query's FROM clause holds:
// Data View says which, in the engine's words, where it said only that a
// parameter was missing.
TEST_F(QueryCommands, DataViewNamesAFieldTwoTablesHold)
{
    const struct {
        const char* name;
        const char* sql;
        const char* field;
    } cases[] = {
        {"Twice", "SELECT TA.Name FROM TA INNER JOIN TA ON TA.K = TA.K", "Name"},
        {"Unqualified", "SELECT TA.Name, TB.Rank FROM TA INNER JOIN TB ON K = TB.K", "K"},
    };
    startWithQueries(queries(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kbtest::DialogScript script;
        openQuery(script, QString::fromLatin1(c.name), [&](CQueryDesignerDlg& dlg) {
            script.msgBox(
                QStringLiteral("Unable to create record set - SQL error Follows:\nThe specified field '%1' "
                               "could refer to more than one table listed in the FROM clause of your SQL "
                               "statement.")
                    .arg(QLatin1String(c.field)));
            script.msgBox(QStringLiteral("Query failed"));
            dlg.DataViewButton->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

} // namespace
