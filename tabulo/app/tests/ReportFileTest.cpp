// File > Open > Report and File > Save on the squadron database: a report
// over a table opens, its fields validated (moved, substituted) and
// measured; a saved report is written beside the database byte for byte,
// and a failed write keeps the old file; vanished sources, damaged files,
// make-table and plain saved-query sources, label reports, moved pictures
// and another screen's resolution; the font diagnostic switch.
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintFonts.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/designer/CFieldSubstitutionDlg.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/print/ObjectRenderer.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/ReportSnapshot.h"
#include "testsupport/FullDisk.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <functional>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using tabulotest::TabuloTest;
using namespace tabulo;

// Drives the workspace's report commands over a scratch database of two extra members, then checks
// the open report, the files beside the database and the tables in it. A typical test writes a
// report file with writeReport, starts the program on the database and queues dialog answers in a
// DialogScript before the command that raises them, because the command runs through its dialogs
// before it returns. Whether a report opens modified shows if opening had to repair it: the same
// field names, ordinals and 96 dots per inch leave it unmodified, while a difference in one of
// them marks it changed.
class ReportFile : public TabuloTest {
protected:
    void SetUp() override
    {
        TabuloTest::SetUp();
        // Later tests lean on these values: Harbourmaster has 13 letters, the text length expected
        // for the column Last, and 7654321 is the one row of the Roster table that the make-table
        // test starts from.
        addMember({{QStringLiteral("Last"), QStringLiteral("Harbourmaster")}, {QStringLiteral("First"), QStringLiteral("Jane")},
            {QStringLiteral("Cert"), QStringLiteral("1234567")}});
        addMember({{QStringLiteral("Last"), QStringLiteral("Oak")}, {QStringLiteral("First"), QStringLiteral("Al")},
            {QStringLiteral("Cert"), QStringLiteral("7654321")}});
    }

    // The ordinal of a column of Members.
    int membersColumn(const QString& name) const
    {
        // Opens a connection of its own and closes it again, so it can be called before start() as
        // well as after. Asking the database for the ordinal keeps the tests right if the columns
        // of Members are put in another order.
        const jet::DatabasePtr db = open();
        const int index = db->TableDefs(QStringLiteral("Members"))->Fields(name).OrdinalPosition();
        db->Close();
        return index;
    }

    // A report file over `source`, written as the program writes it at 96
    // dots per inch.
    QString writeReport(const QString& name, const std::function<void(CReport&)>& fill, int dpi = 96)
    {
        CReport report;
        report.DatabasePath = dbPath;
        fill(report);
        qsizetype records = 0, texts = 0;
        // The sizes depend on the objects and texts that fill has added, so they are asked for
        // after it runs, and both buffers must have their full length before WriteBlocks fills
        // them.
        report.GetBlockSizes(records, texts);
        QByteArray r(records, '\0'), t(texts, '\0');
        report.WriteBlocks(r, t);
        // Written after WriteBlocks, over whatever resolution it put in the header, so the file
        // does not depend on the screen the tests run on. A caller that passes 120 gets a file
        // that looks as if it was laid out on another screen.
        WriteInt32(r, HeaderDpiX, dpi);
        WriteInt32(r, HeaderDpiY, dpi);
        const QString file = dataFolder() + name;
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The records block, which starts with the header, comes first and the texts follow it
        // directly. Offsets into the records are therefore offsets into the file too, and a later
        // test relies on that. The QFile closes on return, so the bytes are on disk before the
        // caller reads them.
        out.write(r + t);
        return file;
    }
    // Makes a text field whose name and ordinal the caller can set at odds with the source: a
    // known name with a wrong ordinal is put right on opening, an unknown name is asked about. The
    // caller owns the object until it hands it to AddObject.
    std::unique_ptr<CReportObject> fieldObject(const QString& name, int index, ObjRect rect = {10, 2, 120, 18})
    {
        auto o = std::make_unique<CReportObject>(KindField, name);
        o->FieldType = jet::dbText;
        o->FieldIndex = index;
        o->Rect = rect;
        o->SetNumberAlignment(AlignDecimal); // a word that needs no repair
        return o;
    }
    // A file that cannot be opened gives an empty array, so a comparison with the expected bytes
    // fails in the test itself.
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Opens a report file through File > Open > Report; `then` queues the
    // answers that follow the file's choice.
    void openReport(kbtest::DialogScript& script, const QString& file, const std::function<void()>& then = {})
    {
        // The file choice is queued before the answers of `then`, in the order the dialogs appear,
        // and the command comes last, when the whole queue is in place.
        script.file(QStringLiteral("Tabulo Report Files"), {file});
        if (then)
            then();
        workspace().OnCommand(ID_FILE_OPEN_REPORT);
    }
};

