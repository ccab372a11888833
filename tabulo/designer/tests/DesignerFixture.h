#pragma once

// The designer's test fixture: Tabulo started on a squadron database with a
// few members, and a designed report made through File > New > Report with
// chosen fields, shown in the workspace at a size a person would use.

#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/report/CReport.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace kbtest {
class DialogScript;
}

namespace designertest {

// The New Report dialog choosing the source `name` and going on with "Next".
std::function<void(QWidget*)> startOn(const QString& name);

class DesignerTest : public tabulotest::TabuloTest {
protected:
    void SetUp() override;

    // Runs File > New > Report on `source` (a table; "Members" in main-program
    // mode) choosing `fields` in order; its dialogs answered by `script`
    // when one is given (only one answers at a time), else by its own.
    void newReport(const QStringList& fields, const QString& source = QStringLiteral("Members"),
        kbtest::DialogScript* script = nullptr);
    tabulo::CReport& report() const { return *workspace().CurrentReport; }
    tabulo::CAreaDesignWnd& area(int type) const;
    QRect paneRect(int key) const;
    // A field object placed in an area at a rectangle.
    tabulo::CReportObject& place(int type, const tabulo::ObjRect& rect, int kind = tabulo::KindConstantText,
        const QString& text = QStringLiteral("Text"));
    // A menu command run as the menu bar runs it; it must be enabled.
    void trigger(int command) const;
    // New Object on the caption bar `barKey`: the data element `name`, the
    // dialog answered by `script`.
    void newField(kbtest::DialogScript& script, int barKey, const QString& name) const;
};

} // namespace designertest
