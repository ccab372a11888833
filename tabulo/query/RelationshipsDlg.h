#pragma once

// A window listing every relation of the database on a grid: table, field,
// foreign table, foreign field. Several may be open; each deletes itself
// when closed.

#include <QWidget>

namespace kb {
class SpreadGrid;
}

namespace tabulo {

class CWorkspace;

class CRelationshipsDlg : public QWidget {
    Q_OBJECT
public:
    explicit CRelationshipsDlg(CWorkspace& workspace);
    // Fills the grid; false (after a message) when there is no relation.
    bool Fill();

    kb::SpreadGrid* Grid;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CWorkspace& workspace_;
};

} // namespace tabulo
