// File > New > Report: the New Report dialog, the field selection step
// (lists, measuring, PIN fields, make-table sources) and the new report's
// designer column.
#include "platform/print/DrawingBox.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/print/CAutoColumnarDlg.h"
#include "tabulo/print/CAutoTabPropertiesDlg.h"
#include "tabulo/print/CAutoTabularDlg.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/ui/DialogScript.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

using namespace tabulo;
using designertest::DesignerTest;
using tabulotest::TabuloTest;

QStringList texts(const QListWidget& list)
{
    QStringList found;
    for (int i = 0; i < list.count(); ++i)
        found << list.item(i)->text();
    return found;
}

// Opens the field selection step directly, without the New Report dialog before it, so that a test
// can work its lists and read the workspace's SourceFields as Init() left them.
class FieldSelection : public DesignerTest {
protected:
    // The step opened on a table, as New Report opens it.
    std::unique_ptr<CFieldSelectionDlg> openStep(const QString& source, bool query = false, int kind = 0)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(workspace().EnsureDatabaseOpen());
        // A fresh report for each step, so that nothing chosen in an earlier one carries over.
        workspace().CurrentReport = std::make_unique<CReport>();
        auto dialog = std::make_unique<CFieldSelectionDlg>(workspace(), source, query, kind);
        initialised = dialog->Init();
        return dialog;
    }
    // Works through a connection of its own, closed again at once, and dbFailOnError turns a
    // failing statement into an error instead of a silent partial change.
    void execute(const QString& sql) const
    {
        const jet::DatabasePtr db = TabuloTest::open();
        db->Execute(sql, jet::dbFailOnError);
        db->Close();
    }
    // What Init() returned for the latest step; openStep() returns the dialog either way, so tests
    // check this before using it.
    bool initialised = false;
};

TEST_F(DesignerTest, NewReportLeadsThroughTheFieldsIntoTheDesigner)
{
    newReport({QStringLiteral("Last"), QStringLiteral("First"), QStringLiteral("Cert")});
    CWorkspaceWnd& w = workspace();
    // Choosing "Members" in main-program mode ends on the table EnhancedMembers, and kind 0 marks
    // a table as the source.
    EXPECT_EQ(report().DataSourceName, QStringLiteral("EnhancedMembers"));
    EXPECT_EQ(report().DataSourceKind, 0);
    EXPECT_TRUE(w.ReportRecordset);
    // Two rulers and six areas with a bar each make 14. This is an ASSERT because the checks below
    // look panes up by key.
    ASSERT_EQ(w.Panes.size(), 14u);
    // Six areas under 18-pixel bars with a pixel between, all 8 inches wide.
    EXPECT_EQ(paneRect(2), QRect(20, 18, w.WorkspaceWidthPixels, 18));
    // The top ruler and the first bar take 18 pixels each.
    EXPECT_EQ(paneRect(3).top(), 36);
    EXPECT_EQ(paneRect(4).top(), paneRect(3).top() + paneRect(3).height() + 1);
    // The width is kept twice, in pixels on the pane and in inches on the area: 8 inches at 96
    // pixels an inch are 768.
    for (int type : {3, 5, 7, 9, 11, 13}) {
        EXPECT_EQ(paneRect(type).width(), 768) << type;
        EXPECT_DOUBLE_EQ(report().GetArea(type)->Width, 8.0) << type;
    }
    // Area 5 starts closed, with just its bar showing, while Detail starts open at 40 pixels.
    EXPECT_EQ(paneRect(5).height(), 0);
    EXPECT_EQ(paneRect(7).height(), 40);
    // The fields sit in a row in the Detail area, the title in the header.
    const auto& detail = report().GetArea(AreaDetail)->Objects;
    ASSERT_EQ(detail.size(), 3u);
    EXPECT_EQ(detail[0]->Text, QStringLiteral("Last"));
    EXPECT_EQ(detail[0]->Rect.left, 5);
    EXPECT_EQ(detail[0]->Rect.top, 5);
    // Each field starts 3 pixels right of the one before it, in the order the fields were chosen.
    EXPECT_EQ(detail[1]->Rect.left, detail[0]->Rect.right + 3);
    EXPECT_EQ(detail[2]->Text, QStringLiteral("Cert"));
    EXPECT_GT(detail[2]->TextLength, 6);
    ASSERT_EQ(report().GetObjectCount(AreaReportHeader), 1);
    EXPECT_EQ(report().GetArea(AreaReportHeader)->Objects[0]->Text, QStringLiteral("EnhancedMembers"));
    EXPECT_TRUE(w.IsCommandEnabled(ID_FILE_CLOSE_REPORT));
    EXPECT_FALSE(w.IsCommandEnabled(ID_FILE_SAVE_AS)); // never saved
    kbtest::grabShot(*theApp().MainFrame(), QStringLiteral("designer-new-report"));
}

