// Tabulo's data view printed from a full-length unit database: a query of
// the members' names, addresses, telephones and e-mail, wider than the
// line, with the longest title; the texts it prints are the grid's
// cells as the view shows them, and the title.
#include "testsupport/print/tests/ReportPrints.h"

#include "platform/ui/SpreadGrid.h"
#include "tabulo/app/MainFrame.h"
#include "tabulo/app/TabuloApp.h"
#include "tabulo/app/WorkspaceWnd.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/QueryDesignerDlg.h"
#include "tabulo/query/SaveAsDlg.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/print/tests/PaperSamples.h"
#include "testsupport/ui/DialogScript.h"

#include <QLineEdit>

namespace papertest::designer {

using namespace tabulo;

namespace {

// Tabulo started on a unit database, until it is closed again.
class TabuloUnit {
public:
    explicit TabuloUnit(const QString& path)
    {
        theApp().ExitInstance();
        started_ = theApp().InitInstance({path});
    }
    ~TabuloUnit() { theApp().ExitInstance(); }
    TabuloUnit(const TabuloUnit&) = delete;
    TabuloUnit& operator=(const TabuloUnit&) = delete;
    bool started() const { return started_; }

private:
    bool started_ = false;
};

} // namespace

// The data view prints its grid and has no preview page: nothing goes to
// `onScreen`.
QStringList printDataView(const QString& folder, const QString& pdf, QStringList& /*onScreen*/)
{
    const TabuloUnit unit(makeSquadron(folder, 60));
    if (!unit.started())
        return {};
    CWorkspaceWnd& ws = *theApp().MainFrame()->Workspace();
    if (!ws.EnsureDatabaseOpen())
        return {};
    const QString table = QStringLiteral("Members");
    ws.ClearDataSources();
    ws.AddDataSource(table, ws.Database->TableDefs(table));
    ws.SourceTableName = table;
    CQueryDesignerDlg designer(ws);
    designer.OnInitDialog();
    const jet::TableDefPtr def = ws.Database->TableDefs(table);
    for (const char* field : {"Cert", "Last", "First", "Grade", "Address", "Address2", "City", "State", "Zip",
             "Phone", "BusPhone", "Email", "Spouse"}) {
        DesignColumn column;
        column.table = table;
        column.label = QLatin1String(field);
        for (int i = 0; i < def->Fields().Count(); ++i)
            if (def->Fields(i).Name() == column.label)
                column.fieldIndex = i;
        designer.AddDesignColumn(column);
    }
    // As long as a title may be, in capitals.
    const QString title = QStringLiteral("MEMBERS, GRADES, ADDRESSES, TELEPHONES AND MAILBOXES");
    QStringList texts;
    kbtest::DialogScript script;
    script.modal(QStringLiteral("CDataViewDlg"), [&](QWidget* form) {
        auto& view = *static_cast<CDataViewDlg*>(form);
        for (int row = 1; row <= view.Grid->MaxRows(); ++row)
            for (int c = 1; c <= view.Grid->MaxCols(); ++c)
                if (const QString cell = view.Grid->shownText(c, row); !cell.trimmed().isEmpty())
                    texts << cell;
        kbtest::PdfPrinter printer(pdf);
        view.OnPrint();
    });
    script.modal(QStringLiteral("Grid Title ..."), [&](QWidget* form) {
        auto* ask = static_cast<CSaveAsDlg*>(form);
        ask->Edit->setText(title);
        ask->OnOK();
    });
    designer.OnDataView();
    return texts << title;
}

} // namespace papertest::designer
