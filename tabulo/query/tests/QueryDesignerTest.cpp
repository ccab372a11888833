// The query designer: field lists, adding and moving columns, totals and
// sorts, criteria, the SQL box, runs into the data view, exports, the
// make-table query and closing.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/SelectDataSourcesDlg.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/QueryBuilderDlg.h"
#include "tabulo/query/SaveAsDlg.h"
#include "testsupport/FullDisk.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace tabulo;
using querytest::QueryTest;

// Tests the query designer dialog on a small database by acting on its field lists, grid and
// buttons and reading the design back from the grid, the generated SQL, stored queries and written
// files. Grid column 1 holds the row labels, so design column 0 sits in grid column 2, and
// NextFreeColumn is the empty trailing column. Message boxes, file choices and modal dialogs are
// answered by a script, and the answers must be queued in order before the call that opens them.
// Changes to the tables are made on a separate connection that is closed before the designer
// opens.
class QueryDesigner : public QueryTest {
protected:
    static QStringList lines(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Double-clicks a line of field list k.
    static void add(CQueryDesignerDlg& dlg, int k, const QString& line)
    {
        QListWidget* list = dlg.FieldLists[size_t(k)];
        // The current line has to be set first because the double-click handler is given only the
        // list's index. value(0) yields null when nothing matches.
        list->setCurrentItem(list->findItems(line, Qt::MatchExactly).value(0));
        dlg.AddFieldColumns(k);
    }
    static QStringList fields(const CQueryDesignerDlg& dlg)
    {
        QStringList names;
        // ReadDesign goes by grid order, so this list also shows the effect of moving columns.
        for (const DesignColumn& c : dlg.ReadDesign())
            names << c.label;
        return names;
    }
    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    }
};

TEST_F(QueryDesigner, FieldListsAndAddingColumns)
{
    auto dlg = designer({"TA", "TB"});
    EXPECT_EQ(lines(dlg->FieldLists[0]), (QStringList {"*", "K", "Name", "Dues", "DOB", "Score", "Visits"}));
    EXPECT_TRUE(dlg->FieldLists[1]->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->FieldLists[2]->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->TableLabels[1]->text(), "TB");
    EXPECT_TRUE(dlg->ShowRelationsButton->isEnabled());
    EXPECT_FALSE(dlg->DataViewButton->isEnabled());

    add(*dlg, 1, "*");
    EXPECT_EQ(fields(*dlg), (QStringList {"K", "M", "Rank"}));
    // The selection ends on row 1, the first field below the star.
    EXPECT_EQ(dlg->FieldLists[1]->currentRow(), 1);
    add(*dlg, 0, "*");
    EXPECT_EQ(dlg->DesignColumnCount, 3) << "one star per designer";
    add(*dlg, 0, "Name");
    // Adding a field moves the selection one line down, so repeated double-clicks walk through the
    // table.
    EXPECT_EQ(dlg->FieldLists[0]->currentItem()->text(), "Dues");
    const DesignColumn name = dlg->ReadDesign().back();
    EXPECT_EQ(name.table, "TA");
    EXPECT_EQ(name.fieldIndex, 1);
    EXPECT_TRUE(name.show);
    EXPECT_EQ(name.sortSelection, SortNo);
    EXPECT_TRUE(dlg->DataViewButton->isEnabled() && dlg->SaveQueryButton->isEnabled());
    EXPECT_EQ(dlg->DesignChanged, 1);

    dlg->DefaultShowCheck->click();
    // Grid column 2 is the first design column. Giving it a total turns the whole design into a
    // grouped one, which the next added column has to join.
    dlg->Grid->userSelectEntry(2, kRowTotal, TotalGroupBy);
    add(*dlg, 0, "Dues");
    const DesignColumn dues = dlg->ReadDesign().back();
    EXPECT_FALSE(dues.show) << "Set Default Status 'Show' cleared";
    EXPECT_EQ(dues.totalsIndex, TotalGroupBy) << "a grouped design groups new columns";
    EXPECT_EQ(dlg->Grid->VisibleCols(), 7) << "five design columns, the labels and the trailing column";
}