TEST_F(DesignerTest, MembersWithoutUserFieldsEndsWithTheTablesNamed)
{
    {
        // The table is dropped before the workspace is first used, over a separate connection that
        // is closed again.
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("DROP TABLE UserFields"));
        db->Close();
    }
    kbtest::DialogScript script;
    script.modal(QStringLiteral("New Report"), [](QWidget* form) {
        auto* dialog = static_cast<CNewReportDlg*>(form);
        EXPECT_EQ(dialog->SourceList->item(0)->text(), QStringLiteral("Members"));
        EXPECT_TRUE(dialog->NextButton->isEnabled()); // the only source, chosen at once
        dialog->NextButton->click();
    });
    // The message takes the place of the field selection step, which is why no answer for that
    // step is scripted.
    script.msgBox(QStringLiteral("Members and/or UserFields are not in selected Database."));
    workspace().OnCommand(ID_FILE_NEW_REPORT);
    EXPECT_FALSE(workspace().ReportOpen);
    // The failed command must not leave a half-made report behind, open or not.
    EXPECT_FALSE(workspace().CurrentReport);
}

TEST_F(DesignerTest, TheNewReportDialogShowsTheColumnarChoicesOnlyForColumnar)
{
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    CNewReportDlg dialog(workspace(), true);
    ASSERT_TRUE(dialog.Init());
    // isVisible() is false for every child of a window that is not shown, so the visibility checks
    // need this.
    dialog.show();
    // Row 1 is the columnar kind and row 2 the tabular one; changing the row is what switches the
    // choices.
    dialog.KindList->setCurrentRow(1);
    EXPECT_TRUE(dialog.ColumnSpin->isVisible());
    EXPECT_TRUE(dialog.VerticalCheck->isChecked());
    EXPECT_TRUE(dialog.OffsetCheck->isEnabled());
    EXPECT_FALSE(dialog.TotalCheck->isEnabled());
    kbtest::grabShot(dialog, QStringLiteral("new-report-columnar"));
    EXPECT_EQ(kbtest::layoutFaults(dialog), QStringList());
    // Ticked here so that the change of kind has something to undo. The tick and the workspace's
    // OffsetForBinding must both be cleared, or the offset would carry over into a kind that does
    // not offer it.
    dialog.OffsetCheck->setChecked(true);
    dialog.KindList->setCurrentRow(2);
    EXPECT_FALSE(dialog.ColumnSpin->isVisible());
    EXPECT_FALSE(dialog.OffsetCheck->isChecked());
    EXPECT_EQ(workspace().OffsetForBinding, 0);
    EXPECT_TRUE(dialog.TotalCheck->isEnabled());
    EXPECT_EQ(workspace().NewReportKind, 2);
}

