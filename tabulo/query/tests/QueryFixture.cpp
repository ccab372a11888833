// The query tests' fixture (see QueryFixture.h).
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/SaveAsDlg.h"
#include "tabulo/report/FormatValue.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace querytest {

using namespace tabulo;

namespace {

void relate(jet::Database& db, const QString& table, const QString& foreign, const QString& field)
{
    const jet::RelationPtr r
        = db.CreateRelation(table + u'_' + foreign, table, foreign, jet::dbRelationDontEnforce);
    const jet::FieldPtr pair = r->CreateField(field);
    pair->setForeignName(field);
    r->Fields().Append(pair);
    db.Relations().Append(r);
}

// Whether the text sorts its rows: its rows are then compared in order.
bool ordered(const QString& sql)
{
    return sql.contains(QLatin1String("\nORDER BY "), Qt::CaseInsensitive);
}

QStringList sortedRows(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

void QueryTest::SetUp()
{
    TabuloTest::SetUp();
    const jet::DatabasePtr db = open();
    db->Execute(QStringLiteral("CREATE TABLE TA (K LONG, Name TEXT(20), Dues CURRENCY, DOB DATETIME, Score "
                               "DOUBLE, Visits INTEGER)"));
    db->Execute(QStringLiteral("CREATE TABLE TB (K LONG, M LONG, Rank TEXT(10))"));
    db->Execute(QStringLiteral("CREATE TABLE TC (M LONG, Boat TEXT(20))"));
    db->Execute(QStringLiteral("CREATE TABLE TD (K LONG, Slip TEXT(10))"));
    const char* const rowsA[] = {"1, 'Ann', 120, #1970-03-04#, 1.5, 3", "2, 'Bob', 80, #1981-06-07#, 2.25, 4",
        "3, 'Cy', 100, #1970-11-12#, 0.5, 5"};
    for (const char* values : rowsA)
        db->Execute(QStringLiteral("INSERT INTO TA VALUES (%1)").arg(QLatin1String(values)));
    for (const char* values : {"1, 10, 'P'", "2, 20, 'AP'", "3, 10, 'P'"})
        db->Execute(QStringLiteral("INSERT INTO TB VALUES (%1)").arg(QLatin1String(values)));
    for (const char* values : {"10, 'Gull'", "20, 'Tern'"})
        db->Execute(QStringLiteral("INSERT INTO TC VALUES (%1)").arg(QLatin1String(values)));
    for (const char* values : {"1, 'North 4'", "2, 'East 9'"})
        db->Execute(QStringLiteral("INSERT INTO TD VALUES (%1)").arg(QLatin1String(values)));
    relate(*db, QStringLiteral("TA"), QStringLiteral("TB"), QStringLiteral("K"));
    relate(*db, QStringLiteral("TB"), QStringLiteral("TC"), QStringLiteral("M"));
    relate(*db, QStringLiteral("TA"), QStringLiteral("TD"), QStringLiteral("K"));
    // A pair related to each other and to none of the tables above.
    db->Execute(QStringLiteral("CREATE TABLE TE (J LONG, Club TEXT(20))"));
    db->Execute(QStringLiteral("CREATE TABLE TF (J LONG, Town TEXT(20))"));
    for (const char* values : {"1, 'Yacht'", "2, 'Rowing'"})
        db->Execute(QStringLiteral("INSERT INTO TE VALUES (%1)").arg(QLatin1String(values)));
    for (const char* values : {"1, 'Noank'", "2, 'Mystic'"})
        db->Execute(QStringLiteral("INSERT INTO TF VALUES (%1)").arg(QLatin1String(values)));
    relate(*db, QStringLiteral("TE"), QStringLiteral("TF"), QStringLiteral("J"));
    db->Close();
}

std::unique_ptr<CQueryDesignerDlg> QueryTest::designer(const QStringList& tables)
{
    start({dbPath});
    CWorkspaceWnd& ws = workspace();
    EXPECT_TRUE(ws.EnsureDatabaseOpen());
    ws.TemplateDatabasePath = kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb");
    ws.ClearDataSources();
    for (const QString& table : tables)
        ws.AddDataSource(table, ws.Database->TableDefs(table));
    ws.SourceTableName = tables.join(QStringLiteral(" INNER JOIN "));
    auto dlg = std::make_unique<CQueryDesignerDlg>(ws);
    EXPECT_TRUE(dlg->OnInitDialog());
    return dlg;
}

DesignColumn QueryTest::column(
    const QString& table, const QString& field, int sort, int totals, bool show) const
{
    DesignColumn d;
    d.table = table;
    const jet::TableDefPtr def = workspace().Database->TableDefs(table);
    for (int i = 0; i < def->Fields().Count(); ++i)
        if (def->Fields(i).Name() == field)
            d.fieldIndex = i;
    // The Field cell shows the field list's line, as adding a field writes it.
    d.label = field;
    d.sortSelection = sort;
    d.totalsIndex = totals;
    d.show = show;
    return d;
}

QString QueryTest::save(CQueryDesignerDlg& dlg, const QString& name, kbtest::DialogScript* running)
{
    std::optional<kbtest::DialogScript> own;
    if (!running)
        running = &own.emplace();
    running->modal(QStringLiteral("Save query as ..."), [&](QWidget* form) {
        auto* ask = static_cast<CSaveAsDlg*>(form);
        ask->Edit->setText(name);
        ask->OnOK();
    });
    EXPECT_TRUE(dlg.SaveQuery()) << name.toStdString();
    return stored(name);
}

void QueryTest::chooseQuery(kbtest::DialogScript& script, const QString& name)
{
    script.modal(QStringLiteral("Select Query"), [name](QWidget* form) {
        auto* select = static_cast<CSelectQueryDlg*>(form);
        const QList<QListWidgetItem*> found = select->List->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        select->List->setCurrentItem(found.first());
        emit select->List->itemClicked(found.first());
        select->OnOK();
    });
}

void QueryTest::startWithQueries(const std::vector<std::pair<QString, QString>>& queries)
{
    {
        const jet::DatabasePtr db = open();
        for (const auto& [name, sql] : queries)
            db->CreateQueryDef(name, sql);
        db->Close();
    }
    start({dbPath});
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
}

void QueryTest::openQuery(kbtest::DialogScript& script, const QString& name,
    const std::function<void(CQueryDesignerDlg&)>& drive, const QString& message)
{
    chooseQuery(script, name);
    if (!message.isEmpty())
        script.msgBox(message);
    if (drive)
        script.modal(QStringLiteral("CQueryDesignerDlg"),
            [drive](QWidget* form) { drive(*static_cast<CQueryDesignerDlg*>(form)); });
    workspace().OnCommand(ID_FILE_OPEN_QUERY);
}

QueryTest::Opening QueryTest::openAsUser(const QString& name, const QString& again)
{
    Opening opening;
    kb::setDialogHandler([&](const kb::DialogRequest& request) {
        kb::DialogAnswer answer;
        if (request.kind == kb::DialogKind::MsgBox) {
            opening.messages << request.text;
            const std::vector<int> offered = kb::msgBoxButtons(request.flags);
            answer.accepted = true;
            answer.button = std::find(offered.begin(), offered.end(), kb::vbYes) != offered.end() ? kb::vbYes
                                                                                                  : kb::vbOK;
        } else if (auto* select = qobject_cast<CSelectQueryDlg*>(request.form)) {
            const QList<QListWidgetItem*> found = select->List->findItems(name, Qt::MatchExactly);
            if (found.isEmpty()) {
                ADD_FAILURE() << "no saved query " << name.toStdString();
                select->reject();
                return answer;
            }
            select->List->setCurrentItem(found.first());
            emit select->List->itemClicked(found.first());
            select->OnOK();
        } else if (auto* designer = qobject_cast<CQueryDesignerDlg*>(request.form)) {
            designer->ShowSqlCheck->click();
            opening.shown = designer->SqlText;
            if (!again.isEmpty())
                designer->SaveQuery();
            designer->CancelButton->click();
        } else if (auto* ask = qobject_cast<CSaveAsDlg*>(request.form)) {
            ask->Edit->setText(again);
            ask->OnOK();
        } else if (auto* view = qobject_cast<CDataViewDlg*>(request.form)) {
            opening.viewRows = viewRows(*view);
        } else {
            ADD_FAILURE() << "Unexpected " << kb::describeDialog(request).toStdString();
        }
        return answer;
    });
    workspace().OnCommand(ID_FILE_OPEN_QUERY);
    kb::setDialogHandler({});
    return opening;
}

namespace {

// The item at this path of captions, enabled as the menu shows it.
QAction* menuItem(const QStringList& path)
{
    QList<QAction*> actions = theApp().MainFrame()->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* action : std::as_const(actions))
            if (action->text().section(u'\t', 0, 0) == caption)
                found = action;
        if (!found)
            return nullptr;
        if (QMenu* menu = found->menu()) {
            emit menu->aboutToShow();
            actions = menu->actions();
        }
    }
    return found && found->isEnabled() ? found : nullptr;
}

} // namespace

