// The user-field maintenance dialog: its controls, modes and the actions
// that define, rename, delete and reorder user fields.
#include "userfields/UserField.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/FieldNameList.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "userfields/UserFieldNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kb {

namespace {

// Each option button sets CurrentMode and calls SetButtons, which shows and enables what that mode
// needs; button 2 then runs the mode's action and returns to rest unless Failed is set.
// RefreshHeaders fills Names from the shared recordset gFieldRS, showNames copies Names into the
// list, and a row of the list is used as an index into Names, so the two must stay in step.
// Rename, delete and reorder each write inside a transaction of workspace 0; on an error they roll
// back, report it and reload the names.
constexpr long kHelpTopic = 503;
// The sort by GridOrder matters: RefreshHeaders takes the rows after Squad2 as the user fields,
// and UpdateGridOrder numbers them by their place in that list.
const QString kDictionarySQL = QStringLiteral("SELECT * FROM FieldNames WHERE GridLocation = 'User' ORDER BY GridOrder");

QPushButton* button(QWidget* parent, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // QDialog lets Enter press an auto-default button, and here Enter must not start an action.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The controls must exist before Form_Load, which fills the combo box and the list and sets the
// buttons through their pointers.
UserField::UserField(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UserField"));
    setWindowTitle(QStringLiteral("User Field Options"));
    buildControls();
    Form_Load();
}

// A button's index in Button1 is the number Button1_Click switches on, so a button may move in the
// layout but cannot be renumbered on its own.
void UserField::buildControls()
{
    Frame4 = new QGroupBox(QStringLiteral("Field Order on Grid"), this);
    List1 = new QListWidget(Frame4);
    List1->setObjectName(QStringLiteral("List1"));
    Button1[5] = button(Frame4, QStringLiteral("\u25B2"), QStringLiteral("Move up"));
    Button1[6] = button(Frame4, QStringLiteral("\u25BC"), QStringLiteral("Move down"));
    auto* order = new QGridLayout(Frame4);
    order->addWidget(List1, 0, 0, 3, 1);
    order->addWidget(Button1[5], 0, 1);
    order->addWidget(Button1[6], 1, 1);

    Frame3 = new QGroupBox(QStringLiteral("Options"), this);
    Button1[8] = button(Frame3, QStringLiteral("Select Field to Delete"), QString());
    Button1[4] = button(Frame3, QStringLiteral("Change Field Order"),
        QStringLiteral("Select field on list and reposition as required."));
    // The caption stays blank here because SetButtons writes it for each mode.
    Button1[2] = button(Frame3, QString(), QStringLiteral("Save changes."));
    Button1[3] = button(Frame3, QStringLiteral("Change Field Name"), QStringLiteral("Select field to rename on list."));
    Button1[0] = button(Frame3, QStringLiteral("Exit"), QStringLiteral("Exit from Field Options form."));
    Button1[1] = button(Frame3, QStringLiteral("Define New Field"), QStringLiteral("Setup new field definition."));
    auto* options = new QVBoxLayout(Frame3);
    // This is the order on screen from top to bottom, independent of the index numbers; 5, 6 and 7
    // sit in other frames.
    for (int i : {1, 3, 4, 8, 2, 0})
        options->addWidget(Button1[static_cast<size_t>(i)]);

    Frame2 = new QGroupBox(QStringLiteral("Field Name"), this);
    Text1 = new QLineEdit(Frame2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Button1[7] = button(Frame2, QStringLiteral("Cancel"), QStringLiteral("Cancel current option."));
    auto* naming = new QHBoxLayout(Frame2);
    naming->addWidget(Text1, 1);
    naming->addWidget(Button1[7]);

    Frame1 = new QGroupBox(QStringLiteral("Field Type"), this);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFixedWidth(50);
    auto* typing = new QHBoxLayout(Frame1);
    typing->addWidget(Combo1, 1);
    typing->addWidget(Text2);

    // Takes the focus away from the boxes after Enter; never seen.
    txtDummy = new QLineEdit(this);
    txtDummy->setFixedSize(1, 1);
    txtDummy->lower();

    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame4, 0, 0);
    layout->addWidget(Frame3, 0, 1);
    layout->addWidget(Frame2, 1, 0, 1, 2);
    layout->addWidget(Frame1, 2, 0, 1, 2);
    setMinimumWidth(460);

    // Runs after all nine buttons have been made, as there is nothing to connect for a null entry.
    // The index is captured by value so that each button passes its own.
    for (size_t i = 0; i < Button1.size(); ++i)
        connect(Button1[i], &QPushButton::clicked, this, [this, i] { Button1_Click(static_cast<int>(i)); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why Form_Load calls Combo1_Click itself.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    setKeyFilter(Text1, [](int& key) { KeyNoPunct(key); });
    setKeyFilter(Text2, [](int& key) { KeyDigits(key, false); });
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
}

void UserField::Form_Load()
{
    // The user recordset is closed before this dialog changes the columns of UserFields. An error
    // from closing it is ignored, since it may be closed already.
    if (gUserRS)
        skipErrors([] { gUserRS->Close(); });
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    // The order of the entries counts: Combo1_Click takes index 0 as the text type.
    Combo1->addItems({QStringLiteral("Text Field"), QStringLiteral("Number Field"), QStringLiteral("Yes/No Field"),
        QStringLiteral("Date Field"), QStringLiteral("Memo Field"), QStringLiteral("Telephone Number"),
        QStringLiteral("Currency")});
    Combo1->setCurrentIndex(0);
    Combo1_Click();
    // Must come before SetButtons, which reads the record count of the recordset opened here.
    RefreshHeaders();
    CurrentMode = modeRest;
    SetButtons();
}

// Reopens the dictionary and rebuilds Names from it. If the dictionary is empty, Squad2 is missing
// or opening fails, it leaves early and Names keeps what it had.
void UserField::RefreshHeaders()
{
    skipErrors([this] {
        if (gFieldRS)
            skipErrors([] { gFieldRS->Close(); });
        gFieldRS = gDB->OpenRecordset(kDictionarySQL);
        if (IsEmptyRS(gFieldRS))
            return;
        // In DAO the RecordCount is complete only after the last row has been visited, and
        // SetButtons relies on that count.
        gFieldRS->MoveLast();
        gFieldRS->MoveFirst();
        // Squad2 is the dividing row: only what follows it is a user field. With the rows Squad2,
        // Boat, Club, the list shows Boat and Club.
        gFieldRS->FindFirst(QStringLiteral("MyFieldName = 'Squad2'"));
        if (gFieldRS->NoMatch())
            return;
        Names.clear();
        for (gFieldRS->MoveNext(); !gFieldRS->EOF_(); gFieldRS->MoveNext())
            Names << FieldText(gFieldRS, QStringLiteral("MyFieldName"));
        showNames(0);
    });
}

void UserField::showNames(int selected)
{
    List1->clear();
    List1->addItems(Names);
    // std::clamp needs a lower bound that is not above the upper one, so an empty list, whose
    // upper bound would be -1, is kept out. Row 5 asked of 3 names becomes row 2.
    if (!Names.isEmpty())
        List1->setCurrentRow(std::clamp(selected, 0, static_cast<int>(Names.size()) - 1));
}

// Switches everything off first and then turns on what CurrentMode needs, so no case has to undo
// another one. Buttons 0 and 7 are not touched here; 7 is out of reach whenever Frame2 is hidden.
void UserField::SetButtons()
{
    for (int i : {1, 2, 3, 4, 5, 6, 8})
        Button1[static_cast<size_t>(i)]->setEnabled(false);
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    // Text1 is emptied at each call, so this may run only after an action has read the name from
    // it.
    Text1->clear();
    // The count covers the whole dictionary recordset, Squad2 included, not just Names. With 3
    // rows a field can be renamed or deleted; from 4 rows on the order can be changed too.
    const long rows = gFieldRS ? gFieldRS->RecordCount() : 0;
    switch (CurrentMode) {
    case modeRest:
        Button1[1]->setEnabled(true);
        Button1[2]->setText(QString());
        if (rows >= 3) {
            Button1[3]->setEnabled(true);
            Button1[8]->setEnabled(true);
        }
        if (rows > 3)
            Button1[4]->setEnabled(true);
        break;
    case modeDefine:
        Frame1->setVisible(true);
        Frame2->setVisible(true);
        Button1[2]->setText(QStringLiteral("Create Field"));
        Button1[2]->setEnabled(true);
        break;
    case modeRename:
        Frame2->setVisible(true);
        Button1[2]->setText(QStringLiteral("Rename Field"));
        Button1[2]->setEnabled(true);
        break;
    case modeOrder:
        Button1[2]->setText(QStringLiteral("OK"));
        Button1[2]->setEnabled(true);
        Button1[5]->setEnabled(true);
        Button1[6]->setEnabled(true);
        break;
    case modeDelete:
        Frame2->setVisible(true);
        Button1[2]->setText(QStringLiteral("DELETE FIELD"));
        Button1[2]->setEnabled(true);
        break;
    default:
        break;
    }
}

// The numbered cases all return. Button 2 has no case, so it passes through default to the action
// of the mode below.
void UserField::Button1_Click(int Index)
{
    switch (Index) {
    case 0:
        // Hiding takes the dialog off the screen but leaves the object and its members as they
        // are.
        hide();
        return;
    case 1:
        CurrentMode = modeDefine;
        SetButtons();
        Combo1->setFocus();
        return;
    case 3:
        CurrentMode = modeRename;
        SetButtons();
        Text1->setFocus();
        return;
    case 4:
        CurrentMode = modeOrder;
        SetButtons();
        List1->setFocus();
        return;
    case 8:
        CurrentMode = modeDelete;
        SetButtons();
        Text1->setFocus();
        return;
    case 5:
        MoveFieldUp();
        return;
    case 6:
        MoveFieldDown();
        return;
    case 7:
        CurrentMode = modeRest;
        // UpdateGridOrder does not reset Failed, so a failure left over from a cancelled rename
        // would otherwise keep the dialog in the order mode.
        Failed = false;
        SetButtons();
        return;
    default:
        break;
    }
    // The action of the mode.
    if (CurrentMode == modeDefine) {
        bool duplicate = false;
        // A taken name returns before the mode is reset, so the dialog stays in define mode and
        // the typed name can be corrected.
        CheckDuplicate(Text1, duplicate);
        if (duplicate)
            return;
        // Brings the size into range now, so that MakeUserField does not depend on Text2 having
        // lost the focus first.
        Text2_LostFocus();
        MakeUserField(Text1, Text2, Failed, Combo1);
        if (!gFormResult.isEmpty())
            RefreshHeaders();
    } else if (CurrentMode == modeRename) {
        RenameField();
    } else if (CurrentMode == modeOrder) {
        UpdateGridOrder();
    } else if (CurrentMode == modeDelete) {
        DeleteField();
    }
    // SetButtons clears Text1, so after a failure it is skipped and the mode and the user's input
    // stay.
    if (!Failed) {
        CurrentMode = modeRest;
        SetButtons();
    }
}

// An empty name counts as no duplicate: RenameField refuses it before the call, and the define
// path hands it on to MakeUserField.
void UserField::CheckDuplicate(QLineEdit* box, bool& duplicate)
{
    duplicate = false;
    const QString name = box->text().trimmed();
    if (name.isEmpty())
        return;
    // Any grid's field and any column of the member tables: a joined query
    // must never meet two columns of one name.
    if (IsFieldNameTaken(name)) {
        MsgBox(QStringLiteral("A field with this name already exists.\nTry again."), vbOKOnly | vbInformation);
        box->setFocus();
        duplicate = true;
    }
}

// The selected list row says which field changes and Text1 holds its new name. Only a missing name
// sets Failed; after a database error Button1_Click goes back to rest.
void UserField::RenameField()
{
    Failed = false;
    const QString newName = Text1->text().trimmed();
    if (newName.isEmpty()) {
        MsgBox(QStringLiteral("Enter a field name"), vbOKOnly | vbInformation);
        Text1->setFocus();
        Failed = true;
        return;
    }
    bool duplicate = false;
    CheckDuplicate(Text1, duplicate);
    if (duplicate)
        return;
    const int selected = List1->currentRow();
    if (selected < 0 || selected >= Names.size()) {
        MsgBox(QStringLiteral("Select the field to rename on the list."), vbOKOnly | vbInformation);
        return;
    }
    const QString oldName = Names[selected];
    // Column and dictionary row change together, or neither does.
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        // The lookup comes before the transaction, so a missing row throws with nothing to roll
        // back. It also makes that row the current one for the Edit below.
        Opened(gFieldRS).FindFirst(QStringLiteral("MyFieldName = ?"), {oldName});
        if (gFieldRS->NoMatch())
            throw Error(3265, QStringLiteral("Item not found in this collection: %1").arg(oldName));
        ws.BeginTrans();
        inTransaction = true;
        gDB->TableDefs(QStringLiteral("UserFields"))->Fields(oldName).setName(newName);
        gFieldRS->Edit();
        // Both name columns must follow: DeleteField finds a field by UserFieldName, while
        // UpdateGridOrder and this function use MyFieldName.
        gFieldRS->Fields(QStringLiteral("MyFieldName")) = newName;
        gFieldRS->Fields(QStringLiteral("UserFieldName")) = newName;
        gFieldRS->Update();
        ws.CommitTrans();
    } catch (const Error&) {
        // A pending edit is dropped before the rollback, so that the recordset is not left in the
        // middle of a row.
        if (gFieldRS && gFieldRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gFieldRS->CancelUpdate(); });
        if (inTransaction)
            skipErrors([&] { ws.Rollback(); });
        GeneralError(QStringLiteral("UserField, cannot rename field."));
        RefreshHeaders();
        return;
    }
    gDBchanged = true;
    // A rename leaves the order alone, so Names is changed in place without a reload and the same
    // row stays selected.
    Names[selected] = newName;
    showNames(selected);
    gFormResult = QStringLiteral("new");
}

// Goes by the text in Text1, not by the list selection; List1_DblClick copies the one into the
// other.
void UserField::DeleteField()
{
    Failed = false;
    const QString name = Text1->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Select a field to delete.\nType name in text box\nor double click name from list"),
            vbOKOnly | vbInformation);
        Text1->setFocus();
        Failed = true;
        return;
    }
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    try {
        // Dictionary row and table column go in one transaction, so an error while dropping the
        // column brings the row back.
        ws.BeginTrans();
        inTransaction = true;
        Opened(gFieldRS).MoveFirst();
        gFieldRS->FindFirst(QStringLiteral("UserFieldName = ?"), {name});
        if (gFieldRS->NoMatch())
            throw Error(3265, QStringLiteral("Item not found in this collection: %1").arg(name));
        gFieldRS->Delete();
        gDB->TableDefs(QStringLiteral("UserFields"))->Fields().Delete(name);
        ws.CommitTrans();
        // Cleared after the commit so that the handler rolls back only a transaction that is still
        // open.
        inTransaction = false;
    } catch (const Error&) {
        if (inTransaction)
            skipErrors([&] { ws.Rollback(); });
        GeneralError(QStringLiteral("UserField, cannot delete field."));
        RefreshHeaders();
        return;
    }
    // The reload must come first, because UpdateGridOrder numbers whatever Names holds. With
    // fields at 3, 4 and 5 and the middle one deleted, the last moves from 5 to 4. UpdateGridOrder
    // also sets gFormResult.
    RefreshHeaders();
    UpdateGridOrder();
    gDBchanged = true;
}

