#pragma once

// The label wizard's design step: the label prototype composed line by
// line from the data source's fields, "." and ",", blanks and typed text,
// with an undo list; first of all the first line may be made the postal bar
// code of one field (menu 194). "Finish" turns the prototype into detail
// objects of the report, opens the recordset and shows the label sheet
// preview; when the preview closes the objects go again and the step stays
// open.

#include "platform/jet/Dao.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace tabulo {

class CWorkspace;

class CLabelDesignDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLabelDesignDlg(CWorkspace& workspace, QWidget* parent = nullptr);
    ~CLabelDesignDlg() override;

    // OnInitDialog: the lines a label holds, the source's fields. False when
    // the source cannot be opened (the dialog then ends with Cancel).
    bool Init();
    // Fills and shows the dialog: 2 (Cancel, or no recordset) or IDBACK.
    int Run();

    // Appends a piece to the line being composed.
    void AddPiece(const QString& piece);
    void OnAddField();
    void OnPeriod();
    void OnComma();
    void OnSpace();
    void OnNewline();
    void OnText();
    void OnTextEntered();
    // The right mouse button: menu 194 when the bar code may still be made;
    // true when it was offered.
    bool OnRightButton();
    void OnBarCodeField();
    void OnUndo();
    void OnFinish();
    void OnBack();
    void OnCancel();

    // The data source chosen in the New Report dialog.
    QString SourceName;
    bool SourceIsQuery = false;
    jet::TableDefPtr TableDef;
    jet::QueryDefPtr QueryDef;
    // The bar-code field's piece ("{ZIP}"; "ZIP" after Finish), or "".
    QString BarCodeField;
    bool BarCodePick = false;
    bool BarCodeLineMade = false;
    int MaximumLines = 1;
    int CurrentLine = 1;
    bool TextEntryMode = true;
    // Each action's previous text of its line, or the line-start marker.
    QStringList UndoList;

    QListWidget* AvailableFields;
    QPushButton* AddButton;
    QListWidget* Prototype;
    QPushButton* PeriodButton;
    QPushButton* CommaButton;
    QPushButton* SpaceButton;
    QPushButton* NewlineButton;
    QPushButton* TextButton;
    QLineEdit* TextEntry;
    QLabel* TextCaption;
    QPushButton* UndoButton;
    QPushButton* FinishButton;
    QPushButton* CancelButton;
    QPushButton* BackButton;
    QMenu* BarCodeMenu;
    QAction* BarCodeAction; // "Bar code this field", run by OnRightButton

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void makeLabelObjects();
    void endSteps();
    CWorkspace& workspace_;
};

// The undo list's mark of a line started.
inline const QString LineStartMarker = QStringLiteral("\n");

} // namespace tabulo
