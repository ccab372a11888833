// K604: the name-change and death report form.
#include "hqexchange/K604.h"

#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace kb {

namespace {

// Edits the reports of table K604 in a grid, and the table itself changes only when cmdQuit_Click
// calls SaveData, so until then the grid holds the user's work. Form_Load opens the recordsets,
// then LoadFields shapes and fills the grid. Two editors float over the current cell, cmbDN for
// the action and EditText for the names, and both hand their value to ProcessEditText. A cell's
// background colour decides whether it may be edited, so ColorCode has to run after rows or
// actions change. Form_Unload closes the recordsets and gDB.
constexpr int colID = 0, colCert = 1, colAction = 2, colLast = 3, colFirst = 4;
constexpr int kFrameHeight = 900; // twips
constexpr int kEnter = 13;

// Measures a run of capital O, a wide letter, so a column sized for 7 letters holds 7 of nearly
// any text. The result is in twips, the unit the grid's widths use.
int letterWidth(const QWidget* widget, int letters)
{
    return toTwipsX(widget->fontMetrics().horizontalAdvance(QString(letters, u'O')));
}

} // namespace

K604::K604(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("K604"));
    setWindowTitle(QStringLiteral("KORV Form K 604"));
    Picture1 = new QWidget(this);
    Frame3 = new QGroupBox(QStringLiteral("K-604 Form - Report Member Name Change or Death"), Picture1);
    auto* row = new QHBoxLayout(Frame3);
    cmbName = new QComboBox(Frame3);
    cmdAdd = new QPushButton(QStringLiteral("Add"), Frame3);
    cmdRemove = new QPushButton(QStringLiteral("Remove"), Frame3);
    cmdRemove->setToolTip(QStringLiteral("Remove record from form"));
    cmdQuit = new QPushButton(QStringLiteral("Close"), Frame3);
    cmdQuit->setToolTip(QStringLiteral("Return to main screen"));
    row->addWidget(cmbName, 1);
    for (QPushButton* b : {cmdAdd, cmdRemove, cmdQuit})
        row->addWidget(b);
    Grid = new FlexGrid(Picture1);
    Grid->setObjectName(QStringLiteral("Grid"));
    cmbDN = new QComboBox(Picture1);
    EditText = new QLineEdit(Picture1);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { cmdQuit_Click(); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::MouseDown, this, [this](int button, int, float, float) { Grid_MouseDown(button); });
    connect(Grid, &FlexGrid::SelChange, this, [this] { CollapseRowSel(Grid); });
    connect(cmbDN, &QComboBox::activated, this, [this] { cmbDN_Click(); });
    // The key goes in by reference, so that EditText_KeyPress can alter it before the box uses it.
    setKeyFilter(EditText, [this](int& key) { EditText_KeyPress(key); });
    EditText->installEventFilter(this);
    Form_Load();
}

K604::~K604()
{
    Form_Unload();
}

// Runs at the end of the constructor, when the widgets and connections exist. loading_ stays true
// until the form is shown, and until then cmbDN_Click ignores the combo.
void K604::Form_Load()
{
    setHourglass(true);
    loading_ = true;
    setFixedSize(toPixelsX(6300), toPixelsY(4000));
    Picture1->setGeometry(rect());
    Frame3->setGeometry(toPixelsX(120), toPixelsY(60), width() - toPixelsX(240), toPixelsY(kFrameHeight));
    // The colours come before LoadFields because ColorCode copies the grid's fixed colour into
    // read-only cells. If that colour changed afterwards, CellEditable would take those cells for
    // editable ones.
    if (gColorScheme != QStringLiteral("mono"))
        Paintcontrols();
    SetMainButton(cmdQuit);
    // The error is caught here so that the set-up below, which hides the editors and ends the
    // hourglass, still runs when the database fails.
    try {
        SetDBtables();
        LoadFields();
        FillNameCombo(nameIds_, cmbName);
    } catch (const Error&) {
        GeneralError(QStringLiteral("K-604 Form: Load"));
    }
    EditText->hide();
    cmbDN->clear();
    // The order and the first letters both matter: Grid_KeyPress selects 0, 1 or 2 by index, and
    // ProcessEditText stores the first letter, giving an empty text, N or D.
    cmbDN->addItems({QString(), QStringLiteral("Name change"), QStringLiteral("Death")});
    cmbDN->setCurrentIndex(0);
    cmbDN->hide();
    setHourglass(false);
}