// Covers both repairs in one opening. Last is found by its name and gets its true ordinal without
// a question; Surname matches no column, so the user has to choose a substitute.
TEST_F(ReportFile, AReportOverATableOpensWithItsFieldsValidatedAndMeasured)
{
    const int last = membersColumn(QStringLiteral("Last"));
    const QString file = writeReport(QStringLiteral("Roster.tbr"), [&](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
        r.AddObject(AreaDetail, fieldObject(QStringLiteral("Last"), last + 3)); // the source's order changed
        // The ordinal 1 does not save this field: the name decides, and Members has no column
        // Surname.
        r.AddObject(AreaDetail, fieldObject(QStringLiteral("Surname"), 1, {130, 2, 200, 18}));
    });
    start({dbPath});
    kbtest::DialogScript script;
    script.file(QStringLiteral("Tabulo Report Files"), {file});
    script.modal(QStringLiteral("Data Source Field Substitution"), [&](QWidget* form) {
        auto* dlg = static_cast<CFieldSubstitutionDlg*>(form);
        EXPECT_EQ(dlg->Prompt->text(),
            QStringLiteral("The field 'Surname' no longer exists in the data source. Select a field from the list to "
                           "substitute, or click 'Remove' to remove the field from the report."));
        // Nothing is selected yet, so there is no substitute to accept; the button comes alive
        // once a field is picked.
        EXPECT_FALSE(dlg->SubstituteButton->isEnabled());
        const auto found = dlg->Fields->findItems(QStringLiteral("First"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dlg->Fields->setCurrentItem(found.front());
        EXPECT_TRUE(dlg->SubstituteButton->isEnabled());
        kbtest::grabShot(*dlg, QStringLiteral("tabulo-field-substitution"));
        dlg->SubstituteButton->click();
    });
    // Queued after the substitution dialog because the notice about the changed layout follows the
    // questions about single fields.
    script.msgBox(QStringLiteral("A change in the layout of the data source\nhas been detected."), kb::vbOK);
    workspace().OnCommand(ID_FILE_OPEN_REPORT);

    CWorkspaceWnd& w = workspace();
    ASSERT_TRUE(w.ReportOpen);
    EXPECT_EQ(w.ReportFileName, file);
    CReport& report = *w.CurrentReport;
    // Both repairs changed objects in memory while the file still holds the old ordinals and the
    // name Surname, so the report counts as unsaved.
    EXPECT_TRUE(report.IsModified());
    ASSERT_EQ(report.GetObjectCount(AreaDetail), 2);
    // The file said last + 3; opening has set it back to the real ordinal.
    EXPECT_EQ(report.GetObject(AreaDetail, 0)->FieldIndex, last);
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->FieldName, QStringLiteral("First"));
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->FieldIndex, membersColumn(QStringLiteral("First")));
    // Every value of the source is measured in Arial 10 points.
    const auto& measured = *w.SourceFields[size_t(last)];
    EXPECT_EQ(measured.FieldName, QStringLiteral("Last"));
    // Harbourmaster, with 13 letters, is longer than Oak, so the longest value sets the length.
    EXPECT_EQ(measured.TextLength, 13);
    // A lower bound, since the exact width depends on the fonts the machine has.
    EXPECT_GT(measured.MeasuredWidth, 60);
}

// The other answer to the same question: Remove takes the object out, the report still opens, here
// with an empty detail area, and it counts as modified because the file still has the field.
TEST_F(ReportFile, RemovingAMissingFieldDropsItsObject)
{
    const QString file = writeReport(QStringLiteral("Roster.tbr"), [&](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
        r.AddObject(AreaDetail, fieldObject(QStringLiteral("Surname"), 1));
    });
    start({dbPath});
    kbtest::DialogScript script;
    script.file(QStringLiteral("Tabulo Report Files"), {file});
    script.modal(QStringLiteral("Data Source Field Substitution"), [](QWidget* form) {
        static_cast<CFieldSubstitutionDlg*>(form)->RemoveButton->click();
    });
    workspace().OnCommand(ID_FILE_OPEN_REPORT);
    ASSERT_TRUE(workspace().ReportOpen);
    EXPECT_EQ(workspace().CurrentReport->GetObjectCount(AreaDetail), 0);
    EXPECT_TRUE(workspace().CurrentReport->IsModified());
}