// Changes only Names and the list; the database keeps the old order until UpdateGridOrder runs.
// Row 0 cannot go higher, and -1 means nothing is selected.
void UserField::MoveFieldUp()
{
    const int selected = List1->currentRow();
    if (selected <= 0 || selected >= Names.size())
        return;
    Names.swapItemsAt(selected, selected - 1);
    showNames(selected - 1);
}

void UserField::MoveFieldDown()
{
    const int selected = List1->currentRow();
    // Stops the last row: of 4 names, row 3 stays where it is and row 2 may still move.
    if (selected < 0 || selected >= Names.size() - 1)
        return;
    Names.swapItemsAt(selected, selected + 1);
    showNames(selected + 1);
}

// Writes the order of Names in one transaction, so an error leaves the old order whole instead of
// a mix of old and new numbers.
void UserField::UpdateGridOrder()
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    ws.BeginTrans();
    try {
        for (int i = 0; i < Names.size(); ++i) {
            Opened(gFieldRS).FindFirst(QStringLiteral("MyFieldName = ?"), {Names[i]});
            if (gFieldRS->NoMatch())
                continue;
            gFieldRS->Edit();
            // User fields are numbered from 3: the first name gets 3, the fourth gets 6. A name
            // without a dictionary row is passed over and leaves its number unused.
            gFieldRS->Fields(QStringLiteral("GridOrder")) = i + 3;
            gFieldRS->Update();
        }
        ws.CommitTrans();
    } catch (const Error&) {
        if (gFieldRS && gFieldRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gFieldRS->CancelUpdate(); });
        skipErrors([&] { ws.Rollback(); });
        GeneralError(QStringLiteral("UserField, cannot save the field order."));
        RefreshHeaders();
        return;
    }
    gFormResult = QStringLiteral("new");
}