TEST_F(FieldSelection, ListsKeepTheSourceOrder)
{
    auto dialog = openStep(QStringLiteral("Members"));
    ASSERT_TRUE(initialised);
    dialog->show();
    const QStringList source = texts(*dialog->Available);
    // The test uses entries up to source[3], so a shorter list must stop it here.
    ASSERT_GT(source.size(), 5);
    EXPECT_FALSE(dialog->FinishButton->isEnabled());
    // Move the second and fourth fields over, then reorder them.
    dialog->Available->setCurrentRow(1);
    dialog->AddButton->click();
    // After a move the selection goes to the field that took the freed row, so repeated clicks on
    // the button walk down the list.
    EXPECT_EQ(dialog->Available->currentItem()->text(), source[2]);
    // With source[1] gone the rows hold source[0], source[2], source[3], so row 2 is source[3].
    dialog->Available->setCurrentRow(2); // the fourth of the source
    dialog->AddButton->click();
    EXPECT_EQ(texts(*dialog->Selected), QStringList({source[1], source[3]}));
    // The field just added is the current one and stands last, so it can go up but not down.
    EXPECT_TRUE(dialog->UpButton->isEnabled());
    EXPECT_FALSE(dialog->DownButton->isEnabled());
    dialog->UpButton->click();
    EXPECT_EQ(texts(*dialog->Selected), QStringList({source[3], source[1]}));
    // "<" returns a field to its place in the source order.
    dialog->Selected->setCurrentRow(0);
    dialog->RemoveButton->click();
    // source[1] is still selected, so the field comes back behind source[0] and source[2], at
    // index 2.
    EXPECT_EQ(texts(*dialog->Available).indexOf(source[3]), 2);
    // ">>" after reordering takes every field in source order.
    dialog->AddAllButton->click();
    EXPECT_EQ(texts(*dialog->Selected), source);
    EXPECT_FALSE(dialog->AddButton->isEnabled());
    kbtest::grabShot(*dialog, QStringLiteral("field-selection"));
    EXPECT_EQ(kbtest::layoutFaults(*dialog), QStringList());
    dialog->RemoveAllButton->click();
    // Emptying the selection restores the full list in source order, and with nothing chosen
    // Finish is disabled again.
    EXPECT_EQ(texts(*dialog->Available), source);
    EXPECT_FALSE(dialog->FinishButton->isEnabled());
}

TEST_F(FieldSelection, FinishRunsTheAutomaticReportsAndComesBackToTheSelection)
{
    // Kind 2 runs the tabular report and kind 1 the columnar one. The print setup is freed each
    // round, and the script answers Print Setup anew each time.
    for (const int kind : {2, 1}) {
        workspace().FreePrintSetup();
        workspace().ColumnCount = 2;
        auto dialog = openStep(QStringLiteral("Members"), false, kind);
        ASSERT_TRUE(initialised);
        dialog->show();
        for (const char* name : {"Last", "First", "City"}) {
            dialog->Available->setCurrentItem(
                dialog->Available->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0));
            dialog->AddButton->click();
        }
        const QString name = kind == 2 ? QStringLiteral("tabular") : QStringLiteral("columnar");
        const QString pdf = path(name + QStringLiteral(".pdf"));
        // Printer and script live for one round, so the second kind gets its own PDF and its own
        // answers.
        kbtest::PdfPrinter printer(pdf);
        kbtest::DialogScript script;
        script
            .modal(kind == 2 ? QStringLiteral("CAutoTabularDlg") : QStringLiteral("CAutoColumnarDlg"),
                [&](QWidget* form) {
                    // Both previews derive from AutoReportDlg, so one handler serves the two
                    // kinds.
                    auto& preview = *static_cast<AutoReportDlg*>(form);
                    EXPECT_EQ(preview.Fields.size(), 3u);
                    preview.resize(1000, 800);
                    // Grabbing the page widget makes it paint before the preview is checked and
                    // printed.
                    preview.PicPage->grab();
                    kbtest::grabShot(
                        preview, QStringLiteral("tabulo-auto-") + name + QStringLiteral("-from-finish"));
                    // The title typed in the properties dialog must have reached the preview by
                    // now; the PDF is searched for the same text later.
                    EXPECT_EQ(preview.Title, QStringLiteral("Roster of Members"));
                    preview.Print();
                })
            .modal(QStringLiteral("CAutoTabPropertiesDlg"),
                [](QWidget* form) {
                    auto& properties = *static_cast<CAutoTabPropertiesDlg*>(form);
                    properties.TitleEdit->setText(QStringLiteral("Roster of Members"));
                    properties.OnOK();
                })
            .printer(QStringLiteral("Print Setup"))
            .printer(QStringLiteral("Print"));
        // The whole chain of dialogs runs inside this click, so when it returns the preview is
        // closed and every scripted answer must have been used.
        dialog->FinishButton->click();
        EXPECT_EQ(script.pending(), 0u);
        // Stops before page 1 is rendered if nothing was printed.
        ASSERT_GE(kbtest::pdfPages(pdf), 1) << name.toStdString();
        EXPECT_TRUE(kbtest::pdfText(pdf).contains(QStringLiteral("Roster of Members")));
        const QImage page = kbtest::pdfPage(pdf, 1, 100, path(name));
        kbtest::keepShot(page, QStringLiteral("tabulo-auto-") + name + QStringLiteral("-printed"));
        // Back in the selection, which is as it was; the report's fields and
        // recordset went with the preview.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Selected->count(), 3);
        EXPECT_EQ(workspace().CurrentReport->GetObjectCount(AreaDetail), 0);
        EXPECT_FALSE(workspace().ReportRecordset);
    }
}