// Goes through three saves of one open report: unchanged, with a write that fails, and under a new
// name. The first two are compared with the bytes read before the program started.
TEST_F(ReportFile, SavingWritesTheSameBytesAndAFailedWriteKeepsTheSavedReport)
{
    const int last = membersColumn(QStringLiteral("Last"));
    const QString file = writeReport(QStringLiteral("Roster.tbr"), [&](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
        r.SetTitle(QStringLiteral("Roster"));
        r.AddObject(AreaDetail, fieldObject(QStringLiteral("Last"), last));
    });
    // Read before start(), so it is the file as writeReport made it and not something the program
    // has already written.
    const QByteArray original = read(file);
    start({dbPath});
    kbtest::DialogScript script;
    openReport(script, file);
    CWorkspaceWnd& w = workspace();
    ASSERT_TRUE(w.ReportOpen);
    // The ordinal and the resolution both fit, so opening repaired nothing. Without this the byte
    // comparison below would compare a changed report with the old file.
    EXPECT_FALSE(w.CurrentReport->IsModified());

    script.msgBox(file + QStringLiteral(" has been saved."), kb::vbOK);
    w.OnCommand(ID_FILE_SAVE);
    // Equal bytes mean that reading and writing back lose nothing, the resolution in the header
    // included.
    EXPECT_EQ(read(file), original);

    // A change that cannot be written: the message, the old file whole, the
    // report still changed.
    w.CurrentReport->SetTitle(QStringLiteral("Roster of the Bay Squadron with every member and their boats"));
    // Set outright, so the check after the failed save does not rest on SetTitle marking the
    // report.
    w.CurrentReport->SetModified(true);
    script.msgBox(QStringLiteral("Write error saving ") + file, kb::vbOK);
    {
        // The block confines the full disk to this one save; the Save As further down needs a disk
        // that takes its bytes.
        kbtest::FullDisk full(200);
        EXPECT_FALSE(w.SaveReport(false));
    }
    EXPECT_EQ(read(file), original);
    EXPECT_TRUE(w.CurrentReport->IsModified());
    // The pattern ends in a star and hidden files are listed too, so a partly written file left
    // beside the report, such as Roster.tbr with a further suffix, would show up here.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("*.tbr*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("Roster.tbr")});

    // Save As keeps the database's folder whatever folder was chosen.
    w.CurrentReport->AskNameOnSave = 1;
    script.file(QStringLiteral("Tabulo Report Files"), {path(QStringLiteral("elsewhere/Bay.tbr"))});
    script.msgBox(dataFolder() + QStringLiteral("Bay.tbr has been saved."), kb::vbOK);
    EXPECT_TRUE(w.SaveReport(false));
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("Bay.tbr")));
    // The save that succeeds clears the modified mark which the failed one had to leave standing.
    EXPECT_FALSE(w.CurrentReport->IsModified());
}

// Refuses a file twice from different starting points: first with no report open, where none may
// appear, then with one open, which must stay as it was.
TEST_F(ReportFile, AVanishedSourceOrADamagedFileIsRefused)
{
    const QString gone = writeReport(QStringLiteral("Boats.tbr"), [](CReport& r) {
        r.SetDataSource(QStringLiteral("Boats"), 0);
    });
    start({dbPath});
    kbtest::DialogScript script;
    openReport(script, gone, [&] {
        script.msgBox(QStringLiteral("Unable to create record set from the table 'Boats'\nThe table: Boats no longer exists."),
            kb::vbOK);
    });
    EXPECT_FALSE(workspace().ReportOpen);
    EXPECT_FALSE(workspace().CurrentReport);

    const QString good = writeReport(QStringLiteral("Roster.tbr"), [](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
    });
    openReport(script, good);
    ASSERT_TRUE(workspace().ReportOpen);
    // Kept for its address. Finding the same object in the workspace after the failed opening
    // shows that the damaged file was not loaded over the open report.
    CReport* open = workspace().CurrentReport.get();

    const QByteArray cut = read(good).left(700); // inside the area records
    const QString damaged = dataFolder() + QStringLiteral("Cut.tbr");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(cut);
    // Closed by hand because the file is opened again inside this scope; bytes still in the
    // QFile's buffer would be missing from it.
    out.close();
    script.file(QStringLiteral("Tabulo Report Files"), {damaged});
    script.msgBox(QStringLiteral("Error reading ") + damaged, kb::vbOK);
    workspace().OpenReport();
    EXPECT_EQ(workspace().CurrentReport.get(), open);
    EXPECT_TRUE(workspace().ReportOpen);
}

