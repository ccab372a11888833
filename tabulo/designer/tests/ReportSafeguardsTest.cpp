// What keeps a designed report whole across a change made around it: an
// orientation turned at printing is a change to be saved, Keelbook's own
// tables are read from the template beside the installation's settings, and
// a database image whose field the new source lacks is offered that
// source's fields.
#include "platform/Installation.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/print/SurfaceRecording.h"
#include "tabulo/app/SelectQueryDlg.h"
#include "tabulo/designer/CFieldSubstitutionDlg.h"
#include "tabulo/designer/tests/DesignerFixture.h"
#include "tabulo/print/CReportPreviewDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace tabulo;

class ReportSafeguards : public designertest::DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        newReport({QStringLiteral("Last"), QStringLiteral("First")});
    }
};

// File > Print > Preview, then Print with the sheet turned to landscape in
// the printer's own settings: the report takes the orientation and asks to
// be saved.
TEST_F(ReportSafeguards, ALandscapeSheetChosenAtPrintingIsAChangeToSave)
{
    kb::PrinterRecorder recorder;
    report().SetModified(false);
    ASSERT_FALSE(report().Landscape());
    kbtest::DialogScript script;
    script.modal(QStringLiteral("Print Preview"), [&](QWidget* form) {
        auto* preview = static_cast<CReportPreviewDlg*>(form);
        preview->PicPage->grab();
        workspace().PrinterDC->target().setOrientation(kb::vbPRORLandscape);
        script.printer(QStringLiteral("Print"));
        preview->Print();
    });
    script.printer(QStringLiteral("Print Setup"));
    workspace().OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(recorder.recording().pagesPrinted(), 1);
    EXPECT_TRUE(report().Landscape());
    EXPECT_TRUE(report().IsModified());
}

// With no template named by the caller, the template is the one beside the
// installation's settings (where Keelbook keeps it), wherever the program
// itself was started from.
TEST_F(ReportSafeguards, TheTemplateTablesComeFromTheInstallationsFolder)
{
    const QString folder = dataFolder() + QStringLiteral("install/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(kb::installSettingsPath(), folder + QStringLiteral("keelbook.conf")));
    ASSERT_TRUE(QFile::copy(
        kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), folder + QStringLiteral("KeelbookMT.mdb")));
    QFile::setPermissions(folder + QStringLiteral("KeelbookMT.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    {
        // A table of this installation's template only.
        jet::DatabasePtr db
            = jet::OpenDatabase(folder + QStringLiteral("KeelbookMT.mdb"), false, false, connect);
        auto table = db->CreateTableDef(QStringLiteral("Burgee"));
        table->Fields().Append(table->CreateField(QStringLiteral("Colour"), jet::dbText, 20));
        db->TableDefs().Append(table);
        db->Close();
    }
    const QByteArray kept = qgetenv("KEELBOOK_CONF");
    qputenv("KEELBOOK_CONF", QFile::encodeName(folder + QStringLiteral("keelbook.conf")));
    workspace().TemplateDatabasePath.clear();
    const bool burgee = workspace().IsTemplateTable(QStringLiteral("burgee"));
    const bool fieldNames = workspace().IsTemplateTable(QStringLiteral("FieldNames"));
    const bool surnames = workspace().IsTemplateTable(QStringLiteral("Surnames"));
    qputenv("KEELBOOK_CONF", kept);
    EXPECT_TRUE(burgee);
    EXPECT_TRUE(fieldNames);
    EXPECT_FALSE(surnames);
}

// A database image on a field that the new data source lacks: the
// substitution dialog lists the source's fields (the picture's path comes
// from one of them), and the image keeps its kind on the field chosen.
TEST_F(ReportSafeguards, ADatabaseImageIsOfferedTheNewSourcesFields)
{
    CWorkspaceWnd& w = workspace();
    CReportObject& photo = place(AreaDetail, {300, 2, 400, 60}, KindField, QStringLiteral("Photo"));
    photo.MakeDatabaseImage();
    photo.SetFieldName(QStringLiteral("Members.Photo"));
    w.Database->CreateQueryDef(QStringLiteral("Surnames"), QStringLiteral("SELECT Last, Cert FROM Members"));
    kbtest::DialogScript script;
    script.modal(QStringLiteral("Select Query"), [](QWidget* form) {
        auto* dialog = static_cast<CSelectQueryDlg*>(form);
        dialog->List->setCurrentItem(
            dialog->List->findItems(QStringLiteral("Surnames"), Qt::MatchExactly).front());
        dialog->OnOK();
    });
    QStringList offered;
    const auto substitute = [&](QWidget* form) {
        auto* dialog = static_cast<CFieldSubstitutionDlg*>(form);
        if (!dialog->Prompt->text().contains(QLatin1String("'Members.Photo'"))) {
            dialog->RemoveButton->click(); // First, a field object
            return;
        }
        for (int i = 0; i < dialog->Fields->count(); ++i)
            offered << dialog->Fields->item(i)->text();
        dialog->resize(360, 300);
        dialog->show();
        kbtest::grabShot(*dialog, QStringLiteral("tabulo-substitution-database-image"));
        const auto cert = dialog->Fields->findItems(QStringLiteral("Cert"), Qt::MatchExactly);
        if (cert.isEmpty()) {
            dialog->RemoveButton->click();
            return;
        }
        dialog->Fields->setCurrentItem(cert.front());
        dialog->SubstituteButton->click();
    };
    script.modal(QStringLiteral("Data Source Field Substitution"), substitute);
    script.modal(QStringLiteral("Data Source Field Substitution"), substitute);
    w.OnCommand(ID_FILE_CHANGE_SOURCE);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(offered, (QStringList {"Last", "Cert"}));
    const CReportObject* image = nullptr;
    for (const auto& o : report().GetArea(AreaDetail)->Objects)
        if (o->Kind == KindDatabaseImage)
            image = o.get();
    ASSERT_TRUE(image) << "the image went with its field";
    EXPECT_EQ(image->FieldName, QStringLiteral("Cert"));
    EXPECT_EQ(image->FieldIndex, 1);
}

} // namespace