TEST_F(FieldSelection, PinFieldsAreHiddenOnlyInTheMembersTableOfTheMainProgram)
{
    ASSERT_TRUE(workspace().EnsureDatabaseOpen());
    // The order matters: the join query has to exist before its record set can be opened, and
    // EnhancedMembers is rebuilt after both.
    ASSERT_TRUE(workspace().CreateJoinQuery() && workspace().OpenJoinRecordset());
    ASSERT_TRUE(workspace().RebuildEnhancedMembers());
    auto dialog = openStep(QStringLiteral("EnhancedMembers"));
    QStringList names = texts(*dialog->Available);
    for (const char* pin : {"PinNumber", "PinQuest", "PinAns"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(pin)));
    // The fields after them keep their own places in the source.
    const auto& fields = workspace().SourceFields;
    const auto last = std::find_if(fields.begin(), fields.end(), [](auto& f) { return f->Text == QLatin1String("Last"); });
    ASSERT_NE(last, fields.end());
    jet::RecordsetPtr rs = workspace().Database->OpenRecordset(QStringLiteral("EnhancedMembers"), jet::dbOpenTable);
    // FieldIndex is the position in the table, with the hidden PIN fields counted. If it were the
    // position in the visible list, the fields behind them would read the wrong column.
    EXPECT_EQ(rs->Fields((*last)->FieldIndex).Name(), QStringLiteral("Last"));
    // The same fields are offered when the step is opened on the plain table Members. The new step
    // is built before the assignment destroys the old dialog.
    dialog = openStep(QStringLiteral("Members"));
    EXPECT_TRUE(texts(*dialog->Available).contains(QStringLiteral("PinNumber")));
}

TEST_F(FieldSelection, MeasuresEveryRecordAndLeavesAnEmptySourceUnmeasured)
{
    auto dialog = openStep(QStringLiteral("Members"));
    const auto& fields = workspace().SourceFields;
    // Finds a field by its text. The name must be one of the source's fields, since the result is
    // dereferenced without a check.
    const auto field = [&](const char* name) {
        return std::find_if(fields.begin(), fields.end(), [&](auto& f) { return f->Text == QLatin1String(name); })->get();
    };
    EXPECT_EQ(field("Last")->TextLength, 13); // "Harbourmaster", the first record
    EXPECT_GT(field("Last")->MeasuredWidth, 60);
    execute(QStringLiteral("CREATE TABLE Empty (Name TEXT(20), Amount DOUBLE)"));
    // Closes the workspace's database, so that openStep() opens it again and meets the table just
    // created.
    workspace().CloseAll();
    dialog = openStep(QStringLiteral("Empty"));
    // fields refers to the workspace's own list, so it now shows the two columns of Empty without
    // being fetched again.
    ASSERT_EQ(fields.size(), 2u);
    // With no record to measure, the text length stays at 2 and the width at 0, where the Members
    // field above got both from its data.
    EXPECT_EQ(fields[0]->TextLength, 2);
    EXPECT_EQ(fields[0]->MeasuredWidth, 0);
    EXPECT_EQ(fields[1]->SourceDecimalPlaces, 2);
    EXPECT_EQ(fields[1]->DecimalPlaces, -1);
}

