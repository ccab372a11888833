// A report over a saved query: the query commands that follow the field
// selection, and Undo and Restore Checkpoint bringing back the source the
// report had before Change Report Data Source.
#include "platform/print/DrawingBox.h"
#include "platform/print/PrintFonts.h"
#include "platform/print/SurfaceRecording.h"
#include "platform/ui/MsgBox.h"
#include "tabulo/app/QueryInfoDlg.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CFieldSubstitutionDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "tabulo/query/QueryDesignerDlg.h"
#include "tabulo/report/ReportFile.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace tabulo;
using designertest::startOn;

std::function<void(QWidget*)> choose(const QString& name)
{
    return [name](QWidget* form) {
        auto* dialog = static_cast<CSelectQueryDlg*>(form);
        const auto found = dialog->List->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        dialog->List->setCurrentItem(found.front());
        emit dialog->List->itemClicked(found.front());
        dialog->OnOK();
    };
}

// The field selection step finished with every field.
void finishWithAll(QWidget* form)
{
    auto* dialog = static_cast<CFieldSelectionDlg*>(form);
    dialog->AddAllButton->click();
    dialog->FinishButton->click();
}

// What the paper shows of each text printed on `page`: the characters
// whose middle its clip lets be seen.
QStringList printedTexts(kb::SurfaceRecording& printed, int page)
{
    QStringList shown;
    const kb::PageGeometry sheet = printed.geometry();
    for (const kb::RecordedOp& op : printed.texts(page)) {
        const kb::FontMetrics metrics(op.Font, sheet.DpiX, sheet.DpiY);
        QString text = op.Text;
        const auto lastMiddle
            = [&] { return op.Box.left() + metrics.width(text) - metrics.width(text.right(1)) / 2; };
        while (!op.Clip.isNull() && !text.isEmpty() && lastMiddle() > op.Clip.right())
            text.chop(1);
        shown << text;
    }
    return shown;
}

class QuerySource : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        ASSERT_TRUE(workspace().EnsureDatabaseOpen());
        jet::Database& db = *workspace().Database;
        db.CreateQueryDef(QStringLiteral("Crew"), QStringLiteral("SELECT Last, First FROM Members"));
        db.CreateQueryDef(QStringLiteral("Skippers"), QStringLiteral("SELECT Last, First, Cert FROM Members"));
        db.CreateQueryDef(QStringLiteral("Surnames"), QStringLiteral("SELECT Last FROM Members"));
    }
    // Change Report Data Source to `name`; a field it lacks is removed.
    void changeSource(kbtest::DialogScript& script, const QString& name, bool lacksFirst)
    {
        script.modal(QStringLiteral("Select Query"), choose(name));
        if (lacksFirst) {
            script.modal(QStringLiteral("Data Source Field Substitution"),
                [](QWidget* form) { static_cast<CFieldSubstitutionDlg*>(form)->RemoveButton->click(); });
        }
        trigger(ID_FILE_CHANGE_SOURCE);
        EXPECT_EQ(report().DataSourceName, name);
    }
    QStringList sourceFieldNames() const
    {
        QStringList names;
        for (const auto& field : workspace().SourceFields)
            names << field->FieldName;
        return names;
    }
    int fieldObjects(const QString& name) const
    {
        int found = 0;
        for (const auto& area : report().Areas)
            for (const auto& o : area->Objects)
                found += o->Kind == KindField && o->FieldName == name;
        return found;
    }
    // A design change: the Detail area's last object moved down.
    void nudge() const
    {
        workspace().SaveUndoState(false);
        ObjRect& rect = report().GetArea(AreaDetail)->Objects.back()->Rect;
        rect.top += 7;
        rect.bottom += 7;
    }
    // The data source a report file names, as "name|kind".
    QString fileSource(const QString& file) const
    {
        QByteArray buffer;
        qsizetype textStart = 0;
        EXPECT_EQ(ReadReportFile(file, buffer, textStart), ReportFileResult::Done);
        CReport saved;
        saved.DatabasePath = report().DatabasePath;
        LoadReport(saved, std::move(buffer), textStart, 96, 96);
        return saved.DataSourceName + u'|' + QString::number(saved.DataSourceKind);
    }
    // File > Save of a report never saved, as `file`.
    void saveAs(kbtest::DialogScript& script, const QString& file)
    {
        script.file(QStringLiteral("Save Tabulo report"), {file});
        script.msgBox(file + QStringLiteral(" has been saved."));
        trigger(ID_FILE_SAVE);
    }
    // New Object in the Detail area with the data element `name`, then
    // File > Print > Preview printed; what the paper's first page shows.
    QStringList placeAndPrint(kbtest::DialogScript& script, const QString& name)
    {
        newField(script, AreaDetail - 1, name);
        kb::PrinterRecorder recorder;
        workspace().FreePrintSetup();
        script.modal(QStringLiteral("Print Preview"), [&](QWidget* form) {
            auto* dialog = static_cast<CReportPreviewDlg*>(form);
            script.printer(QStringLiteral("Print Setup"));
            dialog->PicPage->grab();
            kbtest::grabShot(*dialog, QStringLiteral("tabulo-preview-field-from-new-source"));
            script.printer(QStringLiteral("Print"));
            dialog->Print();
        });
        trigger(ID_FILE_PRINT_PREVIEW);
        workspace().FreePrintSetup();
        return printedTexts(recorder.recording(), 1);
    }
    // File > Print Preview; the page shown is kept and must not be dark.
    void preview(kbtest::DialogScript& script, const QString& shot)
    {
        workspace().FreePrintSetup();
        script.modal(QStringLiteral("Print Preview"), [&](QWidget* form) {
            auto* dialog = static_cast<CReportPreviewDlg*>(form);
            script.printer(QStringLiteral("Print Setup"));
            const QImage page = dialog->PicPage->grab().toImage();
            kbtest::grabShot(*dialog, shot);
            EXPECT_GE(dialog->BodyPages, 1);
            qint64 dark = 0;
            for (int y = 0; y < page.height(); y += 4)
                for (int x = 0; x < page.width(); x += 4)
                    dark += qGray(page.pixel(x, y)) < 64;
            const qint64 samples = qint64((page.height() + 3) / 4) * ((page.width() + 3) / 4);
            EXPECT_LT(dark * 4, samples) << "the page is dark";
            dialog->reject();
        });
        trigger(ID_FILE_PRINT_PREVIEW);
        workspace().FreePrintSetup();
    }
};