// The rows of Roster tell which table is there. The old one has the single Cert 7654321, while
// MakeRoster gives a row for each member, so one row means the old table was kept and two mean the
// query ran.
TEST_F(ReportFile, AMakeTableSourceRunsAfterItsQuestionInOneTransaction)
{
    {
        const jet::DatabasePtr db = open();
        db->Execute(QStringLiteral("SELECT Cert INTO Roster FROM Members WHERE Last = 'Oak'"));
        // Three queries that build a table, for three outcomes: MakeRoster can run, BadRoster
        // names a column Members does not have and fails once it is run, and Clobber aims at
        // UserFields, one of Keelbook's tables.
        db->CreateQueryDef(QStringLiteral("MakeRoster"), QStringLiteral("SELECT Last, First INTO Roster FROM Members"));
        db->CreateQueryDef(QStringLiteral("BadRoster"), QStringLiteral("SELECT Nowhere INTO Roster FROM Members"));
        db->CreateQueryDef(QStringLiteral("Clobber"), QStringLiteral("SELECT Last INTO UserFields FROM Members"));
        db->Close();
    }
    // The report file takes the query's name, and the source kind 1 marks a saved query where the
    // other tests pass 0 for a table.
    const auto reportOn = [&](const char* query) {
        return writeReport(QString::fromLatin1(query) + QStringLiteral(".tbr"),
            [&](CReport& r) { r.SetDataSource(QString::fromLatin1(query), 1); });
    };
    // Reads over a connection of its own, so the rows come from the database and not from what the
    // workspace holds. The first column is Cert in the old table and Last in the new one.
    const auto rosterRows = [&] {
        const jet::DatabasePtr db = open();
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Roster"));
        QStringList rows;
        for (; !rs->EOF_(); rs->MoveNext())
            rows << rs->Fields(0).Value().toString();
        db->Close();
        return rows;
    };
    start({dbPath});
    kbtest::DialogScript script;

    // A failing run leaves the old table.
    openReport(script, reportOn("BadRoster"), [&] {
        script.msgBox(QStringLiteral("will recreate the table 'Roster'"), kb::vbYes);
        script.msgBox(QStringLiteral("Unable to create record set from the query 'BadRoster'\nDatabase engine error"), kb::vbOK);
    });
    EXPECT_FALSE(workspace().ReportOpen);
    // Yes was answered and the query then failed, yet the row is back: the removal of the old
    // table was undone along with the failed run.
    EXPECT_EQ(rosterRows(), QStringList{QStringLiteral("7654321")});

    // Keelbook's own tables are never replaced.
    openReport(script, reportOn("Clobber"), [&] {
        // The refusal is the one dialog expected here; no question about deleting UserFields comes
        // before it.
        script.msgBox(QStringLiteral("Unable to create record set from the query 'Clobber'\nDatabase engine error message "
                                     "follows:\nThe table 'UserFields' belongs to Keelbook"),
            kb::vbOK);
    });
    EXPECT_FALSE(workspace().ReportOpen);
    // Had Clobber run, UserFields would hold just a Last column, so reading Mem_ID shows the table
    // is still the original.
    EXPECT_EQ(column(1, QStringLiteral("UserFields"), QStringLiteral("Mem_ID")).toInt(), 1);

    // No keeps the table; Yes makes it again and the report reads it.
    openReport(script, reportOn("MakeRoster"), [&] {
        script.msgBox(QStringLiteral("Do you want to delete 'Roster'?"), kb::vbNo);
    });
    EXPECT_FALSE(workspace().ReportOpen);
    EXPECT_EQ(rosterRows(), QStringList{QStringLiteral("7654321")});
    // The file that reportOn wrote for the No answer, opened a second time.
    const QString file = dataFolder() + QStringLiteral("MakeRoster.tbr");
    openReport(script, file, [&] { script.msgBox(QStringLiteral("Do you want to delete 'Roster'?"), kb::vbYes); });
    ASSERT_TRUE(workspace().ReportOpen);
    // Once the table is made, the open report reads it as a plain table: the name is Roster and
    // the kind 0, no longer MakeRoster and 1.
    EXPECT_EQ(workspace().CurrentReport->DataSourceName, QStringLiteral("Roster"));
    EXPECT_EQ(workspace().CurrentReport->DataSourceKind, 0);
    EXPECT_EQ(rosterRows().size(), 2);
    // Saved, the file names the query again.
    script.msgBox(QStringLiteral(" has been saved."), kb::vbOK);
    workspace().OnCommand(ID_FILE_SAVE);
    const QByteArray saved = read(file);
    // The kind read from the saved file is 1, as reportOn set it, although the open report holds
    // 0. Opening the saved file would therefore run the query again.
    EXPECT_EQ(ReadInt32(saved, 36), 1);
}