TEST_F(FieldSelection, MakeTableReplacesTheTableOnlyWhenTheRunSucceeds)
{
    execute(QStringLiteral("CREATE TABLE Roster (Name TEXT(20))"));
    // The row is the marker: if it is still there after a failed run, the old table was not lost.
    execute(QStringLiteral("INSERT INTO Roster (Name) VALUES ('kept')"));
    {
        const jet::DatabasePtr db = TabuloTest::open();
        db->CreateQueryDef(QStringLiteral("MakeRoster"), QStringLiteral("SELECT Last, First INTO Roster FROM Members"));
        // Members has no field Nowhere, so this query fails when it runs, after the user has
        // agreed to replace the table.
        db->CreateQueryDef(QStringLiteral("BrokenRoster"), QStringLiteral("SELECT Nowhere INTO Roster FROM Members"));
        // Reads and replaces the same table, one of the program's own, which has to be refused.
        db->CreateQueryDef(QStringLiteral("MakeMembers"), QStringLiteral("SELECT Last INTO Members FROM Members"));
        db->Close();
    }
    // Reads the first column over a fresh connection, so it sees what is in the database and not
    // what the workspace holds.
    const auto rosterRows = [&] {
        const jet::DatabasePtr db = TabuloTest::open();
        QStringList rows;
        for (auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Roster")); !rs->EOF_(); rs->MoveNext())
            rows << rs->Fields(0).Value().toString();
        db->Close();
        return rows;
    };
    {
        // Each attempt has a script in a block of its own, because only one script can answer at a
        // time.
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("will recreate the table 'Roster'"), kb::vbYes);
        script.msgBox(QStringLiteral("Error deleting and recreating table 'Roster'\nError reported: "));
        // The dialog is dropped at once; the result left in initialised is all that is needed.
        openStep(QStringLiteral("BrokenRoster"), true);
        EXPECT_FALSE(initialised);
    }
    EXPECT_EQ(rosterRows(), QStringList({QStringLiteral("kept")}));
    {
        kbtest::DialogScript script;
        // No question is scripted before this message: for Members the step is refused without
        // asking.
        script.msgBox(QStringLiteral("Error deleting and recreating table 'Members'"));
        openStep(QStringLiteral("MakeMembers"), true);
        EXPECT_FALSE(initialised);
    }
    // A run of the query would have left Members with the single column Last.
    EXPECT_TRUE(TabuloTest::open()->TableDefs(QStringLiteral("Members"))->Fields().Count() > 10);
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Do you want to delete 'Roster'?"), kb::vbYes);
        auto dialog = openStep(QStringLiteral("MakeRoster"), true);
        ASSERT_TRUE(initialised);
        // A make-table query turns into the table it makes: opened as the query MakeRoster, the
        // step goes on with the table Roster and no longer counts its source as a query.
        EXPECT_EQ(dialog->SourceName, QStringLiteral("Roster"));
        EXPECT_FALSE(dialog->SourceIsQuery);
        EXPECT_EQ(texts(*dialog->Available), QStringList({QStringLiteral("Last"), QStringLiteral("First")}));
        EXPECT_TRUE(workspace().MakeTableQuery);
        // MakeTableName holds the name of the query, not of the table, so the table can be made
        // again later.
        EXPECT_EQ(workspace().MakeTableName, QStringLiteral("MakeRoster"));
    }
    // One row for each of the two members; the row "kept" is gone.
    EXPECT_EQ(rosterRows().size(), 2);
}