void QueryTest::runMenu(const QStringList& path)
{
    QAction* item = menuItem(path);
    ASSERT_TRUE(item) << path.join(u'>').toStdString();
    item->trigger();
}

QStringList QueryTest::viewRows(const CDataViewDlg& view)
{
    QStringList found;
    for (int r = 2; r <= int(view.RecordCount) + 1; ++r) {
        QStringList values;
        for (int c = 1; c <= view.Grid->MaxCols(); ++c)
            values << view.Grid->TextAt(c, r);
        found << values.join(u'|');
    }
    return found;
}

QString QueryTest::importQuery(const QString& name, const QByteArray& sql)
{
    const QString file = dataFolder() + name + QStringLiteral(".tbq");
    {
        QFile tbq(file);
        EXPECT_TRUE(tbq.open(QIODevice::WriteOnly));
        tbq.write(sql);
    }
    kbtest::DialogScript script;
    script.file(QStringLiteral("Import Query - Identify external file."), {file});
    script.modal(
        QStringLiteral("Save query as ..."), [](QWidget* form) { static_cast<CSaveAsDlg*>(form)->OnOK(); });
    script.msgBox(name + QStringLiteral(" successfully imported"));
    runMenu({"&File", "&Import", "&Query"});
    return stored(name);
}

QString QueryTest::stored(const QString& name) const
{
    try {
        return workspace().Database->QueryDefs(name)->SQL();
    } catch (const std::exception&) {
        return {};
    }
}