// Eight columns shown whole at the window's default size, and a window
// made taller keeps its field lists right above the grid.
TEST_F(QueryDesigner, TheGridIsShownWholeAndTheListsStayAboveIt)
{
    auto dlg = designer({"TA", "TB"});
    add(*dlg, 0, "*");
    // TA has six fields; with the label column and the trailing column that makes eight.
    ASSERT_EQ(dlg->Grid->VisibleCols(), 8);
    dlg->show();
    // The layout is worked out while events are processed, so the geometry is valid only after
    // this call.
    QCoreApplication::processEvents();
    EXPECT_LE(dlg->Grid->geometry().right(), dlg->rect().right());
    kbtest::grabShot(*dlg, QStringLiteral("tabulo-query-designer-eight-columns"));
    // Gap and list top are measured before the resize, so the test compares positions and does not
    // depend on font or style sizes.
    const int gap = dlg->Grid->geometry().top() - dlg->FieldLists[0]->geometry().bottom();
    const int listTop = dlg->FieldLists[0]->geometry().top();
    dlg->resize(dlg->width(), dlg->height() + 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->FieldLists[0]->geometry().top(), listTop);
    EXPECT_EQ(dlg->Grid->geometry().top() - dlg->FieldLists[0]->geometry().bottom(), gap);
    kbtest::grabShot(*dlg, QStringLiteral("tabulo-query-designer-taller"));
}

TEST_F(QueryDesigner, TheMemberViewHidesTheStarAndThePinFields)
{
    start({dbPath});
    // The join recordset has to be open before the members can be rebuilt; && stops at the first
    // failure.
    ASSERT_TRUE(workspace().OpenJoinRecordset() && workspace().RebuildEnhancedMembers());
    // Drops the sources already in the workspace so that EnhancedMembers becomes field list 0.
    workspace().ClearDataSources();
    workspace().AddDataSource(QStringLiteral("EnhancedMembers"),
        workspace().Database->TableDefs(QStringLiteral("EnhancedMembers")));
    CQueryDesignerDlg dlg(workspace());
    ASSERT_TRUE(dlg.OnInitDialog());
    const QStringList listed = lines(dlg.FieldLists[0]);
    EXPECT_TRUE(listed.contains("Cert"));
    for (const char* hidden : {"*", "PinNumber", "PinQuest", "PinAns"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(hidden))) << hidden;
    // With no star on top, the first field is row 0; in a list with a star the designer selects
    // row 1.
    EXPECT_EQ(dlg.FieldLists[0]->currentRow(), 0);
}

TEST_F(QueryDesigner, TotalsAndSortsAreNeverSetTogether)
{
    {
        // The index must exist before the designer reads the table, because it decides which total
        // K is given below.
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("CREATE INDEX ByK ON TA (K)"));
        db->Close();
    }
    auto dlg = designer({"TA"});
    for (const char* field : {"Name", "Score", "Visits", "K", "DOB", "Dues"})
        add(*dlg, 0, QString::fromLatin1(field));
    // This sort is set only so that the total on the next line has something to reset.
    dlg->Grid->userSelectEntry(3, kRowSort, SortAscending);
    dlg->Grid->userSelectEntry(4, kRowTotal, TotalGroupBy);
    std::vector<int> totals, sorts;
    for (const DesignColumn& c : dlg->ReadDesign()) {
        totals.push_back(c.totalsIndex);
        sorts.push_back(c.sortSelection);
    }
    // The order is Name, Score, Visits, K, DOB, Dues. Group By was set on Visits, grid column 4,
    // so Name and Score to its left get 1 as well. To its right K gets 1 for its index, DOB gets 9
    // (First) and Dues gets 2 (Sum).
    EXPECT_EQ(totals, (std::vector<int> {1, 1, 1, 1, 9, 2})) << "left: Group By; right: indexed, First, Sum";
    EXPECT_EQ(sorts, (std::vector<int> {1, 1, 1, 1, 1, 1})) << "a total resets every sort";

    // Filling in totals happens only when the design has none yet; later choices change their own
    // column. Grid column 5 is entry 3 of the design.
    dlg->Grid->userSelectEntry(5, kRowTotal, 9);
    EXPECT_EQ(dlg->ReadDesign()[3].totalsIndex, 9) << "set columns keep their totals";
    dlg->Grid->userSelectEntry(2, kRowSort, SortDescending);
    for (const DesignColumn& c : dlg->ReadDesign())
        EXPECT_EQ(c.totalsIndex, TotalNone) << "a sort clears every total";
    dlg->Grid->userSelectEntry(2, kRowTotal, TotalSum);
    // Setting one column back to none clears the others too, as a design is either grouped
    // throughout or not at all.
    dlg->Grid->userSelectEntry(2, kRowTotal, TotalNone);
    for (const DesignColumn& c : dlg->ReadDesign())
        EXPECT_EQ(c.totalsIndex, TotalNone);
    dlg->Grid->userSelectEntry(dlg->NextFreeColumn, kRowSort, SortAscending);
    // The choice is put back to entry 0, because no design column exists there to hold it.
    EXPECT_EQ(dlg->ComboSelection(dlg->NextFreeColumn, kRowSort), 0) << "the trailing column takes no choice";
}