// A bracketed target is the table it names: Keelbook's own is refused, a
// user's table with a blank in its name is asked about and rebuilt.
TEST_F(FieldSelection, ABracketedMakeTableTargetIsTheTableItNames)
{
    // The brackets are needed in SQL because of the blank, but they are not part of the table's
    // name.
    execute(QStringLiteral("CREATE TABLE [Crew List] (Name TEXT(20))"));
    execute(QStringLiteral("INSERT INTO [Crew List] (Name) VALUES ('kept')"));
    {
        const jet::DatabasePtr db = TabuloTest::open();
        // CommDesc would need no brackets. They are there so that the test for the program's own
        // tables has to look past them.
        db->CreateQueryDef(QStringLiteral("Descriptions"), QStringLiteral("SELECT Last INTO [CommDesc] FROM Members"));
        db->CreateQueryDef(QStringLiteral("MakeCrew"), QStringLiteral("SELECT Last, First INTO [Crew List] FROM Members"));
        db->Close();
    }
    // Taken before the attempt; the query would have left a single column.
    const int descriptionColumns = TabuloTest::open()->TableDefs(QStringLiteral("CommDesc"))->Fields().Count();
    {
        kbtest::DialogScript script;
        script.msgBox(QStringLiteral("Error deleting and recreating table 'CommDesc'\nError reported: 'CommDesc' is a "
                                     "table of Keelbook"));
        openStep(QStringLiteral("Descriptions"), true);
        EXPECT_FALSE(initialised);
    }
    EXPECT_EQ(TabuloTest::open()->TableDefs(QStringLiteral("CommDesc"))->Fields().Count(), descriptionColumns);
    {
        kbtest::DialogScript script;
        // The question shows the name without its brackets, and so does SourceName below.
        script.msgBox(QStringLiteral("Do you want to delete 'Crew List'?"), kb::vbYes);
        auto dialog = openStep(QStringLiteral("MakeCrew"), true);
        ASSERT_TRUE(initialised);
        EXPECT_EQ(dialog->SourceName, QStringLiteral("Crew List"));
        EXPECT_EQ(texts(*dialog->Available), QStringList({QStringLiteral("Last"), QStringLiteral("First")}));
    }
}