// The field selection on a saved query leaves every command that lists or
// opens saved queries working: Change Report Data Source, New Report, Open,
// Export and Delete Query.
TEST_F(QuerySource, QueryCommandsWorkAfterAReportWasMadeFromASavedQuery)
{
    newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("Crew"));
    CWorkspaceWnd& w = workspace();
    kbtest::DialogScript script;
    changeSource(script, QStringLiteral("Skippers"), false);

    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
    trigger(ID_FILE_CLOSE_REPORT);
    ASSERT_FALSE(w.ReportOpen);

    script.modal(QStringLiteral("New Report"), startOn(QStringLiteral("Crew")));
    script.modal(QStringLiteral("Tabulo Field Selection"), finishWithAll);
    trigger(ID_FILE_NEW_REPORT);
    ASSERT_TRUE(w.ReportOpen);
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Crew"));
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
    trigger(ID_FILE_CLOSE_REPORT);

    QStringList designed;
    script.modal(QStringLiteral("Select Query"), choose(QStringLiteral("Crew")));
    script.modal(QStringLiteral("CQueryDesignerDlg"), [&](QWidget* form) {
        auto* designer = static_cast<CQueryDesignerDlg*>(form);
        for (const DesignColumn& column : designer->ReadDesign())
            designed << column.label;
        designer->CancelButton->click();
    });
    trigger(ID_FILE_OPEN_QUERY);
    EXPECT_EQ(designed, (QStringList {"Last", "First"}));

    const QString file = dataFolder() + QStringLiteral("Crew.tbq");
    script.modal(QStringLiteral("Select Query"), choose(QStringLiteral("Crew")));
    script.file(QStringLiteral("Export Query - Specify external file."), {file});
    script.msgBox(QStringLiteral("Created ") + file);
    trigger(ID_FILE_EXPORT_QUERY);
    EXPECT_TRUE(QFile::exists(file));

    script.modal(QStringLiteral("Select Query"), choose(QStringLiteral("Surnames")));
    script.modal(QStringLiteral("Surnames"), [](QWidget* form) { static_cast<CQueryInfoDlg*>(form)->done(IDDELETEQUERY); });
    script.msgBox(QStringLiteral("Surnames has been deleted."));
    script.cancel(QStringLiteral("Select Query"));
    trigger(ID_FILE_DELETE_QUERY);
    EXPECT_FALSE(w.Database->QueryDefs().Contains(QStringLiteral("Surnames")));
}