TEST_F(QueryDesigner, ColumnsMoveByDraggingAndCtrlArrows)
{
    auto dlg = designer({"TA"});
    for (const char* field : {"K", "Name", "Dues", "DOB"})
        add(*dlg, 0, QString::fromLatin1(field));
    dlg->DesignChanged = 0;
    // A dropped column goes in front of the target. In front of its right neighbour is where it
    // already stands, so nothing moves and the design is not marked as changed.
    dlg->Grid->userDropBlock(2, kRowField, 2, kRowField, 3, kRowField);
    EXPECT_EQ(fields(*dlg), (QStringList {"K", "Name", "Dues", "DOB"})) << "dropped on its right neighbour";
    EXPECT_EQ(dlg->DesignChanged, 0);
    // K goes in front of DOB in column 5. Taking K out shifts the others left, so it ends up in
    // column 4, and the active cell follows it.
    dlg->Grid->userDropBlock(2, kRowField, 2, kRowField, 5, kRowField);
    EXPECT_EQ(fields(*dlg), (QStringList {"Name", "Dues", "K", "DOB"}));
    EXPECT_EQ(dlg->Grid->ActiveCol(), 4);
    dlg->Grid->userDropBlock(5, kRowField, 5, kRowField, 2, kRowField);
    EXPECT_EQ(fields(*dlg), (QStringList {"DOB", "Name", "Dues", "K"}));
    // This block covers rows 1 to 4, not the Field row alone, so the drop is ignored.
    dlg->Grid->userDropBlock(3, 1, 3, 4, 5, 1);
    EXPECT_EQ(fields(*dlg), (QStringList {"DOB", "Name", "Dues", "K"})) << "only a Field block moves";
    // Two drags have moved columns by now and the value is still 1: it is a flag, not a counter.
    EXPECT_EQ(dlg->DesignChanged, 1);

    dlg->DesignChanged = 0;
    dlg->Grid->SetActiveCell(3, kRowField);
    // Name in column 3 changes places with Dues. The active cell moves along, so the next key
    // press acts on the same column.
    QTest::keyClick(dlg->Grid, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(fields(*dlg), (QStringList {"DOB", "Dues", "Name", "K"}));
    EXPECT_EQ(dlg->Grid->ActiveCol(), 4);
    QTest::keyClick(dlg->Grid, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(dlg->Grid, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(fields(*dlg), (QStringList {"Name", "DOB", "Dues", "K"}));
    // Name is already in column 2; column 1 holds the labels, so there is nowhere further left to
    // go.
    QTest::keyClick(dlg->Grid, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(dlg->Grid->ActiveCol(), 2) << "the first column stays";
    // Moves by keyboard leave the flag alone, unlike the drags above.
    EXPECT_EQ(dlg->DesignChanged, 0);
}

TEST_F(QueryDesigner, DeletingTheLastColumnEmptiesTheDesign)
{
    auto dlg = designer({"TA"});
    add(*dlg, 0, "Name");
    dlg->ShowSqlCheck->click();
    // With a single table the field names carry no table prefix; with two they are written as
    // [TA.Name].
    EXPECT_EQ(dlg->SqlBox->toPlainText(), "SELECT [Name]\nFROM TA");
    // MenuCol is the column the context menu was opened on. The handlers take their target from
    // it, so tests set it before calling them.
    dlg->MenuCol = 2;
    dlg->OnDeleteColumn();
    EXPECT_EQ(dlg->DesignColumnCount, 0);
    EXPECT_EQ(dlg->NextFreeColumn, 2);
    // Only the label column and the trailing column remain.
    EXPECT_EQ(dlg->Grid->MaxCols(), 2);
    EXPECT_TRUE(dlg->SqlBox->toPlainText().isEmpty());
    EXPECT_FALSE(dlg->DataViewButton->isEnabled() || dlg->CreateFileButton->isEnabled()
        || dlg->SaveQueryButton->isEnabled());
    EXPECT_EQ(dlg->OnTextTipFetch(2, kRowField), "Select a field from the 'available fields' list");
}

TEST_F(QueryDesigner, CriteriaAndExpressionsComeFromTheBuilder)
{
    auto dlg = designer({"TA", "TB"});
    add(*dlg, 0, "Name");
    add(*dlg, 1, "Rank");
    dlg->ShowSqlCheck->click();
    kbtest::DialogScript script;
    // Both builders have the same dialog name, so the script tells them apart by order: criteria
    // first, expression second.
    script.modal(QStringLiteral("CQueryBuilderDlg"), [](QWidget* form) {
        auto* builder = static_cast<CQueryBuilderDlg*>(form);
        EXPECT_EQ(builder->FieldText, " [TA.Name] ");
        builder->Button(IDC_EQUAL)->click();
        builder->ArgumentBox->setText(QStringLiteral("Ann"));
        // The argument has been typed but not applied. The first OK applies it and the second
        // closes the dialog.
        builder->OnOkButton();
        builder->OnOkButton();
    });
    script.modal(QStringLiteral("CQueryBuilderDlg"), [](QWidget* form) {
        auto* builder = static_cast<CQueryBuilderDlg*>(form);
        builder->OnFieldFunction(IDC_TRIM);
        builder->ArgumentBox->setText(QStringLiteral("Level"));
        builder->OnApplyArgument();
        builder->OnOkButton();
    });
    dlg->MenuCol = 2;
    dlg->MenuRow = 7;
    dlg->OnBuildCriteria();
    // A criteria cell holds two texts around the marker. In front is the short form for display,
    // the criterion without its field name, which leaves three blanks; behind it is the full form
    // that goes into the WHERE clause.
    EXPECT_EQ(dlg->Grid->TextAt(2, 7), "   = 'Ann'" + kProperFormMarker + " [TA.Name]  = 'Ann'");
    dlg->MenuCol = 3;
    dlg->MenuRow = kRowField;
    dlg->OnExpression();
    // The cell shows only the alias, while the SQL below has the whole Trim expression.
    EXPECT_EQ(dlg->Grid->TextAt(3, kRowField), "Level");
    // The designer writes the join on K itself; the test sets up no relation.
    EXPECT_EQ(dlg->SqlBox->toPlainText(),
        "SELECT [TA.Name],Trim( [TB.Rank] ) AS Level\nFROM [TA] INNER JOIN [TB] ON [TA].[K]=[TB].[K]\n"
        "WHERE (( [TA.Name]  = 'Ann'))");
    dlg->resize(900, 560);
    kbtest::grabShot(*dlg, QStringLiteral("tabulo-query-designer"));
    dlg->MenuCol = 2;
    dlg->MenuRow = 7;
    dlg->OnClearCriteria();
    EXPECT_TRUE(dlg->Grid->TextAt(2, 7).isEmpty());
    EXPECT_EQ(dlg->OnTextTipFetch(2, 7), "Right click to set/clear criteria");
    EXPECT_EQ(dlg->OnTextTipFetch(2, kRowShow), "Show/Hide the field in the resulting recordset");
}

TEST_F(QueryDesigner, RunsIntoTheDataView)
{
    auto dlg = designer({"TA"});
    for (const char* field : {"Name", "Visits", "Score", "Dues"})
        add(*dlg, 0, QString::fromLatin1(field));
    kbtest::DialogScript script;
    script.modal(QStringLiteral("CDataViewDlg"), [](QWidget* form) {
        auto* view = static_cast<CDataViewDlg*>(form);
        EXPECT_EQ(view->windowTitle(), "Data View: (3 rows)");
        EXPECT_EQ(view->Grid->MaxRows(), 5) << "header, three records, totals";
        EXPECT_EQ(view->Grid->TextAt(1, 1), "Name");
        // Row 5 holds the totals: visits of 3, 4 and 5 make 12, and scores of 1.5, 2.25 and 0.5
        // make 4.25.
        EXPECT_EQ(view->Grid->TextAt(2, 5), "12");
        EXPECT_EQ(view->Grid->TextAt(3, 5), "4.25");
        // Formula and ForeColor read the cell chosen by setCol and setRow, so both must be set
        // first.
        view->Grid->setCol(3);
        view->Grid->setRow(5);
        // The range covers the record rows 2 to 4, leaving out the header in row 1 and the totals
        // row itself.
        EXPECT_EQ(view->Grid->Formula(), "SUM(R2C3:R4C3)");
        EXPECT_EQ(view->Grid->ForeColor(), 0x0000FF);
        kbtest::grabShot(*view, QStringLiteral("tabulo-dataview"));
        view->OnClose();
    });
    dlg->OnDataView();
    EXPECT_FALSE(workspace().QueryRecordset) << "the run's recordset is closed";
    EXPECT_EQ(dlg->DesignColumnCount, 4);

    DesignColumn none = dlg->ReadColumn(2);
    // No member is called Zed, so the run succeeds with no rows and shows a message in place of
    // the data view.
    none.criteria = QStringList {"[Name] = 'Zed'"};
    dlg->WriteColumn(2, none);
    script.msgBox(QStringLiteral("No records in the table met the selection criteria"));
    dlg->OnDataView();

    // Without the old criteria, the unknown function is the only thing that can make this run
    // fail.
    none.criteria.clear();
    none.calcText = QStringLiteral("Nonsense([Name]) AS X");
    dlg->WriteColumn(2, none);
    // A failed run gives two messages, the engine's error first and then the general one.
    script.msgBox(QStringLiteral("Unable to create record set"));
    script.msgBox(QStringLiteral("Query failed"));
    dlg->OnDataView();
    EXPECT_EQ(dlg->ReadColumn(2).calcText, none.calcText) << "the design stays";

    // Covers just the design columns; NextFreeColumn is the trailing one and is left out.
    for (int c = 2; c < dlg->NextFreeColumn; ++c)
        dlg->Grid->setTextAt(c, kRowShow, QStringLiteral("0"));
    script.msgBox(QStringLiteral("No fields are marked 'Show'"));
    dlg->OnDataView();
}

TEST_F(QueryDesigner, ExportsCsvAndTextFiles)
{
    {
        // The field's validation text ".3." gives Score three decimals in the export, so 1.5 is
        // written as 1.500. The new record has only K, so the four exported columns are empty for
        // it.
        const jet::DatabasePtr db = open();
        db->TableDefs(QStringLiteral("TA"))
            ->Fields(QStringLiteral("Score"))
            .setValidationText(QStringLiteral(".3."));
        db->Execute(QStringLiteral("INSERT INTO TA (K) VALUES (4)"));
        db->Close();
    }
    auto dlg = designer({"TA"});
    for (const char* field : {"Name", "Score", "Visits", "Dues"})
        add(*dlg, 0, QString::fromLatin1(field));
    DesignColumn name = dlg->ReadColumn(2);
    // Sorting fixes the order of the rows; the record without a name comes before Ann.
    name.sortSelection = SortAscending;
    dlg->WriteColumn(2, name);
    const QString csv = path(QStringLiteral("out.csv"));
    kbtest::DialogScript script;
    script.file(QString(), {csv});
    script.msgBox(QStringLiteral("Create column header record"), kb::vbYes);
    dlg->OnCreateFile();
    // The blank line after the header is the empty record: with four empty columns nothing is
    // written, not even separators.
    EXPECT_EQ(read(csv),
        "\"Name\",\"Score\",\"Visits\",\"Dues\"\n\n\"Ann\",\"1.500\",\"3\",\"120.00\"\n"
        "\"Bob\",\"2.250\",\"4\",\"80.00\"\n\"Cy\",\"0.500\",\"5\",\"100.00\"\n")
        << "a currency with its cents";

    // Each deletion shifts the following columns left, so column 3 is Score, then Visits, then
    // Dues, and Name alone remains.
    dlg->MenuCol = 3;
    for (int i = 0; i < 3; ++i)
        dlg->OnDeleteColumn();
    const QString text = path(QStringLiteral("out"));
    // The chosen name has no extension; picking the second file type adds ".txt".
    script.file(QString(), {text}, 2);
    script.msgBox(QStringLiteral("Create column header record"), kb::vbNo);
    dlg->OnCreateFile();
    EXPECT_EQ(read(text + QStringLiteral(".txt")), ",\n\"Ann\"\n\"Bob\"\n\"Cy\"\n")
        << "an empty record alone is a comma";

    // The first export wrote this file. It is removed so that the check below speaks only for the
    // failing run.
    QFile::remove(csv);
    script.file(QString(), {csv});
    script.msgBox(QStringLiteral("Create column header record"), kb::vbYes);
    script.msgBox(QStringLiteral("Write error creating ") + csv);
    {
        // The full disk lasts only for this block, so the export after it fails for its own
        // reason.
        kbtest::FullDisk full(10);
        dlg->OnCreateFile();
    }
    EXPECT_FALSE(QFile::exists(csv)) << "no half file";
    // Hidden files are listed too, so a temporary file left beside the target would be found as
    // well.
    EXPECT_EQ(
        QDir(home()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("out.csv")), QStringList {});

    // The folder does not exist, so the file cannot be created and only that message is queued,
    // with no answer about a header.
    script.file(QString(), {path(QStringLiteral("no/such/folder/x.csv"))});
    script.msgBox(QStringLiteral("Unable to create:\n"));
    dlg->OnCreateFile();
}

// The rows go out in Windows-1252, as every other export does.
TEST_F(QueryDesigner, ExportedRowsAreInTheCodePageOfEveryExport)
{
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("INSERT INTO TA (K, Name) VALUES (9, 'Zo\u00EB \u0141')"));
        db->Close();
    }
    auto dlg = designer({"TA"});
    add(*dlg, 0, QStringLiteral("Name"));
    const QString csv = path(QStringLiteral("names.csv"));
    kbtest::DialogScript script;
    script.file(QString(), {csv});
    script.msgBox(QStringLiteral("Create column header record"), kb::vbNo);
    dlg->OnCreateFile();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as raw bytes, since decoding them first could hide a wrong code page.
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray("\"Zo\xEB ?\"\n"))) << bytes.toStdString();
}