// A report over a plain saved query: no question, no table made; the
// query's fields (prefixed where the join names one twice) are matched by
// name, the report binds to the query's rows in the query's order and its
// fields draw each record's values.
TEST_F(ReportFile, AReportOverASavedQueryOpensBindsAndDrawsItsRows) {
  {
    const jet::DatabasePtr db = open();
    // Mem_ID is selected from both tables, which gives the fields 0 Members.Mem_ID, 1
    // UserFields.Mem_ID, 2 Last and 3 First. The descending order puts Oak before Harbourmaster,
    // so the drawing below can tell the query's order from the order in which the members were
    // added.
    db->CreateQueryDef(
        QStringLiteral("Roster"),
        QStringLiteral("SELECT Members.Mem_ID, UserFields.Mem_ID, "
                       "Members.Last, Members.First FROM Members "
                       "INNER JOIN UserFields ON Members.Mem_ID = "
                       "UserFields.Mem_ID WHERE Members.Cert <> '' "
                       "ORDER BY Members.Last DESC"));
    db->Close();
  }
  const QString file =
      writeReport(QStringLiteral("Roster.tbr"), [&](CReport &r) {
        r.SetDataSource(QStringLiteral("Roster"), 1);
        // The object carries the bare name Mem_ID. The report opens unmodified, so that name is
        // accepted for field 0 even though the query has two such columns.
        r.AddObject(AreaDetail,
                    fieldObject(QStringLiteral("Mem_ID"), 0, {0, 2, 40, 18}));
        r.AddObject(AreaDetail,
                    fieldObject(QStringLiteral("Last"), 2, {50, 2, 200, 18}));
        r.AddObject(AreaDetail,
                    fieldObject(QStringLiteral("First"), 3, {210, 2, 300, 18}));
      });
  start({dbPath});
  kbtest::DialogScript script;
  openReport(script, file);

  CWorkspaceWnd &w = workspace();
  ASSERT_TRUE(w.ReportOpen);
  CReport &report = *w.CurrentReport;
  EXPECT_FALSE(report.IsModified());
  EXPECT_EQ(report.DataSourceName, QStringLiteral("Roster"));
  EXPECT_EQ(report.DataSourceKind, 1);
  EXPECT_FALSE(w.Database->TableDefs().Contains(QStringLiteral("Roster")));
  ASSERT_EQ(w.SourceFields.size(), 4u);
  EXPECT_EQ(w.SourceFields[1]->FieldName, QStringLiteral("UserFields.Mem_ID"));
  EXPECT_EQ(w.SourceFields[2]->TextLength, 13);

  ASSERT_TRUE(w.ReportRecordset);
  jet::Recordset &rows = *w.ReportRecordset;
  // Binding comes before drawing. The record set stays the workspace's own, and drawDetail uses it
  // by reference, so moving it changes what the next call draws.
  report.BindRecordset(rows);
  // Draws the detail area for the current record onto a recording surface and returns the texts
  // drawn, sorted so that the order of drawing does not matter.
  const auto drawDetail = [&] {
    kb::PageGeometry page = kb::letterPage(96, 0);
    auto *recording = new kb::SurfaceRecording(page, false);
    // The surface takes ownership of the recording. The plain pointer stays good while the surface
    // lives, which is until the lambda returns.
    kb::PrintSurface surface{std::unique_ptr<kb::SurfaceTarget>(recording)};
    kb::DeviceContext dc(surface);
    RenderContext context;
    context.Report = &report;
    context.Recordset = &rows;
    context.PrintableWidth = page.Printable.width();
    ObjectRenderer(dc, context).DrawArea(AreaDetail, 0, 0);
    QStringList texts;
    for (const kb::RecordedOp &op : recording->ops())
      if (op.What == kb::Drawn::Text)
        texts << op.Text;
    texts.sort();
    return texts;
  };
  rows.MoveFirst();
  // The member's number is assigned by the database, so it is read from the record instead of
  // being written into the test.
  const QString oak = QString::number(rows.Fields(0).Value().toInt());
  EXPECT_EQ(drawDetail(),
            (QStringList{oak, QStringLiteral("Al"), QStringLiteral("Oak")}));
  rows.MoveNext();
  // Digits sort before letters, so the number comes first in the list and mid(1) leaves the two
  // names.
  EXPECT_EQ(drawDetail().mid(1), (QStringList{QStringLiteral("Harbourmaster"),
                                              QStringLiteral("Jane")}));
}