// Undo and Restore Checkpoint give the report back with the source it was
// designed on: its recordset, field list and title, and it previews.
TEST_F(QuerySource, UndoAndRestoreCheckpointBringBackTheSourceWithTheReport)
{
    newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("Crew"));
    CWorkspaceWnd& w = workspace();
    QWidget* frame = w.window();
    kbtest::DialogScript script;
    changeSource(script, QStringLiteral("Surnames"), true);
    EXPECT_EQ(fieldObjects(QStringLiteral("First")), 0);
    trigger(ID_EDIT_UNDO);
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Crew"));
    EXPECT_GT(fieldObjects(QStringLiteral("First")), 0);
    EXPECT_EQ(sourceFieldNames(), (QStringList {"Last", "First"}));
    EXPECT_EQ(w.ReportRecordset->Fields().Count(), 2);
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("Source: Crew"))) << frame->windowTitle().toStdString();
    preview(script, QStringLiteral("tabulo-preview-after-undo-of-source"));

    changeSource(script, QStringLiteral("Skippers"), false);
    trigger(ID_EDIT_CHECKPOINT);
    changeSource(script, QStringLiteral("Surnames"), true);
    trigger(ID_EDIT_RESTORE);
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Skippers"));
    EXPECT_EQ(sourceFieldNames(), (QStringList {"Last", "First", "Cert"}));
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("Source: Skippers")));
    preview(script, QStringLiteral("tabulo-preview-after-restore-of-source"));
}

// A report made from a make-table query whose table has a blank in its
// name: through Finish, changes, Save, Undo, Checkpoint, Restore Checkpoint
// and a change of source it reads the table the query built, and every
// file names the query the report came from, or the query it now shows.
TEST_F(QuerySource, AMakeTableReportOverATableWithABlankGoesThroughFinishUndoAndSave)
{
    workspace().Database->CreateQueryDef(
        QStringLiteral("MT"), QStringLiteral("SELECT [Last],[First] INTO [Crew List] FROM Members ORDER BY [Last];"));
    newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("MT"));
    CWorkspaceWnd& w = workspace();
    const auto readsTheTable = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(report().DataSourceName, QStringLiteral("Crew List"));
        EXPECT_EQ(report().DataSourceKind, 0);
        EXPECT_EQ(sourceFieldNames(), (QStringList {"Last", "First"}));
        QStringList lasts;
        jet::Recordset& rs = *w.ReportRecordset;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            lasts << rs.Fields(QStringLiteral("Last")).Value().toString();
        lasts.sort();
        EXPECT_EQ(lasts, (QStringList {"Harbourmaster", "Oak"}));
    };
    const auto edit = [&] { nudge(); };
    kbtest::DialogScript script;
    const QString file = w.DatabaseFolder + QStringLiteral("Crew.tbr");
    const auto save = [&](bool named) {
        if (named) {
            script.msgBox(file + QStringLiteral(" has been saved."));
            trigger(ID_FILE_SAVE);
        } else {
            saveAs(script, file);
        }
        return fileSource(file);
    };
    readsTheTable("finish");
    edit();
    EXPECT_EQ(save(false), QStringLiteral("MT|1"));
    edit();
    trigger(ID_EDIT_UNDO);
    readsTheTable("undo of a change after the save");
    trigger(ID_EDIT_UNDO);
    readsTheTable("undo of the change before the save");
    EXPECT_TRUE(w.UndoList.empty());
    EXPECT_EQ(save(true), QStringLiteral("MT|1"));

    edit();
    trigger(ID_EDIT_CHECKPOINT);
    changeSource(script, QStringLiteral("Crew"), false);
    EXPECT_EQ(save(false), QStringLiteral("Crew|1")) << "the source the report shows";
    trigger(ID_EDIT_UNDO);
    readsTheTable("undo of the change of source");
    EXPECT_EQ(save(true), QStringLiteral("MT|1"));
    changeSource(script, QStringLiteral("Crew"), false);
    trigger(ID_EDIT_RESTORE);
    readsTheTable("restore checkpoint");
    EXPECT_EQ(save(true), QStringLiteral("MT|1"));
    preview(script, QStringLiteral("tabulo-preview-make-table-after-restore"));
}