TEST_F(QueryDesigner, MakeTableQueriesBuildTheirTableOnClosing)
{
    auto dlg = designer({"TA"});
    add(*dlg, 0, "Name");
    kbtest::DialogScript script;
    // Cancelling the name has to clear the check box again; a make-table query without a target
    // cannot be built.
    script.cancel(QStringLiteral("Name of target table ..."));
    dlg->MakeTableCheck->click();
    EXPECT_FALSE(dlg->MakeTableCheck->isChecked());
    EXPECT_FALSE(dlg->MakeTable);
    script.modal(QStringLiteral("Name of target table ..."), [](QWidget* form) {
        auto* ask = static_cast<CSaveAsDlg*>(form);
        ask->Edit->setText(QStringLiteral("Names"));
        ask->OnOK();
    });
    dlg->MakeTableCheck->click();
    EXPECT_TRUE(dlg->MakeTable);
    EXPECT_EQ(dlg->TableBuilt->text(), "Table built: Names");
    // Saving also runs the query, so the table Names exists with three rows straight away.
    save(*dlg, QStringLiteral("MakeNames"), &script);
    EXPECT_EQ(stored(QStringLiteral("MakeNames")), "SELECT [Name] INTO Names\r\nFROM TA;\r\n");
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Names")).size(), 3);

    // A fourth row in TA makes a rebuild visible: Names can only reach four rows if the query runs
    // again.
    workspace().Database->Execute(QStringLiteral("INSERT INTO TA (K, Name) VALUES (9, 'Dee')"));
    dlg->reject();
    // Closing goes through reject but finishes as Accepted.
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Names")).size(), 4) << "rebuilt on closing";
}