void K604::Paintcontrols()
{
    const long back = RGB(77, 208, 227);
    for (QWidget* w : {static_cast<QWidget*>(this), Picture1, static_cast<QWidget*>(Frame3),
             static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdRemove), static_cast<QWidget*>(cmdQuit)})
        PaintBack(w, back);
    Grid->setBackColorFixed(RGB(170, 213, 250));
    Grid->setBackColorBkg(back);
    Grid->setBackColorSel(RGB(192, 255, 255));
}

void K604::SetDBtables()
{
    // Closes what an earlier user of the globals may have left open, recordsets before their
    // database. Closing something already closed may raise an error, which is skipped.
    for (jet::RecordsetPtr* rs : {&gRS, &K604RS_})
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
    if (gDB)
        skipErrors([] { gDB->Close(); });
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    // cmdAdd_Click looks up the chosen member in this recordset, so a member with Othermember
    // filled in cannot be added.
    gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members  WHERE Othermember IS NULL ORDER BY Last, First "));
    K604RS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM K604 ORDER BY Last, First"));
}

void K604::LoadFields()
{
    Grid->setCols(5);
    Grid->setRows(1);
    Grid->setFixedRows(1);
    Grid->setFixedCols(1);
    Grid->setFormatString(QStringLiteral("<|<Cert|<Action|<Last name|<First name"));
    // The zero width hides the member id from the user, but its text stays readable: cmdAdd_Click
    // finds duplicates by it and SaveData writes it back.
    Grid->setColWidth(colID, 0);
    Grid->setColWidth(colCert, letterWidth(Grid, 7));
    Grid->setColWidth(colAction, letterWidth(Grid, 10));
    Grid->setColWidth(colLast, letterWidth(Grid, 15));
    Grid->setColWidth(colFirst, letterWidth(Grid, 12));
    int total = toTwipsX(4);
    for (int c = 0; c < Grid->Cols(); ++c)
        total += Grid->ColWidth(c);
    Grid->setWidth(total);
    Grid->setLeft((toTwipsX(width()) - total) / 2);
    // The frame starts at 60 and is 900 high, so it ends at 960; the grid's top at 1080 leaves a
    // gap of 120 twips. sizeGridToRows reads this top, so it must be set first.
    Grid->setTop(kFrameHeight + 180);
    sizeGridToRows();
    FillGrid();
}

// Fits the grid to its rows, up to 120 twips above the form's lower edge. With a form 4000 high
// and a top of 1080, that limit is about 2800 twips, and further rows have to be scrolled to.
void K604::sizeGridToRows()
{
    const int maxHeight = toTwipsY(height()) - Grid->Top() - 120;
    const int rowHeight = Grid->RowHeight(0) + 2 * TwipsPerPixelY() * Grid->GridLineWidth();
    Grid->setHeight(qMin(maxHeight, Grid->Rows() * rowHeight + 4 * TwipsPerPixelY()));
}

void K604::FillGrid()
{
    // An empty table leaves just the header row that LoadFields made.
    if (K604RS_->EOF_() && K604RS_->BOF())
        return;
    // A DAO recordset gives its full RecordCount only after its last record was visited, hence the
    // trip to the end and back. One row is added for the header.
    K604RS_->MoveLast();
    Grid->setRows(int(K604RS_->RecordCount()) + 1);
    K604RS_->MoveFirst();
    for (int r = 1; !K604RS_->EOF_(); ++r, K604RS_->MoveNext()) {
        Grid->setTextMatrix(r, colID, QString::number(K604RS_->Fields(QStringLiteral("Mem_ID")).Value().toLongLong()));
        Grid->setTextMatrix(r, colCert, FieldText(K604RS_, QStringLiteral("Cert")));
        Grid->setTextMatrix(r, colAction, FieldText(K604RS_, QStringLiteral("Type")));
        Grid->setTextMatrix(r, colLast, FieldText(K604RS_, QStringLiteral("Last")));
        Grid->setTextMatrix(r, colFirst, FieldText(K604RS_, QStringLiteral("First")));
    }
    ColorCode();
    sizeGridToRows();
    Grid->show();
}

void K604::ColorCode()
{
    // Colouring works on the current cell and so moves it; the position is kept here and put back
    // at the end, at least at row 1 and column 1 to stay off the fixed cells.
    const int row = Grid->Row();
    const int col = Grid->Col();
    for (int r = 1; r < Grid->Rows(); ++r) {
        const bool nameChange = Grid->TextMatrix(r, colAction) == QStringLiteral("N");
        for (int c = colCert; c <= colFirst; ++c) {
            // The action can be changed in every report, the names only when the action is N. A
            // row with D or no action therefore has one open cell.
            const bool editable = c == colAction || (nameChange && c >= colLast);
            Grid->setRow(r);
            Grid->setCol(c);
            Grid->setCellBackColor(editable ? vbWindowBackground : Grid->BackColorFixed());
        }
    }
    if (Grid->Rows() > 1) {
        Grid->setRow(qMax(row, 1));
        Grid->setCol(qMax(col, 1));
    }
}