// The label flag sends the file to the label steps instead of opening it as a report. Cancelling
// there must leave the workspace as if nothing had been chosen, the file name included.
TEST_F(ReportFile, ALabelReportGoesToTheLabelLoopAndLeavesNoReport)
{
    const QString file = writeReport(QStringLiteral("Labels.tbr"), [](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
        r.SetFlag(FF_LabelReport);
        r.Columns = 32;
    });
    start({dbPath});
    kbtest::DialogScript script;
    // The loop's stock step, cancelled.
    openReport(script, file, [&] {
        script.modal(QStringLiteral("Label Wizard Label And Font Selection"),
            [](QWidget* form) { static_cast<QDialog*>(form)->reject(); });
    });
    EXPECT_FALSE(workspace().ReportOpen);
    EXPECT_FALSE(workspace().CurrentReport);
    EXPECT_TRUE(workspace().ReportFileName.isEmpty());
}

// Opens one file twice and answers the question about its picture first with No, then with Yes.
TEST_F(ReportFile, AMovedPictureIsAskedForOrDropped)
{
    QImage burgee(30, 20, QImage::Format_RGB32);
    burgee.fill(Qt::blue);
    const QString found = path(QStringLiteral("burgee.bmp"));
    ASSERT_TRUE(burgee.save(found));
    // Nothing is created at this path, so the picture cannot be loaded from it; the file exists
    // under the same name in another folder.
    const QString moved = path(QStringLiteral("old/burgee.bmp"));
    const QString file = writeReport(QStringLiteral("Logo.tbr"), [&](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
        auto image = std::make_unique<CReportObject>(KindImage);
        image->Text = moved;
        r.AddObject(AreaReportHeader, std::move(image));
    });
    start({dbPath});
    kbtest::DialogScript script;
    openReport(script, file, [&] {
        script.msgBox(QStringLiteral("Unable to load image ") + moved + QStringLiteral("\nDo you want to browse"), kb::vbNo);
    });
    ASSERT_TRUE(workspace().ReportOpen);
    EXPECT_EQ(workspace().CurrentReport->GetObjectCount(AreaReportHeader), 0);
    EXPECT_TRUE(workspace().CurrentReport->IsModified());
    // Clears the mark that the dropped picture left, so closing has no unsaved change to ask
    // about; the script holds no answer for such a question.
    workspace().CurrentReport->SetModified(false);
    workspace().OnCommand(ID_FILE_CLOSE_REPORT);

    // The report was not saved, so the file still names the old path and the same question comes
    // up again.
    openReport(script, file, [&] {
        script.msgBox(QStringLiteral("Unable to load image "), kb::vbYes);
        script.file(QStringLiteral("Image Files"), {found});
    });
    ASSERT_TRUE(workspace().ReportOpen);
    ASSERT_EQ(workspace().CurrentReport->GetObjectCount(AreaReportHeader), 1);
    const CReportObject* image = workspace().CurrentReport->GetObject(AreaReportHeader, 0);
    EXPECT_EQ(image->Text, found);
    // The size of the bitmap made above, which shows that the picture was loaded and not just its
    // path replaced.
    EXPECT_EQ(image->Picture.size(), QSize(30, 20));
    EXPECT_TRUE(workspace().CurrentReport->IsModified());
}