// A target typed with a blank is built and named in brackets; a save whose
// run fails leaves nothing to be run again when the designer closes.
TEST_F(QueryDesigner, ATypedTargetWithABlankIsBuiltAndOnlyARunThatWorkedIsRepeated)
{
    kbtest::DialogScript script;
    const auto target = [&](CQueryDesignerDlg& dlg, const QString& name) {
        // The name is captured by value because the reply runs later, while the check box is being
        // clicked.
        script.modal(QStringLiteral("Name of target table ..."), [name](QWidget* form) {
            auto* ask = static_cast<CSaveAsDlg*>(form);
            ask->Edit->setText(name);
            ask->OnOK();
        });
        dlg.MakeTableCheck->click();
    };
    {
        auto dlg = designer({"TA"});
        add(*dlg, 0, "Name");
        target(*dlg, QStringLiteral("Crew Two"));
        save(*dlg, QStringLiteral("MakeCrew"), &script);
        // The target is bracketed here because of its blank; a plain name such as Names goes in as
        // it is.
        EXPECT_EQ(stored(QStringLiteral("MakeCrew")), "SELECT [Name] INTO [Crew Two]\r\nFROM TA;\r\n");
        EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM [Crew Two] ORDER BY Name")), (QStringList {"Ann", "Bob", "Cy"}));
        // This text is what closing runs again, so it may be set only after a run that worked.
        EXPECT_FALSE(dlg->LastMakeTableSql.isEmpty());
        dlg->reject();
    }
    auto dlg = designer({"TA"});
    DesignColumn name = column("TA", "Name");
    // TA has no field called Missing, so building the table fails while the query is being saved.
    name.criteria << QStringLiteral("[Missing] = 1");
    dlg->AddDesignColumn(name);
    target(*dlg, QStringLiteral("Crew Three"));
    script.modal(QStringLiteral("Save query as ..."), [](QWidget* form) {
        auto* ask = static_cast<CSaveAsDlg*>(form);
        ask->Edit->setText(QStringLiteral("MakeThree"));
        ask->OnOK();
    });
    script.msgBox(QStringLiteral("Error deleting and recreating table 'Crew Three'"));
    script.msgBox(QStringLiteral("Query failed"));
    EXPECT_FALSE(dlg->SaveQuery());
    // Left empty, it keeps the close below from repeating the failed run and showing its messages
    // a second time.
    EXPECT_TRUE(dlg->LastMakeTableSql.isEmpty());
    // The failed save leaves the design marked as changed, so closing still asks.
    script.msgBox(QStringLiteral("Do you want to save changes"), kb::vbNo);
    dlg->reject();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(workspace().HasUserTable(QStringLiteral("Crew Three")));
    // The failed run also keeps the query itself from being stored.
    EXPECT_TRUE(stored(QStringLiteral("MakeThree")).isEmpty());
}

