// The list of the database's relations (see RelationshipsDlg.h).
#include "tabulo/query/RelationshipsDlg.h"

#include "platform/ui/Colors.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/workspace/Workspace.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tabulo {

// Opens a top-level window with one grid and fills it with a row per relation of the workspace's
// database. The constructor only lays out the window. Fill then reads the relations, sizes the
// grid and the window to them, and leaves showing the window to its caller, who learns from false
// that there is nothing to show. Closing the window, with Escape too, destroys it, so no pointer
// to it may be used afterwards.
CRelationshipsDlg::CRelationshipsDlg(CWorkspace& workspace)
    : QWidget(nullptr, Qt::Window)
    , Grid(new kb::SpreadGrid(this))
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CRelationshipsDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    move(0, 0);
}

bool CRelationshipsDlg::Fill()
{
    const jet::RelationCollection& relations = workspace_.Database->Relations();
    if (relations.Count() == 0) {
        kb::MsgBox(QStringLiteral("The database has no relations."), kb::vbInformation);
        return false;
    }
    setWindowTitle(workspace_.Database->Name() + QStringLiteral(" table relationships"));
    Grid->setMaxCols(4);
    // One row more than there are relations, as row 1 holds the headings: 3 relations make 4 rows.
    Grid->setMaxRows(relations.Count() + 1);
    Grid->setBlockMode(true);
    Grid->setCol(-1);
    Grid->setRow(-1);
    Grid->setCellType(kb::spreadCellStatic);
    Grid->setLock(true);
    Grid->setTypeHAlign(kb::spreadAlignLeft);
    Grid->setCol(1);
    Grid->setCol2(4);
    Grid->setRow(1);
    Grid->setRow2(1);
    Grid->setTypeHAlign(kb::spreadAlignCenter);
    Grid->setBackColor(kb::RGB(0, 0, 0));
    Grid->setForeColor(kb::RGB(255, 255, 255));
    Grid->setBlockMode(false);
    const char* const headings[] = {"Table Name", "Field Name", "Foreign Table", "Foreign Field"};
    for (int c = 1; c <= 4; ++c)
        Grid->setTextAt(c, 1, QString::fromLatin1(headings[c - 1]));
    int row = 2;
    for (const jet::RelationPtr& relation : relations) {
        Grid->setTextAt(1, row, relation->Table());
        Grid->setTextAt(3, row, relation->ForeignTable());
        // A relation over several fields shows only its first pair; one without fields leaves
        // columns 2 and 4 blank.
        if (relation->Fields().Count() > 0) {
            Grid->setTextAt(2, row, relation->Fields(0).Name());
            Grid->setTextAt(4, row, relation->Fields(0).ForeignName());
        }
        ++row;
    }
    for (int c = 1; c <= 4; ++c)
        Grid->setColWidth(c, Grid->MaxTextColWidth(c) + 1);
    // The heading row counts too: 11 relations make 12 rows and no scroll bar, 12 make 13 rows and
    // scroll.
    const bool scrolls = Grid->MaxRows() > 12;
    Grid->setScrollBars(scrolls ? kb::spreadScrollVertical : kb::spreadScrollNone);
    Grid->setVisibleCols(4);
    Grid->setVisibleRows(scrolls ? 12 : Grid->MaxRows());
    adjustSize();
    return true;
}

void CRelationshipsDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tabulo