QStringList QueryTest::rows(const QString& sql) const
{
    QStringList result;
    const jet::RecordsetPtr rs = workspace().Database->OpenRecordset(sql, jet::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            values << FormatVariant(rs->Fields(i).Value());
        result << values.join(u'|');
    }
    return result;
}

QString QueryTest::rowsOf(const QString& sql, QStringList& found) const
{
    try {
        found = rows(sql);
    } catch (const std::exception& e) {
        return QStringLiteral("%1 fails: %2").arg(sql, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

QString QueryTest::sameRows(const QString& saved, const QStringList& expected, const QString& sql) const
{
    QStringList found;
    if (const QString error = rowsOf(sql, found); !error.isEmpty())
        return error;
    const bool same = ordered(saved) ? found == expected : sortedRows(found) == sortedRows(expected);
    return same ? QString()
                : QStringLiteral("%1 gives\n  %2\nfor\n  %3")
                      .arg(sql, found.join(QStringLiteral("; ")), expected.join(QStringLiteral("; ")));
}

QueryTest::Verdict QueryTest::openAsSaved(const QString& name)
{
    const QString saved = stored(name);
    QStringList expected;
    if (const QString error = rowsOf(saved, expected); !error.isEmpty())
        return {QStringLiteral("the saved text: ") + error, {}};
    const QString again = name + QStringLiteral("Again");
    const Opening first = openAsUser(name, again);
    if (stored(name) != saved)
        return {QStringLiteral("opening changed the saved text to ") + stored(name), {}};
    if (!first.messages.isEmpty()) {
        const QString lead = QStringLiteral("The query designer cannot show the query %1: ").arg(name);
        const QString& message = first.messages.front();
        if (first.messages.size() > 1 || !message.startsWith(lead))
            return {QStringLiteral("opening said ") + first.messages.join(QStringLiteral(" / ")), {}};
        if (!stored(again).isEmpty())
            return {QStringLiteral("a refused query was saved again"), {}};
        // The data view writes values in its own formats (two decimals for
        // currency, dates as m/d/y): its rows are counted here.
        if (first.viewRows.size() != expected.size())
            return {QStringLiteral("the data view shows ") + first.viewRows.join(QStringLiteral("; ")), {}};
        return {{}, message.mid(lead.size()).section(QStringLiteral(".\n"), 0, 0)};
    }
    if (const QString fault = sameRows(saved, expected, first.shown); !fault.isEmpty())
        return {QStringLiteral("Show SQL: ") + fault, {}};
    const QString savedAgain = stored(again);
    if (savedAgain.isEmpty())
        return {QStringLiteral("the opened query was not saved again"), {}};
    if (const QString fault = sameRows(saved, expected, savedAgain); !fault.isEmpty())
        return {QStringLiteral("saved again: ") + fault, {}};
    const Opening second = openAsUser(again);
    if (!second.messages.isEmpty())
        return {QStringLiteral("opened again, it said ") + second.messages.join(QStringLiteral(" / ")), {}};
    if (const QString fault = sameRows(saved, expected, second.shown); !fault.isEmpty())
        return {QStringLiteral("opened again, Show SQL: ") + fault, {}};
    return {};
}

} // namespace querytest