// A replaced table goes with its new contents in one transaction: a run
// that fails keeps the old table, and Keelbook's own tables are never
// replaced.
TEST_F(QueryDesigner, AFailingRebuildKeepsTheOldTable)
{
    start({dbPath});
    CWorkspaceWnd& ws = workspace();
    // RunMakeTable is called here without a designer, so the test has to open the database itself.
    ASSERT_TRUE(ws.EnsureDatabaseOpen());
    ws.TemplateDatabasePath = kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb");
    // Creates the old table with three names, so that there is something to lose.
    ws.Database->Execute(QStringLiteral("SELECT Name INTO Names FROM TA"));
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Error deleting and recreating table 'Names'\nError reported: "));
    // The last argument asks for an existing table to be replaced. Missing is no field of TA, so
    // the run fails after a replacement was requested.
    EXPECT_FALSE(ws.RunMakeTable(
        QStringLiteral("SELECT Name INTO Names FROM TA WHERE Missing = 1"), QStringLiteral("Names"), true));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Names")).size(), 3);

    // Counted before the attempt, so the test does not depend on how many members the database
    // holds.
    const long members = long(rows(QStringLiteral("SELECT Cert FROM Members")).size());
    script.msgBox(QStringLiteral("Error deleting and recreating table 'Members'\nError reported: "));
    // This SELECT is valid, so the refusal comes from the target's name and not from the query.
    EXPECT_FALSE(ws.RunMakeTable(
        QStringLiteral("SELECT Name AS Cert INTO Members FROM TA"), QStringLiteral("Members"), true));
    EXPECT_EQ(long(rows(QStringLiteral("SELECT Cert FROM Members")).size()), members);
    EXPECT_TRUE(ws.Database->TableDefs().Contains(QStringLiteral("Members")));

    // A run that works does replace the table: Names held the column Name before and holds K now.
    EXPECT_TRUE(
        ws.RunMakeTable(QStringLiteral("SELECT K INTO Names FROM TA"), QStringLiteral("Names"), true));
    EXPECT_EQ(rows(QStringLiteral("SELECT K FROM Names")), (QStringList {"1", "2", "3"}));
    // Without replace an existing table counts as success and the query does not touch it, so K is
    // still there.
    EXPECT_TRUE(
        ws.RunMakeTable(QStringLiteral("SELECT Name INTO Names FROM TA"), QStringLiteral("Names"), false));
    EXPECT_EQ(rows(QStringLiteral("SELECT K FROM Names")), (QStringList {"1", "2", "3"}))
        << "kept without replace";
}