// Only a text field shows a size box. Choosing that type puts 50 back, over anything typed before.
void UserField::Combo1_Click()
{
    const bool text = Combo1->currentIndex() == 0;
    Text2->setVisible(text);
    if (text)
        Text2->setText(QStringLiteral("50"));
}

void UserField::Text2_LostFocus()
{
    // toLong gives 0 for an empty box, so an empty size becomes 1; 300 becomes 255 and 80 stays.
    const long size = Text2->text().toLong();
    if (size > 255)
        Text2->setText(QStringLiteral("255"));
    else if (size == 0)
        Text2->setText(QStringLiteral("1"));
}

// In rename mode this puts the old name into Text1 as a start for the new one; in delete mode it
// picks the field to go.
void UserField::List1_DblClick()
{
    if (List1->currentItem())
        Text1->setText(List1->currentItem()->text());
}

void UserField::Paintcontrols()
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, Frame2, Frame3, Frame4})
        PaintBack(w, gColorPanelBack);
    for (QPushButton* b : Button1)
        PaintBack(b, gColorControlBack);
}

bool UserField::eventFilter(QObject* watched, QEvent* event)
{
    // Moving the focus to txtDummy below also ends up here, so Enter in Text2 brings the size into
    // range as well.
    if (event->type() == QEvent::FocusOut && watched == Text2)
        Text2_LostFocus();
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter only leaves the box; it never starts the action.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            txtDummy->setFocus();
    }
    // The event is passed on in every case, so that the boxes still do their own work with it.
    return QDialog::eventFilter(watched, event);
}

void UserField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpTopic);
        return;
    }
    // QDialog would press a default button on Enter and reject the dialog on Escape; swallowing
    // the keys here keeps both from happening.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace kb