bool K604::CellEditable() const
{
    // Reads the current cell, so Row and Col must already be at the cell in question.
    return Grid->Row() >= 1 && Grid->CellBackColor() != Grid->BackColorFixed();
}

void K604::cmdAdd_Click()
{
    skipErrors([this] {
        // The ids sit one place further on than the combo's entries: entry 0 uses nameIds_[1].
        // With three entries and four ids, entry 2 reads index 3, the last one.
        const int entry = cmbName->currentIndex();
        if (entry < 0 || size_t(entry + 1) >= nameIds_.size())
            return;
        const long memId = nameIds_[entry + 1];
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(memId)});
        if (gRS->NoMatch())
            return;
        // A member has at most one report, so adding one who is already listed does nothing.
        for (int r = 1; r < Grid->Rows(); ++r)
            if (Grid->TextMatrix(r, colID).toLong() == memId)
                return;
        // AddItem splits the text at tabs into the grid's columns; the double tab leaves the
        // action empty. ColorCode then opens just the action cell of the new row.
        Grid->AddItem(QString::number(memId) + u'\t' + FieldText(gRS, QStringLiteral("Cert")) + QStringLiteral("\t\t")
            + FieldText(gRS, QStringLiteral("Last")) + u'\t' + FieldText(gRS, QStringLiteral("First")));
        sizeGridToRows();
        ColorCode();
        changed_ = true;
    });
}

void K604::cmdRemove_Click()
{
    // The last report stays: the header and one report make two rows, and nothing is removed then.
    if (Grid->Rows() <= 2 || Grid->Row() < 1)
        return;
    // An editor left open would later write to editRow_, which may hold another member once the
    // rows below have moved up.
    hideEditors();
    Grid->RemoveItem(Grid->Row());
    sizeGridToRows();
    changed_ = true;
}

void K604::cmdQuit_Click()
{
    // Answering No drops the edits, since they exist only in the grid. The form is hidden, not
    // destroyed; the recordsets stay open until the destructor runs.
    if (changed_
        && MsgBox(QStringLiteral("Save changes to K-604 table."), vbYesNo | vbQuestion, QStringLiteral("K-604 Form"))
            == vbYes) {
        gDBchanged = true;
        SaveData();
    }
    hide();
}

// Replaces the whole table with the grid's rows in one transaction, so a failure part way rolls
// back to the old reports. inTransaction tells the handler whether there is anything to roll back.
void K604::SaveData()
{
    jet::Workspace& workspace = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    bool saved = false;
    try {
        skipErrors([this] { K604RS_->Close(); });
        workspace.BeginTrans();
        inTransaction = true;
        gDB->Execute(QStringLiteral("DELETE * FROM K604"));
        K604RS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM K604 ORDER BY Last, First"));
        for (int r = 1; r < Grid->Rows(); ++r) {
            const long memId = Grid->TextMatrix(r, colID).toLong();
            const QString cert = TrimBlanks(Grid->TextMatrix(r, colCert));
            // A row without a certificate or a positive id is not written, and as the table was
            // just emptied, its old record is gone too.
            if (cert.isEmpty() || memId <= 0)
                continue;
            const QString type = TrimBlanks(Grid->TextMatrix(r, colAction));
            const QString last = TrimBlanks(Grid->TextMatrix(r, colLast));
            const QString first = TrimBlanks(Grid->TextMatrix(r, colFirst));
            K604RS_->AddNew();
            K604RS_->Fields(QStringLiteral("Mem_ID")) = qlonglong(memId);
            K604RS_->Fields(QStringLiteral("Cert")) = cert.left(7);
            // Texts are cut to a fixed length, and an empty one is stored as Null. For Type this
            // matters beyond the form, as MakeK604upload picks the records whose Type is not Null.
            K604RS_->Fields(QStringLiteral("Type")) = type.isEmpty() ? QVariant() : QVariant(type.left(1));
            K604RS_->Fields(QStringLiteral("Last")) = last.isEmpty() ? QVariant() : QVariant(last.left(25));
            K604RS_->Fields(QStringLiteral("First")) = first.isEmpty() ? QVariant() : QVariant(first.left(16));
            K604RS_->Update();
            saved = saved || !type.isEmpty();
        }
        workspace.CommitTrans();
        inTransaction = false;
        // Set after the commit, so a save that was rolled back does not announce reports. Rows
        // without an action do not count.
        if (saved)
            gK604Saved = true;
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { workspace.Rollback(); });
        GeneralError(QStringLiteral("K-604 Form: SaveData"));
    }
}

