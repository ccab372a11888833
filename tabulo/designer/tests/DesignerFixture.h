#pragma once

// The designer's test fixture: Tabulo started on a squadron database with a
// few members, and a designed report made through File > New > Report with
// chosen fields, shown in the workspace at a size a person would use.

#include "tabulo/app/tests/TabuloFixture.h"
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/report/CReport.h"

#include <QStringList>

namespace designertest {

class DesignerTest : public tabulotest::TabuloTest {
protected:
    void SetUp() override;

    // Runs File > New > Report on `source` (a table; "Members" in main-program
    // mode) choosing `fields` in order.
    void newReport(const QStringList& fields, const QString& source = QStringLiteral("Members"));
    tabulo::CReport& report() const { return *workspace().CurrentReport; }
    tabulo::CAreaDesignWnd& area(int type) const;
    QRect paneRect(int key) const;
    // A field object placed in an area at a rectangle.
    tabulo::CReportObject& place(int type, const tabulo::ObjRect& rect, int kind = tabulo::KindConstantText,
        const QString& text = QStringLiteral("Text"));
};

} // namespace designertest
