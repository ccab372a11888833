#pragma once

// The query tests' fixture: Tabulo on a squadron database with four small
// related tables (TA -> TB -> TC, TA -> TD), a designer over chosen tables, and the
// steps of saving a design and opening a saved query.

#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/query/DataViewDlg.h"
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
    // What File > Open > Query made of a saved query.
    struct Opening {
        QStringList messages; // every box shown, in order
        QString shown; // the text Show SQL showed; "" when the designer did not open
        QStringList viewRows; // the rows the data view showed, when it was shown
    };

    // A saved query opened: "" or what went wrong, and what the designer
    // said it cannot show ("" when it showed the query).
    struct Verdict {
        QString fault;
        QString refusal;
    };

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
    // Opens the saved query `name` with File > Open > Query as a user
    // does: every box is answered Yes where it asks (a query the designer
    // cannot show has its rows looked at), else OK; in the designer Show
    // SQL is ticked and, when `again` is given, the query saved under it.
    Opening openAsUser(const QString& name, const QString& again = {});
    // Opens the saved query `name` as a user does, shows its text and
    // saves it under another name, then opens that one: every text gives
    // the saved text's rows (in order where it sorts them), and the saved
    // text stays as it was. Or it is refused with a message that says what
    // the designer cannot show, as many rows are shown in the data view and
    // nothing is saved.
    Verdict openAsSaved(const QString& name);
    // Imports a query file holding `sql` as the saved query `name` with
    // File > Import > Query, as a user does; the text stored.
    QString importQuery(const QString& name, const QByteArray& sql);
    QString stored(const QString& name) const;
    QStringList rows(const QString& sql) const;
    // Runs the item of Tabulo's menu bar at this path of captions ("&File",
    // "&Open", "&Query") as the menu bar runs it, failing when it is not
    // there or not enabled.
    static void runMenu(const QStringList& path);
    // The rows of a data view, in its order, as rows() writes them.
    static QStringList viewRows(const tabulo::CDataViewDlg& view);

private:
    // The rows of a text, or why it cannot give them.
    QString rowsOf(const QString& sql, QStringList& found) const;
    // "" when the text gives the saved text's rows, else what it gives.
    QString sameRows(const QString& saved, const QStringList& expected, const QString& sql) const;
};

} // namespace querytest