// A field placed with New Object from a source the report did not start
// with is as wide as that source's widest value, so the paper shows the
// value whole: after Change Report Data Source on an opened report, and
// after Undo brings back a source the report had before.
TEST_F(QuerySource, AFieldPlacedFromAChangedSourcePrintsItsWholeValue)
{
    CWorkspaceWnd& w = workspace();
    w.Database->Execute(QStringLiteral("UPDATE Members SET BoatPort = 'Eelgrass Point' WHERE Last = 'Oak'"));
    w.Database->CreateQueryDef(
        QStringLiteral("Moorings"), QStringLiteral("SELECT Last, First, BoatPort FROM Members"));
    kbtest::DialogScript script;
    {
        SCOPED_TRACE("opened, then its source changed");
        newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("Crew"), &script);
        const QString file = w.DatabaseFolder + QStringLiteral("Crew.tbr");
        saveAs(script, file);
        trigger(ID_FILE_CLOSE_REPORT);
        script.file(QStringLiteral("Open Tabulo report"), {file});
        trigger(ID_FILE_OPEN_REPORT);
        ASSERT_TRUE(w.ReportOpen);
        changeSource(script, QStringLiteral("Moorings"), false);
        const QStringList printed = placeAndPrint(script, QStringLiteral("BoatPort"));
        EXPECT_TRUE(printed.contains(QStringLiteral("Eelgrass Point"))) << printed.join(u'|').toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("Jane"))) << "the fields the report had print whole too";
        script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
        trigger(ID_FILE_CLOSE_REPORT);
    }
    {
        SCOPED_TRACE("its source brought back by Undo");
        newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("Moorings"), &script);
        changeSource(script, QStringLiteral("Crew"), false);
        trigger(ID_EDIT_UNDO);
        ASSERT_EQ(report().DataSourceName, QStringLiteral("Moorings"));
        const QStringList printed = placeAndPrint(script, QStringLiteral("BoatPort"));
        EXPECT_TRUE(printed.contains(QStringLiteral("Eelgrass Point"))) << printed.join(u'|').toStdString();
    }
}

// A report over a make-table query reads the table the query built and is
// named by the query wherever its source shows: the main window's title
// from Finish on, after Save, after Undo and when the file is opened again,
// as the file names it. A make-table query left with "< Back" is nobody's
// source.
TEST_F(QuerySource, AMakeTableReportIsNamedByItsQueryBeforeAndAfterSaveUndoAndReopen)
{
    CWorkspaceWnd& w = workspace();
    w.Database->CreateQueryDef(
        QStringLiteral("CrewMT"), QStringLiteral("SELECT [Last],[First] INTO [Crew List] FROM Members;"));
    const QWidget* frame = w.window();
    const auto shows = [&](const QString& source) {
        EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - Source: ") + source))
            << frame->windowTitle().toStdString();
    };
    kbtest::DialogScript script;
    newReport({QStringLiteral("Last"), QStringLiteral("First")}, QStringLiteral("CrewMT"), &script);
    shows(QStringLiteral("CrewMT"));
    nudge();
    const QString file = w.DatabaseFolder + QStringLiteral("Crew.tbr");
    saveAs(script, file);
    EXPECT_EQ(fileSource(file), QStringLiteral("CrewMT|1"));
    shows(QStringLiteral("CrewMT"));
    EXPECT_EQ(report().DataSourceName, QStringLiteral("Crew List")) << "the report reads the table";
    trigger(ID_EDIT_UNDO);
    shows(QStringLiteral("CrewMT"));
    script.msgBox(QStringLiteral("Do you want to save changes to the report?"), kb::vbNo);
    trigger(ID_FILE_CLOSE_REPORT);
    script.file(QStringLiteral("Open Tabulo report"), {file});
    script.msgBox(
        QStringLiteral("The data source of this report will recreate the table 'Crew List'"), kb::vbYes);
    trigger(ID_FILE_OPEN_REPORT);
    ASSERT_TRUE(w.ReportOpen);
    shows(QStringLiteral("CrewMT"));
    trigger(ID_FILE_CLOSE_REPORT);

    script.modal(QStringLiteral("New Report"), startOn(QStringLiteral("CrewMT")));
    script.msgBox(
        QStringLiteral("The query you have selected will recreate the table 'Crew List'"), kb::vbYes);
    script.modal(QStringLiteral("Tabulo Field Selection"),
        [](QWidget* form) { static_cast<CFieldSelectionDlg*>(form)->BackButton->click(); });
    script.modal(QStringLiteral("New Report"), startOn(QStringLiteral("Crew")));
    script.modal(QStringLiteral("Tabulo Field Selection"), finishWithAll);
    trigger(ID_FILE_NEW_REPORT);
    ASSERT_TRUE(w.ReportOpen);
    shows(QStringLiteral("Crew"));
    const QString other = w.DatabaseFolder + QStringLiteral("Roll.tbr");
    saveAs(script, other);
    EXPECT_EQ(fileSource(other), QStringLiteral("Crew|1"));
    shows(QStringLiteral("Crew"));
}

} // namespace