TEST_F(QueryDesigner, ClosingAsksToSaveChanges)
{
    auto dlg = designer({"TA"});
    add(*dlg, 0, "Name");
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("Do you want to save changes to the design of the query?"), kb::vbCancel);
    // -1 is neither Accepted nor Rejected, so it survives only as long as the dialog has not
    // finished.
    dlg->setResult(-1);
    dlg->reject();
    EXPECT_EQ(dlg->result(), -1) << "Cancel keeps the designer";
    script.msgBox(QStringLiteral("Do you want to save changes"), kb::vbYes);
    // Answering Yes and then cancelling the name means nothing was saved; closing at that point
    // would lose the design.
    script.cancel(QStringLiteral("Save query as ..."));
    dlg->reject();
    EXPECT_EQ(dlg->result(), -1) << "an unsaved Yes keeps the designer";
    script.msgBox(QStringLiteral("Do you want to save changes"), kb::vbYes);
    script.modal(QStringLiteral("Save query as ..."), [](QWidget* form) {
        auto* ask = static_cast<CSaveAsDlg*>(form);
        ask->Edit->setText(QStringLiteral("Names"));
        ask->OnOK();
    });
    dlg->reject();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(stored(QStringLiteral("Names")), "SELECT [Name]\r\nFROM TA;\r\n");
    // After a save there is nothing left to cancel, so the button changes its caption.
    EXPECT_EQ(dlg->CancelButton->text(), "Close");
}