void K604::Grid_DblClick()
{
    // The DblClick signal carries no button, so the one noted by Grid_MouseDown is used to ignore
    // a double click with the right button.
    if (rightButton_ || !CellEditable())
        return;
    int key = kEnter;
    Grid_KeyPress(key);
}

void K604::Grid_KeyPress(int& KeyAscii)
{
    if (Grid->Row() < 1) {
        EditText->hide();
        return;
    }
    if (KeyAscii != kEnter || !CellEditable())
        return;
    if (Grid->Col() == colAction) {
        // The grid stays enabled under the combo and its current cell can move, so ProcessEditText
        // returns to the cell remembered here.
        editRow_ = Grid->Row();
        editCol_ = Grid->Col();
        // A cell scrolled away with the wheel is not brought back by the grid itself.
        BringCellIntoView(Grid);
        cmbDN->setGeometry(toPixelsX(Grid->Left() + Grid->CellLeft()), toPixelsY(Grid->Top() + Grid->CellTop()),
            toPixelsX(Grid->CellWidth()), cmbDN->sizeHint().height());
        const QString action = Grid->Text();
        cmbDN->setCurrentIndex(action == QStringLiteral("N") ? 1 : action == QStringLiteral("D") ? 2 : 0);
        cmbDN->raise();
        cmbDN->show();
        cmbDN->setFocus();
        return;
    }
    PlaceEditBox(editText_, editCol_, editRow_, EditText, Grid);
    // While EditText is open the grid takes no input. Each way out of the box, ProcessEditText or
    // hideEditors, has to enable it again.
    Grid->setEnabled(false);
    EditText->raise();
    EditText->setFocus();
    EditText->end(false);
}

void K604::Grid_MouseDown(int Button)
{
    rightButton_ = Button == vbRightButton;
}

void K604::cmbDN_Click()
{
    if (!loading_)
        ProcessEditText();
}

// Ends an edit by writing the open editor's value into the remembered cell. Redrawing is off
// meanwhile, because ColorCode steps through all the cells.
void K604::ProcessEditText()
{
    Grid->setRedraw(false);
    Grid->setRow(editRow_);
    Grid->setCol(editCol_);
    if (editCol_ == colAction) {
        Grid->setText(cmbDN->currentText().left(1));
        cmbDN->hide();
    } else {
        Grid->setText(TrimBlanks(EditText->text()));
    }
    EditText->hide();
    Grid->setEnabled(true);
    Grid->setTabStop(true);
    changed_ = true;
    // A new action changes which name cells are open. Names typed before a change from N to D stay
    // in the grid and are saved, but the upload leaves them blank.
    ColorCode();
    Grid->setRow(editRow_);
    Grid->setCol(editCol_);
    Grid->setRedraw(true);
    Grid->setFocus();
}

void K604::EditText_KeyPress(int& KeyAscii)
{
    KeyNoDoubleQuote(KeyAscii);
}

// Gives up an edit without writing it to the grid.
void K604::hideEditors()
{
    EditText->hide();
    cmbDN->hide();
    Grid->setEnabled(true);
    Grid->setTabStop(true);
}

// Returning true keeps Enter and Escape from travelling on to the dialog once they have ended the
// edit.
bool K604::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditText) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ProcessEditText();
                return true;
            }
            if (key == Qt::Key_Escape) {
                hideEditors();
                Grid->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            ProcessEditText();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void K604::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, 5001);
        return;
    }
    // QDialog would close on Escape without the question in cmdQuit_Click, and on Enter press its
    // default button; both keys are swallowed here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void K604::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void K604::Form_Activate()
{
    loading_ = false;
}

void K604::Form_Unload()
{
    // The flag makes a second call do nothing, so it cannot close a gRS or gDB opened by other
    // code since. Each close skips its own errors, so one failure does not keep the others open.
    if (unloaded_)
        return;
    unloaded_ = true;
    skipErrors([this] {
        if (K604RS_)
            K604RS_->Close();
    });
    skipErrors([] {
        if (gRS)
            gRS->Close();
    });
    skipErrors([] {
        if (gDB)
            gDB->Close();
    });
}

} // namespace kb
