// The designer's test fixture (see DesignerFixture.h).
#include "tabulo/designer/tests/DesignerFixture.h"

#include "tabulo/app/MainFrame.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/CNewObjectDlg.h"
#include "tabulo/designer/CNewReportDlg.h"
#include "testsupport/ui/DialogScript.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <optional>

namespace designertest {

using namespace tabulo;

// Drives the real application for the designer's tests. SetUp adds two members before the
// application starts, so that the reports have data to read. newReport and newField go through the
// actual dialogs: they first give a DialogScript what to do in each one, then issue the command
// that opens it. place goes round the dialogs and puts an object straight into the report.
void DesignerTest::SetUp()
{
    TabuloTest::SetUp();
    addMember({{QStringLiteral("Last"), QStringLiteral("Harbourmaster")}, {QStringLiteral("First"), QStringLiteral("Jane")},
        {QStringLiteral("Cert"), QStringLiteral("1234567")}, {QStringLiteral("PinNumber"), QStringLiteral("4321")}});
    addMember({{QStringLiteral("Last"), QStringLiteral("Oak")}, {QStringLiteral("First"), QStringLiteral("Al")},
        {QStringLiteral("Cert"), QStringLiteral("7654321")}});
    start({dbPath});
    theApp().MainFrame()->resize(1000, 700);
    theApp().MainFrame()->show();
}

// The name is captured by value because the function runs later, when the dialog opens.
std::function<void(QWidget*)> startOn(const QString& name)
{
    return [name](QWidget* form) {
        auto* dialog = static_cast<CNewReportDlg*>(form);
        const auto found = dialog->SourceList->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        dialog->SourceList->setCurrentItem(found.front());
        // Called directly, since setting the current item from code is not a click.
        dialog->OnSourceClicked();
        dialog->NextButton->click();
    };
}

void DesignerTest::newReport(const QStringList& fields, const QString& source, kbtest::DialogScript* given)
{
    // A caller's script is used if there is one, so that it can hold further answers; otherwise
    // one is made here and lives until the command has returned.
    std::optional<kbtest::DialogScript> own;
    kbtest::DialogScript& script = given ? *given : own.emplace();
    script.modal(QStringLiteral("New Report"), startOn(source));
    script.modal(QStringLiteral("Tabulo Field Selection"), [&](QWidget* form) {
        auto* dialog = static_cast<CFieldSelectionDlg*>(form);
        for (const QString& name : fields) {
            const auto found = dialog->Available->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << name.toStdString();
            dialog->Available->setCurrentItem(found.front());
            dialog->AddButton->click();
        }
        dialog->FinishButton->click();
    });
    // The command runs the dialogs and returns only after they have closed, so both steps must be
    // scripted by now.
    workspace().OnCommand(ID_FILE_NEW_REPORT);
    ASSERT_TRUE(workspace().ReportOpen);
}

// The type must be that of an area whose pane is in the designer, because the pane is used without
// a test and its window is cast to the design window.
CAreaDesignWnd& DesignerTest::area(int type) const
{
    return *static_cast<CAreaDesignWnd*>(workspace().FindPane(type)->Window.get());
}

QRect DesignerTest::paneRect(int key) const
{
    const ObjRect r = workspace().FindPane(key)->Rect;
    // ObjRect holds edges while QRect takes a size: {10, 10, 60, 30} becomes a width of 50 and a
    // height of 20.
    return QRect(r.left, r.top, r.width(), r.height());
}

CReportObject& DesignerTest::place(int type, const ObjRect& rect, int kind, const QString& text)
{
    auto object = std::make_unique<CReportObject>(kind, text);
    // Graphic objects take nothing from the area.
    if (!object->IsGraphic())
        object->InheritFromArea(report(), type);
    object->Rect = rect;
    // Taken before the move leaves the pointer empty; passing on the pointer does not move the
    // object itself.
    CReportObject& placed = *object;
    report().AddObject(type, std::move(object));
    area(type).update();
    return placed;
}

void DesignerTest::trigger(int command) const
{
    QAction* action = workspace().Action(command);
    // Triggering a disabled action does nothing, so without this check a test would go on as if
    // the command had run.
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
}

void DesignerTest::newField(kbtest::DialogScript& script, int barKey, const QString& name) const
{
    script.modal(QStringLiteral("CNewObjectDlg"), [name](QWidget* form) {
        auto* dialog = static_cast<CNewObjectDlg*>(form);
        const auto found = dialog->DataElements->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        dialog->DataElements->setCurrentItem(found.front());
        // The handlers are called directly and in the order of a user's actions: choose the field,
        // then accept.
        dialog->OnDataElement();
        dialog->OnOK();
    });
    workspace().CaptionBar(barKey)->OnCommand(ID_AREA_NEW_OBJECT);
}

} // namespace designertest
