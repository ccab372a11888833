#pragma once

// The query tests' fixture: Tabulo on a squadron database with four small
// related tables (TA -> TB -> TC, TA -> TD), a designer over chosen tables, and the
// steps of saving a design and opening a saved query.

#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/query/QueryDesignerDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <memory>
#include <utility>
#include <vector>

namespace querytest {

// The cases' names and texts, to be stored as saved queries.
template<class Cases> std::vector<std::pair<QString, QString>> queries(const Cases& cases)
{
    std::vector<std::pair<QString, QString>> found;
    for (const auto& c : cases)
        found.emplace_back(QString::fromLatin1(c.name), QString::fromLatin1(c.sql));
    return found;
}

class QueryTest : public tabulotest::TabuloTest {
protected:
    void SetUp() override;

    // Tabulo started on the database, with these tables as data sources.
    std::unique_ptr<tabulo::CQueryDesignerDlg> designer(const QStringList& tables);
    // A design column of table.field.
    tabulo::DesignColumn column(const QString& table, const QString& field, int sort = tabulo::SortNo,
        int totals = tabulo::TotalNone, bool show = true) const;
    // Saves the design under name through the name dialog, answered by
    // the running script if any; the stored text.
    QString save(
        tabulo::CQueryDesignerDlg& dlg, const QString& name, kbtest::DialogScript* running = nullptr);
    // Opens a saved query with File > Open > Query; `drive` works the
    // designer (when it opens), `message` is the box expected instead.
    void openQuery(kbtest::DialogScript& script, const QString& name,
        const std::function<void(tabulo::CQueryDesignerDlg&)>& drive, const QString& message = {});
    // The Select Query dialog answered with the saved query `name`.
    static void chooseQuery(kbtest::DialogScript& script, const QString& name);
    // Stores texts written by hand as saved queries (name, text), then
    // starts Tabulo on the database, opened.
    void startWithQueries(const std::vector<std::pair<QString, QString>>& queries);
    QString stored(const QString& name) const;
    QStringList rows(const QString& sql) const;
};

} // namespace querytest