// A saved query over EnhancedMembers before that table is built says what
// is missing and the command that builds it, wherever a report meets it:
// New Report on a make-table and on a select query, Change Report Data
// Source; after that command the same New Report makes the report. Tabulo
// not started by Keelbook has no such command and says where to find it.
TEST_F(DesignerTest, AQueryOverEnhancedMembersBeforeItIsBuiltNamesTheCommandThatBuildsIt)
{
    CWorkspaceWnd& w = workspace();
    ASSERT_TRUE(w.EnsureDatabaseOpen());
    // The messages depend on the table not existing yet, so the test stops if it does.
    ASSERT_FALSE(w.HasUserTable(QStringLiteral("EnhancedMembers")));
    // Both queries can be stored although the table they read is missing; the trouble starts when
    // they are run or opened.
    w.Database->CreateQueryDef(
        QStringLiteral("CrewMT"), QStringLiteral("SELECT Last, First INTO [Crew List] FROM EnhancedMembers"));
    w.Database->CreateQueryDef(
        QStringLiteral("Crew"), QStringLiteral("SELECT Last, First FROM EnhancedMembers"));
    w.Database->CreateQueryDef(QStringLiteral("Roll"), QStringLiteral("SELECT Last, First FROM Members"));
    const QString rebuild = QStringLiteral("\nUse File > Rebuild 'EnhancedMembers' and try again.");
    const auto missing = [](const char* query) {
        return QStringLiteral(
            "The query '%1' reads the table 'EnhancedMembers', which has not been built yet.")
            .arg(QLatin1String(query));
    };
    kbtest::DialogScript script;
    // Runs New Report on a query and expects the message to end it: nothing is scripted for the
    // field selection, and no report may be open afterwards.
    const auto newReportFails = [&](const QString& query, const QString& message) {
        script.modal(QStringLiteral("New Report"), designertest::startOn(query));
        script.msgBox(message);
        w.OnCommand(ID_FILE_NEW_REPORT);
        EXPECT_FALSE(w.ReportOpen);
    };
    for (const char* query : {"CrewMT", "Crew"})
        newReportFails(QString::fromLatin1(query), missing(query) + rebuild);
    // The failed make-table run must not have left its target behind.
    EXPECT_FALSE(w.HasUserTable(QStringLiteral("Crew List")));

    // Roll reads Members directly, so it works without EnhancedMembers. The script is passed on
    // because newReport() would otherwise answer with one of its own.
    newReport({QStringLiteral("Last")}, QStringLiteral("Roll"), &script);
    script.modal(QStringLiteral("Select Query"), [](QWidget* form) {
        auto* dialog = static_cast<CSelectQueryDlg*>(form);
        dialog->List->setCurrentItem(
            dialog->List->findItems(QStringLiteral("Crew"), Qt::MatchExactly).front());
        dialog->OnOK();
    });
    script.msgBox(
        QStringLiteral("Unable to create record set from the query\n'Crew'.\n") + missing("Crew") + rebuild);
    w.OnCommand(ID_FILE_CHANGE_SOURCE);
    // The refused change keeps Roll as the source.
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Roll"));
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
    w.OnCommand(ID_FILE_CLOSE_REPORT);

    const QString elsewhere = QStringLiteral("\nStart Tabulo from Keelbook (Reports > Tabulo), use File > "
                                             "Rebuild 'EnhancedMembers' and try again.");
    // CURE mode changes the advice at the end of the message. It is switched off again at once
    // because the rebuild below is a command of the main program.
    w.App().CureMode = true;
    newReportFails(QStringLiteral("Crew"), missing("Crew") + elsewhere);
    w.App().CureMode = false;

    script.msgBox(QStringLiteral("Enhanced members has been rebuilt"));
    w.OnCommand(ID_FILE_REBUILD_ENHANCED);
    // The query that failed above now runs, and the report's source is the table it made, with a
    // row for each of the two members.
    newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("CrewMT"), &script);
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Crew List"));
    EXPECT_EQ(w.ReportRecordset->RecordCount(), 2);

    // Its file opened where the table has gone again, in CURE mode, which
    // builds no table on opening a report.
    const QString file = w.DatabaseFolder + QStringLiteral("Crew.tbr");
    script.file(QStringLiteral("Save Tabulo report"), {file});
    script.msgBox(QStringLiteral("has been saved."));
    w.OnCommand(ID_FILE_SAVE);
    // Just saved, so it closes without a question.
    w.OnCommand(ID_FILE_CLOSE_REPORT);
    // The relations go first, as Jet refuses to drop a table that still takes part in one.
    w.DeleteEnhancedRelations();
    w.DeleteEnhancedTable();
    w.App().CureMode = true;
    script.file(QStringLiteral("Open Tabulo report"), {file});
    // Opening the report runs its make-table query again. The answer Yes lets it start, and it
    // then fails on the missing EnhancedMembers.
    script.msgBox(
        QStringLiteral("The data source of this report will recreate the table 'Crew List'"), kb::vbYes);
    script.msgBox(QStringLiteral("Unable to create record set from the query 'CrewMT'\n") + missing("CrewMT")
        + elsewhere);
    w.OnCommand(ID_FILE_OPEN_REPORT);
    EXPECT_FALSE(w.ReportOpen);
    // Agreeing to the replacement must not cost the user the old table when the new one cannot be
    // made.
    EXPECT_TRUE(w.HasUserTable(QStringLiteral("Crew List"))) << "kept when the run fails";
}

} // namespace