TEST_F(QueryDesigner, NewQueryOpensTheDesignerOnTheChosenTables)
{
    start({dbPath, QStringLiteral("CURE")});
    kbtest::DialogScript script;
    // Both replies are queued before the command, which opens the source dialog and then the
    // designer within one call.
    script.modal(QStringLiteral("Select Data Sources"), [](QWidget* form) {
        auto* dlg = static_cast<CSelectDataSourcesDlg*>(form);
        dlg->Available->setCurrentItem(
            dlg->Available->findItems(QStringLiteral("TC"), Qt::MatchExactly).value(0));
        dlg->OnChoose();
        dlg->OnOK();
    });
    script.modal(QStringLiteral("CQueryDesignerDlg"), [](QWidget* form) {
        auto* dlg = static_cast<CQueryDesignerDlg*>(form);
        EXPECT_EQ(dlg->TableLabels[0]->text(), "TC");
        EXPECT_EQ(lines(dlg->FieldLists[0]), (QStringList {"*", "M", "Boat"}));
        // The design is still empty, so closing asks nothing and no answer is queued.
        dlg->reject();
    });
    workspace().OnCommand(ID_FILE_NEW_QUERY);
}

// File > Open > Query fills the designer again.
TEST_F(QueryDesigner, OpenQueryFillsTheDesignerAgain)
{
    {
        // The block ends the first designer before the saved query is opened in a new one.
        auto dlg = designer({"TA"});
        add(*dlg, 0, "Name");
        // Added directly rather than from the list, as this column needs its sort from the start.
        dlg->AddDesignColumn(column("TA", "Dues", SortDescending));
        save(*dlg, QStringLiteral("Saved"));
    }
    kbtest::DialogScript script;
    openQuery(script, QStringLiteral("Saved"), [](CQueryDesignerDlg& dlg) {
        EXPECT_EQ(fields(dlg), (QStringList {"Name", "Dues"}));
        EXPECT_EQ(dlg.ReadDesign()[1].sortSelection, SortDescending);
        // Filling the grid from a saved query does not count as a change: there is nothing to
        // save, but the query can be run.
        EXPECT_FALSE(dlg.SaveQueryButton->isEnabled());
        EXPECT_TRUE(dlg.DataViewButton->isEnabled());
        EXPECT_EQ(dlg.FieldLists[0]->currentRow(), 1);
        dlg.ShowSqlCheck->click();
        dlg.resize(900, 560);
        kbtest::grabShot(dlg, QStringLiteral("tabulo-query-designer-opened"));
        // Showing the SQL and resizing are no design changes either, so no save question is
        // queued.
        dlg.reject();
    });
    // The columns read from the saved query pass through this list on their way to the designer;
    // it has to be empty afterwards, or they could turn up in the next design.
    EXPECT_TRUE(workspace().QueryColumnList.empty());
}

} // namespace