TEST_F(ReportFile, AReportLaidOutOnAnotherScreenIsRescaled)
{
    const int last = membersColumn(QStringLiteral("Last"));
    const QString file = writeReport(
        QStringLiteral("Wide.tbr"),
        [&](CReport& r) {
            r.SetDataSource(QStringLiteral("Members"), 0);
            r.AddObject(AreaDetail, fieldObject(QStringLiteral("Last"), last, {10, 20, 130, 40}));
        },
        120);
    start({dbPath});
    kbtest::DialogScript script;
    openReport(script, file);
    ASSERT_TRUE(workspace().ReportOpen);
    // From 120 to 96 dots per inch is a factor of 0.8, so 10, 20, 130, 40 become 8, 16, 104, 32.
    // The ordinal is right in this file, so the rescaling alone accounts for the modified mark.
    EXPECT_EQ(workspace().CurrentReport->GetObject(AreaDetail, 0)->Rect, (ObjRect{8, 16, 104, 32}));
    EXPECT_TRUE(workspace().CurrentReport->IsModified());
}

// No report is opened here, so the switch must work and stay enabled without one.
TEST_F(ReportFile, TheFontDiagnosticSwitchOnlyTogglesItsCheckMark)
{
    start({dbPath});
    CWorkspaceWnd& w = workspace();
    EXPECT_FALSE(w.FontDiagnostic);
    w.OnCommand(ID_TOOLS_FONT_DIAGNOSTIC);
    // The command flips the flag; the check mark on the action is read after this refresh, which
    // is why it is called after both toggles.
    w.UpdateCommandUI();
    EXPECT_TRUE(w.FontDiagnostic);
    EXPECT_TRUE(w.Action(ID_TOOLS_FONT_DIAGNOSTIC)->isChecked());
    EXPECT_TRUE(w.Action(ID_TOOLS_FONT_DIAGNOSTIC)->isEnabled());
    w.OnCommand(ID_TOOLS_FONT_DIAGNOSTIC);
    w.UpdateCommandUI();
    EXPECT_FALSE(w.Action(ID_TOOLS_FONT_DIAGNOSTIC)->isChecked());
}

} // namespace

namespace {

TEST_F(ReportFile, AnOpenedReportPreviewsAndPrintsFromFilePrintPreview)
{
    const int last = membersColumn(QStringLiteral("Last"));
    const QString file = writeReport(QStringLiteral("Roster.tbr"), [&](CReport& r) {
        r.SetDataSource(QStringLiteral("Members"), 0);
        // With records this low, the whole table fits on the one body page expected below.
        r.GetArea(AreaDetail)->Height = 0.25;
        r.GetArea(AreaDetail)->Width = 7;
        r.AddObject(AreaDetail, fieldObject(QStringLiteral("Last"), last));
    });
    start({dbPath});
    kbtest::DialogScript script;
    openReport(script, file);
    ASSERT_TRUE(workspace().ReportOpen);
    // Drops any printer setup kept from earlier, so that the first showing has to ask for a
    // printer. The call at the end does the same for whatever runs next.
    workspace().FreePrintSetup();
    // Declared outside the handler because its recording is read after the preview has closed.
    kb::PrinterRecorder printer;
    script.modal(QStringLiteral("Print Preview"), [&](QWidget* form) {
        auto* preview = static_cast<CReportPreviewDlg*>(form);
        // The first showing asks for the printer.
        script.printer(QStringLiteral("Print Setup"));
        // Grabbing the widget makes it paint at once, which brings up the printer question. The
        // answer therefore has to be queued before this line, and the page count is checked after
        // it.
        preview->PicPage->grab();
        EXPECT_EQ(preview->BodyPages, 1);
        kbtest::grabShot(*preview, QStringLiteral("tabulo-preview-from-designer"));
        script.printer(QStringLiteral("Print"));
        // Prints from inside the open preview, with the answer for the Print dialog queued just
        // before.
        preview->Print();
    });
    workspace().OnCommand(ID_FILE_PRINT_PREVIEW);
    const QStringList printed = printer.recording().textStrings();
    EXPECT_TRUE(printed.contains(QStringLiteral("Harbourmaster")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Oak")));
    workspace().FreePrintSetup();
}

} // namespace
